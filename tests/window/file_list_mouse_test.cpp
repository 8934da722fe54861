// Pointer input on the file list in a headless window: presses that select now or on release
// (plain, Control, Shift, right), header presses that sort, the home view's shared group
// collapse, dragging a favourite past the last one, the wheel and the overlay scrollbar.

#include <gtest/gtest.h>

#include <stdio.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "base/temp_arena_scope.h"
#include "file_list/file_list.h"
#include "file_list/file_list_sort.h"
#include "file_list_pane_host.h"
#include "file_list_test_rows.h"
#include "settings/settings.h"
#include "settings_test_util.h"
#include "test_str.h"
#include "vorn/base/kit_clock.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/hit_records.h"
#include "vorn/runtime/window.h"
#include "window/app_view.h"
#include "window/file_list_metrics.h"
#include "window/file_list_pane.h"
#include "window/tabs.h"

namespace {

// Sends simulated presses, moves, releases and wheel steps through a headless window to the file
// list's handlers and checks the view's state after each step. A test fills the list first and
// then calls Open, because the header height, and so the window height, depends on the kind of
// list. RowY turns a visible row into a window y at the current scroll offset, so it must be
// called again after a scroll. Header cells and the scrollbar are found through the hit records of
// the last drawn frame, which is why tests redraw after moving the clock.
constexpr float kMouseTestW = 600;
constexpr float kMouseTestBar = FileListPaneHost::kBarH;  // the bars above the list
constexpr float kMouseTestHeader = 26;
constexpr float kMouseTestWheelY = 200;  // inside the rows

// The pane's window with the window-level pointer handlers installed as a file manager window
// installs them.
struct FileListMouseTest : FileListHostTest {
  void SetUp() override {
    FileListHostTest::SetUp();
    FavoritesInit();
    // The collapse mask is global and outlives any one view, so it is cleared on the way in and
    // again in TearDown.
    gHomeCollapsed = 0;
  }
  void TearDown() override {
    gHomeCollapsed = 0;
    FileListHostTest::TearDown();
  }
  void Folder(int n) {
    FileListFree(&view->list);
    FileListSetDir(&view->list, S("/fixture"));
    view->list.rows = FileRowsAlloc(n);
    view->list.count = n;
    for (int i = 0; i < n; i++) {
      char name[32];
      snprintf(name, sizeof name, "f%05d", i);
      view->list.rows[i] = ViewTestRow(name);
      // Distinct times that do not follow the row order: row 6 gets 6007, row 7 gets 8 and row 8
      // gets 1009. A sort by date therefore has to move rows that start out in name order.
      view->list.rows[i]->modTime = (u64)(i % 7) * 1000 + (u64)i + 1;
    }
  }
  // A window of `visibleRows` rows below the bar and the header.
  void Open(int visibleRows) {
    OpenHost(kMouseTestW, kMouseTestBar + FileListHeaderH(view) + visibleRows * rowH);
    // The assertion in OpenHost only returns from OpenHost, so a window that failed to open has to
    // be caught here before handlers are installed on it.
    if (!w) return;
    // The listeners are bound to the view's entity, not to the host that draws it, since the
    // handlers act on the AppView.
    vorn::Entity<AppView> e{view->entity};
    vorn::WindowOnScrollWheel(w, vorn::Listen(e, &FileListOnWheel));
    vorn::WindowOnMouseDown(w, vorn::Listen(e, &FileListOnMouseDown));
    vorn::WindowOnMouseMove(w, vorn::Listen(e, &FileListOnMouseMove));
    vorn::WindowOnMouseUp(w, vorn::Listen(e, &FileListOnMouseUp));
  }
  // The middle of row i (visible index) at the current scroll offset.
  float RowY(int i) { return kMouseTestBar + FileListHeaderH(view) + i * rowH + rowH / 2 - view->scroll; }
  // Sends the press alone, so a test can look at the state between press and release. The click
  // count is passed in, not worked out from timing.
  void Press(float x, float y, u8 button = vorn::MouseLeft, vorn::Modifiers mods = {}, int clicks = 1) {
    vorn::TestSimulateMouseDown(w, base::PointF{x, y}, button, mods, clicks);
  }
  // Carries no modifiers: whatever Control or Shift should do on release has to be remembered from
  // the press. Work left pending by the release is run before returning.
  void Release(float x, float y, u8 button = vorn::MouseLeft) {
    vorn::TestSimulateMouseUp(w, base::PointF{x, y}, button, vorn::Modifiers{}, 1);
    vorn::TestRunUntilParked(app);
  }
  void Move(float x, float y, bool held) {
    vorn::TestSimulateMouseMove(w, base::PointF{x, y}, held, vorn::MouseLeft, vorn::Modifiers{});
  }
  // A negative dy moves towards the end of the list, raising view->scroll by the same number of
  // points.
  void Wheel(float y, float dy) { vorn::TestSimulateScrollWheel(w, base::PointF{300, y}, base::PointF{0, dy}, {}); }
  // Sets only the rows' flags; the cursor and the anchor stay as they were, and a test that
  // depends on them sets them itself. Indices are list rows, not visible positions.
  void Select(const std::vector<int>& rows) {
    for (int i = 0; i < view->list.count; i++) FileRowSetSelected(view->list.rows[i], false);
    for (int r : rows) FileRowSetSelected(view->list.rows[r], true);
  }
  std::vector<int> Selected() {
    std::vector<int> out;
    for (int i = 0; i < view->list.count; i++) {
      if (view->list.rows[i]->selected) out.push_back(i);
    }
    return out;
  }
  // The x of the header cell with the click id, scanning the header's middle; -1 when none.
  float HeaderX(int id) {
    for (float x = 1; x < kMouseTestW; x += 2) {
      // The scan stops within two points of the cell's left edge, so six more are added to land
      // inside the cell instead of on its border.
      if (vorn::HitTest(&w->paint, x, kMouseTestBar + kMouseTestHeader / 2) == id) return x + 6;
    }
    return -1;
  }
};

using Rows = std::vector<int>;

TEST_F(FileListMouseTest, PressesSelectNowOrOnReleaseByModifierAndButton) {
  struct Case {
    const char* name;
    Rows before;
    int anchor;
    int press;  // visible index; 9 is below the last row
    u8 button;
    vorn::Modifiers mods;
    bool drag;  // moved 10 points with the button held before the release
    // Where the two lists differ, the decision waited for the release. Pressing row 3 of {2, 3, 4}
    // keeps all three at first, so that they can still be dragged together, and only a release
    // without a drag narrows them to {3}.
    Rows atPress, atRelease;
    // Control and plain presses move the anchor to the pressed row, Shift leaves it: Shift on row
    // 4 with the anchor at 2 gives rows 2 to 4 and keeps 2. A press below the rows sets both to
    // -1.
    int cursor, anchorAfter;
    bool menu;
  };
  vorn::Modifiers none{}, ctrl{}, shift{};
  ctrl.ctrl = true;
  shift.shift = true;
  const Case cases[] = {
      {"one of several selected: deferred to the release",
       {2, 3, 4},
       2,
       3,
       0,
       none,
       false,
       {2, 3, 4},
       {3},
       3,
       3,
       false},
      {"one of several selected, dragged: the selection stays",
       {2, 3, 4},
       2,
       3,
       0,
       none,
       true,
       {2, 3, 4},
       {2, 3, 4},
       3,
       2,
       false},
      {"an unselected row becomes the only selection", {2, 3}, 2, 6, 0, none, false, {6}, {6}, 6, 6, false},
      {"the only selected row stays selected", {5}, 5, 5, 0, none, false, {5}, {5}, 5, 5, false},
      {"Control on an unselected row adds it at once", {2}, 2, 5, 0, ctrl, false, {2, 5}, {2, 5}, 5, 5, false},
      {"Control on a selected row unselects it on release", {2, 5}, 2, 5, 0, ctrl, false, {2, 5}, {2}, 5, 5, false},
      {"Shift extends from the anchor", {2}, 2, 5, 0, shift, false, {2, 3, 4, 5}, {2, 3, 4, 5}, 5, 2, false},
      {"Shift on a selected row narrows the range on release",
       {2, 3, 4, 5, 6},
       2,
       4,
       0,
       shift,
       false,
       {2, 3, 4, 5, 6},
       {2, 3, 4},
       4,
       2,
       false},
      {"a press below the rows clears the selection", {2, 3}, 2, 9, 0, none, false, {}, {}, -1, -1, false},
      {"a right press on an unselected row selects it alone", {2, 3}, 2, 6, 1, none, false, {6}, {6}, 6, 6, true},
      {"a right press on a selected row keeps the selection", {2, 3}, 2, 3, 1, none, false, {2, 3}, {2, 3}, 3, 2, true},
      {"a right press on empty space clears the selection", {2, 3}, 2, 9, 1, none, false, {}, {}, -1, -1, true},
  };
  Folder(8);
  // Ten rows of space for eight files, so visible index 9 is a point inside the window with no row
  // under it.
  Open(10);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Select(c.before);
    // All cases share one window and one view, so the selection, the anchor and the cursor are set
    // afresh for each.
    view->anchor = view->cursor = c.anchor;
    float x = 200, y = RowY(c.press);
    Press(x, y, c.button, c.mods);
    EXPECT_EQ(Selected(), c.atPress);
    // A right press only notes the request and the point; the menu itself waits for the release.
    EXPECT_EQ(view->menuOnRelease, c.menu ? 1 : 0);
    if (c.menu) {
      EXPECT_EQ(view->menuPoint.x, x);
      EXPECT_EQ(view->menuPoint.y, y);
    }
    if (c.drag) {
      // The movement needed to start a drag lies between these two steps, more than 3 points and
      // at most 10. Once it starts, pressRow is given up, and with it the selection change
      // deferred to the release.
      Move(x, y + 3, true);
      EXPECT_EQ(view->pressRow, c.press) << "3 points is not yet a drag";
      Move(x, y + 10, true);
      EXPECT_EQ(view->pressRow, -1) << "the drag took the press";
      // The release has to happen where the pointer was dragged to, not at the press.
      y += 10;
    }
    Release(x, y, c.button);
    EXPECT_EQ(Selected(), c.atRelease);
    EXPECT_EQ(view->cursor, c.cursor);
    EXPECT_EQ(view->anchor, c.anchorAfter);
    EXPECT_EQ(view->pressRow, -1);
    EXPECT_EQ(view->menuOnRelease, 0) << "the release opened the menu and cleared its flag";
  }
}

