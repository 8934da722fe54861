// The grid layout helpers: compaction names, reconciling declared GridItems with the retained
// areas (the user's placements survive, rules replace, new items enter where declared) and the
// layout value of on_change.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "component_shell/grid_layout/grid_layout_support.h"
#include "vorn/shell/spec_test_util.h"

namespace vorn::component_shell {
namespace {

// Takes column before row and width before height; an area is one cell unless told otherwise.
GridArea Area(const char* id, int col, int row, int cols = 1, int rows = 1) {
  return GridArea::New(base::Str(id)).Col(col).Row(row).ColSpan(cols).RowSpan(rows);
}

// Writes each area as id@col,row+WxH, then L if locked, then a space: \"b\" at (0, 0), two wide,
// gives \"b@0,0+2x1 \". Span limits are left out, so a test of those has to read the fields.
std::string Placements(const base::Vec<GridArea>& areas) {
  std::string out;
  for (const GridArea& a : areas) {
    out += shell::test::Text(a.id) + "@" + std::to_string(a.col) + "," + std::to_string(a.row) + "+" +
           std::to_string(a.col_span) + "x" + std::to_string(a.row_span) + (a.locked ? "L" : "") + " ";
  }
  return out;
}

// Matching is case sensitive, and 0 stands for a name that is not known. Both entry points must
// agree on each name.
TEST(GridHelpers, CompactionNamesAreExact) {
  struct Case {
    const char* name;
    u8 code;
  } cases[] = {{"none", 1}, {"vertical", 2}, {"horizontal", 3}, {"Vertical", 0}, {"", 0}, {"both", 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(GridLayoutCompactionCode(base::Str(c.name)), c.code) << c.name;
    EXPECT_EQ(grid_layout::CompactionOf(base::Str(c.name)), c.code) << c.name;
  }
}

// The state after the user moved "a" to (2, 1) and widened "b".
const GridArea kCurrent[] = {Area("a", 2, 1), Area("b", 0, 0, 2, 1)};

TEST(GridHelpers, TheSameItemsLeaveTheStateAloneWhateverTheirOrder) {
  base::Vec<GridArea> out;
  // Something already in the output shows whether a false answer left it unwritten or emptied it.
  out.Append(Area("sentinel", 9, 9));
  const GridArea declared[] = {Area("a", 0, 0), Area("b", 1, 0)};
  EXPECT_FALSE(grid_layout::Reconcile(kCurrent, 2, declared, 2, &out));
  const GridArea reordered[] = {Area("b", 1, 0), Area("a", 0, 0)};
  EXPECT_FALSE(GridLayoutReconcile(kCurrent, 2, reordered, 2, &out));
  EXPECT_EQ(Placements(out), "sentinel@9,9+1x1 ");  // untouched
  // With nothing to change the output is not touched, so it may be null.
  EXPECT_FALSE(grid_layout::Reconcile(kCurrent, 2, declared, 2, nullptr));
  EXPECT_FALSE(grid_layout::Reconcile(nullptr, 0, nullptr, 0, &out));
}

TEST(GridHelpers, ARuleChangeReplacesTheAreasAndKeepsEveryPlacement) {
  const GridArea locked[] = {Area("a", 0, 0).Locked(true), Area("b", 1, 0)};
  base::Vec<GridArea> out;
  // \"a\" is declared at (0, 0) but comes out at the user's (2, 1), and \"b\" keeps its width of
  // 2; only the lock is taken from the declaration.
  ASSERT_TRUE(grid_layout::Reconcile(kCurrent, 2, locked, 2, &out));
  EXPECT_EQ(Placements(out), "a@2,1+1x1L b@0,0+2x1 ");
  const GridArea limited[] = {Area("a", 0, 0), Area("b", 1, 0).MaxSpan(3, 2)};
  ASSERT_TRUE(grid_layout::Reconcile(kCurrent, 2, limited, 2, &out));
  EXPECT_EQ(Placements(out), "a@2,1+1x1 b@0,0+2x1 ");
  // The text above cannot show a limit, so it is read directly.
  EXPECT_EQ(out[1].max_col_span, 3);
  const GridArea minimum[] = {Area("a", 0, 0).MinSpan(1, 2), Area("b", 1, 0)};
  EXPECT_TRUE(grid_layout::Reconcile(kCurrent, 2, minimum, 2, &out));
}

// The result follows the declared order, putting \"c\" between the two old items. \"a\" and \"b\"
// keep their retained places, and \"c\", having none, takes its declared place and size.
TEST(GridHelpers, ANewItemEntersAtItsDeclaredPlace) {
  const GridArea declared[] = {Area("a", 0, 0), Area("c", 3, 4, 2, 2), Area("b", 1, 0)};
  base::Vec<GridArea> out;
  ASSERT_TRUE(grid_layout::Reconcile(kCurrent, 2, declared, 3, &out));
  EXPECT_EQ(Placements(out), "a@2,1+1x1 c@3,4+2x2 b@0,0+2x1 ");
  // The ids refer to the declared items' texts.
  EXPECT_EQ(out[1].id.s, declared[1].id.s);
}

TEST(GridHelpers, RemovingEveryItemEmptiesAGridAndAnEmptyGridStaysAsItIs) {
  base::Vec<GridArea> out;
  out.Append(Area("old", 0, 0));
  // Two retained areas against none declared is a change, and the output is emptied of what it
  // held before.
  ASSERT_TRUE(grid_layout::Reconcile(kCurrent, 2, nullptr, 0, &out));
  EXPECT_EQ(out.len, 0);
  out.Append(Area("kept", 0, 0));
  // None against none is no change, so the old entry stays; true here would make an empty grid
  // look changed on each render.
  EXPECT_FALSE(grid_layout::Reconcile(nullptr, 0, nullptr, 0, &out));
  EXPECT_EQ(out.len, 1);
  // A grid that gains its first item changes.
  const GridArea first[] = {Area("a", 0, 0)};
  EXPECT_TRUE(grid_layout::Reconcile(nullptr, 0, first, 1, &out));
  EXPECT_EQ(Placements(out), "a@0,0+1x1 ");
}

// Each entry is [id, col, row, col_span, row_span], a string followed by four numbers, in the
// order of the areas given.
TEST(GridHelpers, TheLayoutArgumentIsOneFiveValueArrayPerArea) {
  base::Arena* arena = base::ArenaNew();
  const GridArea areas[] = {Area("a", 2, 1), Area("b", 0, 0, 2, 1), Area("c", 0, 3, 1, 4)};
  shell::ComponentDataValue layout = GridLayoutLayoutArgument(arena, areas, 3);
  ASSERT_EQ(layout.kind, shell::ComponentDataArray);
  ASSERT_EQ(layout.count, 3);
  std::string seen;
  for (i32 i = 0; i < layout.count; i++) {
    const shell::ComponentDataValue& entry = layout.items[i];
    ASSERT_EQ(entry.kind, shell::ComponentDataArray);
    ASSERT_EQ(entry.count, 5);
    ASSERT_EQ(entry.items[0].kind, shell::ComponentDataString);
    seen += shell::test::Text(entry.items[0].text);
    for (i32 k = 1; k < 5; k++) {
      ASSERT_EQ(entry.items[k].kind, shell::ComponentDataNumber);
      seen += " " + std::to_string((int)entry.items[k].number);
    }
    seen += ";";
  }
  // \"c\" has four different numbers in part (0, 3, 1, 4), so swapping column with row or width
  // with height would show.
  EXPECT_EQ(seen, "a 2 1 1 1;b 0 0 2 1;c 0 3 1 4;");
  // No areas still gives an array, of length 0, so a script can loop over the value without a
  // check.
  shell::ComponentDataValue empty = GridLayoutLayoutArgument(arena, areas, 0);
  EXPECT_EQ(empty.kind, shell::ComponentDataArray);
  EXPECT_EQ(empty.count, 0);
  // Deleted last, since the values read above were built in this arena.
  base::ArenaDelete(arena);
}

}  // namespace
}  // namespace vorn::component_shell
