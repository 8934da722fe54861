// The axis helpers of the series charts: x positions of points, value scales both ways, tick
// positions and texts, category label choice and alignment, the bar value axis gap and the
// minimum bar length.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "chart_test_util.h"
#include "vorn/base/arena.h"
#include "vorn/data_view/chart_axis.h"
#include "vorn/data_view/chart_paint.h"

namespace vorn {
namespace {

// Small tables feed the axis helpers directly, with no chart element built and nothing painted. Y
// positions grow downwards, so a value scale runs from a larger y at its low end to a smaller y at
// its high end. The tick helpers fill an array of the caller's, take its capacity and return how
// many entries they wrote, and the checks read only that many. ChartAxisPointCount comes before
// ChartPointRange, which needs the position count it returns.
TEST(ChartPointRange, PointsSpreadOverTheAxisPositions) {
  struct Case {
    int axis_points, count, positions;
    f32 last;
  } cases[] = {
      {5, 3, 5, 50},   // 3 points over 5 positions end half way
      {0, 3, 3, 100},  // the count when no axis points are given
      {2, 3, 3, 100},  // fewer axis points than points: the count
      {0, 1, 1, 100},  // one position: the right edge
      {0, 0, 0, 100},
  };
  for (const Case& c : cases) {
    int positions = component::ChartAxisPointCount(c.axis_points, c.count);
    EXPECT_EQ(positions, c.positions) << c.axis_points << "/" << c.count;
    f32 out[2];
    // The last point sits at (count - 1) / (positions - 1) of the width: 3 points over 5 positions
    // give 2 / 4 of 100, so 50. With one position or none there is no gap to divide by, and the
    // range keeps the full width.
    component::ChartPointRange(0, 100, c.count, positions, out);
    EXPECT_FLOAT_EQ(out[0], 0);
    EXPECT_FLOAT_EQ(out[1], c.last) << c.axis_points << "/" << c.count;
  }
}

TEST(ChartValueExtent, ValuesAndPositionsMapBothWaysAndAFlatScaleRefuses) {
  // Value -10 lies at y 100 and value 30 at y 20. Value 10 is half way, (10 + 10) / 40, so it
  // lands at 100 - 0.5 * 80 = 60.
  component::ChartValueExtent e{-10, 30, 100, 20};
  f32 y = -1;
  ASSERT_TRUE(e.PositionOf(10, &y));
  EXPECT_FLOAT_EQ(y, 60);
  EXPECT_DOUBLE_EQ(e.ValueAt(60), 10);
  EXPECT_DOUBLE_EQ(e.ValueAt(20), 30);
  EXPECT_DOUBLE_EQ(e.ValueAt(100), -10);
  component::ChartValueExtent flat{5, 5, 100, 100};
  // The -1 shows that a refused call leaves the output untouched. ValueAt has no way to refuse and
  // answers with the scale's single value.
  y = -1;
  EXPECT_FALSE(flat.PositionOf(5, &y));
  EXPECT_FLOAT_EQ(y, -1);
  EXPECT_DOUBLE_EQ(flat.ValueAt(40), 5);
}

TEST(ChartPointValueScale, TheRangeTakesInZeroAndEveryFiniteValueUnlessExplicit) {
  const f32 values[] = {3, NAN, 8}, extra[] = {-2, 1, 4};
  ChartSeriesExtra e;
  e.values = extra;
  ChartSeriesExtra empty;
  // The extra without values comes first, so the -2 of the second one is found only if the empty
  // entry is skipped and does not end the search.
  ChartSeriesExtra both[2] = {empty, e};
  struct Case {
    const char* what;
    bool fixed, extras;
    f32 lo, span;
  } cases[] = {{"data", false, false, 0, 8}, {"extras", false, true, -2, 10}, {"explicit", true, false, -5, 25}};
  for (const Case& c : cases) {
    ChartSeries s;
    s.values = values, s.count = 3;
    s.insetTop = 10, s.insetBottom = 4;
    if (c.extras) s.extras = both, s.extraCount = 2;
    // The limits are given in reverse: lo must be the smaller one, -5, and the span 20 - (-5) =
    // 25.
    if (c.fixed) s.domainFixed = 1, s.domainMin = 20, s.domainMax = -5;
    component::ChartValueExtent extent;
    component::ChartPointScale scale = component::ChartPointValueScale(s, 100, &extent);
    EXPECT_FLOAT_EQ(scale.lo, c.lo) << c.what;
    EXPECT_FLOAT_EQ(scale.span, c.span) << c.what;
    // The insets leave y 100 - 4 = 96 at the bottom and 10 at the top. The span is 10 - 96 = -86,
    // negative because larger values sit higher.
    EXPECT_FLOAT_EQ(scale.y_lo, 96) << c.what;
    EXPECT_FLOAT_EQ(scale.y_span, -86) << c.what;
    EXPECT_DOUBLE_EQ(extent.min, c.lo) << c.what;
    EXPECT_DOUBLE_EQ(extent.max, c.lo + c.span) << c.what;
    EXPECT_FLOAT_EQ(extent.y_min, 96);
    EXPECT_FLOAT_EQ(extent.y_max, 10);
  }
}

TEST(ChartTickPositions, TicksDivideTheLengthAndRespectTheCapacity) {
  struct Case {
    int ticks, capacity;
    std::vector<f32> want;
  } cases[] = {
      {5, 8, {0, 25, 50, 75, 100}}, {1, 8, {0, 100}}, {2, 8, {0, 100}}, {5, 3, {0, 25, 50}}, {5, 0, {}},
  };
  for (const Case& c : cases) {
    f32 out[8] = {};
    // Five ticks leave four gaps, so they step by 25. A capacity of 3 cuts the list to 0, 25, 50
    // without widening the step, and a single tick is raised to two so that both ends are marked.
    int n = component::ChartTickPositions(c.ticks, 100, out, c.capacity);
    EXPECT_EQ(std::vector<f32>(out, out + n), c.want) << c.ticks << "/" << c.capacity;
    n = component::ChartValueTickPositions(200, 100, c.ticks, out, c.capacity);
    // The loop below indexes want up to n, so a wrong count has to end the test here.
    ASSERT_EQ(n, int(c.want.size()));
    for (int i = 0; i < n; i++) EXPECT_FLOAT_EQ(out[i], 200 - c.want[i]) << i;
  }
}

base::Str Percent(base::Arena* arena, double v, void*) {
  char text[32];
  // The text is built on the stack and must be copied into the arena, because the returned Str
  // outlives this call.
  int n = std::snprintf(text, sizeof text, "%g%%", v);
  return base::StrDup(arena, base::Str(text, n));
}

TEST(ChartBarValueTickLabels, LabelsRunFromTheHighestValueDownThroughTheFormatter) {
  const f32 values[] = {10, 40};
  ChartSeries s;
  s.values = values, s.count = 2, s.kind = 2;
  // Zero joins the scale although the smallest value is 10, so five ticks step by 40 / 4 = 10.
  s.valueTickCount = 5;
  base::Str out[8];
  int n = component::ChartBarValueTickLabels(base::GetTempArena(), s, out, 8);
  std::vector<std::string> got;
  for (int i = 0; i < n; i++) got.push_back(ChartText(out[i]));
  EXPECT_EQ(got, (std::vector<std::string>{"40", "30", "20", "10", "0"}));
  s.tickFormat = Percent;
  s.valueTickCount = 1;
  n = component::ChartBarValueTickLabels(base::GetTempArena(), s, out, 8);
  ASSERT_EQ(n, 2);
  EXPECT_EQ(ChartText(out[0]), "40%");
  EXPECT_EQ(ChartText(out[1]), "0%");
  EXPECT_EQ(component::ChartBarValueTickLabels(base::GetTempArena(), s, out, 0), 0);
}

TEST(ChartBarValueAxisGap, OnlyAnOutsideAxisTakesRoomAndHorizontalBarsAFixedOne) {
  struct Case {
    bool axis;
    u8 placement, align;
    f32 gap;
  } cases[] = {
      {false, AxisLabelsOutside, BarRise, 0}, {true, AxisLabelsInside, BarRise, 0},
      {true, AxisLabelsOutside, BarRise, 57}, {true, AxisLabelsOutside, BarRight, 32},
      {true, AxisLabelsOutside, BarLeft, 32},
  };
  for (const Case& c : cases) {
    ChartSeries s;
    s.valueAxis = c.axis, s.labelPlacement = c.placement, s.barAlign = c.align;
    // The placement and alignment are u8, which a stream would print as characters without the
    // casts.
    EXPECT_FLOAT_EQ(component::ChartBarValueAxisGap(s, 57), c.gap) << c.axis << int(c.placement) << int(c.align);
  }
}

// Index 0 of 1 is both the first and the last label, so the lone label has to be told apart before
// either end rule applies.
TEST(ChartPointLabelAlign, TheEndsAlignInwardAndALoneLabelIsCentred) {
  EXPECT_EQ(component::ChartPointLabelAlign(0, 1), component::ChartLabelCentred);
  EXPECT_EQ(component::ChartPointLabelAlign(0, 4), component::ChartLabelStart);
  EXPECT_EQ(component::ChartPointLabelAlign(2, 4), component::ChartLabelCentred);
  EXPECT_EQ(component::ChartPointLabelAlign(3, 4), component::ChartLabelEnd);
}

TEST(BarExtendToMinLength, ShortBarsGrowAwayFromTheirBase) {
  struct Case {
    f32 end;
    bool negative;
    u8 align;
    f32 want;
  } cases[] = {
      {48, false, BarRise, 45},  // positions grow downwards: a rising bar extends up
      {52, true, BarRise, 55},  {52, false, BarHang, 55}, {52, false, BarRight, 55},
      {48, true, BarRight, 45}, {48, false, BarLeft, 45}, {30, false, BarRise, 30},  // long enough already
  };
  for (const Case& c : cases) {
    // The base is at 50 and the minimum is 5, so a short bar must end at 45 or 55. The sign and
    // the alignment together choose the side: a negative value turns the direction round.
    EXPECT_FLOAT_EQ(component::BarExtendToMinLength(c.end, 50, c.negative, c.align, 5), c.want)
        << c.end << " " << c.negative << " " << int(c.align);
  }
}

TEST(ChartLabeledItems, TargetsChooseEveryNthNoneFirstSpreadOrAll) {
  struct Case {
    int n, target, every;
    std::vector<int> marked;
  } cases[] = {
      {10, -1, 3, {2, 5, 8}},
      {10, -1, 0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {5, 0, 3, {}},
      {5, 1, 3, {0}},
      {10, 4, 1, {0, 3, 6, 9}},
      {4, 9, 1, {0, 1, 2, 3}},
      {10, 3, 1, {0, 5, 9}},  // 4.5 rounds away from zero
      {30, -1, 15, {14, 29}},
  };
  for (const Case& c : cases) {
    // The array starts uninitialised, so the helper must write false as well as true for the first
    // n entries. A target of 0 or more overrides every; only -1 lets every count, marking the last
    // item of each group.
    bool out[64];
    component::ChartLabeledItems(c.n, c.target, c.every, out);
    std::vector<int> marked;
    for (int i = 0; i < c.n; i++) {
      if (out[i]) marked.push_back(i);
    }
    EXPECT_EQ(marked, c.marked) << c.n << "/" << c.target << "/" << c.every;
  }
}

}  // namespace
}  // namespace vorn