TEST_F(FileListMouseTest, TheDateHeaderPressedTwiceSortsNewestFirstThenOldestFirst) {
  Folder(30);
  Open(10);
  float dateX = HeaderX(20014);
  ASSERT_GT(dateX, 0);
  // Scrolled away from the top first, so that the return to 0 checked below is the sort's doing.
  view->scroll = 5 * rowH;
  Press(dateX, kMouseTestBar + 13);
  Release(dateX, kMouseTestBar + 13);
  EXPECT_EQ(view->sortColumn, 2);
  EXPECT_EQ(view->sortDesc, 1) << "dates start with the newest";
  EXPECT_EQ(view->scroll, 0);
  for (int i = 1; i < 30; i++) EXPECT_GE(view->list.rows[i - 1]->modTime, view->list.rows[i]->modTime) << i;
  // A press on the column already sorted by flips the direction and keeps the column.
  Press(dateX, kMouseTestBar + 13);
  Release(dateX, kMouseTestBar + 13);
  EXPECT_EQ(view->sortColumn, 2);
  EXPECT_EQ(view->sortDesc, 0);
  for (int i = 1; i < 30; i++) EXPECT_LE(view->list.rows[i - 1]->modTime, view->list.rows[i]->modTime) << i;
  EXPECT_TRUE(Selected().empty()) << "a header press selects nothing";
}

