// The data table state at a million rows: a cell click far past row 524,287 selects exactly that
// cell, page down at the end stays, scrolling to the last row ends at the bottom, and a bare
// table built from the reported visible range and painted headless shows the selected row's band
// where the scroll position puts it (pixel probes; the frame is kept as a PNG artefact).

#include <gtest/gtest.h>

#include <cmath>

#include "headless_frame.h"
#include "vorn/elements/element.h"
#include "vorn/headless_components/table_state.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/window.h"

namespace vorn {
namespace table_million_test {

constexpr int kRows = 1000000;
constexpr float kRowHeight = 32, kViewport = 320, kWidth = 200;
constexpr u32 kBand = 0x2060d0, kEven = 0xe8e8e8, kOdd = 0xd0d0d0;

struct BareTable {
  Entity<TableState> table;
  int built = 0;  // rows built by the last frame
  static El* Render(BareTable* v, Ctx* ctx) {
    TableState* s = EntityGet(ctx->app, v->table);
    int first = int(std::floor(s->scroll_y / s->row_height));
    int end = int(std::ceil((s->scroll_y + s->viewport_height) / s->row_height));
    TableVisibleRowsChanged(s, first, end, s->rows);
    El* viewport = Div(ctx->arena)->W(kWidth)->H(kViewport)->ClipY();
    v->built = 0;
    for (int row = s->visible_rows_first; row < s->visible_rows_end; row++) {
      u32 rgb = row == TableSelectedRow(s) ? kBand : row % 2 ? kOdd : kEven;
      float top = float(double(row) * s->row_height - s->scroll_y);
      viewport->Child(Div(ctx->arena)
                          ->Absolute()
                          ->Left(0)
                          ->Top(top)
                          ->W(kWidth)
                          ->H(s->row_height)
                          ->Bg(BackgroundSolidOf(RgbaHex(rgb))));
      v->built++;
    }
    return Div(ctx->arena)->SizeFull()->Child(viewport);
  }
};

struct Fixture {
  App* app = TestAppNew();
  Entity<TableState> table = EntityNewState<TableState>(app);
  TableState* s = EntityGet(app, table);
  Ctx ctx{app, nullptr, nullptr, table.id};
  Fixture() {
    s->self = table.id;
    s->rows = kRows;
    s->cols = 6;
    s->row_height = kRowHeight;
    s->viewport_height = kViewport;
  }
  ~Fixture() { TestAppFree(app); }
};

TEST(TableMillion, CellClickFarDownSelectsExactlyThatCell) {
  Fixture f;
  f.s->cell_selectable = true;
  ClickEvent click{};
  click.clickCount = 1;
  TableState::OnCellClick(f.s, &f.ctx, &click, TableCellArg(900000, 3));
  int row = -1, col = -1;
  ASSERT_TRUE(TableSelectedCell(f.s, &row, &col));
  EXPECT_EQ(row, 900000);
  EXPECT_EQ(col, 3);
  // The row is centred: its middle at the middle of the viewport.
  EXPECT_FLOAT_EQ(f.s->scroll_y, 900000.0f * kRowHeight + kRowHeight / 2 - kViewport / 2);
  MouseDownEvent right{};
  right.button = MouseRight;
  TableState::OnCellMouseDown(f.s, &f.ctx, &right, TableCellArg(999999, 4095));
  EXPECT_EQ(f.s->context_cell_row, 999999);
  EXPECT_EQ(f.s->context_cell_col, 4095);
}

TEST(TableMillion, PageDownAtTheEndStaysAndTheLastRowEndsAtTheBottom) {
  Fixture f;
  TableSelectRow(f.s, &f.ctx, kRows - 1, true);
  EXPECT_FLOAT_EQ(f.s->scroll_y, kRows * kRowHeight - kViewport);
  TablePerform(f.s, &f.ctx, TableAction::PageDown);
  EXPECT_EQ(TableSelectedRow(f.s), kRows - 1);
  TablePerform(f.s, &f.ctx, TableAction::PageUp);
  EXPECT_EQ(TableSelectedRow(f.s), kRows - 11);
  f.s->scroll_y = 0;
  TableScrollToRow(f.s, kRows - 1, ScrollNearest);
  EXPECT_FLOAT_EQ(f.s->scroll_y, kRows * kRowHeight - kViewport);
  TableScrollToRow(f.s, kRows - 1, ScrollStart);  // limited to the bottom as well
  EXPECT_FLOAT_EQ(f.s->scroll_y, kRows * kRowHeight - kViewport);
}

u32 Rgb(const HeadlessFrame& frame, int x, int y) {
  const u8* p = frame.At(x, y);
  return u32(p[2]) << 16 | u32(p[1]) << 8 | p[0];
}

TEST(TableMillion, PaintedBandFollowsTheScrollPosition) {
  Fixture f;
  Entity<BareTable> view = EntityNew<BareTable>(f.app);
  EntityGet(f.app, view)->table = f.table;
  Window* w = TestWindowOpen(f.app, view.id, kWidth, kViewport, 1);
  // Selecting row 900,000 from the top scrolls just far enough: its band is the last row shown.
  TableSelectRow(f.s, &f.ctx, 900000, true);
  EXPECT_FLOAT_EQ(f.s->scroll_y, 900001.0f * kRowHeight - kViewport);
  HeadlessFrame frame(w, int(kWidth), int(kViewport));
  EXPECT_TRUE(frame.WritePng("table_million", "SelectedBand.png"));
  EXPECT_EQ(f.s->visible_rows_first, 899991);
  EXPECT_EQ(f.s->visible_rows_end, 900001);
  EXPECT_EQ(EntityGet(f.app, view)->built, 10);
  EXPECT_EQ(Rgb(frame, 100, int(kViewport) - 16), kBand);
  EXPECT_EQ(Rgb(frame, 100, int(kViewport) - 48), 900000 % 2 ? kEven : kOdd);
  // Centring it moves the band to the middle.
  TableScrollToRow(f.s, 900000, ScrollCenter);
  HeadlessFrame centred(w, int(kWidth), int(kViewport));
  EXPECT_EQ(Rgb(centred, 100, int(kViewport) / 2), kBand);
  EXPECT_NE(Rgb(centred, 100, int(kViewport) - 16), kBand);
  EXPECT_NE(Rgb(centred, 100, int(kViewport) / 2 - 32), kBand);
}

}  // namespace table_million_test
}  // namespace vorn
