// The element of the file list drawn in a headless window: the header's click ids and widths,
// only the rows in view built, the overlay scrollbar's fading, the home view, load errors, the
// favourites' drop line, the column sets, and the visible rows kept between frames.
#include "window/file_list_view.h"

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
#include "vorn/text/input_state.h"
#include "window/app_view.h"
#include "window/file_list_cells.h"
#include "window/file_list_metrics.h"
#include "window/file_list_pane.h"
#include "window/places.h"
#include "window/status_area.h"
#include "window/tabs.h"
#include "window/ui_style.h"
#include "window/view_rows.h"

namespace {

// --- The element of the list, drawn in a headless window ---

struct FileListRenderTest : FileListHostTest {
  // Opens the window (its first frame drawn) once the list is in place.
  void Open(float width, float height) { OpenHost(width, height); }
  // The list element of one more frame, built outside the window's own drawing.
  vorn::El* Build() {
    // The window may not be open yet, hence the null check for its arena. The element is returned
    // without being painted, so click areas still belong to the last drawn frame; a test that
    // calls HitTest has to draw first.
    vorn::Ctx ctx{app, w, w ? w->frameArena : nullptr, view->entity, 0};
    return RenderFileList(view, &ctx);
  }
};

int ChildCount(const vorn::El* el) {
  // A null element counts as having no children, so a missing part shows up as a wrong number
  // instead of a crash.
  int n = 0;
  for (const vorn::El* c = el ? el->firstChild : nullptr; c; c = c->next) n++;
  return n;
}
const vorn::El* ChildAt(const vorn::El* el, int i) {
  // Index 0 is the first child, and an index past the last one gives null. ChildAt(header, 1)
  // takes one step and lands on the cell after the icon column.
  const vorn::El* c = el ? el->firstChild : nullptr;
  while (c && i-- > 0) c = c->next;
  return c;
}
// The list's parts: the header (null without one), the body and the thumb (null while hidden).
struct ListParts {
  const vorn::El *header = nullptr, *body = nullptr, *thumb = nullptr;
};
ListParts PartsOf(const vorn::El* list) {
  ListParts p;
  // The parts are told apart by their ids and order, as elements carry no names. The body is the
  // child with a scroll id and the thumb the one with click id 2. Any other child is taken as the
  // header only if it comes before the body, so one that follows it is ignored.
  for (const vorn::El* c = list ? list->firstChild : nullptr; c; c = c->next) {
    if (c->scrollId != 0) {
      p.body = c;
    } else if (c->clickId == 2) {
      p.thumb = c;
    } else if (!p.body) {
      p.header = c;
    }
  }
  return p;
}

TEST_F(FileListRenderTest, TheHeaderOfPaneOneCarriesItsClickIdsAndAPressSorts) {
  // The dock already has pane 0, so the added entry is pane 1. Rendering as pane 1 makes the
  // pane's share of the click ids visible, which is 0 for pane 0.
  view->dock.emplace_back();  // pane 1, being rendered
  view->renderLeaf = 1;
  ViewTestFill(&view->list, 30);
  // Sizes from 0 to 290, all different, in the same order as the names. Sorting with the largest
  // first therefore has to turn the list around completely.
  for (int i = 0; i < 30; i++) view->list.rows[i]->size = (u64)i * 10;
  Open(600, 400);
  vorn::Bounds b = view->dock[1].listBounds;
  EXPECT_EQ(b.x, 0);
  EXPECT_EQ(b.y, 100);
  EXPECT_EQ(b.w, 600);
  EXPECT_EQ(b.h, 300);
  EXPECT_EQ(view->dock[0].listBounds.h, 0) << "only the pane being rendered records its rectangle";

  // Across the header, left to right: Name, Size, Type, Date of pane 1 (20000 + 32 + click).
  std::vector<int> ids;
  float sizeX = -1;
  // The header starts at y 100 and is 26 high, so 113 is its middle. An id is noted when it
  // differs from the last one noted, which reduces many sample points to one entry per column.
  for (float x = 1; x < 600; x += 2) {
    int id = vorn::HitTest(&w->paint, x, 113);
    if (id == 20045 && sizeX < 0) sizeX = x + 10;
    if (id != 0 && (ids.empty() || ids.back() != id)) ids.push_back(id);
  }
  // With pane 1 adding 32, the click numbers 12, 13, 22 and 14 become 20044, 20045, 20054 and
  // 20046. The order is that of the columns on screen, not that of the numbers.
  EXPECT_EQ(ids, (std::vector<int>{20044, 20045, 20054, 20046}));
  ASSERT_GT(sizeX, 0);

  vorn::TestSimulateMouseDown(w, base::PointF{sizeX, 113}, vorn::MouseLeft, vorn::Modifiers{}, 1);
  // Checked before the button is released: the press itself sorts.
  EXPECT_EQ(view->sortColumn, 1);
  EXPECT_EQ(view->sortDesc, 1) << "sizes start with the largest";
  EXPECT_EQ(Std(view->list.rows[0]->name), "f00029");
  vorn::TestSimulateMouseUp(w, base::PointF{sizeX, 113}, vorn::MouseLeft, vorn::Modifiers{}, 1);
  vorn::TestRunUntilParked(app);
  vorn::TestSimulateMouseDown(w, base::PointF{sizeX, 113}, vorn::MouseLeft, vorn::Modifiers{}, 1);
  EXPECT_EQ(view->sortDesc, 0) << "a second press turns the order";
  EXPECT_EQ(Std(view->list.rows[0]->name), "f00000");
}

TEST_F(FileListRenderTest, OnlyTheRowsInViewAreBuilt) {
  ViewTestFill(&view->list, 100);
  // 100 above the list, 26 for the header and exactly ten rows, so the expected offsets below are
  // whole multiples of rowH.
  Open(600, 100 + 26 + 10 * rowH);
  view->scroll = 10 * rowH + 5;
  ListParts parts = PartsOf(Build());
  ASSERT_NE(parts.body, nullptr);
  EXPECT_EQ(parts.body->scrollY, 10 * rowH + 5) << "the body is scrolled to the tab's offset";
  EXPECT_EQ(parts.body->scrollId, 2) << "pane 0";
  const vorn::El* spacer = parts.body->firstChild;
  ASSERT_NE(spacer, nullptr);
  EXPECT_EQ(spacer->style.h, 104 * rowH) << "as tall as every row and the slack";
  // The view covers 10 * rowH + 5 to 20 * rowH + 5. That cuts row 10 at the top and row 20 at the
  // bottom, which makes eleven rows, and row 21 is built in addition.
  ASSERT_EQ(ChildCount(spacer), 12) << "rows 10 to 21: the ten in view, one partly shown and one more";
  // Rows are placed by their index within the spacer and not relative to the scroll offset, so
  // scrolling moves the body and leaves these positions alone.
  for (int i = 0; i < 12; i++) EXPECT_EQ(ChildAt(spacer, i)->Insets().top, (10 + i) * rowH) << i;
  view->scroll = 95 * rowH;
  spacer = PartsOf(Build()).body->firstChild;
  // The content is 104 rows high, 100 plus 4 of slack, and ten fit the view, so the largest offset
  // is 94 rows. Building the element writes the corrected value back to the view.
  EXPECT_EQ(view->scroll, 94 * rowH) << "held at the end";
  EXPECT_EQ(ChildCount(spacer), 6) << "rows 94 to 99";
}

TEST_F(FileListRenderTest, TheScrollbarShowsAfterAScrollAndFadesAfterOnePointTwoSeconds) {
  ViewTestFill(&view->list, 100);
  Open(600, 100 + 26 + 10 * rowH);
  // A long list alone does not show the thumb. The time of the last scroll does, so a caller that
  // changes the offset also has to set lastScrollTime, as the lines below do.
  EXPECT_EQ(PartsOf(Build()).thumb, nullptr) << "not scrolled yet";
  view->scroll = 20 * rowH;
  view->lastScrollTime = vorn::TimeNow();
  vorn::TestDraw(w);  // the frame after the scroll
  vorn::TestAdvanceClock(app, 200);
  ListMetrics m = MeasureList(view, nullptr);
  const vorn::El* thumb = PartsOf(Build()).thumb;
  ASSERT_NE(thumb, nullptr) << "shown once faded in";
  EXPECT_FLOAT_EQ(thumb->style.opacity, 1);
  EXPECT_EQ(thumb->Insets().top, m.thumb_top);
  EXPECT_EQ(thumb->style.h, m.thumb_len);
  EXPECT_EQ(thumb->style.w, 8);
  EXPECT_EQ(thumb->Insets().right, 4);
  // In the window's last frame the thumb answers to click id 2 at its place.
  vorn::TestDraw(w);
  // The thumb is 8 wide and ends 4 before the right edge, so it covers x 588 to 596 and 592 is its
  // middle. Its top is measured from the top of the list, which starts at y 100.
  EXPECT_EQ(vorn::HitTest(&w->paint, 600 - 8, 100 + m.thumb_top + m.thumb_len / 2), 2);

  vorn::TestAdvanceClock(app, 900);  // 1.1 s after the scroll
  ASSERT_NE(PartsOf(Build()).thumb, nullptr) << "still within 1.2 s";
  vorn::TestAdvanceClock(app, 250);  // 1.35 s: fading out
  thumb = PartsOf(Build()).thumb;
  ASSERT_NE(thumb, nullptr) << "fading";
  EXPECT_LT(thumb->style.opacity, 1);
  vorn::TestAdvanceClock(app, 400);
  EXPECT_EQ(PartsOf(Build()).thumb, nullptr) << "faded out";

  // By now 1.75 s have passed since the scroll and the thumb is gone. Dragging has to bring it
  // back without a new lastScrollTime.
  view->thumbDragging = 1;
  vorn::TestDraw(w);  // the press on the thumb redraws
  vorn::TestAdvanceClock(app, 200);
  EXPECT_NE(PartsOf(Build()).thumb, nullptr) << "a dragged thumb stays";
}

TEST_F(FileListRenderTest, AShortListShowsNoThumbEvenJustAfterAScroll) {
  ViewTestFill(&view->list, 3);
  Open(600, 400);
  // An offset this list cannot have. Three rows and four of slack take up 7 rows where 12 whole
  // ones fit, so the largest offset is 0 and the 40 is pulled back.
  view->scroll = 40;
  view->lastScrollTime = vorn::TimeNow();
  vorn::TestAdvanceClock(app, 200);
  EXPECT_EQ(PartsOf(Build()).thumb, nullptr);
  EXPECT_EQ(view->scroll, 0);
}

TEST_F(FileListRenderTest, TheHomeViewHasNoHeader) {
  FileListFree(&view->list);
  view->list.isInfo = 1;
  view->list.rows = FileRowsAlloc(2);
  view->list.count = 2;
  // This header is a row of the list that titles a group, drawn inside the body. It has nothing to
  // do with the column header, which the home view lacks.
  view->list.rows[0] = ViewTestRow("Locations", 1, true);
  view->list.rows[1] = ViewTestRow("/", 1);
  Open(600, 400);
  const vorn::El* list = Build();
  ListParts parts = PartsOf(list);
  EXPECT_EQ(parts.header, nullptr);
  ASSERT_NE(parts.body, nullptr);
  EXPECT_EQ(parts.body, list->firstChild) << "the body comes first";
  EXPECT_EQ(ChildAt(parts.body->firstChild, 0)->Insets().top, 0) << "its first row is at the pane's top";
}

TEST_F(FileListRenderTest, ALoadErrorReplacesTheRowsAndTheHeaderStays) {
  ViewTestFill(&view->list, 20);
  // The 20 rows are left in the list on purpose: for a plain folder the error text wins over rows
  // that are present.
  snprintf(view->list.error, sizeof view->list.error, "%s", "Permission denied");
  Open(600, 400);
  ListParts parts = PartsOf(Build());
  ASSERT_NE(parts.header, nullptr);
  ASSERT_EQ(ChildCount(parts.body), 1);
  const vorn::El* text = parts.body->firstChild->firstChild;
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(Std(text->text), "Permission denied");
  EXPECT_EQ(ChildCount(parts.header), 5) << "the icon column and four columns";
}

TEST_F(FileListRenderTest, AFlatResultCutAtItsLimitKeepsItsRows) {
  ViewTestFill(&view->list, 20);
  // For a search the same error field can hold a mere note. It replaces the rows only when there
  // are none, which the second half of the test checks after emptying the list.
  view->list.isSearch = 1;
  snprintf(view->list.error, sizeof view->list.error, "%s", "Showing the first 1,000,000 matches.");
  Open(600, 400);
  ListParts parts = PartsOf(Build());
  ASSERT_NE(parts.body, nullptr);
  EXPECT_EQ(ChildCount(parts.body->firstChild), 14) << "the rows of the result in view (12 whole, one part, one more)";
  FileListFree(&view->list);
  view->list.isSearch = 1;
  snprintf(view->list.error, sizeof view->list.error, "%s", "The folder tree is not known yet.");
  parts = PartsOf(Build());
  EXPECT_EQ(Std(parts.body->firstChild->firstChild->text), "The folder tree is not known yet.")
      << "a search without rows shows its text";
}

TEST_F(FileListRenderTest, ADraggedFavouriteShowsWhereItWouldDrop) {
  std::string a = real + "/a", b = real + "/b", c = real + "/c";
  for (const std::string& p : {a, b, c}) ASSERT_EQ(mkdir(p.c_str(), 0700), 0);
  FavoritesInit();
  ASSERT_TRUE(FavoriteAdd(S(a)));
  ASSERT_TRUE(FavoriteAdd(S(b)));
  FileListFree(&view->list);
  view->list.isInfo = 1;
  view->list.rows = FileRowsAlloc(6);
  view->list.count = 6;
  view->list.rows[0] = ViewTestRow("Locations", 1, true);
  view->list.rows[1] = ViewTestRow("/", 1);
  view->list.rows[2] = ViewTestRow("Favorites", 3, true);
  view->list.rows[3] = ViewTestRow(a, 3);
  view->list.rows[4] = ViewTestRow(b, 3);
  // This row shows that the drop position at the end follows the stored favourites and not the
  // rows of the group: the line belongs above c, not below it.
  view->list.rows[5] = ViewTestRow(c, 3);  // in the group, but not a stored favourite
  Open(600, 400);
  // The drop line is the spacer's last child and 2 high, which no row is. Each call builds the
  // element again, so a changed dropRow or fold state is seen at once.
  auto line = [&]() -> const vorn::El* {
    const vorn::El* spacer = PartsOf(Build()).body->firstChild;
    const vorn::El* last = spacer->lastChild;
    return last && last->style.h == 2 ? last : nullptr;
  };
  EXPECT_EQ(line(), nullptr) << "no drag";
  view->dragRow = 3;
  // -1 stands for dropping at the end of the favourites.
  view->dropRow = -1;
  ASSERT_NE(line(), nullptr);
  // b is row 4, so its lower edge is at 5 * rowH. The line is 2 high and starts 1 above the edge,
  // so it is centred on it.
  EXPECT_EQ(line()->Insets().top, 5 * rowH - 1) << "after the last stored favourite, b";
  view->dropRow = 4;
  EXPECT_EQ(line()->Insets().top, 4 * rowH - 1) << "before b";
  // Bit 1 folds section 1. Its header row stays and the "/" row disappears, so b moves from
  // position 4 to 3. dropRow is still 4, as it counts rows of the list and not visible positions.
  gHomeCollapsed |= 1u << 1;  // the locations group folds away: b moves up one row
  EXPECT_EQ(line()->Insets().top, 3 * rowH - 1);
  view->dropRow = 1;  // a row of the folded group is not visible
  EXPECT_EQ(line(), nullptr);
  // The fold state is a global, so it has to be restored here or later tests would start with a
  // folded group.
  gHomeCollapsed = 0;
  ASSERT_TRUE(FavoriteRemove(S(a)));
  ASSERT_TRUE(FavoriteRemove(S(b)));
  view->dropRow = -1;
  EXPECT_EQ(line(), nullptr) << "no stored favourite: nothing to drop between";
}

TEST_F(FileListRenderTest, AFrameSortsAnUnsortedListAndBringsTheCursorIntoView) {
  ViewTestFill(&view->list, 100);
  // ViewTestFill creates the rows already in name order, so without the reversal the check could
  // not tell whether the frame had sorted them.
  std::reverse(view->list.rows, view->list.rows + 100);  // f00099 first
  Open(600, 100 + 26 + 10 * rowH);
  EXPECT_EQ(Std(view->list.rows[0]->name), "f00000") << "sorted by name at the first frame";
  view->cursor = 50;
  view->scrollToCursor = 1;
  Build();
  EXPECT_EQ(view->scrollToCursor, 0);
  // Row 50 ends at 51 * rowH. With ten rows in view, 41 rows is the smallest offset that shows it
  // whole, and the pending request is cleared so later frames do not scroll again.
  EXPECT_EQ(view->scroll, 41 * rowH) << "row 50 at the bottom of the view";
}

// The column titles of a header element, with the click id of each column (0: none).
std::vector<std::pair<std::string, int>> HeaderTitles(const vorn::El* header) {
  std::vector<std::pair<std::string, int>> out;
  for (const vorn::El* c = header ? header->firstChild : nullptr; c; c = c->next) {
    if (!c->firstChild) continue;  // the icon column's empty cell
    // The title is the cell's first child. The sort arrow comes after it, so the column that is
    // sorted yields the same text as the others.
    out.emplace_back(Std(c->firstChild->text), c->clickId);
  }
  return out;
}

TEST_F(FileListRenderTest, EachListGetsItsColumnSet) {
  using Cols = std::vector<std::pair<std::string, int>>;
  ViewTestFill(&view->list, 5);
  Open(600, 400);
  const vorn::El* header = PartsOf(Build()).header;
  EXPECT_EQ(HeaderTitles(header), (Cols{{"Name", 20012}, {"Size", 20013}, {"Type", 20022}, {"Date", 20014}}));
  EXPECT_EQ(ChildCount(header), 5) << "an empty cell above the icons first";
  EXPECT_EQ(header->firstChild->style.w, 24);

  // Only the flags change from here on, while the five rows stay the same. Each flag is taken back
  // before the next is set, so that one kind of list is tested at a time.
  view->list.isSearch = 1;  // a flat view or a search result
  header = PartsOf(Build()).header;
  EXPECT_EQ(HeaderTitles(header),
            (Cols{{"Name", 20012}, {"Directory", 0}, {"Size", 20013}, {"Type", 20022}, {"Date", 20014}}));

  view->list.isSearch = 0;
  view->list.isSpecial = 1;  // the clipboard history
  header = PartsOf(Build()).header;
  EXPECT_EQ(HeaderTitles(header), (Cols{{"Clipboard text", 20012}, {"Size", 20013}, {"Date", 20014}}));
  EXPECT_EQ(ChildCount(header), 3) << "no icon column";

  view->list.isSpecial = 0;
  view->list.isInfo = 1;
  view->list.placeKind = 3;  // PATH: the place's own header
  header = PartsOf(Build()).header;
  // Click id 0 means that these columns cannot be sorted by a press, unlike those of folders,
  // searches and the clipboard history.
  EXPECT_EQ(HeaderTitles(header), (Cols{{"Path", 0}, {"Source", 0}}));
}

TEST_F(FileListRenderTest, HeaderCellsTakeTheirWidthsAndTheSortColumnShowsItsArrow) {
  // In each entry the second value is the sort column, the third the click number and the last the
  // width. "Size" has sort column 1, so setting view->sortColumn to 1 gives it the arrow.
  const HeaderCol cols[] = {
      {"Name", 0, 12, 1, 0, 0},  {"Size", 1, 13, 1, 1, 100}, {"Type", 4, 22, 1, 0, 96},
      {"Date", 2, 14, 1, 1, 72}, {"Extra", 3, 0, 0, 1, 150},
  };
  ViewTestFill(&view->list, 5);
  Open(600, 400);
  view->renderLeaf = -1;  // no pane being rendered
  view->sortColumn = 1;
  view->sortDesc = 1;
  vorn::Ctx ctx{app, w, w->frameArena, view->entity, 0};
  const vorn::El* header = HeaderFromCols(view, &ctx, cols, 5);
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->style.h, 26);
  // Child 0 is the empty cell above the icons, so the columns of the table start at child 1.
  const vorn::El* name = ChildAt(header, 1);
  EXPECT_EQ(name->style.grow, 1) << "width 0: flexible";
  EXPECT_EQ(name->style.minW, 0);
  EXPECT_EQ(name->clickId, 20012) << "no pane: 20000 + the click number";
  const vorn::El* size = ChildAt(header, 2);
  EXPECT_EQ(size->style.w, 100);
  EXPECT_EQ(size->style.shrink, 0);
  ASSERT_EQ(ChildCount(size), 2) << "the sort column's title and arrow";
  EXPECT_EQ(size->lastChild->iconName, vorn::IconArrowDown);
  EXPECT_EQ(ChildCount(name), 1);
  // Type and Date are compared with what TypeColW and DateColW return, not with the 96 and 72 in
  // the table. Size and Extra keep the table's width.
  EXPECT_EQ(ChildAt(header, 3)->style.w, TypeColW(view, &ctx));
  EXPECT_EQ(ChildAt(header, 4)->style.w, DateColW(&ctx));
  const vorn::El* extra = ChildAt(header, 5);
  EXPECT_EQ(extra->style.w, 150);
  EXPECT_EQ(extra->clickId, 0) << "not sortable";
  view->sortDesc = 0;
  header = HeaderFromCols(view, &ctx, cols, 5);
  EXPECT_EQ(ChildAt(header, 2)->lastChild->iconName, vorn::IconArrowUp);
}

