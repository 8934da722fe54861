// The data table's body in a headless window: the window of rows around the offset with its
// spacers (also an offset far past the end), a short table's height with and without striped
// fillers, visible ranges reported once, the cell-mode click word, row labels from cell labels,
// asking for more rows once per change, and render_cell called for built cells only.

#include <gtest/gtest.h>

#include <string>

#include "data_table_view.h"
#include "vorn/elements/ids.h"
#include "vorn/runtime/accessibility.h"

namespace vorn::component {
namespace {

std::string DtbId(const El* el) { return el && el->id.s ? std::string(el->id.s, size_t(el->id.len)) : std::string(); }

// The scrolling body's built rows and spacers, in order: ids for rows, "spacer:<height>" else.
std::vector<std::string> DtbBodyParts(El* table) {
  std::vector<std::string> out;
  El* body = ComponentFindId(table, "body");
  El* inner = body ? body->firstChild : nullptr;
  for (El* c = inner ? inner->firstChild : nullptr; c; c = c->next) {
    std::string id = DtbId(c);
    out.push_back(id.empty() ? "spacer:" + std::to_string(int(c->style.h)) : id);
  }
  return out;
}

class DataTableBodyTest : public DataTableWindowTest {};

TEST_F(DataTableBodyTest, RowsAroundTheOffsetWithSpacersForTheRest) {
  Columns(3);
  view->rows = 1000;
  view->height = 320;  // the body's own height: ten rows of 32
  struct Case {
    const char* name;
    f32 offset;
    int first, end;  // rows built
    f32 shown;       // the offset the state keeps
  } cases[] = {
      {"at the top", 0, 0, 12, 0},
      {"at 3200", 3200, 100, 112, 3200},
      {"far past the end: the last page", 1e9f, 990, 1000, 1000 * 32 - 320},
  };
  Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    S()->scroll_y = c.offset;
    view->cells_rendered = 0;
    Frame();
    std::vector<std::string> want;
    if (c.first > 0) want.push_back("spacer:" + std::to_string(c.first * 32));
    for (int r = c.first; r < c.end; r++) want.push_back("row-" + std::to_string(r));
    if (c.end < 1000) want.push_back("spacer:" + std::to_string((1000 - c.end) * 32));
    EXPECT_EQ(DtbBodyParts(view->table), want);
    EXPECT_EQ(view->cells_rendered, (c.end - c.first) * 3);  // only the built rows' cells
    EXPECT_EQ(S()->scroll_y, c.shown);
    EXPECT_EQ(S()->page_rows, 10);
    EXPECT_EQ(S()->content_height, 32000);
  }
}

TEST_F(DataTableBodyTest, AShortTableEndsUnderItsRowsUnlessStripedFillersFillIt) {
  Columns(2);
  view->rows = 5;
  view->box_height = 400 + 32 + 2;  // a body of 400 under the header, inside the border
  for (bool stripe : {false, true}) {
    SCOPED_TRACE(stripe ? "striped" : "plain");
    view->stripe = stripe;
    Open(600, 500);
    Frame();
    El* body = Find("body");
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->bounds.h, stripe ? 400 : 160);
    std::vector<std::string> parts = DtbBodyParts(view->table);
    ASSERT_EQ(parts.size(), stripe ? 12u : 5u);
    if (stripe) {
      Background even = ThemeTokenByKey(*t, "table.even.background");
      for (int r = 5; r < 12; r++) {
        El* filler = Find(("row-" + std::to_string(r)).c_str());
        ASSERT_NE(filler, nullptr) << r;
        EXPECT_EQ(filler->style.h, 32) << r;
        EXPECT_EQ(BackgroundEq(filler->style.bg, even), r % 2 == 1) << r;
        EXPECT_EQ(filler->events, nullptr) << "a filler takes no input";
      }
    }
  }
}

