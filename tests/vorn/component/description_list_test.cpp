// The description list: row grouping by span (separators, spans past the column count, spans
// near the int limit), the column clamp, borders against gaps, the cells of horizontal and
// vertical lists, right-to-left rows, and a bordered list drawn in a headless frame.

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "headless_frame.h"
#include "vorn/component/component_test.h"
#include "vorn/component/description_list.h"
#include "vorn/elements/element.h"
#include "vorn/headless_components/layout_direction.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/layout_direction.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {
namespace {

constexpr int kSep = -100;  // a separator item in the tables below

std::vector<DescriptionItem> ItemsOf(const std::vector<int>& spans) {
  std::vector<DescriptionItem> items;
  for (int s : spans) {
    DescriptionItem item = s == kSep ? DescriptionItem::Separator() : DescriptionItem::New({});
    item.span = s == kSep ? 1 : s;
    items.push_back(item);
  }
  return items;
}

TEST(DescriptionGroupRows, RowsFollowSpansAndSeparators) {
  struct Case {
    int columns;
    std::vector<int> spans;
    std::vector<int> rows;
  } cases[] = {
      {3, {1, 2, 1, 3}, {2, 1, 1}},            // the span of 3 cannot join the third item
      {3, {5, 1}, {1, 1}},                     // too wide still takes a row of its own, never none
      {3, {1, kSep, 1}, {1, 1, 1}},            // a separator starts and fills its own row
      {3, {kSep, 1, 1}, {1, 2}},               // first, it fills the first row
      {3, {kSep, 0, 1}, {2, 1}},               // only a span of 0 fits after it
      {3, {0, 0, 0, 0}, {4}},                  //
      {0, {1, 1}, {1, 1}},                     // 0 columns act as 1
      {20, {5, 5, 1}, {2, 1}},                 // 20 columns act as 10
      {10, {INT_MAX, INT_MAX, 1}, {1, 1, 1}},  // sums past the int limit do not wrap negative
      {3, {1, INT_MAX}, {1, 1}},               //
      {-5, {1, 1, 1}, {1, 1, 1}},              //
  };
  for (const Case& c : cases) {
    std::vector<DescriptionItem> items = ItemsOf(c.spans);
    std::vector<int> counts(items.size() + 1, -1);
    int rows = DescriptionGroupRows(items.data(), int(items.size()), c.columns, counts.data(), int(counts.size()));
    ASSERT_EQ(rows, int(c.rows.size())) << "columns " << c.columns;
    counts.resize(size_t(rows));
    EXPECT_EQ(counts, c.rows) << "columns " << c.columns;
  }
  EXPECT_EQ(DescriptionGroupRows(nullptr, 0, 3, nullptr, 0), 0);
  // A short out array takes the first rows only; the count is still whole.
  std::vector<DescriptionItem> items = ItemsOf({3, 3, 3});
  int first[2] = {-1, -1};
  EXPECT_EQ(DescriptionGroupRows(items.data(), 3, 3, first, 1), 3);
  EXPECT_EQ(first[0], 1);
  EXPECT_EQ(first[1], -1);
}

using DescriptionListTest = ComponentBuildTest;

// The rows of a built list, as item counts.
std::vector<int> RowsOf(const El* root) {
  std::vector<int> rows;
  for (const El* row = root->firstChild; row; row = row->next) rows.push_back(ComponentChildCount(row));
  return rows;
}

TEST_F(DescriptionListTest, ItemsFillRowsByTheirShareOfTheColumns) {
  DescriptionList* list = DescriptionList::New(&ctx);
  list->Item(base::Str("a"), base::Str("1"), 1)->Item(base::Str("b"), base::Str("2"), 2);
  list->Item(base::Str("c"), base::Str("3"), 1)->Item(base::Str("d"), base::Str("4"), 3);
  El* root = list->IntoEl();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(RowsOf(root), (std::vector<int>{2, 1, 1}));
  El* a = root->firstChild->firstChild;
  EXPECT_FLOAT_EQ(a->style.basisFrac, 1.0f / 3);
  EXPECT_FLOAT_EQ(a->next->style.basisFrac, 2.0f / 3);
  EXPECT_EQ(a->style.direction, 0);
  // Label then value; the label of the given width, on the label colours, 14 points.
  El* label = a->firstChild;
  EXPECT_EQ(label->style.w, 120);
  EXPECT_EQ(label->style.fontSize, 14);
  EXPECT_EQ(label->style.fg, t->description_list_label_foreground);
  EXPECT_EQ(label->style.bg.color, t->description_list_label_background);
  EXPECT_EQ(ComponentFirstChildText(label), "a");
  EXPECT_EQ(ComponentFirstChildText(label->next), "1");
  // Bordered: the trailing border on every label, the leading one from the second item of a row.
  EXPECT_EQ(label->style.borderR, 1);
  EXPECT_EQ(label->style.borderL, 0);
  EXPECT_EQ(a->next->firstChild->style.borderL, 1);
  EXPECT_EQ(label->style.padL, 8);
  EXPECT_EQ(label->style.padT, 4);
  // Rows but the last are underlined.
  EXPECT_EQ(root->firstChild->style.borderB, 1);
  EXPECT_EQ(root->lastChild->style.borderB, 0);
}

TEST_F(DescriptionListTest, ColumnsClampAndBordersTradePlacesWithTheGap) {
  struct Case {
    int set, got;
  } cases[] = {{0, 1}, {-3, 1}, {1, 1}, {7, 7}, {10, 10}, {20, 10}};
  for (const Case& c : cases) EXPECT_EQ(DescriptionList::New(&ctx)->Columns(c.set)->columns, c.got) << c.set;

  DescriptionList* d = DescriptionList::New(&ctx);
  EXPECT_TRUE(d->bordered);
  El* bordered = d->Item(base::Str("a"), base::Str("1"), 3)->Item(base::Str("b"), base::Str("2"), 3)->IntoEl();
  EXPECT_EQ(bordered->style.border, 1);
  EXPECT_EQ(bordered->style.gapY, 0);
  struct GapCase {
    UiSize size;
    f32 gap, pad;
  } gaps[] = {{UiSize::XSmall(), 2, 2},
              {UiSize::Small(), 2, 2},
              {UiSize::Medium(), 4, 4},
              {UiSize::Large(), 8, 6},
              {UiSize::Points(20), 2, 4}};
  for (const GapCase& g : gaps) {
    El* open = DescriptionList::New(&ctx)
                   ->Bordered(false)
                   ->WithSize(g.size)
                   ->Item(base::Str("a"), base::Str("1"), 3)
                   ->Item(base::Str("b"), base::Str("2"), 3)
                   ->IntoEl();
    EXPECT_EQ(open->style.border, 0);
    EXPECT_EQ(open->style.gapY, g.gap) << int(g.size.kind);
    EXPECT_EQ(open->firstChild->style.borderB, 0);
    El* label = open->firstChild->firstChild->firstChild;
    EXPECT_EQ(label->style.padL, 0);  // padding only inside borders
    EXPECT_EQ(label->style.borderR, 0);
    EXPECT_FALSE(label->style.flags & StyleHasBg);
    El* boxed = DescriptionList::New(&ctx)->WithSize(g.size)->Item(base::Str("a"), base::Str("1"), 1)->IntoEl();
    EXPECT_EQ(boxed->firstChild->firstChild->firstChild->style.padT, g.pad) << int(g.size.kind);
    EXPECT_EQ(boxed->firstChild->firstChild->firstChild->style.padL, 2 * g.pad) << int(g.size.kind);
  }
}

TEST_F(DescriptionListTest, SeparatorsElementsVerticalAndRightToLeft) {
  El* mine = TextEl(ctx.arena, base::Str("mine"));
  DescriptionList* list = DescriptionList::Vertical(&ctx);
  list->Item(base::Str("a"), base::Str("1"), 1)->Separator()->ItemEl(base::Str("b"), mine, 1);
  list->Child(DescriptionItem::Separator().Span(2).Value(DescriptionText::From(base::Str("ignored"))));
  list->Item(DescriptionText::Text(nullptr), DescriptionText::AnyElement(nullptr), 1);
  El* root = list->IntoEl();
  EXPECT_EQ(RowsOf(root), (std::vector<int>{1, 1, 1, 1, 1}));
  // The separator: a full-width block of 0.5 rem in the label background.
  El* sep = root->firstChild->next->firstChild;
  EXPECT_EQ(sep->style.h, 8);
  EXPECT_EQ(sep->style.wFrac, 1);
  EXPECT_EQ(sep->style.bg.color, t->description_list_label_background);
  EXPECT_EQ(ComponentChildCount(sep), 0);
  // A given element is wrapped, not restyled.
  El* cell = root->firstChild->next->next->firstChild;
  EXPECT_EQ(cell->firstChild->next->firstChild, mine);
  EXPECT_EQ(mine->style.padL, 0);
  // Vertical: the cell is a column, the label full width with its border below.
  EXPECT_EQ(cell->style.direction, 1);
  EXPECT_EQ(cell->firstChild->style.wFrac, 1);
  EXPECT_EQ(cell->firstChild->style.borderB, 1);
  // Null elements show as empty cells.
  El* empty = root->lastChild->firstChild;
  ASSERT_EQ(ComponentChildCount(empty), 2);
  EXPECT_EQ(ComponentChildCount(empty->firstChild->firstChild), 0);

  // A negative span counts as 0, also through an item's own setter.
  DescriptionList* spans = DescriptionList::New(&ctx)->Item(base::Str("a"), base::Str("1"), -4);
  spans->Child(DescriptionItem::New(DescriptionText::From(base::Str("b"))).Span(-1));
  EXPECT_EQ(spans->items[0].span, 0);
  EXPECT_EQ(spans->items[1].span, 0);
  EXPECT_EQ(spans->IntoEl()->firstChild->firstChild->style.basisFrac, 0);

  EXPECT_TRUE(DescriptionList::New(&ctx)->Layout(AxisY)->vertical);
  EXPECT_FALSE(DescriptionList::Vertical(&ctx)->Layout(AxisX)->vertical);

  // Right to left: rows and horizontal cells reverse, and the label borders swap sides.
  LayoutDirectionSetGlobal(app, LayoutRtl);
  El* rtl = DescriptionList::New(&ctx)
                ->Item(base::Str("a"), base::Str("1"), 1)
                ->Item(base::Str("b"), base::Str("2"), 1)
                ->IntoEl();
  El* row = rtl->firstChild;
  EXPECT_EQ(row->style.direction, 2);
  EXPECT_EQ(row->firstChild->style.direction, 2);
  EXPECT_EQ(row->firstChild->firstChild->style.borderL, 1);
  EXPECT_EQ(row->firstChild->firstChild->style.borderR, 0);
  EXPECT_EQ(row->firstChild->next->firstChild->style.borderR, 1);
  LayoutDirectionSetGlobal(app, LayoutLtr);
}

struct ListView {
  Bounds* shown = nullptr;
  static El* Render(ListView* self, Ctx* ctx) {
    const Theme& t = *ThemeNow(ctx->app);
    El* root = Div(ctx->arena)->SizeFull()->Bg(ThemeTokenByKey(t, "background"));
    DescriptionList* list = DescriptionList::New(ctx)->Columns(2)->LabelWidth(80);
    list->Item(base::Str("Name"), base::Str("report.txt"), 1)->Item(base::Str("Size"), base::Str("4 KB"), 1);
    list->Separator()->Item(base::Str("Kind"), base::Str("Text"), 2);
    El* box = Div(ctx->arena)->W(360)->Child(list->IntoEl()->BoundsOut(self->shown));
    return root->Child(box->Absolute()->Left(20)->Top(20));
  }
};

TEST(DescriptionListFrame, ABorderedListShowsItsSeparatorRow) {
  App* app = TestAppNew();
  ThemeStateOf(app);
  Bounds shown;
  Entity<ListView> view = EntityNew<ListView>(app);
  EntityGet(app, view)->shown = &shown;
  Window* w = TestWindowOpen(app, view.id, 400, 200, 1);
  ASSERT_NE(w, nullptr);
  w->redraw = true;
  HeadlessFrame frame(w, 400, 200);
  EXPECT_TRUE(frame.WritePng("component_frames", "description_list.png"));
  const Theme& t = *ThemeDefaultLight();
  EXPECT_EQ(shown.w, 360);
  EXPECT_GT(shown.h, 8 + 2 * 20);
  EXPECT_EQ(ComponentPixel(frame, int(shown.x + shown.w / 2), int(shown.y)), t.border);
  // Down the middle: a label-coloured stretch of at least 8 rows for the separator, with the
  // value cells' background above and below it.
  int x = int(shown.x + shown.w - 20);
  int labelRows = 0;
  for (int y = int(shown.y) + 1; y < int(shown.y + shown.h) - 1; y++)
    labelRows += ComponentPixel(frame, x, y) == t.description_list_label_background;
  EXPECT_GE(labelRows, 8);
  EXPECT_LT(labelRows, 16);
  TestAppFree(app);
}

}  // namespace
}  // namespace vorn::component
