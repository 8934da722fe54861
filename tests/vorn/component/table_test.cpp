// The static table: cell spans and minimum widths, children numbered together, row ids that
// restart per group, top borders with the header's line kept after its refiner, padding by size,
// and a bordered table with caption, header, body and footer drawn in light and dark, right to
// left with an end-aligned cell's content on the left.

#include "vorn/component/table.h"

#include <gtest/gtest.h>

#include <string>

#include "component_test.h"
#include "headless_frame.h"
#include "vorn/headless_components/layout_direction.h"
#include "vorn/runtime/accessibility.h"
#include "vorn/runtime/layout_direction.h"

namespace vorn::component {
namespace {

// Tests static tables in two ways: as element trees read straight after IntoEl, with no window,
// and as whole frames drawn headless. The tree tests build from the fixture's ctx and check
// styles, ids and child order. In the frame tests StaticTableView builds the table and hands out
// pointers to its own Bounds, so a test has to draw a frame before it reads them. Ids are copied
// by their length, and a null element or an unset id reads as an empty string.
std::string TbId(const El* el) { return el && el->id.s ? std::string(el->id.s, size_t(el->id.len)) : ""; }

using StaticTableTest = ComponentBuildTest;

// A span multiplies both the 100 minimum and the basis, so span 3 gives 300 and 3, and span 0
// counts as 1. An explicit width replaces the basis with 0 but leaves the minimum at 100, even for
// a width of 50. A size in points pads like medium.
TEST_F(StaticTableTest, SpansWidthsAndPaddingBySize) {
  struct Case {
    const char* name;
    TableCellEl* cell;
    UiSize size;
    f32 minW, basis, w, padX, padY;
  } cases[] = {
      {"span 0", TableCell::New(&ctx)->ColSpan(0), UiSize::Medium(), 100, 1, -1, 8, 4},
      {"span 1", TableCell::New(&ctx)->ColSpan(1), UiSize::Medium(), 100, 1, -1, 8, 4},
      {"span 3", TableCell::New(&ctx)->ColSpan(3), UiSize::Medium(), 300, 3, -1, 8, 4},
      {"width 50", TableHead::New(&ctx)->W(50), UiSize::Medium(), 100, 0, 50, 8, 4},
      {"extra small", TableCell::New(&ctx), UiSize::XSmall(), 100, 1, -1, 4, 2},
      {"small", TableCell::New(&ctx), UiSize::Small(), 100, 1, -1, 6, 3},
      {"large", TableCell::New(&ctx), UiSize::Large(), 100, 1, -1, 12, 8},
      {"points", TableCell::New(&ctx), UiSize::Points(30), 100, 1, -1, 8, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cell stands alone here, with no table to give it a size, so the size is set by hand. It
    // has to come before IntoEl, which turns it into padding.
    c.cell->size = c.size;
    El* el = c.cell->IntoEl();
    ASSERT_NE(el, nullptr);
    EXPECT_EQ(el->style.minW, c.minW);
    EXPECT_EQ(el->style.basisFrac, c.basis);
    EXPECT_EQ(el->style.w, c.w);
    EXPECT_EQ(el->style.padL, c.padX);
    EXPECT_EQ(el->style.padR, c.padX);
    EXPECT_EQ(el->style.padT, c.padY);
    EXPECT_EQ(el->style.padB, c.padY);
  }
}

void TbWidthRefiner(void*, El* el) { el->W(70); }
// Clears both lines, so one refiner serves the header's bottom border and the footer's top border.
void TbClearBorders(void*, El* el) { el->BorderT(0, RgbaBlack())->BorderB(0, RgbaBlack()); }

// The refiner's W(70) wins over the basis of 2 that the span would give, which shows that it runs
// after the span is applied. The minimum is untouched and stays at 2 x 100 = 200.
TEST_F(StaticTableTest, ARefinerThatSizesTheCellTakesThePlaceOfTheSpan) {
  TableCellEl* cell = TableCell::New(&ctx)->ColSpan(2);
  cell->refiner = ElRefiner{&TbWidthRefiner, nullptr};
  El* el = cell->IntoEl();
  EXPECT_EQ(el->style.w, 70);
  EXPECT_EQ(el->style.basisFrac, 0);
  EXPECT_EQ(el->style.minW, 200);
}

TEST_F(StaticTableTest, ChildrenNumberedTogetherRowsRestartAndBorders) {
  TableGroup* head = TableHeader::New(&ctx)->Child(TableRow::New(&ctx)->Child(TableHead::New(&ctx)));
  head->refiner = ElRefiner{&TbClearBorders, nullptr};
  TableGroup* body = TableBody::New(&ctx);
  for (int r = 0; r < 3; r++)
    body->Child(TableRow::New(&ctx)->Child(TableCell::New(&ctx))->Child(TableCell::New(&ctx)));
  // A null child must be skipped: the body is still expected to hold exactly three rows.
  body->Child(nullptr);
  // A row given its own id keeps it in place of the numbered "row-0".
  TableGroup* foot = TableFooter::New(&ctx)->Child(TableRow::New(&ctx)->Id(base::Str("totals")));
  foot->refiner = ElRefiner{&TbClearBorders, nullptr};
  El* table = Table::New(&ctx, base::Str("t"))
                  ->Child(TableCaption::New(&ctx)->Child(TextEl(ctx.arena, base::Str("Sizes"))))
                  ->Child(head)
                  ->Child(body)
                  ->Child(foot)
                  ->IntoEl();
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->role, RoleTable);
  // Follows sibling links in the order the children were added. The number in each id counts all
  // the table's children together, whatever their kind, so the body is 2 because a caption and a
  // header precede it.
  const El* caption = table->firstChild;
  const El* header = caption->next;
  const El* rows = header->next;
  const El* footer = rows->next;
  EXPECT_EQ(TbId(caption), "table-caption-0");
  EXPECT_EQ(TbId(header), "table-header-1");
  EXPECT_EQ(TbId(rows), "table-body-2");
  EXPECT_EQ(TbId(footer), "table-footer-3");
  EXPECT_EQ(header->style.borderB, 1);  // drawn after the refiner that cleared it
  EXPECT_EQ(footer->style.borderT, 0);  // drawn before: the refiner may change it
  EXPECT_EQ(TbId(header->firstChild), "row-0");
  EXPECT_EQ(TbId(footer->firstChild), "totals");
  ASSERT_EQ(ComponentChildCount(rows), 3);
  int r = 0;
  for (const El* row = rows->firstChild; row; row = row->next, r++) {
    EXPECT_EQ(TbId(row), "row-" + std::to_string(r));
    // Only rows after the first draw a top border, giving one line between neighbours and none
    // above the first row.
    EXPECT_EQ(row->style.borderT, r == 0 ? 0 : 1) << r;
    EXPECT_EQ(TbId(row->firstChild->next), "cell-1");
  }
  EXPECT_EQ(TbId(header->firstChild->firstChild), "head-0");
}

// A bordered table of a caption, a header, two body rows and a footer, optionally right to left,
// with the bounds of the end-aligned cell's content.
struct StaticTableView {
  bool rtl = false;
  UiSize size{};
  // Written through the BoundsOut pointers when a frame is drawn.
  Bounds cell, content;
  static El* Render(StaticTableView* self, Ctx* ctx) {
    const Theme& t = *ThemeNow(ctx->app);
    El* root = Div(ctx->arena)->SizeFull()->Bg(ThemeTokenByKey(t, "background"));
    auto text = [&](const char* s) { return TextEl(ctx->arena, base::Str(s)); };
    TableGroup* head = TableHeader::New(ctx)->Child(TableRow::New(ctx)
                                                        ->Child(TableHead::New(ctx)->Child(text("Name")))
                                                        ->Child(TableHead::New(ctx)->Child(text("Size"))));
    TableGroup* body = TableBody::New(ctx);
    const char* names[] = {"notes.txt", "photo.png"};
    for (int r = 0; r < 2; r++) {
      El* size = text(r ? "2 MB" : "4 KB");
      // Only the first row's text is recorded, to pair with the cell recorded further down, which
      // is in the same row.
      if (r == 0) size->BoundsOut(&self->content);
      TableCellEl* sizeCell = TableCell::New(ctx)->TextRight()->Child(size);
      body->Child(TableRow::New(ctx)->Child(TableCell::New(ctx)->Child(text(names[r])))->Child(sizeCell));
    }
    TableGroup* foot = TableFooter::New(ctx)->Child(
        TableRow::New(ctx)->Child(TableCell::New(ctx)->Child(text("2 files")))->Child(TableCell::New(ctx)));
    El* table = Table::New(ctx, base::Str("files"))
                    ->WithSize(self->size)
                    ->Bordered(true)
                    ->Child(TableCaption::New(ctx)->Child(text("A bordered table")))
                    ->Child(head)
                    ->Child(body)
                    ->Child(foot)
                    ->IntoEl();
    El* box = Div(ctx->arena)->W(360)->Absolute()->Left(20)->Top(20)->Child(table);
    // The cell's element exists only once IntoEl has built the table, so it is looked up
    // afterwards by id. That id depends on the caption and header coming first; with another order
    // the lookup misses and the cell's bounds are never recorded.
    El* rows = ComponentFindId(table, "table-body-2");
    if (rows && rows->firstChild && rows->firstChild->firstChild)
      rows->firstChild->firstChild->next->BoundsOut(&self->cell);
    return root->Child(box);
  }
};

// Theme and direction are set before the window opens, so the first drawn frame already uses them.
// The box sits at 20, 20, which puts the table's left border at x = 20 for the pixel check.
TEST(StaticTableFrame, ABorderedTableInLightAndDarkAndRightToLeft) {
  struct Case {
    const char* png;
    bool dark, rtl;
  } cases[] = {{"static_table_light.png", false, false},
               {"static_table_dark.png", true, false},
               {"static_table_rtl.png", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.png);
    App* app = TestAppNew();
    ThemeStateOf(app);
    if (c.dark) ThemeSet(app, ThemeModeDark);
    if (c.rtl) LayoutDirectionSetGlobal(app, LayoutRtl);
    Entity<StaticTableView> view = EntityNew<StaticTableView>(app);
    Window* w = TestWindowOpen(app, view.id, 400, 260, 1);
    ASSERT_NE(w, nullptr);
    w->redraw = true;
    HeadlessFrame frame(w, 400, 260);
    // Only the writing of the picture is checked here; the pixel and the bounds below carry the
    // real expectations.
    EXPECT_TRUE(frame.WritePng("component_frames", c.png));
    const StaticTableView* v = EntityGet(app, view);
    const Theme& t = *ThemeNow(app);
    // Positive widths show that both bounds were recorded before their edges are compared.
    ASSERT_GT(v->cell.w, 0);
    ASSERT_GT(v->content.w, 0);
    // The table's border on its left edge; the end-aligned content hugs the cell's end, which is
    // its left edge right to left.
    EXPECT_EQ(ComponentPixel(frame, 20, 100), t.border);
    if (c.rtl) {
      // The 8 is the horizontal padding of the view's default size, the same as medium's.
      EXPECT_NEAR(v->content.x, v->cell.x + 8, 0.5);
    } else {
      EXPECT_NEAR(v->content.x + v->content.w, v->cell.x + v->cell.w - 8, 0.5);
    }
    LayoutDirectionSetGlobal(app, LayoutLtr);
    TestAppFree(app);
  }
}

// The size is given to the table alone, so this also shows that it reaches the cells: the text
// ends 4 before the cell's right edge and starts 2 below its top, where the default size would
// give 8 and 4.
TEST(StaticTableFrame, FourByTwoAtExtraSmallPadsFourByTwo) {
  App* app = TestAppNew();
  ThemeStateOf(app);
  Entity<StaticTableView> view = EntityNew<StaticTableView>(app);
  EntityGet(app, view)->size = UiSize::XSmall();
  Window* w = TestWindowOpen(app, view.id, 400, 260, 1);
  ASSERT_NE(w, nullptr);
  w->redraw = true;
  HeadlessFrame frame(w, 400, 260);
  const StaticTableView* v = EntityGet(app, view);
  EXPECT_NEAR(v->content.x + v->content.w, v->cell.x + v->cell.w - 4, 0.5);
  EXPECT_NEAR(v->content.y, v->cell.y + 2, 0.5);
  TestAppFree(app);
}

}  // namespace
}  // namespace vorn::component