// The home view: Locations (group 1) with two rows, Favorites (group 3) with the given paths.
void MouseTestHome(FileList* list, const std::vector<std::string>& favourites) {
  FileListFree(list);
  // Two group headers and two locations, plus one row per favourite; the assignments below must
  // fill exactly this many slots.
  int n = 3 + 1 + (int)favourites.size();
  ASSERT_TRUE(FileListBeginInfo(list, 0, S("Home"), n));
  int i = 0;
  list->rows[i++] = ViewTestRow("Locations", 1, true);
  list->rows[i++] = ViewTestRow("/", 1);
  list->rows[i++] = ViewTestRow("/tmp", 1);
  list->rows[i++] = ViewTestRow("Favorites", 3, true);
  for (const std::string& f : favourites) list->rows[i++] = ViewTestRow(f, 3);
}

TEST_F(FileListMouseTest, TheLocationsHeaderCollapsesTheGroupInEveryViewAndASecondPressExpands) {
  MouseTestHome(&view->list, {root + "/a"});
  ASSERT_TRUE(FileListIsHomeView(view));
  // Never shown in a window and never pressed: its row count can change only through the shared
  // collapse mask.
  AppView other;
  MouseTestHome(&other.list, {root + "/a"});
  Open(10);
  ASSERT_EQ(FileListVisibleCount(view), 5);
  // Selects a row that the collapse is about to hide; afterwards neither the selection nor the
  // cursor may still refer to it.
  Select({1});
  view->cursor = view->anchor = 1;
  Press(200, RowY(0));
  Release(200, RowY(0));
  EXPECT_NE(gHomeCollapsed & (1u << 1), 0u);
  EXPECT_EQ(FileListVisibleCount(view), 3) << "the header stays, its rows go";
  EXPECT_EQ(FileListVisibleCount(&other), 3) << "another pane's home view shares the collapse";
  EXPECT_TRUE(Selected().empty());
  EXPECT_EQ(view->cursor, -1);
  // The header is still visible row 0 after the collapse, so the same position expands the group
  // again.
  Press(200, RowY(0));
  Release(200, RowY(0));
  EXPECT_EQ(gHomeCollapsed, 0u);
  EXPECT_EQ(FileListVisibleCount(&other), 5);
}

