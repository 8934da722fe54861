// The file list pane's geometry: list metrics from the pane's recorded list rectangle (the
// four rows of slack, the 32-point least thumb, the scroll offset held in range), the rows under
// window points, the list rectangle of the pane under a point, the innermost scroll container
// of the last frame, scrolling a row into view, and the visible rows under collapsed groups and
// a filter.
#include "window/file_list_metrics.h"

#include <gtest/gtest.h>

#include <stdio.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "build_view.h"
#include "file_list/file_list.h"
#include "file_list/file_list_sort.h"
#include "file_list/filter.h"
#include "file_list_test_rows.h"
#include "settings/settings.h"
#include "settings_test_util.h"
#include "test_str.h"
#include "vorn/base/kit_clock.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/hit_records.h"
#include "vorn/runtime/window.h"
#include "vorn/text/input_state.h"
#include "window/app_view.h"
#include "window/file_list_cells.h"
#include "window/file_list_pane.h"
#include "window/places.h"
#include "window/status_area.h"
#include "window/tabs.h"
#include "window/ui_style.h"

namespace {

// Checks the pure geometry of the file list against an AppView that mostly has no window behind
// it. Each case writes a list rectangle into a dock leaf, fills the list, sets the scroll offset
// and then calls MeasureList, which returns the metrics and also writes the offset back into
// view->scroll once it is held in range. RowAtPoint works from metrics the caller passes in, so
// they are measured again after the row count or the offset changes. A window is opened only where
// its size, its focus handling or its recorded scroll containers matter.
struct FileListMetricsTest : ::testing::Test {
  std::unique_ptr<AppView> view{new AppView()};
  float rowH = 0;