TEST_F(FileListRenderTest, ARegistryHeaderLeavesOutTheValueColumnWhenThePaneIsNarrow) {
  using Cols = std::vector<std::pair<std::string, int>>;
  FileListFree(&view->list);
  FileListSetDir(&view->list, S("reg://HKEY_CURRENT_USER\\Software"));
  view->list.isInfo = 1;
  view->list.placeKind = 7;
  view->list.rows = FileRowsAlloc(2);
  view->list.count = 2;
  // One key and one value, as a registry list mixes both. The key is marked as a folder and has no
  // column texts; the value carries its data in column1 and its type in column2.
  view->list.rows[0] = ViewTestRow("Key");
  view->list.rows[0]->isDir = 1;
  FileRow value{};
  value.name = S("Setting");
  value.column1 = S("some data");
  value.column2 = S("REG_SZ");
  view->list.rows[1] = FileRowAlloc(value);
  Open(600, 400);
  const vorn::El* header = PartsOf(Build()).header;
  EXPECT_EQ(HeaderTitles(header), (Cols{{"Name", 0}, {"Value", 0}, {"Type", 0}}));
  EXPECT_EQ(ChildCount(header), 4) << "registry keys have icons: an empty cell above them";
  // The indexes run against the order on screen: width 1 belongs to Value, the middle column, and
  // width 0 to Type, the last one.
  EXPECT_EQ(ChildAt(header, 2)->style.w, gRegistryColW[1]);
  EXPECT_EQ(ChildAt(header, 3)->style.w, gRegistryColW[0]);

  // The window must be drawn once at the new size before the header is built again, since the
  // choice of columns depends on the pane's width.
  vorn::TestSimulateResize(w, 160, 400);
  vorn::TestDraw(w);
  header = PartsOf(Build()).header;
  EXPECT_EQ(HeaderTitles(header), (Cols{{"Name", 0}, {"Type", 0}})) << "no room for values";
}

