// Dragging tabs with the pointer in a headless window: onto the next tab's right half swaps the
// two and onto its own left half changes nothing; the only tab of a pane onto another pane's left
// side removes its pane and splits the other, the tab's new pane focused; released outside the
// window, one of two tabs opens a window of the same size, the only tab stays; with more tabs
// than the strip records, drops still place tabs.
#include "window/chrome/dock_view.h"

#include <sys/stat.h>

#include <string>
#include <vector>

#include "dock_window.h"
#include "file_list/file_list.h"
#include "test_str.h"
#include "window/file_list_pane.h"
#include "window/tabs.h"

namespace {

struct TabDragTest : DockWindowTest {
  void SetUp() override {
    DockWindowTest::SetUp();
    for (const char* d : {"/a", "/b", "/c"}) mkdir((real + d).c_str(), 0700);
    OpenWindow(kW, kH);
    ASSERT_TRUE(AppGoDir(view, S(real + "/a")));
  }
  // Opens tabs after the current one, one per folder name.
  void AddTabs(std::initializer_list<const char*> names) {
    for (const char* n : names) {
      AppNewTab(view, nullptr);
      ASSERT_TRUE(AppGoDir(view, S(real + "/" + n)));
    }
  }
  // The folder names of a pane's tabs, in strip order.
  std::vector<std::string> Titles(int leaf) {
    std::vector<std::string> out;
    for (int i = 0; i < int(view->dock[leaf].tabs.size()); i++) {
      std::string dir = Std(DockSlotState(view, leaf, i)->list.dir);
      out.push_back(dir.substr(dir.rfind('/') + 1));
    }
    return out;
  }
  std::vector<int> Leaves() {
    std::vector<int> out;
    for (int i = 0; i < int(view->dock.size()); i++) {
      if (TabsIsLeaf(view, i)) out.push_back(i);
    }
    return out;
  }
  vorn::Bounds TabBounds(int leaf, int tab) { return view->dock[leaf].tabBounds[tab]; }
  // Presses at from, moves there in steps and releases at to.
  void Drag(base::PointF from, base::PointF to) {
    Press(from);
    for (int i = 1; i <= 6; i++) {
      Move(base::PointF{from.x + (to.x - from.x) * i / 6, from.y + (to.y - from.y) * i / 6});
      Draw();
    }
    Release(to);
    vorn::TestAdvanceClock(app, 50);  // the posted finish of a release outside every target
    Draw();
  }
  static constexpr int kW = 900, kH = 600;
};

TEST_F(TabDragTest, OntoTheNextTabsRightHalfSwapsAndOntoItselfNothing) {
  AddTabs({"b", "c"});
  Draw();
  int leaf = view->dockFocused;
  ASSERT_EQ(Titles(leaf), (std::vector<std::string>{"a", "b", "c"}));
  vorn::Bounds a = TabBounds(leaf, 0);
  Drag(Centre(a), base::PointF{a.x + a.w * 0.2f, a.y + a.h / 2});
  EXPECT_EQ(Titles(leaf), (std::vector<std::string>{"a", "b", "c"})) << "onto its own left half";
  vorn::Bounds b = TabBounds(leaf, 1);
  Drag(Centre(a), base::PointF{b.x + b.w * 0.8f, b.y + b.h / 2});
  EXPECT_EQ(Titles(leaf), (std::vector<std::string>{"b", "a", "c"}));
  EXPECT_EQ(view->dropLeaf, -1) << "the drop target is cleared";
}

TEST_F(TabDragTest, TheOnlyTabOntoAnotherPanesLeftSideSplitsIt) {
  AppSplitDock(view, nullptr, vorn::DockDropRight);
  ASSERT_TRUE(AppGoDir(view, S(real + "/b")));
  Draw();
  std::vector<int> leaves = Leaves();
  ASSERT_EQ(leaves.size(), 2u);
  int left = leaves[0] == view->dockFocused ? leaves[1] : leaves[0];
  int right = view->dockFocused;
  ASSERT_EQ(Titles(left), (std::vector<std::string>{"a"}));
  vorn::Bounds pane = view->dock[right].paneBounds;
  base::PointF target{pane.x + pane.w * 0.08f, pane.y + pane.h * 0.6f};
  // Mid-drag the pane shows where the tab would go.
  Press(Centre(TabBounds(left, 0)));
  for (int i = 1; i <= 6; i++) {
    base::PointF from = Centre(TabBounds(left, 0));
    Move(base::PointF{from.x + (target.x - from.x) * i / 6, from.y + (target.y - from.y) * i / 6});
    Draw();
  }
  EXPECT_EQ(view->dropLeaf, right);
  EXPECT_EQ(view->dropSide, vorn::DockDropLeft);
  Release(target);
  vorn::TestAdvanceClock(app, 50);
  Draw();
  leaves = Leaves();
  ASSERT_EQ(leaves.size(), 2u) << "the source pane went, the target was split";
  EXPECT_TRUE(TabsIsLeaf(view, right));
  EXPECT_NE(view->dockFocused, right);
  EXPECT_EQ(Titles(view->dockFocused), (std::vector<std::string>{"a"}));
  EXPECT_EQ(Titles(right), (std::vector<std::string>{"b"}));
  EXPECT_LT(view->dock[view->dockFocused].paneBounds.x, view->dock[right].paneBounds.x) << "on the left";
}

TEST_F(TabDragTest, ReleasedOutsideTheWindow) {
  int windows = app->windows.len;
  Draw();
  int leaf = view->dockFocused;
  Drag(Centre(TabBounds(leaf, 0)), base::PointF{kW + 120.0f, kH / 2.0f});
  EXPECT_EQ(app->windows.len, windows) << "the only tab stays";
  EXPECT_EQ(Titles(leaf), (std::vector<std::string>{"a"}));

  AddTabs({"b"});
  Draw();
  Drag(Centre(TabBounds(leaf, 1)), base::PointF{kW + 120.0f, kH / 2.0f});
  ASSERT_EQ(app->windows.len, windows + 1) << "a window of its own";
  EXPECT_EQ(Titles(leaf), (std::vector<std::string>{"a"}));
  vorn::Window* opened = app->windows[app->windows.len - 1];
  EXPECT_EQ(vorn::WindowSize(opened).width, kW);
  EXPECT_EQ(vorn::WindowSize(opened).height, kH);
  AppView* other = AppViewFromWindow(opened);
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(Std(other->list.dir), real + "/b");
}

TEST_F(TabDragTest, PastTheRecordedTabsDropsStillPlaceTabs) {
  for (int i = 0; i < 69; i++) AppNewTab(view, nullptr);
  Draw();
  int leaf = view->dockFocused;
  ASSERT_EQ(view->dock[leaf].tabs.size(), 70u);
  EXPECT_EQ(view->dock[leaf].tabBoundsCount, kDockTabBoundsMax);
  ASSERT_TRUE(AppGoDir(view, S(real + "/b")));  // the current tab, the last
  AppActivateTab(view, nullptr, leaf, 0);
  ASSERT_TRUE(AppGoDir(view, S(real + "/c")));
  Draw();
  vorn::Bounds first = TabBounds(leaf, 0), second = TabBounds(leaf, 1);
  Drag(Centre(first), base::PointF{second.x + second.w * 0.8f, second.y + second.h / 2});
  std::vector<std::string> titles = Titles(leaf);
  ASSERT_EQ(titles.size(), 70u);
  EXPECT_EQ(titles[1], "c");
  EXPECT_EQ(titles[69], "b");
}

}  // namespace