  void SetUp() override {
    AppTabsInit(view.get());
    rowH = (float)UiRowH();
  }
  // The pane's list rectangle as the last frame would have recorded it.
  void ListRect(float x, float y, float w, float h, int leaf = 0) { view->dock[leaf].listBounds = {x, y, w, h}; }
  // Works on the list of the focused tab and may be called again to shrink it; metrics taken
  // before the call then describe the old row count.
  void Rows(int n) { ViewTestFill(&view->list, n); }
};

TEST_F(FileListMetricsTest, RowHeightIsTwentyTwoPointsAtTheDefaultFont) {
  // The expectations are mostly written as multiples of rowH, but their notes and some point
  // offsets assume 22, so a different default font shows up here first.
  ASSERT_EQ(rowH, 22) << "the cases below speak of 22-point rows";
}

TEST_F(FileListMetricsTest, AShortListDoesNotScrollAndItsOffsetIsForcedToZero) {
  // The 26 points of the header plus exactly ten rows, which leaves a rows area of 220 points.
  ListRect(0, 100, 600, 26 + 10 * rowH);
  Rows(5);
  // Below the range, at its start, a plausible offset and a huge one. With five rows in a ten-row
  // pane the range is only 0, so MeasureList must overwrite all of them.
  for (float offset : {-30.0f, 0.0f, 50.0f, 1e9f}) {
    view->scroll = offset;
    ListMetrics m = MeasureList(view.get(), nullptr);
    EXPECT_EQ(m.view_h, 10 * rowH) << offset;
    EXPECT_EQ(m.view_w, 600) << offset;
    EXPECT_EQ(m.content_h, 5 * rowH) << "no slack while everything fits; offset " << offset;
    EXPECT_EQ(m.max_scroll, 0) << offset;
    EXPECT_EQ(m.thumb_len, 0) << offset;
    EXPECT_EQ(m.thumb_top, 0) << offset;
    EXPECT_EQ(view->scroll, 0) << offset;
  }
}

TEST_F(FileListMetricsTest, OneRowMoreThanThePaneScrollsByFiveRows) {
  ListRect(0, 100, 600, 26 + 10 * rowH);
  Rows(11);
  // Far beyond the range on purpose: the call below must cut it back to the maximum and store it.
  view->scroll = 1e6f;
  ListMetrics m = MeasureList(view.get(), nullptr);
  // Eleven rows take 242 points and overflow the 220 in view, which is what brings in the slack:
  // 15 rows make 330 points, so the range is 330 - 220 = 110, or five rows.
  EXPECT_EQ(m.content_h, 15 * rowH) << "eleven rows and four of slack";
  EXPECT_EQ(m.max_scroll, 5 * rowH);
  EXPECT_EQ(view->scroll, 5 * rowH) << "held at the end of the range";
  // The thumb's share of the rows area equals the visible share of the content: 220 * 220 / 330 is
  // about 146.7 points, leaving about 73.3 of travel.
  EXPECT_FLOAT_EQ(m.thumb_len, 10 * rowH * 10 * rowH / (15 * rowH));
  EXPECT_FLOAT_EQ(m.thumb_top, 26 + (m.view_h - m.thumb_len)) << "at the end, the thumb touches the bottom";
}

TEST_F(FileListMetricsTest, TenThousandRowsGetTheLeastThumbOfThirtyTwoPoints) {
  ListRect(0, 100, 600, 26 + 400);
  Rows(10000);
  view->scroll = 0;
  ListMetrics m = MeasureList(view.get(), nullptr);
  EXPECT_EQ(m.view_h, 400);
  EXPECT_EQ(m.content_h, 10004 * rowH);
  // In proportion the thumb would be 400 * 400 / 220088, under one point, so the minimum length
  // applies.
  EXPECT_EQ(m.thumb_len, 32);
  EXPECT_EQ(m.thumb_top, 26) << "the thumb starts below the header";
  // The travel is the rows area less the enlarged thumb, 400 - 32 = 368 points, so half the scroll
  // range puts the thumb 184 points below the header, at 210.
  view->scroll = m.max_scroll / 2;
  m = MeasureList(view.get(), nullptr);
  EXPECT_FLOAT_EQ(m.thumb_top, 26 + (400 - 32) / 2.0f);
}

TEST_F(FileListMetricsTest, AFilterCountsOnlyTheVisibleRows) {
  ListRect(0, 100, 600, 26 + 10 * rowH);
  Rows(30);
  EXPECT_GT(MeasureList(view.get(), nullptr).max_scroll, 0);
  // Ten rows remain and fill the 220-point rows area exactly. Content as tall as the view counts
  // as fitting, so neither slack nor a scroll range appears.
  FileFilterParseText(S("f0000"), &view->filter);  // f00000 to f00009
  EXPECT_EQ(FileListVisibleCount(view.get()), 10);
  ListMetrics m = MeasureList(view.get(), nullptr);
  EXPECT_EQ(m.content_h, 10 * rowH);
  EXPECT_EQ(m.max_scroll, 0);
  // The two lookups are inverses: list row to visible position, and back. Both answer -1 when
  // there is no counterpart, for a filtered row as for a position past the last visible one.
  EXPECT_EQ(FileListVisibleIndexOf(view.get(), 9), 9);
  EXPECT_EQ(FileListVisibleIndexOf(view.get(), 10), -1) << "f00010 is filtered out";
  EXPECT_EQ(FileListRowAtVisible(view.get(), 9), 9);
  EXPECT_EQ(FileListRowAtVisible(view.get(), 10), -1);
}

TEST_F(FileListMetricsTest, WithoutAListRectangleTheListFillsTheWindowBelowTheBars) {
  Rows(3);
  ListMetrics m = MeasureList(view.get(), nullptr);
  // The dock leaf still has an empty rectangle here, so the size comes from the fallback: 800 by
  // 600, less 100 points of bars, the status area and the 26-point header.
  EXPECT_EQ(m.view_w, 800) << "no window: 800 wide";
  EXPECT_EQ(m.view_h, 600 - 100 - AppStatusAreaH(view.get()) - 26);

  vorn::App* app = vorn::TestAppNew();
  vorn::Entity<vorn::BuildView> root = vorn::EntityNew<vorn::BuildView>(app);
  vorn::Window* w = vorn::TestWindowOpen(app, root.id, 700, 500, 1);
  vorn::Ctx ctx{app, w, nullptr, root.id, 0};
  // The rectangle is still unset; passing a context with a window makes the fallback use that
  // window's 700 by 500 instead.
  m = MeasureList(view.get(), &ctx);
  EXPECT_EQ(m.view_w, 700);
  EXPECT_EQ(m.view_h, 500 - 100 - AppStatusAreaH(view.get()) - 26);
  vorn::TestAppFree(app);
}

TEST_F(FileListMetricsTest, RowsUnderPointsCountFromBelowTheHeader) {
  ListRect(50, 100, 400, 26 + 10 * rowH);
  Rows(40);
  // An offset of 71 points, so the first visible row is cut off after its first five points.
  view->scroll = 3 * rowH + 5;
  ListMetrics m = MeasureList(view.get(), nullptr);
  // The window y where the rows begin: the list top at 100 plus the 26-point header. A row is the
  // whole part of (y - 126 + scroll) / 22, so y = 126 gives 71 / 22, row 3, and y = 144 gives 89 /
  // 22, row 4. The pane's left and top edges belong to it, its right and bottom edges do not.
  float rows = 126;
  struct Case {
    float x, y;
    int row;
  } cases[] = {
      {60, rows - 1, -1},          // on the header
      {60, rows, 3},               // the first row in view is partly scrolled away
      {60, rows + rowH - 4, 4},    // 18 points lower, row 3 has ended
      {449, rows + 9 * rowH, 12},  // the last point inside the pane
      {450, rows + 9 * rowH, -1},  // right of the pane
      {49, rows + 20, -1},         // left of it
      {60, rows + 10 * rowH, -1},  // below the rows area
  };
  for (const Case& c : cases) EXPECT_EQ(RowAtPoint(view.get(), m, c.x, c.y), c.row) << c.x << "," << c.y;

  Rows(2);
  view->scroll = 0;
  // Measured again because the earlier metrics belong to forty rows. The second point below is
  // well inside the pane, but 45 / 22 gives row 2 of a two-row list, so the answer is -1.
  m = MeasureList(view.get(), nullptr);
  EXPECT_EQ(RowAtPoint(view.get(), m, 60, rows + rowH + 1), 1);
  EXPECT_EQ(RowAtPoint(view.get(), m, 60, rows + 2 * rowH + 1), -1) << "below the last row";
}

TEST_F(FileListMetricsTest, TheHomeViewHasNoHeaderAndItsRowsStartAtThePaneTop) {
  // The rows are replaced by hand below, so the list's previous ones are released before the
  // pointer is overwritten.
  FileListFree(&view->list);
  view->list.isInfo = 1;
  view->list.rows = FileRowsAlloc(3);
  view->list.count = 3;
  view->list.rows[0] = ViewTestRow("Locations", 1, true);
  view->list.rows[1] = ViewTestRow("/", 1);
  view->list.rows[2] = ViewTestRow("/home", 1);
  ASSERT_TRUE(FileListIsHomeView(view.get()));
  EXPECT_EQ(FileListHeaderH(view.get()), 0);
  ListRect(0, 100, 400, 300);
  ListMetrics m = MeasureList(view.get(), nullptr);
  EXPECT_EQ(m.view_h, 300);
  // With no header the list top is already row 0, and the group header "Locations" counts as an
  // ordinary row.
  EXPECT_EQ(RowAtPoint(view.get(), m, 10, 100), 0);
  EXPECT_EQ(RowAtPoint(view.get(), m, 10, 100 + rowH), 1);

  view->list.isSpecial = 1;  // the clipboard history has a header
  EXPECT_EQ(FileListHeaderH(view.get()), 26);
  // Cleared first, so that the header height checked next is due to placeKind alone.
  view->list.isSpecial = 0;
  view->list.placeKind = 5;  // so has a place
  EXPECT_EQ(FileListHeaderH(view.get()), 26);
  EXPECT_EQ(FileListHeaderH(nullptr), 26);
}

TEST_F(FileListMetricsTest, TheRowUnderAPointUsesThePaneUnderIt) {
  // A second pane to the right; the first stays focused.
  view->dock.emplace_back();
  // paneBounds decides which pane a point belongs to, while listBounds gives the top its rows are
  // counted from; both are needed for each leaf. ListRect indexes the dock without growing it,
  // hence the new leaf above.
  view->dock[0].paneBounds = {0, 0, 300, 600};
  view->dock[1].paneBounds = {300, 0, 300, 600};
  ListRect(0, 100, 300, 400, 0);
  ListRect(300, 140, 300, 400, 1);
  Rows(20);
  ListMetrics m = MeasureList(view.get(), nullptr);
  // The same y of 167 lands on different rows: 1 point below the right pane's header is row 0,
  // while 41 points below the left pane's header is row 1.
  EXPECT_EQ(RowAtPoint(view.get(), m, 310, 140 + 26 + 1), 0) << "the right pane's list starts 40 lower";
  EXPECT_EQ(RowAtPoint(view.get(), m, 10, 140 + 26 + 1), 1);

  float top = -1, height = -1;
  ListPaneBounds(view.get(), 310, 300, &top, &height);
  EXPECT_EQ(top, 140);
  ListPaneBounds(view.get(), 10, 300, &top, &height);
  EXPECT_EQ(top, 100);
  ListPaneBounds(view.get(), 900, 900, &top, &height);
  EXPECT_EQ(top, 100) << "over no pane: the focused one";
  EXPECT_EQ(height, 400);
  // Takes away the rectangle the fallback relied on, so a point over no pane now yields zeros.
  view->dock[0].listBounds = {};
  ListPaneBounds(view.get(), 900, 900, &top, &height);
  EXPECT_EQ(top, 0) << "the focused pane has no list rectangle, and nor does the rendered one";
  EXPECT_EQ(height, 0);
  ListPaneBounds(nullptr, 0, 0, &top, &height);
  EXPECT_EQ(height, 0);
  EXPECT_EQ(AppFileRowAtPoint(nullptr, nullptr, 0, 0), -1);
  EXPECT_EQ(AppFileRowAtPoint(view.get(), nullptr, 10, 200), -1);
}

TEST_F(FileListMetricsTest, TheRowUnderAPointInAnotherPaneFocusesThatPaneFirst) {
  Rows(20);
  int a = view->dockFocused;
  AppSplitDock(view.get(), nullptr, vorn::DockDropRight);
  int b = view->dockFocused;
  ASSERT_NE(a, b);
  // Filled after the split, because view->list belongs to whichever pane has the focus, and the
  // split moved the focus to the new pane.
  Rows(5);  // the right pane's tab now lists 5 rows, the left one's still 20
  view->dock[a].paneBounds = {0, 0, 300, 600};
  view->dock[b].paneBounds = {300, 0, 300, 600};
  ListRect(0, 100, 300, 400, a);
  ListRect(300, 100, 300, 400, b);
  vorn::App* app = vorn::TestAppNew();
  vorn::Entity<vorn::BuildView> root = vorn::EntityNew<vorn::BuildView>(app);
  vorn::Window* w = vorn::TestWindowOpen(app, root.id, 600, 600, 1);
  // 221 points below the header is row 10, which exists among the left pane's twenty rows but not
  // among the right pane's five.
  float y = 126 + 10 * rowH + 1;
  EXPECT_EQ(AppFileRowAtPoint(view.get(), w, 10, y), 10);
  EXPECT_EQ(view->dockFocused, a) << "the left pane took the focus";
  EXPECT_EQ(view->list.count, 20) << "its tab is at the head";
  EXPECT_EQ(AppFileRowAtPoint(view.get(), w, 310, y), -1) << "the right pane has 5 rows";
  // The focus moves even though that lookup found no row: a caller can get -1 and still find
  // view->list switched to another tab.
  EXPECT_EQ(view->dockFocused, b);
  EXPECT_EQ(AppFileRowAtPoint(view.get(), w, 310, 126 + 1), 0);
  vorn::TestAppFree(app);
}

TEST_F(FileListMetricsTest, EnsureRowVisibleMovesTheOffsetOnlyAsFarAsNeeded) {
  ListRect(0, 100, 600, 26 + 10 * rowH);
  Rows(100);
  // With the clock fixed, a recorded scroll time can be compared exactly with 500.
  vorn::TimeNowPin(500.0);
  struct Case {
    float from;
    int k;
    float to;
  } cases[] = {
      {0, 5, 0},                   // in view: nothing moves
      {0, 10, rowH},               // one below the view: its bottom meets the view's bottom
      {0, 50, 41 * rowH},          //
      {40 * rowH, 12, 12 * rowH},  // above the view: it becomes the first row
      {40 * rowH, -1, 0},          // -1: the top
      {0, 99, 90 * rowH},          // the last row; the slack rows stay below
      {0, 1000, 94 * rowH},        // past the end: held at the end of the range
  };
  // For a row below the view the new offset is (k + 1 - 10) rows: row 50 gives 41 and row 99 gives
  // 90. Row 1000 would give 991, but 100 rows plus four of slack less ten in view caps it at 94.
  for (const Case& c : cases) {
    view->scroll = c.from;
    // Reset per case, so that a time left by an earlier move cannot pass for one made here.
    view->lastScrollTime = 0;
    EnsureRowVisible(view.get(), nullptr, c.k);
    EXPECT_EQ(view->scroll, c.to) << c.k;
    EXPECT_EQ(view->lastScrollTime, c.to != c.from ? 500.0 : 0.0) << "a move counts as a scroll: " << c.k;
  }
  view->cursor = 30;
  view->scroll = 0;
  // Goes by the cursor row: row 30 must end at the view's bottom, so the offset is 31 - 10 = 21
  // rows.
  FileListEnsureSelectionVisible(view.get(), nullptr);
  EXPECT_EQ(view->scroll, 21 * rowH);
  view->cursor = -1;
  FileListEnsureSelectionVisible(view.get(), nullptr);
  EXPECT_EQ(view->scroll, 0) << "no cursor row: the top";
  vorn::TimeNowUnpin();
  EnsureRowVisible(nullptr, nullptr, 3);
}

// Nested scroll containers: the outer one records first, the inner one after it.
TEST(FileListScrollRectTest, TheInnermostScrollContainerUnderAPointIsFound) {
  vorn::App* app = vorn::TestAppNew();
  vorn::Entity<vorn::BuildView> root = vorn::EntityNew<vorn::BuildView>(app);
  // The build callback is set before the window opens, since the records searched below come from
  // the frame drawn then. The inner container sits in the outer one's top left corner, and the
  // content of both is taller than they are.
  vorn::EntityGet(app, root)->build = [](vorn::Ctx* ctx) {
    base::Arena* a = ctx->arena;
    vorn::El* inner = vorn::Div(a)->W(100)->H(100)->ScrollY(0)->ScrollId(8)->Child(vorn::Div(a)->W(100)->H(300));
    vorn::El* outer = vorn::Div(a)->W(300)->H(300)->ScrollY(0)->ScrollId(7)->Child(inner)->Child(vorn::Div(a)->H(900));
    return vorn::Div(a)->SizeFull()->Child(outer);
  };
  vorn::Window* w = vorn::TestWindowOpen(app, root.id, 400, 400, 1);
  ASSERT_NE(w, nullptr);
  const vorn::ScrollRect* r = ScrollRectAt(w, 50, 50);
  ASSERT_NE(r, nullptr);
  // The point lies in both containers; the one recorded later, the inner one, has to win.
  EXPECT_EQ(r->id, 8);
  r = ScrollRectAt(w, 150, 50);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->id, 7);
  r = ScrollRectAt(w, 100, 50);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->id, 7) << "the right edge is outside";
  EXPECT_EQ(ScrollRectAt(w, 350, 50), nullptr);
  EXPECT_EQ(ScrollRectAt(nullptr, 50, 50), nullptr);
  vorn::TestAppFree(app);
}