// --- The visible rows are kept between frames and found again after any change ---

// The visible rows as a walk over the whole list finds them now: what the kept rows must equal.
std::vector<int> ViewTestFreshVisible(AppView* view) {
  // Deliberately slow and without any memory: each row is asked again whether it matches. The
  // result holds indexes into the list, the same form as FileListVisibleRows returns.
  std::vector<int> out;
  for (int i = 0; i < view->list.count; i++) {
    if (RowMatches(view, view->list.rows[i])) out.push_back(i);
  }
  return out;
}

// Every text of an element and its descendants, in order, joined.
void ViewTestTexts(const vorn::El* el, std::string* out) {
  if (!el) return;
  // The length is passed along, so the text does not have to end in a zero byte. An element's own
  // text comes before that of its children, which keeps a row's name ahead of its other cells.
  if (el->text.len > 0) out->append(el->text.s, (size_t)el->text.len);
  for (const vorn::El* c = el->firstChild; c; c = c->next) ViewTestTexts(c, out);
}

struct FileListVisibleRowsTest : FileListRenderTest {
  std::string dir;
  void SetUp() override {
    // The base SetUp runs first because `real`, which the folder is made in, comes from it.
    FileListRenderTest::SetUp();
    dir = real + "/rows";
    ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
    ASSERT_EQ(mkdir((dir + "/delta").c_str(), 0700), 0);
    WriteAll(dir + "/alpha.txt", "aaa");
    WriteAll(dir + "/beta.txt", "b");
    WriteAll(dir + "/gamma.log", "gggggggggg");
  }
  // The rows the pane's list element shows, top to bottom: each row's texts joined (its name
  // first, then its size, type and date cells).
  std::vector<std::string> Shown() {
    std::vector<std::string> out;
    ListParts parts = PartsOf(Build());
    const vorn::El* spacer = parts.body ? parts.body->firstChild : nullptr;
    for (const vorn::El* row = spacer ? spacer->firstChild : nullptr; row; row = row->next) {
      std::string text;
      ViewTestTexts(row, &text);
      out.push_back(text);
    }
    return out;
  }
  // The names the shown rows start with, among the names given.
  std::vector<std::string> ShownNames(const std::vector<std::string>& names) {
    std::vector<std::string> out;
    for (const std::string& text : Shown()) {
      std::string found = "?";
      for (const std::string& n : names) {
        // The name is followed directly by the text of the other cells, so only the start of a row
        // can be compared. The longest match wins, so a name that begins with a shorter one would
        // not be mistaken for it. A row that matches nothing stays "?" and fails the comparison.
        if (text.compare(0, n.size(), n) == 0 && (found == "?" || n.size() > found.size())) found = n;
      }
      out.push_back(found);
    }
    return out;
  }
};