TEST_F(FileListMouseTest, AFavouriteDraggedPastTheLastMovesToTheEnd) {
  MakeDataDir();
  std::vector<std::string> favs;
  for (const char* n : {"a", "b", "c"}) {
    std::string dir = root + "/home/" + n;
    ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
    // Stored in the same order as the rows are shown, so that moving a row can be checked against
    // the stored list.
    ASSERT_TRUE(FavoriteAdd(S(dir)));
    favs.push_back(dir);
  }
  MouseTestHome(&view->list, favs);
  Open(12);
  // Rows: 0 Locations, 1 "/", 2 "/tmp", 3 Favorites, 4 a, 5 b, 6 c.
  Press(200, RowY(4));
  EXPECT_EQ(view->pressRow, 4);
  // With 22-point rows, 8 below the middle is 19 points into row 4: far enough to start the drag
  // and in the row's lower half, so the drop position is the gap after it.
  Move(200, RowY(4) + 8, true);
  EXPECT_EQ(view->dragRow, 4) << "a favourites row starts a favourite drag";
  EXPECT_EQ(view->dropRow, 5) << "the lower half of a's row drops before b";
  // One point into row 6, its upper half, so the drop position is the gap before it.
  Move(200, RowY(6) - rowH / 2 + 1, true);
  EXPECT_EQ(view->dropRow, 6) << "before c";
  // Row 1 belongs to Locations; a favourite cannot leave its group, so the drop position stops at
  // the first favourite.
  Move(200, RowY(1), true);
  EXPECT_EQ(view->dropRow, 4) << "held at the first favourite";
  // Below the last row there is no row to drop before, and -1 stands for the end. dragRow tells
  // this apart from no drag at all. The release then turns a, b, c into b, c, a.
  Move(200, RowY(7) + 2, true);
  EXPECT_EQ(view->dropRow, -1) << "past the last favourite";
  Release(200, RowY(7) + 2);
  EXPECT_EQ(view->dragRow, -1);
  EXPECT_EQ(view->dropRow, -1);
  ASSERT_EQ(FavoritesCount(), 3);
  TempArenaScope scope;
  EXPECT_TRUE(FavoriteIsStored(FavoriteAt(0)) && Std(FavoriteAt(0)).find("/b") != std::string::npos);
  EXPECT_NE(Std(FavoriteAt(1)).find("/c"), std::string::npos);
  EXPECT_NE(Std(FavoriteAt(2)).find("/a"), std::string::npos) << "moved to the end";
  EXPECT_TRUE(Selected() == Rows{4}) << "the drag cancelled the deferred selection";
}