TEST_F(FileListMetricsTest, CollapsedGroupsAndAFilterChangedInPlaceShowAtOnce) {
  FileListFree(&view->list);
  view->list.isInfo = 1;  // the home view
  view->list.rows = FileRowsAlloc(5);
  view->list.count = 5;
  view->list.rows[0] = ViewTestRow("Locations", 1, true);
  view->list.rows[1] = ViewTestRow("/a", 1);
  view->list.rows[2] = ViewTestRow("/b", 1);
  view->list.rows[3] = ViewTestRow("Favorites", 3, true);
  view->list.rows[4] = ViewTestRow("/c", 3);
  // gHomeCollapsed is a global shared by all views, so the destructor resets it however the test
  // is left.
  struct Restore {
    ~Restore() { gHomeCollapsed = 0; }
  } restore;
  gHomeCollapsed = 0;
  EXPECT_EQ(FileListVisibleCount(view.get()), 5);
  // The bit number is the group number given to the rows: bit 1 hides the rows of "Locations",
  // group 1, but not its header.
  gHomeCollapsed = 1u << 1;
  EXPECT_EQ(FileListVisibleRows(view.get()), (std::vector<int>{0, 3, 4})) << "the header stays, its rows go";
  EXPECT_EQ(FileListVisibleIndexOf(view.get(), 4), 2);
  EXPECT_EQ(FileListVisibleIndexOf(view.get(), 1), -1);
  gHomeCollapsed = 0;
  EXPECT_EQ(FileListRowAtVisible(view.get(), 4), 4);
  FileFilterParseText(S("c"), &view->filter);  // the record edited in place: no list change
  // "Locations" contains a c as well, yet it goes: a group header is kept for a matching row below
  // it, not for its own name.
  EXPECT_EQ(FileListVisibleRows(view.get()), (std::vector<int>{3, 4})) << "only the group with a match";
  EXPECT_EQ(FileListRowAtVisible(view.get(), 1), 4);
  // The counter is read after the visible rows have been worked out for the current filter; if it
  // stands still, the next two answers came from the kept result.
  u64 walked = FileListVisibleRowsWalked();
  EXPECT_EQ(FileListVisibleCount(view.get()), 2);
  EXPECT_EQ(FileListVisibleIndexOf(view.get(), 4), 1);
  EXPECT_EQ(FileListVisibleRowsWalked(), walked) << "asked again without a change: no walk";
  FileFilterParseText(S(""), &view->filter);
  EXPECT_EQ(FileListVisibleCount(view.get()), 5);
}

}  // namespace
