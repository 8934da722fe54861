// The data table's frame and header in a headless window: group spans over the display
// positions and the area a group lands in, the lines at the fixed areas' edge, the header's top
// corners under a bordered table, what a bare column leaves out, the sort icon through three
// clicks, and alignment right to left.

#include <gtest/gtest.h>

#include <string>

#include "data_table_view.h"
#include "vorn/headless_components/layout_direction.h"
#include "vorn/runtime/accessibility.h"

namespace vorn::component {
namespace {

// A null element and an element without an id both give an empty string, so a comparison with an
// expected id fails on them instead of dereferencing null.
std::string DtfId(const El* el) { return el && el->id.s ? std::string(el->id.s, size_t(el->id.len)) : std::string(); }

// Bits 3 and 4 of textBits hold the alignment plus one, so 0 is left, 1 centre and 2 right. Bits
// of 0x18 give 3, hence 2; a field of zero gives -1, which matches no expected value here.
int DtfAlign(const El* el) { return ((el->style.textBits >> 3) & 3) - 1; }

// The fixed-area lines under an element: absolutely placed, no width, one border side.
int DtfLines(const El* el) {
  if (!el) return 0;
  // The test goes by zero width and a border of 1 on either side. The element itself counts too,
  // so a row's own part can be passed in as the root.
  int n = el->style.w == 0 && (el->style.borderR == 1 || el->style.borderL == 1) ? 1 : 0;
  for (const El* c = el->firstChild; c; c = c->next) n += DtfLines(c);
  return n;
}

// Depth first, the element itself included: the first icon in child order wins.
const El* DtfIcon(const El* el) {
  if (!el) return nullptr;
  if (el->kind == ElIcon) return el;
  for (const El* c = el->firstChild; c; c = c->next)
    if (const El* found = DtfIcon(c)) return found;
  return nullptr;
}

class DataTableFrameTest : public DataTableWindowTest {
 protected:
  // The table's left, middle and right areas.
  El* Area(int which) {
    // Areas are found by position, so an index counts just the ones that were built: the middle is
    // 0 without a fixed left column and 1 with one. Stepping past the last area gives null.
    El* inner = Find("table-inner");
    El* c = inner ? inner->firstChild : nullptr;
    for (int i = 0; c && i < which; i++) c = c->next;
    return c;
  }
};

TEST_F(DataTableFrameTest, GroupsCoverSpansOfDisplayedColumns) {
  Columns(4);
  // One narrower column shows that a group's width is the sum of its columns: 100 + 60 = 160 for
  // the first group. "Rest" asks for five columns but gets column 3 alone, so 100.
  view->columns[1] = view->columns[1].Width(60);
  view->groups = {ColumnGroup::New(base::Str("First"), 2), ColumnGroup::New(base::Str("Second"), 1),
                  ColumnGroup::New(base::Str("Rest"), 5)};
  Open();
  El* middle = Area(0);  // no fixed columns: the middle area comes first
  ASSERT_NE(middle, nullptr);
  El* inner = middle->firstChild ? middle->firstChild->firstChild : nullptr;
  ASSERT_EQ(ComponentChildCount(inner), 3);
  struct Want {
    f32 width, border;
  } want[] = {{160, 1}, {100, 1}, {100, 0}};  // the last group covers the one column left
  int i = 0;
  for (El* g = inner->firstChild; g; g = g->next, i++) {
    EXPECT_EQ(g->style.w, want[i].width) << i;
    EXPECT_EQ(g->style.borderR, want[i].border) << i;
  }
}

TEST_F(DataTableFrameTest, AGroupGoesToTheLeftAreaOnlyWhenItEndsThere) {
  struct Case {
    u64 first_span;
    // With column 0 fixed, a span of 1 ends at the area's edge and G goes left, leaving H in the
    // middle. A span of 2 would cross that edge, so G moves whole to the middle beside H.
    int in_left, in_middle;
  } cases[] = {{1, 1, 1}, {2, 0, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first_span);
    Columns(3);
    view->columns[0] = view->columns[0].FixedLeft();
    view->groups = {ColumnGroup::New(base::Str("G"), c.first_span), ColumnGroup::New(base::Str("H"), 2)};
    Open();
    El* left_part = Area(0) ? Area(0)->firstChild : nullptr;  // the group row's left part
    El* middle_part = Area(1) ? Area(1)->firstChild : nullptr;
    ASSERT_NE(left_part, nullptr);
    ASSERT_NE(middle_part, nullptr);
    EXPECT_EQ(ComponentChildCount(left_part), c.in_left);
    // The middle part keeps its groups one level deeper than the left part, hence the extra
    // firstChild.
    EXPECT_EQ(ComponentChildCount(middle_part->firstChild), c.in_middle);
  }
}

TEST_F(DataTableFrameTest, FixedColumnLinesFollowTheOption) {
  Columns(3);
  view->columns[0] = view->columns[0].FixedLeft();
  view->rows = 4;
  for (bool on : {true, false}) {
    view->fixed_border = on;
    Open();
    // The header's line, then one in every row's left part.
    EXPECT_EQ(DtfLines(Area(0)), on ? 1 + 4 : 0) << on;
    EXPECT_EQ(DtfLines(Find("row-fixed-2")), on ? 1 : 0) << on;
  }
}

TEST_F(DataTableFrameTest, HeaderCornersFollowABorderedTableOnly) {
  // At a radius of 1 the bordered case would expect 1 - 1 = 0, the same as the unbordered one.
  ASSERT_GT(t->radius, 1) << "the theme must round corners for this to show anything";
  Columns(3);
  view->columns[0] = view->columns[0].FixedLeft();
  for (bool bordered : {true, false}) {
    view->bordered = bordered;
    Open();
    // The header sits inside a border one pixel wide, so its corner is one less than the table's:
    // a radius of 6 gives 5.
    f32 r = bordered ? t->radius - 1 : 0;
    El* left = Find("head-fixed");
    El* head = Find("head");
    ASSERT_NE(left, nullptr);
    ASSERT_NE(head, nullptr);
    El* middle = Area(1)->firstChild;  // the middle part around "head"
    EXPECT_EQ(left->style.radiusTL, r) << bordered;
    EXPECT_EQ(middle->style.radiusTL, 0) << "the left area holds the corner";
    EXPECT_EQ(middle->style.radiusTR, r) << bordered;
    EXPECT_EQ(left->style.radiusBL + middle->style.radiusBR, 0);
  }
}

TEST_F(DataTableFrameTest, ABareColumnHasNoIdDragOrSortButton) {
  view->columns = {Col("Full").Sortable(), Col("Bare").Selectable(false).Movable(false)};
  Open();
  El* full = Find("th-0")->firstChild;
  El* bare = Find("th-1")->firstChild;
  EXPECT_EQ(DtfId(full), "col-header-0");
  ASSERT_NE(full->events, nullptr);
  EXPECT_EQ(DtfId(ComponentFindId(full, "icon-sort-0")), "icon-sort-0");
  El* sort = ComponentFindId(full, "icon-sort-0");
  EXPECT_EQ(sort->role, RoleButton);
  EXPECT_EQ(std::string(sort->aria->ariaLabel.s, size_t(sort->aria->ariaLabel.len)), "Sort by Full");
  EXPECT_EQ(std::string(full->events->dragType.s, size_t(full->events->dragType.len)), "table-move-col");
  EXPECT_EQ(DtfId(bare), "");
  // Events may exist for other reasons; what matters is that no drag type is set.
  EXPECT_TRUE(bare->events == nullptr || bare->events->dragType.len == 0);
  EXPECT_EQ(ComponentChildCount(bare), 1) << "the label alone";
}

TEST_F(DataTableFrameTest, TheSortIconFollowsThreeClicks) {
  view->columns = {Col("Name").Sortable(), Col("Size")};
  Open();
  struct Want {
    IconName icon;
    // The third click comes back to the double chevron checked before the loop, drawn at half
    // alpha.
    bool half;
  } want[] = {{IconChevronDown, false}, {IconChevronUp, false}, {IconChevronsUpDown, true}};
  const El* before = DtfIcon(Find("icon-sort-0"));
  ASSERT_NE(before, nullptr);
  EXPECT_EQ(before->iconName, IconChevronsUpDown);
  for (const Want& w_ : want) {
    // Looked up again on each pass, since every frame builds new elements and the bounds must
    // belong to the current ones.
    El* button = Find("icon-sort-0");
    ASSERT_NE(button, nullptr);
    Bounds b = button->bounds;
    TestSimulateClick(w, base::PointF{b.x + b.w / 2, b.y + b.h / 2}, Modifiers{});
    Frame();
    const El* icon = DtfIcon(Find("icon-sort-0"));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->iconName, w_.icon);
    Rgba full = t->secondary_foreground;
    EXPECT_EQ(icon->style.fg.a, w_.half ? ThemeScaleAlpha(full, 0.5f).a : full.a);
  }
}

TEST_F(DataTableFrameTest, RightToLeftSwapsStartAndEnd) {
  view->columns = {Col("Plain"), Col("Right").TextRight(), Col("Centre").TextCenter()};
  view->rows = 1;
  struct Case {
    bool rtl;
    int plain, right;  // 0 left, 2 right
  } cases[] = {{false, 0, 2}, {true, 2, 0}};
  // Two throwaway elements supply the justify values to compare with, so the test does not depend
  // on how the style encodes them.
  El* start = Div(arena)->JustifyStart();
  El* end = Div(arena)->JustifyEnd();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rtl);
    // Set before the table is opened, so that the build sees the direction.
    LayoutDirectionSetGlobal(app, c.rtl ? LayoutRtl : LayoutLtr);
    Open();
    struct Cell {
      const char* id;
      int align;
    } cells[] = {{"th-0", c.plain}, {"th-1", c.right}, {"th-2", 1}, {"cell-0-0", c.plain}, {"cell-0-1", c.right}};
    // The header and body cells of a column must agree. "th-2" expects 1 in both directions, as
    // centring has no start or end to swap, and the justify check skips it.
    for (const Cell& cell : cells) {
      El* el = Find(cell.id);
      ASSERT_NE(el, nullptr) << cell.id;
      EXPECT_EQ(DtfAlign(el), cell.align) << cell.id;
      if (cell.align != 1) EXPECT_EQ(el->style.justify, (cell.align == 2 ? end : start)->style.justify) << cell.id;
    }
  }
  LayoutDirectionSetGlobal(app, LayoutLtr);
}

}  // namespace
}  // namespace vorn::component