// Each change shows in the next frame, and the frames after it walk no rows while nothing changes.
TEST_F(FileListVisibleRowsTest, EachChangeShowsInTheNextFrameAndUnchangedFramesWalkNoRows) {
  ASSERT_TRUE(AppGoDir(view, S(dir)));
  Open(600, 100 + 26 + 10 * rowH);
  const std::vector<std::string> names = {"..", "alpha.txt", "beta.txt", "beta2.txt", "delta", "gamma.log", "zeta.txt"};
  struct Step {
    const char* what;
    std::function<void(FileListVisibleRowsTest*)> change;
    // Expected rows from top to bottom. The steps build on each other: files, filter and sort
    // order stay as the earlier steps left them, so a step cannot be moved or run alone.
    std::vector<std::string> shown;
  };
  auto refresh = [](FileListVisibleRowsTest* t) { ASSERT_TRUE(AppRefresh(t->view)); };
  auto filter = [](FileListVisibleRowsTest* t, const char* text) {
    vorn::InputSetValue(&t->view->filterInput, S(text));
    ParseFileFilter(t->view);
  };
  // The sort steps rest on the file sizes at that point: zeta.txt has 1 byte, beta2.txt 4 and
  // gamma.log 10. Largest first gives beta2, zeta; ascending gives zeta, beta2. Clearing the
  // filter keeps the ascending order and brings gamma.log back at the end. Folders stay above the
  // files throughout.
  const Step steps[] = {
      {"a renamed entry",
       [&](FileListVisibleRowsTest* t) {
         // Renaming moves the row as well: beta.txt stood between alpha and gamma, while zeta.txt
         // belongs at the end.
         ASSERT_EQ(rename((t->dir + "/beta.txt").c_str(), (t->dir + "/zeta.txt").c_str()), 0);
         refresh(t);
       },
       {"..", "delta", "alpha.txt", "gamma.log", "zeta.txt"}},
      {"an added entry",
       [&](FileListVisibleRowsTest* t) {
         WriteAll(t->dir + "/beta2.txt", "bbbb");
         refresh(t);
       },
       {"..", "delta", "alpha.txt", "beta2.txt", "gamma.log", "zeta.txt"}},
      {"a removed entry",
       [&](FileListVisibleRowsTest* t) {
         ASSERT_EQ(unlink((t->dir + "/alpha.txt").c_str()), 0);
         refresh(t);
       },
       {"..", "delta", "beta2.txt", "gamma.log", "zeta.txt"}},
      {"a filter", [&](FileListVisibleRowsTest* t) { filter(t, "ta"); }, {"delta", "beta2.txt", "zeta.txt"}},
      // A sort moves rows within the same row array: only the list generation tells.
      {"sorted by size",
       [](FileListVisibleRowsTest* t) { ASSERT_TRUE(AppApplySortArg(t->view, S("size"), 0)); },
       {"delta", "beta2.txt", "zeta.txt"}},
      {"sorted by size ascending",
       [](FileListVisibleRowsTest* t) { ASSERT_TRUE(AppApplySortArg(t->view, S("size"), 1)); },
       {"delta", "zeta.txt", "beta2.txt"}},
      {"a longer filter", [&](FileListVisibleRowsTest* t) { filter(t, "ta2"); }, {"beta2.txt"}},
      {"the filter cleared",
       [&](FileListVisibleRowsTest* t) { filter(t, ""); },
       {"..", "delta", "zeta.txt", "beta2.txt", "gamma.log"}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.change(this);
    vorn::TestDraw(w);
    EXPECT_EQ(ShownNames(names), s.shown);
    // The kept rows must equal a fresh walk. An outdated index could still point at a row that
    // exists, so comparing the whole index list catches what a count would miss.
    EXPECT_EQ(FileListVisibleRows(view), ViewTestFreshVisible(view));
    EXPECT_EQ(FileListVisibleCount(view), (int)s.shown.size());
    // Read after the checks above, so the walk caused by the change itself is already counted. The
    // three draws and the extra build that follow must not add to it.
    u64 walked = FileListVisibleRowsWalked();
    for (int i = 0; i < 3; i++) vorn::TestDraw(w);
    EXPECT_EQ(ShownNames(names), s.shown);
    EXPECT_EQ(FileListVisibleRowsWalked(), walked) << "unchanged frames walk no rows";
  }
}

}  // namespace