TEST_F(FileListMouseTest, TheWheelStopsAtTheEndAndTheScrollbarFadesOnePointTwoSecondsLater) {
  Folder(100);
  Open(10);
  ListMetrics m = MeasureList(view, nullptr);
  ASSERT_GT(m.max_scroll, 0);
  // y = 50 is inside the 100-point bar, so the handler must leave both the offset and the scroll
  // time alone.
  Wheel(50, -100);
  EXPECT_EQ(view->scroll, 0) << "above the list top the wheel is not the list's";
  EXPECT_EQ(view->lastScrollTime, 0);
  Wheel(kMouseTestWheelY, -3 * rowH);
  EXPECT_EQ(view->scroll, 3 * rowH);
  // The hundred rows and four of slack less the ten in view give a maximum of 94 rows, 2068 points
  // at 22 a row.
  Wheel(kMouseTestWheelY, -1e6f);
  EXPECT_EQ(view->scroll, m.max_scroll) << "held at the end";
  double scrolled = view->lastScrollTime;
  EXPECT_GT(scrolled, 0);
  vorn::TestAdvanceClock(app, 100);
  // Already at the end, so this step must not renew the scroll time; otherwise the scrollbar would
  // stay up while nothing moves.
  Wheel(kMouseTestWheelY, -50);
  EXPECT_EQ(view->lastScrollTime, scrolled) << "a step that moves nothing is not a scroll";

  vorn::TestAdvanceClock(app, 200);
  // The hit records date from the last frame, so a change in the scrollbar shows only after
  // another draw.
  vorn::TestDraw(w);
  m = MeasureList(view, nullptr);
  float thumbY = kMouseTestBar + m.thumb_top + m.thumb_len / 2;
  EXPECT_EQ(vorn::HitTest(&w->paint, kMouseTestW - 8, thumbY), 2) << "the scrollbar shows";
  vorn::TestAdvanceClock(app, 800);  // 1.1 s after the last scroll
  vorn::TestDraw(w);
  EXPECT_EQ(vorn::HitTest(&w->paint, kMouseTestW - 8, thumbY), 2) << "still within 1.2 s";
  // Now 2.1 seconds after the last step that moved the list, well past the time the scrollbar
  // stays up.
  vorn::TestAdvanceClock(app, 1000);
  vorn::TestDraw(w);
  EXPECT_NE(vorn::HitTest(&w->paint, kMouseTestW - 8, thumbY), 2) << "faded out";

  Wheel(kMouseTestWheelY, 1e6f);
  EXPECT_EQ(view->scroll, 0) << "held at the top";
}

TEST_F(FileListMouseTest, APressNearTheRightEdgeJumpsWhileTheScrollbarShowsAndSelectsOtherwise) {
  Folder(100);
  Open(10);
  Wheel(kMouseTestWheelY, -rowH);  // shows the scrollbar
  vorn::TestDraw(w);
  ListMetrics m = MeasureList(view, nullptr);
  // Three quarters down the 220-point rows area, 165 points below the header. The 32-point thumb
  // is still near the top, since the list has moved by one row only.
  float y = kMouseTestBar + kMouseTestHeader + m.view_h * 0.75f;
  ASSERT_GT(y, kMouseTestBar + m.thumb_top + m.thumb_len) << "below the thumb";
  Press(kMouseTestW - 10, y);
  Release(kMouseTestW - 10, y);
  // The jump centres the thumb on the press: (165 - 16) / (220 - 32) is about 0.79 of the range,
  // so the offset becomes about 1639 of 2068 points.
  float f = (y - kMouseTestBar - kMouseTestHeader - m.thumb_len / 2) / (m.view_h - m.thumb_len);
  EXPECT_FLOAT_EQ(view->scroll, m.max_scroll * f);
  EXPECT_TRUE(Selected().empty()) << "the jump selects nothing";
  EXPECT_FALSE(view->thumbDragging);

  vorn::TestAdvanceClock(app, 3000);  // hidden again
  vorn::TestDraw(w);
  float before = view->scroll;
  // The offset falls within a row, so two rows further down is one that lies entirely inside the
  // view.
  int row = (int)(before / rowH) + 2;
  Press(kMouseTestW - 10, RowY(row));
  Release(kMouseTestW - 10, RowY(row));
  EXPECT_EQ(view->scroll, before);
  EXPECT_EQ(Selected(), Rows{FileListRowAtVisible(view, row)}) << "with the scrollbar hidden the press selects";
}