TEST_F(DataTableBodyTest, RangesAreReportedOnceAndZeroRowsShowTheEmptyState) {
  Columns(2);
  view->rows = 2;
  Open();
  Frame();
  TestSimulateScrollWheel(w, base::PointF{100, 60}, base::PointF{0, -40}, Modifiers{});
  Frame();
  EXPECT_EQ(view->row_ranges, (std::vector<std::pair<int, int>>{{0, 2}}));
  view->rows = 0;
  Frame();
  Frame();
  EXPECT_EQ(view->row_ranges, (std::vector<std::pair<int, int>>{{0, 2}, {0, 0}}));
  EXPECT_EQ(Find("body"), nullptr);
  EXPECT_NE(Find("th-1"), nullptr) << "the header stays over no rows";
  bool inbox = false;
  std::vector<El*> stack{view->table};
  while (!stack.empty()) {
    El* el = stack.back();
    stack.pop_back();
    inbox = inbox || (el->kind == ElIcon && el->iconName == IconInbox);
    for (El* c = el->firstChild; c; c = c->next) stack.push_back(c);
  }
  EXPECT_TRUE(inbox);
}

TEST_F(DataTableBodyTest, ACellClickInCellModeSelectsThatCell) {
  Columns(4);
  view->rows = 6;
  S()->cell_selectable = true;
  S()->selection_kind = TableSelectCellKind;
  Open();
  El* cell = Find("cell-3-2");
  ASSERT_NE(cell, nullptr);
  Bounds b = cell->bounds;
  TestSimulateClick(w, base::PointF{b.x + b.w / 2, b.y + b.h / 2}, Modifiers{});
  Frame();
  EXPECT_EQ(S()->selection_kind, TableSelectCellKind);
  EXPECT_EQ(S()->cell_row, 3);
  EXPECT_EQ(S()->cell_col, 2);
  El* selected = Find("cell-3-2");
  ASSERT_NE(selected, nullptr);
  EXPECT_EQ(selected->role, RoleGridCell);
  ASSERT_NE(selected->firstChild, nullptr) << "the selected cell's overlay";
  EXPECT_EQ(selected->firstChild->style.border, 1);
}

TEST_F(DataTableBodyTest, RowLabelsJoinTheCellLabelsThatHaveText) {
  Columns(2);
  view->rows = 4;
  struct Case {
    int labels;
    const char* want;
  } cases[] = {{1, "a3"}, {2, "a3, b3"}};
  Open();
  for (const Case& c : cases) {
    view->labels = c.labels;
    Frame();
    El* row = Find("row-3");
    ASSERT_NE(row, nullptr);
    base::Str label = row->aria ? row->aria->ariaLabel : base::Str{};
    EXPECT_EQ(std::string(label.s ? label.s : "", size_t(label.len)), c.want);
  }
}

TEST_F(DataTableBodyTest, MoreRowsAreAskedForOncePerChangeNearTheEnd) {
  Columns(2);
  view->rows = 100;
  view->height = 320;
  view->has_more = true;
  view->use_delegate = true;
  Open();
  EXPECT_EQ(view->load_more_calls, 0) << "88 rows after the built ones";
  S()->scroll_y = 75 * 32;  // the built rows end at 87, 13 before the end
  for (int i = 0; i < 10; i++) Frame();
  EXPECT_EQ(view->load_more_calls, 1);
  view->rows = 200;  // the rows came: far from the end again
  Frame();
  EXPECT_EQ(view->load_more_calls, 1);
  S()->scroll_y = 1e9f;
  Frame();
  Frame();
  EXPECT_EQ(view->load_more_calls, 2);
}

TEST_F(DataTableBodyTest, AHeightFoundInLayoutRebuildsOnceInThatFrame) {
  Columns(2);
  view->rows = 5;
  view->box_height = 400 + 32 + 2;
  Open(600, 500);
  EXPECT_EQ(S()->viewport_height, 400);
  view->box_height = 300 + 32 + 2;  // built for 400, then again at the 300 the layout found
  view->cells_rendered = 0;
  Frame();
  EXPECT_EQ(view->cells_rendered, 2 * 5 * 2);
  EXPECT_EQ(S()->viewport_height, 300);
  view->cells_rendered = 0;
  Frame();
  EXPECT_EQ(view->cells_rendered, 5 * 2) << "the measured height holds: one build";
}

}  // namespace
}  // namespace vorn::component
