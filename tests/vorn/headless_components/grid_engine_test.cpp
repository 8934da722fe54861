// The tile grid engine: normalising, compaction both ways, pushing and swapping, locked tiles,
// collision prevention, resizing fallbacks, re-flow, geometry and the area JSON; and a random
// run of moves and resizes that must never leave an overlap or a span past the columns.

#include "vorn/headless_components/grid_engine.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "vorn/base/fmt.h"
#include "vorn/base/json.h"
#include "vorn/base/str.h"

namespace vorn {
namespace grid_engine_test {

// Takes its numbers in the order of Pos: column, row, column span, row span.
GridArea A(const char* id, int col, int row, int cs = 1, int rs = 1) {
  return GridArea::New(base::Str(id)).Col(col).Row(row).ColSpan(cs).RowSpan(rs);
}

struct Pos {
  int col, row, cs, rs;
};

// Areas are compared by index, so the expected list follows the array's order, not the reading
// order on the grid. A count mismatch returns from this helper before the loop can read past
// `want`, but the calling test carries on.
void ExpectLayout(const GridArea* areas, int n, const std::vector<Pos>& want, const char* what) {
  ASSERT_EQ(n, (int)want.size()) << what;
  for (int i = 0; i < n; i++) {
    EXPECT_EQ(areas[i].col, want[i].col) << what << " area " << i;
    EXPECT_EQ(areas[i].row, want[i].row) << what << " area " << i;
    EXPECT_EQ(areas[i].col_span, want[i].cs) << what << " area " << i;
    EXPECT_EQ(areas[i].row_span, want[i].rs) << what << " area " << i;
  }
}

// The fields are the column count, whether to compact, the axis of compaction, and whether a
// collision refuses the edit.
constexpr GridLayoutRules kVertical{12, true, AxisY, false};
constexpr GridLayoutRules kLoose{12, false, AxisY, false};

TEST(GridEngine, NormalizeRepairsSpansAndLockedOverlaps) {
  struct Case {
    const char* what;
    std::vector<GridArea> in;
    GridLayoutRules rules;
    std::vector<Pos> want;
  };
  // Worked numbers: a span of 4 at column 10 would end at 14, so it is pulled back to 12 - 4 = 8.
  // Of the two locked areas, "a" covers rows 0 and 1 and comes first in row order although it is
  // second in the array, so "b" drops from row 1 to row 2. Without compaction "a" stays at row 5
  // despite the empty rows above, and only "b" moves, from 6 to 7.
  const Case cases[] = {
      {"wider than the grid: cut and moved to column 0", {A("a", 3, 0, 20)}, kLoose, {{0, 0, 12, 1}}},
      {"sticking out on the right is pulled left", {A("a", 10, 0, 4)}, kLoose, {{8, 0, 4, 1}}},
      {"maximum below the minimum wins", {A("a", 0, 0, 5).MinSpan(3, 1).MaxSpan(2, 1)}, kLoose, {{0, 0, 2, 1}}},
      {"span below the minimum is raised", {A("a", 0, 0, 1, 1).MinSpan(3, 2)}, kLoose, {{0, 0, 3, 2}}},
      {"later locked area in row order goes below the earlier one",
       {A("b", 1, 1, 2, 2).Locked(true), A("a", 0, 0, 2, 2).Locked(true)},
       kVertical,
       {{1, 2, 2, 2}, {0, 0, 2, 2}}},
      {"no compaction: overlapping tiles only move down",
       {A("a", 0, 5, 2, 2), A("b", 1, 6, 2, 1)},
       kLoose,
       {{0, 5, 2, 2}, {1, 7, 2, 1}}},
      {"zero columns count as one", {A("a", 4, 0, 3)}, GridLayoutRules{0, false, AxisY, false}, {{0, 0, 1, 1}}},
  };
  for (const Case& c : cases) {
    // GridNormalize edits in place and the cases are const, so it works on a copy.
    std::vector<GridArea> areas = c.in;
    GridNormalize(areas.data(), (int)areas.size(), c.rules);
    ExpectLayout(areas.data(), (int)areas.size(), c.want, c.what);
  }
}

TEST(GridEngine, CompactionBothWays) {
  struct Case {
    const char* what;
    std::vector<GridArea> in;
    GridLayoutRules rules;
    std::vector<Pos> want;
  };
  // In the stacked case "b" shares column 1 with "a", so it can rise only to row 1, just under it.
  // In the wrapping case the locked tile fills columns 0 to 2 of 4; "b" needs two columns and only
  // column 3 is left, so it starts row 1 at column 0.
  const Case cases[] = {
      {"vertical: rises to row 0 under an empty column", {A("a", 3, 40)}, kVertical, {{3, 0, 1, 1}}},
      {"vertical: stops just below a locked tile",
       {A("l", 3, 0, 1, 3).Locked(true), A("a", 3, 40)},
       kVertical,
       {{3, 0, 1, 3}, {3, 3, 1, 1}}},
      {"vertical: stacked tiles close their gaps",
       {A("a", 0, 4, 2, 1), A("b", 1, 9, 2, 2)},
       kVertical,
       {{0, 0, 2, 1}, {1, 1, 2, 2}}},
      {"horizontal: slides left", {A("a", 7, 0, 2)}, GridLayoutRules{12, true, AxisX, false}, {{0, 0, 2, 1}}},
      {"horizontal: wraps to column 0 of the next row past a blocking tile",
       {A("l", 0, 0, 3).Locked(true), A("b", 3, 0, 2)},
       GridLayoutRules{4, true, AxisX, false},
       {{0, 0, 3, 1}, {0, 1, 2, 1}}},
  };
  for (const Case& c : cases) {
    std::vector<GridArea> areas = c.in;
    GridCompact(areas.data(), (int)areas.size(), c.rules);
    ExpectLayout(areas.data(), (int)areas.size(), c.want, c.what);
  }
}

TEST(GridEngine, CompactionCutsSpansWiderThanTheGrid) {
  // A span wider than the grid would wrap forever; the engine cuts it first.
  GridArea areas[] = {A("a", 0, 0, 9)};
  GridCompact(areas, 1, GridLayoutRules{4, true, AxisX, false});
  ExpectLayout(areas, 1, {{0, 0, 4, 1}}, "cut");
}

TEST(GridEngine, MovesPushSwapAndRespectLockedTiles) {
  struct Case {
    const char* what;
    std::vector<GridArea> in;
    const char* id;
    int col, row;
    GridLayoutRules rules;
    // When this is false, `want` is not read and the output must be empty.
    bool ok;
    std::vector<Pos> want;
  };
  // With a single column, tiles can only trade rows, which leaves swapping and lifting as the
  // possible outcomes.
  const GridLayoutRules oneCol{1, true, AxisY, false};
  const GridLayoutRules oneColLoose{1, false, AxisY, false};
  // A locked target sends the tile to the cell just before it if that is free: row 2 for a lock at
  // row 3. When "e" holds row 2, the tile goes past the lock to row 4, even though rows 0 and 1
  // are free. In the horizontal case "d" passes the lock at column 2 and takes column 3, "f" is
  // pushed to 4, and "e" slides into the column 0 that "d" left. The clamped column is 12 - 3 = 9.
  const Case cases[] = {
      {"one column, no free row: the two swap",
       {A("a", 0, 0), A("b", 0, 1)},
       "b",
       0,
       0,
       oneCol,
       true,
       {{0, 1, 1, 1}, {0, 0, 1, 1}}},
      {"one column, a free row above: the other tile is lifted into it",
       {A("a", 0, 1), A("b", 0, 2)},
       "b",
       0,
       1,
       oneCol,
       true,
       {{0, 0, 1, 1}, {0, 1, 1, 1}}},
      {"onto a locked tile with room before it: lands just before it",
       {A("d", 0, 0), A("l", 0, 3).Locked(true)},
       "d",
       0,
       3,
       oneColLoose,
       true,
       {{0, 2, 1, 1}, {0, 3, 1, 1}}},
      {"onto a locked tile without room: lands past it",
       {A("d", 0, 0), A("e", 0, 2), A("l", 0, 3).Locked(true)},
       "d",
       0,
       3,
       oneColLoose,
       true,
       {{0, 4, 1, 1}, {0, 2, 1, 1}, {0, 3, 1, 1}}},
      {"horizontal: onto a locked tile without room lands to its right",
       {A("d", 0, 0), A("e", 1, 0), A("l", 2, 0).Locked(true), A("f", 3, 0)},
       "d",
       2,
       0,
       GridLayoutRules{5, true, AxisX, false},
       true,
       {{3, 0, 1, 1}, {0, 0, 1, 1}, {2, 0, 1, 1}, {4, 0, 1, 1}}},
      {"occupied target without collision prevention: the occupant is pushed",
       {A("a", 0, 0), A("b", 1, 0)},
       "a",
       1,
       0,
       kLoose,
       true,
       {{1, 0, 1, 1}, {1, 1, 1, 1}}},
      {"occupied target with collision prevention: refused",
       {A("a", 0, 0), A("b", 1, 0)},
       "a",
       1,
       0,
       GridLayoutRules{12, false, AxisY, true},
       false,
       {}},
      {"a locked tile cannot be moved", {A("a", 0, 0).Locked(true)}, "a", 3, 0, kLoose, false, {}},
      {"an unknown id", {A("a", 0, 0)}, "zz", 3, 0, kLoose, false, {}},
      {"the column is clamped to the grid", {A("a", 0, 0, 3)}, "a", 50, 2, kLoose, true, {{9, 2, 3, 1}}},
      {"a move to the own position only settles", {A("a", 2, 0)}, "a", 2, 0, kLoose, true, {{2, 0, 1, 1}}},
  };
  for (const Case& c : cases) {
    base::Vec<GridArea> out;
    // The input is const and the result arrives in `out`, in the input's order, which is what lets
    // `want` be matched by index.
    bool ok = GridMoveItem(c.in.data(), (int)c.in.size(), base::Str(c.id), c.col, c.row, c.rules, &out);
    EXPECT_EQ(ok, c.ok) << c.what;
    if (!c.ok) {
      EXPECT_EQ(out.Size(), 0) << c.what;
      continue;
    }
    ExpectLayout(out.els, out.Size(), c.want, c.what);
  }
}

TEST(GridEngine, ResizeTriesWidthThenHeightBeforeFailing) {
  struct Case {
    const char* what;
    std::vector<GridArea> in;
    int cs, rs;
    GridLayoutRules rules;
    bool ok;
    Pos want;  // of the first area
  };
  // Compaction is off, so a neighbour changes place only when the resized tile pushes it.
  const GridLayoutRules cols4{4, false, AxisY, false};
  // The lock at (1, 1) blocks 2x2 but not 2x1; the lock at (1, 0) blocks 2x2 and 2x1 but not 1x2.
  // With locks at (1, 0) and (0, 1) all three attempts fail and the call is refused. A span of 9
  // starting at column 2 of 4 is cut to 4 - 2 = 2.
  const Case cases[] = {
      {"both fit", {A("a", 0, 0)}, 2, 2, cols4, true, {0, 0, 2, 2}},
      {"locked below: the width alone", {A("a", 0, 0), A("l", 1, 1).Locked(true)}, 2, 2, cols4, true, {0, 0, 2, 1}},
      {"locked beside: the height alone", {A("a", 0, 0), A("l", 1, 0).Locked(true)}, 2, 2, cols4, true, {0, 0, 1, 2}},
      {"locked beside and below: refused",
       {A("a", 0, 0), A("l", 1, 0).Locked(true), A("m", 0, 1).Locked(true)},
       2,
       2,
       cols4,
       false,
       {}},
      {"cut to the columns to its right", {A("a", 2, 0)}, 9, 1, cols4, true, {2, 0, 2, 1}},
      {"maximum span", {A("a", 0, 0).MaxSpan(2, 3)}, 4, 9, cols4, true, {0, 0, 2, 3}},
      {"minimum span", {A("a", 0, 0, 3, 3).MinSpan(2, 2)}, 0, 0, cols4, true, {0, 0, 2, 2}},
      {"collision prevention", {A("a", 0, 0), A("b", 1, 0)}, 2, 1, GridLayoutRules{4, false, AxisY, true}, false, {}},
      {"pushes an overlapped tile below", {A("a", 0, 0), A("b", 1, 0)}, 2, 2, cols4, true, {0, 0, 2, 2}},
  };
  for (const Case& c : cases) {
    base::Vec<GridArea> out;
    bool ok = GridResizeItem(c.in.data(), (int)c.in.size(), base::Str("a"), c.cs, c.rs, c.rules, &out);
    EXPECT_EQ(ok, c.ok) << c.what;
    if (!c.ok) continue;
    ExpectLayout(out.els, 1, {c.want}, c.what);
    // Only overlaps with the resized tile are checked here, not those between the other tiles.
    for (int i = 1; i < out.Size(); i++) EXPECT_FALSE(GridOverlaps(out[0], out[i])) << c.what;
  }
}

TEST(GridEngine, ReflowKeepsReadingOrderAndLeavesTheSource) {
  // Three tiles across twelve columns flow down into four: reading order, locks cleared.
  GridArea wide[] = {A("c", 8, 0, 4, 2).Locked(true), A("a", 0, 0, 4, 2), A("b", 4, 0, 4, 1)};
  // Unlike moving and resizing, re-flowing returns the areas in reading order: the source lists c,
  // a, b and the output a, b, c.
  base::Vec<GridArea> out;
  GridReflowed(wide, 3, 4, &out);
  ASSERT_EQ(out.Size(), 3);
  const char* order[] = {"a", "b", "c"};
  const Pos want[] = {{0, 0, 4, 2}, {0, 2, 4, 1}, {0, 3, 4, 2}};
  for (int i = 0; i < 3; i++) {
    EXPECT_TRUE(base::StrEq(out[i].id, order[i])) << i;
    ExpectLayout(&out[i], 1, {want[i]}, order[i]);
    EXPECT_FALSE(out[i].locked);
  }
  EXPECT_EQ(wide[0].col, 8);
  EXPECT_TRUE(wide[0].locked);
  // The last area starts at row 3 and spans 2, so the layout is 3 + 2 = 5 rows high.
  EXPECT_EQ(GridRows(out.els, out.Size()), 5);
  EXPECT_EQ(GridRows(nullptr, 0), 0);
}

TEST(GridEngine, Geometry) {
  GridMetrics m = GridMetrics::New(1310, 12, 40, 10, 8);
  EXPECT_FLOAT_EQ(m.col_width, 100);  // (1310 - 11 gaps of 10) / 12
  // One pitch is a column plus its gap, 100 + 10 = 110, and column 3 starts at 3 * 110. Rows work
  // alike with a pitch of 40 + 8 = 48.
  EXPECT_FLOAT_EQ(m.Left(3), 330);
  EXPECT_FLOAT_EQ(m.Top(2), 96);
  // A span includes only the gaps inside it: 3 * 100 + 2 * 10 = 320, and for two rows 2 * 40 + 8 =
  // 88. A span of 0 must give 0 rather than minus one gap.
  EXPECT_FLOAT_EQ(m.SpanWidth(3), 320);
  EXPECT_FLOAT_EQ(m.SpanHeight(2), 88);
  EXPECT_FLOAT_EQ(m.SpanHeight(0), 0);
  EXPECT_EQ(m.ColumnAt(275), 3);  // 2.5 pitches: half rounds away from zero
  EXPECT_EQ(m.ColumnAt(274), 2);
  EXPECT_EQ(m.ColumnAt(-500), 0);
  EXPECT_EQ(m.RowAt(48 * 3), 3);
  EXPECT_EQ(m.ColumnsSpanning(0), 1);
  // The inverse adds one gap back before dividing: a width of 430 gives (430 + 10) / 110 = 4. For
  // the rows below, (136 + 10 + 8) / 48 is about 3.2, which rounds to 3.
  EXPECT_EQ(m.ColumnsSpanning(m.SpanWidth(4)), 4);
  EXPECT_EQ(m.RowsSpanning(m.SpanHeight(3) + 10), 3);
  GridMetrics narrow = GridMetrics::New(10, 4, 0, 20, 0);
  EXPECT_FLOAT_EQ(narrow.col_width, 0);  // the gaps take more than the width
  // Column width and gap are both 0 here, so the pitch is 0 and there is no quotient to round;
  // column 0 is the answer.
  EXPECT_EQ(GridMetrics::New(0, 1, 0, 0, 0).ColumnAt(50), 0);
}

std::string Written(const GridArea& a) {
  base::StrBuilder b;
  JsonWriter w{&b};
  GridAreaWriteJson(&w, a);
  return std::string(b.AsStr().s, b.AsStr().len);
}

TEST(GridAreaJson, ReadsAndWrites) {
  struct Case {
    const char* json;
    bool ok;
    Pos want;
    // A maximum of 0 means no limit, and null in the JSON reads as that.
    int minC, minR, maxC, maxR;
    bool locked;
  };
  // Fractions are cut toward zero, so -1.7 gives -1, not -2. Spans below 1 become 1, while a
  // negative minimum is kept as read. Keys match in any letter case and the first match wins, so
  // "COL":3 beats "col":5; a number given as a string leaves the default. Huge values stop at
  // 1000000 either way.
  const Case cases[] = {
      {R"({"id":"a","max_col_span":null})", true, {0, 0, 1, 1}, 1, 1, 0, 0, false},
      {R"({"id":"a","col":2.9,"row":-1.7,"col_span":0,"row_span":-3,"min_col_span":-2,"max_row_span":4,"locked":true})",
       true,
       {2, -1, 1, 1},
       -2,
       1,
       0,
       4,
       true},
      {R"({"ID":"a","COL":3,"col":5,"Row":"4"})", true, {3, 0, 1, 1}, 1, 1, 0, 0, false},
      {R"({"id":"a","row":1e300,"row_span":1e300,"col":-1e300})",
       true,
       {-1000000, 1000000, 1, 1000000},
       1,
       1,
       0,
       0,
       false},
      {R"({"id":7,"col":3})", false, {3, 0, 1, 1}, 1, 1, 0, 0, false},
  };
  for (const Case& c : cases) {
    base::Arena* arena = base::ArenaNew();
    JsonValue* v = JsonParse(arena, base::Str(c.json));
    ASSERT_NE(v, nullptr) << c.json;
    // Starts with a stale id and column so that the cases without "col" show that reading resets
    // the fields instead of merging into them.
    GridArea a = GridArea::New(base::Str("old")).Col(99);
    EXPECT_EQ(GridAreaFromJson(v, &a), c.ok) << c.json;
    // Checked for the refused case too: an id that is not a string fails the read, yet the column
    // is still filled in, and the id ends up empty.
    ExpectLayout(&a, 1, {c.want}, c.json);
    EXPECT_EQ(a.min_col_span, c.minC) << c.json;
    EXPECT_EQ(a.min_row_span, c.minR) << c.json;
    EXPECT_EQ(a.max_col_span, c.maxC) << c.json;
    EXPECT_EQ(a.max_row_span, c.maxR) << c.json;
    EXPECT_EQ(a.locked, c.locked) << c.json;
    if (!c.ok) {
      EXPECT_EQ(a.id.len, 0);
    }
    base::ArenaDelete(arena);
  }
  // An unlimited maximum is written as null, the form the reader turns back into 0.
  EXPECT_EQ(Written(GridArea::New(base::Str("a"))),
            R"({"id":"a","col":0,"row":0,"col_span":1,"row_span":1,"min_col_span":1,"min_row_span":1,)"
            R"("max_col_span":null,"max_row_span":null,"locked":false})");
  EXPECT_EQ(Written(A("t\"x", 3, 4, 2, 5).MaxSpan(6, 7).Locked(true)),
            R"({"id":"t\"x","col":3,"row":4,"col_span":2,"row_span":5,"min_col_span":1,"min_row_span":1,)"
            R"("max_col_span":6,"max_row_span":7,"locked":true})");
}

TEST(GridAreaJson, RefusesWhatIsNotAnObject) {
  base::Arena* arena = base::ArenaNew();
  GridArea a = A("keep", 4, 5);
  EXPECT_FALSE(GridAreaFromJson(JsonParse(arena, base::Str("[1]")), &a));
  EXPECT_FALSE(GridAreaFromJson(nullptr, &a));
  EXPECT_FALSE(GridAreaFromJson(JsonParse(arena, base::Str("{}")), nullptr));
  // When the value is no object at all the target stays untouched, in contrast to an object with a
  // bad id, which overwrites it.
  EXPECT_TRUE(base::StrEq(a.id, "keep"));
  EXPECT_EQ(a.col, 4);
  base::ArenaDelete(arena);
}

// Rows have no upper bound, only columns do. The ASSERT macros leave just this helper, so a caller
// that loops has to test HasFatalFailure itself. Step -1 stands for the state right after
// normalising.
void ExpectSound(const base::Vec<GridArea>& areas, int cols, int step) {
  for (int i = 0; i < areas.Size(); i++) {
    ASSERT_GE(areas[i].col, 0) << "step " << step;
    ASSERT_LE(areas[i].col + areas[i].col_span, cols) << "step " << step;
    ASSERT_GE(areas[i].row, 0) << "step " << step;
    for (int j = i + 1; j < areas.Size(); j++)
      ASSERT_FALSE(GridOverlaps(areas[i], areas[j])) << "step " << step << ": " << i << " and " << j;
  }
}

TEST(GridEngine, RandomMovesAndResizesNeverOverlap) {
  const GridLayoutRules rules[] = {
      {12, true, AxisY, false}, {12, true, AxisX, false}, {12, false, AxisY, false}, {12, true, AxisY, true}};
  // The fixed seed repeats the same number sequence on each run, so a failing step can be
  // reproduced. The generator is shared by all rule sets, so an extra draw anywhere shifts
  // everything after it.
  std::mt19937 rng(39);
  std::vector<std::string> ids;
  // The ids are complete before the first c_str() is taken; growing the vector later could move
  // the strings and leave earlier pointers dangling.
  for (int i = 0; i < 100; i++) ids.push_back("t" + std::to_string(i));
  for (const GridLayoutRules& r : rules) {
    base::Vec<GridArea> areas;
    for (int i = 0; i < 100; i++) {
      // Tiles may start out overlapping or sticking out, for example column 11 with span 4, and
      // GridNormalize has to repair that. Every 17th tile is locked, 6 of the 100.
      GridArea a = GridArea::New(base::Str(ids[i].c_str()))
                       .Col(int(rng() % 12))
                       .Row(int(rng() % 30))
                       .ColSpan(1 + int(rng() % 4))
                       .RowSpan(1 + int(rng() % 3))
                       .Locked(i % 17 == 0);
      areas.Append(a);
    }
    GridNormalize(areas.els, areas.Size(), r);
    ExpectSound(areas, 12, -1);
    int applied = 0;
    // That is 1250 steps for each of the four rule sets, 5000 in total.
    for (int step = 0; step < 5000 / 4; step++) {
      const std::string& id = ids[rng() % 100];
      base::Vec<GridArea> out;
      // The column and the column span are drawn from -1 to 12, so both ends lie just outside what
      // a 12-column grid accepts and the clamping is exercised too.
      bool ok = rng() % 2 ? GridMoveItem(areas.els, areas.Size(), base::Str(id.c_str()), int(rng() % 14) - 1,
                                         int(rng() % 40), r, &out)
                          : GridResizeItem(areas.els, areas.Size(), base::Str(id.c_str()), int(rng() % 14) - 1,
                                           int(rng() % 5), r, &out);
      // Refusals are expected, for locked tiles or under collision prevention, and leave `areas`
      // as it was for the next step.
      if (!ok) continue;
      applied++;
      areas = out;
      ExpectSound(areas, 12, step);
      if (HasFatalFailure()) return;
    }
    // Guards against an empty success: if nearly every edit were refused, the checks above would
    // hardly run.
    EXPECT_GT(applied, 100);
  }
}

}  // namespace grid_engine_test
}  // namespace vorn