TEST_F(FileListMouseTest, DraggingTheThumbScrollsInProportion) {
  Folder(100);
  Open(10);
  Wheel(kMouseTestWheelY, -rowH);
  vorn::TestDraw(w);
  // Enough for the fade-in, yet well within the time the scrollbar stays up after the wheel step.
  vorn::TestAdvanceClock(app, 200);  // faded in
  vorn::TestDraw(w);
  ListMetrics m = MeasureList(view, nullptr);
  float grabY = kMouseTestBar + m.thumb_top + m.thumb_len / 2;
  float grabScroll = view->scroll;
  ASSERT_EQ(vorn::HitTest(&w->paint, kMouseTestW - 8, grabY), 2);
  Press(kMouseTestW - 8, grabY);
  EXPECT_TRUE(view->thumbDragging);
  EXPECT_EQ(view->scroll, grabScroll) << "a press on the thumb does not jump";
  Move(kMouseTestW - 8, grabY + 40, true);
  // The thumb travels 220 - 32 = 188 points for a range of 2068, so 40 points of pointer movement
  // scroll by 440.
  EXPECT_FLOAT_EQ(view->scroll, grabScroll + 40 / (m.view_h - m.thumb_len) * m.max_scroll);
  // Far outside the window: the drag keeps following the pointer there, and only the offset is
  // held in range.
  Move(kMouseTestW - 8, grabY + 5000, true);
  EXPECT_EQ(view->scroll, m.max_scroll) << "held at the end";
  Move(kMouseTestW - 8, grabY - 5000, true);
  EXPECT_EQ(view->scroll, 0) << "held at the top";
  Release(kMouseTestW - 8, grabY - 5000);
  EXPECT_FALSE(view->thumbDragging);
  // The move still reports the button as held, but without a new press on the thumb it must not
  // scroll.
  Move(kMouseTestW - 8, grabY + 40, true);
  EXPECT_EQ(view->scroll, 0) << "the release ended the drag";
  EXPECT_TRUE(Selected().empty());
}

TEST_F(FileListMouseTest, ADoublePressOpensTheRowUnderItAndNothingBelowTheRows) {
  std::string home = root + "/home";
  // Real entries on disk, because FileListLoad reads the directory instead of taking rows made by
  // hand.
  ASSERT_EQ(mkdir((home + "/docs").c_str(), 0700), 0);
  WriteAll(home + "/report.txt", "r");
  ASSERT_TRUE(FileListLoad(&view->list, S(home)));
  Open(10);
  int docs = -1;
  for (int i = 0; i < view->list.count; i++) {
    // The row's place is looked up by name, not assumed, and turned into a visible index because
    // RowY expects one.
    if (Std(view->list.rows[i]->name) == "docs") docs = FileListVisibleIndexOf(view, i);
  }
  ASSERT_GE(docs, 0);
  // One whole row beyond the first empty position, so the point is clear of the last file.
  float below = RowY(view->list.count + 1);
  Press(200, below);
  Release(200, below);
  Press(200, below, vorn::MouseLeft, {}, 2);
  Release(200, below);
  EXPECT_EQ(Std(view->list.dir), home) << "nothing under the press: nothing opens";
  Press(200, RowY(docs));
  Release(200, RowY(docs));
  // A double press arrives as a single press and release followed by a press with a click count of
  // 2; the folder may open only if that second press has a row under it.
  Press(200, RowY(docs), vorn::MouseLeft, {}, 2);
  Release(200, RowY(docs));
  EXPECT_EQ(Std(view->list.dir), home + "/docs");
}

}  // namespace
