// Dragging rows out of a headless window over a real folder: which rows a drag carries (the marked
// rows from a marked row, the pressed row alone otherwise), store rows and non-items starting
// nothing, and what the list does after the drop: a move refreshes it at once and again once the
// file is really gone, giving up after 480 ticks; a copy does nothing more. The headless platform
// parks each drag until the test gives its result.

#include "transfer/drag_out.h"

#include <gtest/gtest.h>
#include <stdio.h>

#include <string>

#include "transfer/view_window_fixture.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/drag_out.h"

namespace {

class DragOutTest : public ViewWindowTest {
 protected:
  void TearDown() override {
    vorn::TestFinishDragOut(vorn::kDragOutCancelled);  // a drag a failed check left parked
    ViewWindowTest::TearDown();
  }
  int RowOf(const std::string& name) { return FileListFindName(&view->list, S(name)); }
  // The paths of the parked drag; "<none>" when nothing is parked.
  std::string Dragged() {
    vorn::DragOutData data;
    if (!vorn::TestPendingDragOut(&data)) return "<none>";
    EXPECT_TRUE(data.allowMove);
    EXPECT_TRUE(data.allowLink);
    return Text(data.paths);
  }
  bool Listed(const std::string& name) { return RowOf(name) >= 0; }
  void Tick() { FileDragRefreshOnTick(view, &ctx, nullptr); }
};

TEST_F(DragOutTest, AMarkedRowCarriesEveryMarkedItemAndAnUnmarkedRowItself) {
  Select({"a.txt", "c.txt"});
  ASSERT_TRUE(AppStartFileDrag(view, window, RowOf("c.txt")));
  EXPECT_EQ(Dragged(), work + "/a.txt\n" + work + "/c.txt");
  ASSERT_TRUE(vorn::TestFinishDragOut(vorn::kDragOutCancelled));
  EXPECT_EQ(view->dragFirstPath.len, 0) << "a cancelled drag forgets its path";

  ASSERT_TRUE(AppStartFileDrag(view, window, RowOf("b.txt")));
  EXPECT_EQ(Dragged(), work + "/b.txt") << "the marks of other rows do not come along";
}

TEST_F(DragOutTest, RowsThatAreNoLocalItemsStartNothing) {
  int parent = RowOf("..");
  if (parent >= 0) EXPECT_FALSE(AppStartFileDrag(view, window, parent)) << "the parent row";
  EXPECT_FALSE(AppStartFileDrag(view, window, -1));
  EXPECT_FALSE(AppStartFileDrag(view, window, view->list.count));
  // The same rows as seen in a store folder: their paths name the store.
  int row = RowOf("a.txt");
  FileListSetDir(&view->list, S("s3://bucket/work"));
  EXPECT_FALSE(AppStartFileDrag(view, window, row));
  EXPECT_EQ(Dragged(), "<none>");
  EXPECT_EQ(view->dragFirstPath.len, 0);
}

TEST_F(DragOutTest, AMoveRefreshesAtOnceAndAgainWhenTheFileIsGone) {
  ASSERT_TRUE(AppStartFileDrag(view, window, RowOf("b.txt")));
  // The target is still copying when the drag ends: the file is there at the first refresh.
  ASSERT_TRUE(WriteText(work + "/before-drop.txt", "x"));
  ASSERT_TRUE(vorn::TestFinishDragOut(vorn::kDragOutMoved));
  EXPECT_TRUE(Listed("before-drop.txt")) << "the list is read again at the drop";
  EXPECT_TRUE(Listed("b.txt"));
  EXPECT_EQ(view->dragRefreshPending, 1);
  for (int i = 0; i < 10; i++) Tick();
  EXPECT_TRUE(view->dragRefreshPending > 0) << "still waiting while the file is there";
  // Another program adds a file meanwhile: the list is not re-read while waiting.
  ASSERT_TRUE(WriteText(work + "/meanwhile.txt", "x"));
  Tick();
  EXPECT_FALSE(Listed("meanwhile.txt"));

  ASSERT_EQ(remove((work + "/b.txt").c_str()), 0);
  Tick();
  EXPECT_FALSE(Listed("b.txt"));
  EXPECT_TRUE(Listed("meanwhile.txt"));
  EXPECT_EQ(view->dragRefreshPending, 0);
  EXPECT_EQ(view->dragFirstPath.len, 0);
}

TEST_F(DragOutTest, AFileThatStaysEndsTheWaitAfter480Ticks) {
  ASSERT_TRUE(AppStartFileDrag(view, window, RowOf("a.txt")));
  ASSERT_TRUE(vorn::TestFinishDragOut(vorn::kDragOutMoved));
  ASSERT_TRUE(WriteText(work + "/late.txt", "x"));
  int ticks = 0;
  while (view->dragRefreshPending > 0 && ticks < 1000) {
    Tick();
    ticks++;
  }
  EXPECT_EQ(ticks, 479) << "the countdown starts at 1 and stops at 480";
  EXPECT_TRUE(Listed("late.txt")) << "the last tick refreshes the list";
}

TEST_F(DragOutTest, ACopyOrALinkLeavesTheListAlone) {
  for (u8 result : {vorn::kDragOutCopied, vorn::kDragOutLinked}) {
    ASSERT_TRUE(WriteText(work + "/new.txt", "x"));
    ASSERT_TRUE(AppStartFileDrag(view, window, RowOf("a.txt")));
    ASSERT_TRUE(vorn::TestFinishDragOut(result));
    EXPECT_EQ(view->dragRefreshPending, 0);
    EXPECT_EQ(view->dragFirstPath.len, 0);
    EXPECT_FALSE(Listed("new.txt")) << "no refresh after result " << int(result);
    remove((work + "/new.txt").c_str());
  }
}

}  // namespace
