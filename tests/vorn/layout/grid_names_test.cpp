// Named grid lines and areas, resolved by hand from the named-line rules: explicit names,
// names inside repeats, implicit area lines and implicit areas, indexes past the named lines and
// named spans.
#include <gtest/gtest.h>

#include "grid_test_util.h"

using namespace taffy;
using namespace gridtest;

namespace {

struct Names : ::testing::Test {
  GridStore g;
  Style style;
  NamedLineResolver r;

  ~Names() override { r.Free(); }
  void Init(uint16_t explicitColumns, uint16_t columnRepetitions = 0) {
    r.Init(style, columnRepetitions, 0);
    r.explicitColumnCount = explicitColumns;
  }
  LinePlain Columns(LinePlacement p) { return r.ResolveLineNames(p, GridAreaAxis::Column); }
  std::vector<uint32_t> Collect(const char* name) {
    const uint32_t* lines;
    uint32_t one;
    int n = r.CollectLines(base::Str(name), GridAreaAxis::Column, &lines, &one);
    return std::vector<uint32_t>(lines, lines + n);
  }
  // Four single 10px columns named by the given sets.
  void FourColumns(std::vector<LineNameSet> sets) {
    std::vector<GridTemplateComponent> t(4, g.Single(Track(GPx(10))));
    style.gridTemplateColumns = g.Template(t);
    style.gridTemplateColumnNames = g.NameSets(std::move(sets));
  }
};

void ExpectLines(LinePlain p, int start, int end) {
  EXPECT_EQ(p.start.kind, 1);
  EXPECT_EQ(p.start.line, start);
  EXPECT_EQ(p.end.kind, 1);
  EXPECT_EQ(p.end.line, end);
}

TEST_F(Names, AreaResolvesByItsNameAndByItsImplicitLines) {
  style.gridTemplateAreas = g.Areas({{base::Str("a"), 1, 2, 2, 3}});
  style.gridAreaCounts[0] = 1;
  style.gridAreaCounts[1] = 3;
  Init(3);
  EXPECT_EQ(r.areaRowCount, 1);
  EXPECT_EQ(r.areaColumnCount, 3);
  ExpectLines(Columns(Lines(GNamed("a"), GNamed("a"))), 2, 3);
  LinePlain p = Columns(Lines(GNamed("a-start"), GAuto()));
  EXPECT_EQ(p.start.kind, 1);
  EXPECT_EQ(p.start.line, 2);
  EXPECT_EQ(p.end.kind, 0);
  // Rows of the same area.
  LinePlain rows = r.ResolveLineNames(Lines(GNamed("a"), GNamed("a")), GridAreaAxis::Row);
  ExpectLines(rows, 1, 2);
}

TEST_F(Names, ExplicitStartAndEndLinesMakeAnImplicitArea) {
  FourColumns({g.Names({}), g.Names({"x-start"}), g.Names({}), g.Names({"x-end"}), g.Names({})});
  Init(4);
  ExpectLines(Columns(Lines(GNamed("x"), GNamed("x"))), 2, 4);
  EXPECT_EQ(Collect("x-start"), std::vector<uint32_t>({2}));
  EXPECT_EQ(Collect("x-end"), std::vector<uint32_t>({4}));
}

TEST_F(Names, AnExplicitAreaLineNameJoinsTheAreaLine) {
  // The area starts at column 3; a line named a-start at 2 moves the area's start there and
  // both lines carry the name.
  style.gridTemplateAreas = g.Areas({{base::Str("a"), 1, 2, 3, 4}});
  FourColumns({g.Names({}), g.Names({"a-start"}), g.Names({}), g.Names({}), g.Names({})});
  Init(4);
  EXPECT_EQ(Collect("a-start"), std::vector<uint32_t>({2, 3}));
  ExpectLines(Columns(Lines(GNamed("a"), GNamed("a"))), 2, 4);
}

TEST_F(Names, IndexesPastTheNamedLines) {
  // foo names lines 1 and 3 of a grid with 3 explicit columns (lines 1..4).
  std::vector<GridTemplateComponent> t(3, g.Single(Track(GPx(10))));
  style.gridTemplateColumns = g.Template(t);
  style.gridTemplateColumnNames = g.NameSets({g.Names({"foo"}), g.Names({}), g.Names({"foo"}), g.Names({})});
  Init(3);
  struct {
    const char* name;
    int16_t index;
    int originZero;
  } cases[] = {
      {"foo", 1, 0},   {"foo", 2, 2},  {"foo", 3, 4},  // the first implicit line after the grid
      {"foo", 4, 5},   {"foo", -1, 2}, {"foo", -2, 0},
      {"foo", -3, -1}, {"bar", 1, 4},  {"bar", -1, -1},  // unknown names: implicit lines after and before
      {"bar", -2, -2}, {"foo", 0, 0},                    // index 0 of a line name counts as 1
  };
  for (auto& c : cases) {
    LinePlain p = Columns(Lines(GNamed(c.name, c.index), GAuto())).IntoOriginZero(3);
    EXPECT_EQ(p.start.kind, 1) << c.name << " " << c.index;
    EXPECT_EQ(p.start.line, c.originZero) << c.name << " " << c.index;
  }
}

TEST_F(Names, IndexTwoOfASingleNamedLineIsTheFirstLineAfterTheGrid) {
  std::vector<GridTemplateComponent> t(5, g.Single(Track(GPx(10))));
  style.gridTemplateColumns = g.Template(t);
  style.gridTemplateColumnNames = g.NameSets({g.Names({}), g.Names({"foo"})});
  Init(5);
  EXPECT_EQ(r.FindNamedLine(base::Str("foo"), 2, GridAreaAxis::Column, GridAreaEnd::Start), 5 + 2);
}

TEST_F(Names, NamedSpans) {
  // foo names lines 3 and 7 of a grid of 8 explicit columns.
  std::vector<GridTemplateComponent> t(8, g.Single(Track(GPx(10))));
  style.gridTemplateColumns = g.Template(t);
  std::vector<LineNameSet> sets(9, g.Names({}));
  sets[2] = g.Names({"foo"});
  sets[6] = g.Names({"foo"});
  style.gridTemplateColumnNames = g.NameSets(sets);
  Init(8);
  ExpectLines(Columns(Lines(GLine(2), GNamedSpan("foo", 2))), 2, 7);
  ExpectLines(Columns(Lines(GLine(2), GNamedSpan("foo", 1))), 2, 3);
  ExpectLines(Columns(Lines(GLine(3), GNamedSpan("foo", 1))), 3, 7);  // a line after the start
  // Too few foo lines after the start: implicit lines past the grid (9 is its last line).
  ExpectLines(Columns(Lines(GLine(2), GNamedSpan("foo", 3))), 2, 10);
  // Backwards from an end line.
  ExpectLines(Columns(Lines(GNamedSpan("foo", 1), GLine(8))), 7, 8);
  ExpectLines(Columns(Lines(GNamedSpan("foo", 2), GLine(8))), 3, 8);
  LinePlain before = Columns(Lines(GNamedSpan("foo", 3), GLine(8))).IntoOriginZero(8);
  EXPECT_EQ(before.start.line, -1);  // one implicit line before the grid
  EXPECT_EQ(before.end.line, 7);
  // Beside auto, or beside another span, a named span is span 1.
  LinePlain a = Columns(Lines(GNamedSpan("foo", 4), GAuto()));
  EXPECT_EQ(a.start.kind, 2);
  EXPECT_EQ(a.start.span, 1);
  EXPECT_EQ(a.end.kind, 0);
  LinePlain b = Columns(Lines(GSpan(3), GNamedSpan("foo", 2)));
  EXPECT_EQ(b.start.span, 3);
  EXPECT_EQ(b.end.kind, 2);
  EXPECT_EQ(b.end.span, 1);
}

TEST_F(Names, RepeatNamesAreUsedOnlyWithOneSetPerLine) {
  // 10px, then repeat(2, [in] 10px [mid] 10px [out]) : lines 1, 2, then 2..6.
  auto run = [&](bool usable) {
    r.Free();
    r = NamedLineResolver();
    Slice<LineNameSet> inner = usable ? g.NameSets({g.Names({"in"}), g.Names({"mid"}), g.Names({"out"})})
                                      : g.NameSets({g.Names({"in"}), g.Names({"mid"})});
    style.gridTemplateColumns =
        g.Template({g.Single(Track(GPx(10))), g.Repeat(2, 2, {Track(GPx(10)), Track(GPx(10))}, inner)});
    style.gridTemplateColumnNames = g.NameSets({g.Names({"s"}), g.Names({"m"}), g.Names({"e"})});
    Init(5);
  };
  run(true);
  EXPECT_EQ(Collect("s"), std::vector<uint32_t>({1}));
  EXPECT_EQ(Collect("m"), std::vector<uint32_t>({2}));
  EXPECT_EQ(Collect("in"), std::vector<uint32_t>({2, 4}));
  EXPECT_EQ(Collect("mid"), std::vector<uint32_t>({3, 5}));
  EXPECT_EQ(Collect("out"), std::vector<uint32_t>({4, 6}));
  EXPECT_EQ(Collect("e"), std::vector<uint32_t>({6}));
  run(false);
  EXPECT_TRUE(Collect("in").empty());
  EXPECT_TRUE(Collect("mid").empty());
  EXPECT_EQ(Collect("e"), std::vector<uint32_t>({6}));  // the repeat's lines still count
}

TEST_F(Names, AutoRepeatNamesFollowTheRepetitionCount) {
  Slice<LineNameSet> inner = g.NameSets({g.Names({"c"}), g.Names({"c"})});
  style.gridTemplateColumns = g.Template({g.Repeat(0, 0, {Track(GPx(10))}, inner)});
  style.gridTemplateColumnNames = g.NameSets({g.Names({}), g.Names({"last"})});
  Init(3, 3);
  EXPECT_EQ(Collect("c"), std::vector<uint32_t>({1, 2, 3, 4}));
  EXPECT_EQ(Collect("last"), std::vector<uint32_t>({4}));
}

TEST_F(Names, LineNamesStopAtTheLineLimit) {
  // A 0px auto-fill track repeated 60000 times: names stop once the counter passes 10000.
  Slice<LineNameSet> inner = g.NameSets({g.Names({"r"}), g.Names({})});
  style.gridTemplateColumns = g.Template({g.Repeat(0, 0, {Track(GPx(0))}, inner)});
  style.gridTemplateColumnNames = g.NameSets({g.Names({})});
  Init(10000, 60000);
  std::vector<uint32_t> lines = Collect("r");
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), 1u);
  EXPECT_LE(lines.back(), 10001u);
}

}  // namespace
