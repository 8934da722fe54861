// The data table's inputs: column values and their setter order, groups, the builder's size and
// row-height order, the delegate taking over the columns and rows, the preparation that seeds the
// table state (widths that survive a resize, the first requested sort, the order reset when the
// column count changes, fixed columns counted in display order) and the plain-text export.

#include "vorn/component/data_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <string>
#include <vector>

#include "component_test.h"

namespace vorn::component {
namespace {

// The tests check values, not pixels: column setters and group spans stand alone, while builders
// come from the fixture's ctx. DataTablePrepare carries a builder's columns, rows and padding into
// the TableState entity that S() reads back. That state outlives the builders, so several tests
// prepare a second builder on it to see what a new build keeps and what it overwrites.
std::string DtStr(base::Str s) { return s.s ? std::string(s.s, size_t(s.len)) : std::string("<null>"); }

// Copies the texts so that a whole list can be compared at once. A null text shows up as "<null>",
// so it cannot pass for an empty one.
std::vector<std::string> DtStrs(const base::Vec<base::Str>& v) {
  std::vector<std::string> out;
  for (const base::Str& s : v) out.push_back(DtStr(s));
  return out;
}

TEST(TableColumnTest, DefaultsOfANewColumn) {
  TableColumn c = TableColumn::New(base::Str("size"), base::Str("Size"));
  EXPECT_EQ(c.width, 100);
  EXPECT_EQ(c.min_width, 20);
  EXPECT_EQ(c.max_width, 1200);
  EXPECT_TRUE(c.selectable && c.resizable && c.movable);
  EXPECT_FALSE(c.sortable || c.fixed || c.align_right || c.align_center || c.has_paddings);
  EXPECT_EQ(c.sort, ColumnSortNone);
  EXPECT_EQ(DtStr(c.key), "size");
  EXPECT_EQ(DtStr(c.title), "Size");
  // New with two arguments puts the same text in title and name.
  EXPECT_EQ(DtStr(c.name), "Size");
}

// Every case starts from the same base, so 100, 20 and 1200 in the width fields mean that the
// setter left the default alone.
TEST(TableColumnTest, SettersInEitherOrderAndCopiesLeaveTheReceiver) {
  const TableColumn base = TableColumn::New(base::Str("k"), base::Str("K"));
  struct Case {
    const char* name;
    TableColumn got;
    bool right, center, sortable, fixed;
    ColumnSort sort;
    ColumnFixed side;
    f32 width, min, max;
  } cases[] = {
      {"right then centre", base.TextRight().TextCenter(), false, true, false, false, ColumnSortNone, ColumnFixedLeft,
       100, 20, 1200},
      {"centre then right", base.TextCenter().TextRight(), true, false, false, false, ColumnSortNone, ColumnFixedLeft,
       100, 20, 1200},
      {"sortable after descending", base.Descending().Sortable(), false, false, true, false, ColumnSortNone,
       ColumnFixedLeft, 100, 20, 1200},
      {"ascending", base.Ascending(), false, false, true, false, ColumnSortAscending, ColumnFixedLeft, 100, 20, 1200},
      {"fixed right then left", base.FixedRight().Fixed(ColumnFixedLeft), false, false, false, true, ColumnSortNone,
       ColumnFixedLeft, 100, 20, 1200},
      {"fixed right", base.FixedRight(), false, false, false, true, ColumnSortNone, ColumnFixedRight, 100, 20, 1200},
      {"maximum under the width", base.MaxWidth(50), false, false, false, false, ColumnSortNone, ColumnFixedLeft, 50,
       20, 50},
      {"minimum over the width", base.MinWidth(150), false, false, false, false, ColumnSortNone, ColumnFixedLeft, 150,
       150, 1200},
      {"a later width is not clamped", base.MinWidth(80).Width(40), false, false, false, false, ColumnSortNone,
       ColumnFixedLeft, 40, 80, 1200},
      {"a NaN minimum leaves the width", base.MinWidth(std::nanf("")), false, false, false, false, ColumnSortNone,
       ColumnFixedLeft, 100, std::nanf(""), 1200},
  };
  // The limits act on the width at the moment they are set: MaxWidth(50) pulls 100 down to 50 and
  // MinWidth(150) pushes it up to 150. Width does not look back at them, so MinWidth(80) followed
  // by Width(40) leaves 40, below the minimum.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.got.align_right, c.right);
    EXPECT_EQ(c.got.align_center, c.center);
    EXPECT_EQ(c.got.sortable, c.sortable);
    EXPECT_EQ(c.got.sort, c.sort);
    EXPECT_EQ(c.got.fixed, c.fixed);
    EXPECT_EQ(c.got.fixed_side, c.side);
    EXPECT_EQ(c.got.width, c.width);
    // NaN is not equal even to itself, so EXPECT_EQ would fail on the very value this case wants.
    if (std::isnan(c.min)) {
      EXPECT_TRUE(std::isnan(c.got.min_width));
    } else {
      EXPECT_EQ(c.got.min_width, c.min);
    }
    EXPECT_EQ(c.got.max_width, c.max);
  }
  EXPECT_EQ(base.width, 100);  // every setter made a copy
  TableColumn padded = base.Paddings(base::RectF{1, 2, 3, 4});
  EXPECT_TRUE(padded.has_paddings);
  EXPECT_EQ(padded.paddings[0], 1);
  EXPECT_EQ(padded.paddings[3], 4);
  // P0 keeps has_paddings set: zero padding is an explicit choice and differs from a column that
  // never asked for its own.
  TableColumn none = padded.P0();
  EXPECT_TRUE(none.has_paddings);
  EXPECT_EQ(none.paddings[0] + none.paddings[1] + none.paddings[2] + none.paddings[3], 0);
}

// The 64-bit count is cut to its low 32 bits first and raised to at least 1 afterwards. So 2^32 +
// 3 gives 3, and 2^32 becomes 0 and then 1; in the other order it would end as 0.
TEST(TableColumnTest, GroupSpans) {
  struct Case {
    u64 given;
    u32 span;
  } cases[] = {{0, 1}, {1, 1}, {5, 5}, {(u64(1) << 32) + 3, 3}, {u64(1) << 32, 1}};
  for (const Case& c : cases) EXPECT_EQ(ColumnGroup::New(base::Str("g"), c.given).span, c.span) << c.given;
}

// --- Builder ---

struct DtGrid {
  int rows = 3;
  std::deque<std::string> texts;  // the texts handed out stay where they are
};

// The returned Str points into the string at the back of texts. Adding to the end of a deque
// leaves its earlier elements in place, while a growing vector would move short strings together
// with their characters.
base::Str DtGridText(Ctx*, void* user, int row, int column) {
  auto* g = static_cast<DtGrid*>(user);
  g->texts.push_back("r" + std::to_string(row) + "c" + std::to_string(column));
  const std::string& s = g->texts.back();
  return base::Str(s.c_str(), int(s.size()));
}

class DataTableBuildTest : public ComponentBuildTest {
 protected:
  // The base SetUp comes first because creating the state entity already needs app.
  void SetUp() override {
    ComponentBuildTest::SetUp();
    state = EntityNewState<TableState>(app);
  }
  TableState* S() { return EntityGet(app, state); }
  // Each call makes a new builder over the same state, which is how a test plays a second build.
  // The grid is the user pointer that DtGridText receives, and the cell renderer stays null
  // because nothing is drawn here.
  DataTable* Table(const TableColumn* cols, int n) {
    DataTable* t = DataTable::New(&ctx, base::Str("dt"), state);
    return t->Columns(cols, n)->Rows(grid.rows, &grid, nullptr);
  }
  Entity<TableState> state{kNoEntity};
  DtGrid grid;
};

// WithSize and RowHeight both write row_height, so call order decides: Large then 20 gives 20, and
// 20 then Large gives 40.
TEST_F(DataTableBuildTest, SizeAndRowHeightTheLaterWins) {
  struct Case {
    const char* name;
    DataTable* t;
    f32 row;
  } cases[] = {
      {"large then 20", DataTable::New(&ctx, base::Str("a"), state)->WithSize(UiSize::Large())->RowHeight(20), 20},
      {"20 then large", DataTable::New(&ctx, base::Str("b"), state)->RowHeight(20)->WithSize(UiSize::Large()), 40},
      {"extra small", DataTable::New(&ctx, base::Str("c"), state)->WithSize(UiSize::XSmall()), 26},
      {"small", DataTable::New(&ctx, base::Str("d"), state)->WithSize(UiSize::Small()), 30},
      {"points", DataTable::New(&ctx, base::Str("e"), state)->WithSize(UiSize::Points(22)), 22},
      {"an unknown kind", DataTable::New(&ctx, base::Str("f"), state)->WithSize(UiSize{9, 0}), 32},
      {"default", DataTable::New(&ctx, base::Str("g"), state), 32},
  };
  for (const Case& c : cases) EXPECT_EQ(c.t->row_height, c.row) << c.name;
}

TEST_F(DataTableBuildTest, DumpRangeClampsAndFlattensRowByRow) {
  TableColumn cols[] = {TableColumn::New(base::Str("a"), base::Str("Alpha")),
                        TableColumn::New(base::Str("b"), base::Str{})};
  cols[1].name = base::Str("Beta");  // a title without text falls back to the name
  DataTable* t = Table(cols, 2)->CellText(&DtGridText);
  base::Vec<base::Str> headers, cells;
  // The end is exclusive and both ends are clamped to the three rows, so -5 to 1000 becomes 0 to
  // 3. With two columns, the cell at row r and column c lands at index r * 2 + c, so r1c0 is at 2.
  t->DumpRange(-5, 1000, &headers, &cells);
  EXPECT_EQ(DtStrs(headers), (std::vector<std::string>{"Alpha", "Beta"}));
  EXPECT_EQ(DtStrs(cells), (std::vector<std::string>{"r0c0", "r0c1", "r1c0", "r1c1", "r2c0", "r2c1"}));
  base::Vec<base::Str> none;
  // Equal ends give no rows, and a null headers pointer just leaves the headers out.
  t->DumpRange(2, 2, nullptr, &none);
  EXPECT_EQ(none.len, 0);
  base::Vec<base::Str> blank;
  Table(cols, 2)->DumpRange(0, 1, nullptr, &blank);  // no cell_text: empty texts, one per cell
  EXPECT_EQ(DtStrs(blank), (std::vector<std::string>{"", ""}));
}

TEST_F(DataTableBuildTest, ColumnsAndGroupsAreCopied) {
  TableColumn cols[] = {TableColumn::New(base::Str("a"), base::Str("A"))};
  DataTable* t = Table(cols, 1);
  cols[0].width = 5;  // the caller's array may change after the call
  EXPECT_EQ(t->columns[0].width, 100);
  ColumnGroup groups[] = {ColumnGroup::New(base::Str("G"), 2)};
  // A null array and a zero count add no header row, so these four calls leave two.
  t->GroupHeader(groups, 1)->GroupHeader(nullptr, 3)->GroupHeader(groups, 0)->GroupHeader(groups, 1);
  groups[0].span = 9;
  ASSERT_EQ(t->group_header_count, 2);
  EXPECT_EQ(t->group_headers[0].groups[0].span, 2u);
  EXPECT_EQ(t->group_headers[1].count, 1);
  // A null array counts as no columns, whatever count comes with it.
  DataTable* none = Table(nullptr, 3);
  EXPECT_EQ(none->column_count, 0);
}

TEST_F(DataTableBuildTest, PreparingSeedsWidthsSortAndKeepsAResize) {
  TableColumn cols[] = {
      TableColumn::New(base::Str("a"), base::Str("A")).Width(120).MinWidth(60).MaxWidth(300),
      TableColumn::New(base::Str("b"), base::Str("B")).Descending(),
      TableColumn::New(base::Str("c"), base::Str("C")).Ascending().P0().Resizable(false),
  };
  // Small brings a row height of 30 and padding of 6 and 3, and the state receives all three from
  // the builder.
  ASSERT_EQ(DataTablePrepare(Table(cols, 3)->WithSize(UiSize::Small())), S());
  EXPECT_EQ(S()->rows, 3);
  EXPECT_EQ(S()->cols, 3);
  EXPECT_EQ(S()->row_height, 30);
  EXPECT_EQ(S()->pad_left, 6);
  EXPECT_EQ(S()->pad_top, 3);
  EXPECT_NE(S()->focus, 0);
  EXPECT_EQ(S()->sort_column, 1);  // only the first column that asks, in column order
  EXPECT_EQ(S()->sort, ColumnSortDescending);
  EXPECT_EQ(S()->widths[0], 120);
  EXPECT_EQ(S()->min_widths[0], 60);
  EXPECT_EQ(S()->max_widths[0], 300);
  EXPECT_FALSE(S()->edges[2].fit_allowed);
  EXPECT_TRUE(S()->edges[2].own_padding);
  FocusHandle focus = S()->focus;
  // The new width of 200 lies within this column's limits of 60 to 300 and differs from the
  // requested 120, so the check after the next build can tell which of the two was kept.
  ASSERT_TRUE(TableResizeCol(S(), &ctx, 0, 200));
  S()->sort_column = -1;  // the user cleared the sort: the next build seeds it again
  DataTablePrepare(Table(cols, 3));
  EXPECT_EQ(S()->widths[0], 200);  // the resized width survives the copy of `width`
  EXPECT_EQ(S()->focus, focus);
  EXPECT_EQ(S()->sort_column, 1);
  // What blocks the seeding is the column index, not the direction. Column 2 stays chosen even
  // with ColumnSortNone, although column 1 still asks for descending.
  S()->sort_column = 2;
  S()->sort = ColumnSortNone;
  DataTablePrepare(Table(cols, 3));
  EXPECT_EQ(S()->sort_column, 2);  // a state with a sort column keeps it
}

TEST_F(DataTableBuildTest, MoreColumnsResetTheOrderAndFixedColumnsCountInDisplayOrder) {
  TableColumn cols[] = {
      TableColumn::New(base::Str("a"), base::Str("A")).FixedLeft(),
      TableColumn::New(base::Str("b"), base::Str("B")),
      TableColumn::New(base::Str("c"), base::Str("C")),
      TableColumn::New(base::Str("d"), base::Str("D")),
      TableColumn::New(base::Str("e"), base::Str("E")).FixedRight(),
  };
  // Only the first three columns are passed, so the right-fixed column "e" is not there yet and
  // fixed_right is 0.
  DataTablePrepare(Table(cols, 3));
  EXPECT_EQ(S()->fixed_left, 1);
  EXPECT_EQ(S()->fixed_right, 0);
  // With three columns, a target of 3 puts column 0 last, at display position 2.
  ASSERT_TRUE(TableMoveColumn(S(), 0, 3));
  DataTablePrepare(Table(cols, 3));  // the same count keeps the user's order
  EXPECT_EQ(TableColAt(S(), 2), 0);
  // Going from 3 to 5 columns puts the order back to 0, 1, 2, 3, 4. Column 0 is in front again, so
  // it counts as fixed on the left once more.
  DataTablePrepare(Table(cols, 5));
  for (int p = 0; p < 5; p++) EXPECT_EQ(TableColAt(S(), p), p);
  EXPECT_EQ(S()->fixed_left, 1);
  EXPECT_EQ(S()->fixed_right, 1);
  // The switch in the state overrides the columns: both counts drop to 0 although "a" and "e"
  // still ask to be fixed.
  S()->fixed_columns = false;
  DataTablePrepare(Table(cols, 5));
  EXPECT_EQ(S()->fixed_left + S()->fixed_right, 0);
}

struct DtSource {
  int columns = 2, rows = 4, configured = 0;
};

TEST_F(DataTableBuildTest, TheDelegateReplacesColumnsAndRowsEveryBuild) {
  DtSource src;
  TableDelegate d;
  // The callbacks are lambdas without captures, so user_data is their only way to src. It has to
  // stay alive for as long as the callbacks can run.
  d.user_data = &src;
  d.column_count = [](Ctx*, void* u) { return static_cast<DtSource*>(u)->columns; };
  d.row_count = [](Ctx*, void* u) { return static_cast<DtSource*>(u)->rows; };
  d.configure = [](Ctx*, void* u, DataTable* t) {
    static_cast<DtSource*>(u)->configured++;
    t->Stripe(true);
  };
  d.has_more = [](Ctx*, void*) { return true; };
  d.load_more = [](Ctx*, void*) {};
  TableColumn given[] = {TableColumn::New(base::Str("x"), base::Str("X")).Width(7)};
  // One column 7 wide and 99 rows are given on purpose, so that the delegate's 2 columns and 4
  // rows can be seen to replace them.
  DataTable* t = DataTable::New(&ctx, base::Str("dt"), state)->Columns(given, 1)->Rows(99, nullptr, nullptr);
  t->Delegate(d);
  ASSERT_EQ(DataTablePrepare(t), S());
  EXPECT_EQ(t->column_count, 2);
  EXPECT_EQ(t->row_count, 4);
  EXPECT_EQ(t->columns[1].width, 100);  // no `column`: empty columns of the defaults
  EXPECT_EQ(DtStr(TableColumnHeaderText(t->columns[0])), "");
  EXPECT_EQ(src.configured, 1);
  EXPECT_TRUE(t->stripe);
  EXPECT_TRUE(S()->has_more);
  // The delegate has no loading callback, and the state then reads as not loading.
  EXPECT_FALSE(S()->loading);
  EXPECT_EQ(S()->load_more_threshold, 20);
  EXPECT_NE(S()->load_more_fn, nullptr);
  EXPECT_EQ(S()->delegate_user, &src);
  DataTablePrepare(Table(given, 1));  // without a delegate the callbacks go, the flags stay
  EXPECT_EQ(S()->load_more_fn, nullptr);
  EXPECT_TRUE(S()->has_more);
}

TEST_F(DataTableBuildTest, ADeadStateDegradesAndAHeapBuilderFreesItsCopies) {
  TableColumn cols[] = {TableColumn::New(base::Str("a"), base::Str("A"))};
  DataTable* dead = DataTable::New(&ctx, base::Str("dt"), Entity<TableState>{kNoEntity})->Columns(cols, 1);
  EXPECT_EQ(DataTablePrepare(dead), nullptr);
  // With a null state, ColWidth falls back to the column's own width.
  EXPECT_EQ(dead->ColWidth(nullptr, 0), 100);
  // Without a frame arena the builder and its copies live on the heap until BuilderDone.
  DataTable* heap = DataTable::New(nullptr, base::Str("dt"), state);
  ASSERT_NE(heap, nullptr);
  ColumnGroup g[] = {ColumnGroup::New(base::Str("G"), 1)};
  // Two header rows are added so that the heap builder owns more than one group copy to free.
  heap->Columns(cols, 1)->GroupHeader(g, 1)->GroupHeader(g, 1);
  // This has to be read before BuilderDone, which frees the copied columns along with the builder.
  EXPECT_EQ(heap->columns[0].width, 100);
  BuilderDone(heap);  // the leak checker of the sanitised build sees anything left behind
}

}  // namespace
}  // namespace vorn::component
