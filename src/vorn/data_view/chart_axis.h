#pragma once
// The axis helpers of the series charts: how many x positions an axis spans and where its points
// fall, the vertical value scale of point charts, value tick positions and texts, which category
// labels are drawn and how they align, the room a bar chart's value axis takes, and the bar
// length rule. Pure functions; they allocate only the texts they return.

#include "vorn/base/arena.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/elements/chart_series.h"

namespace vorn {

// The shortest "%.*f" text that reads back as the same float (as the same double when exact), in
// the arena (the heap without one); a null string when it cannot be stored.
base::Str ChartFormatValue(base::Arena* arena, f64 value, bool exact);

namespace component {

// The vertical scale of a point chart; positions grow downwards, so y_min is normally below
// (greater than) y_max.
struct ChartValueExtent {
  f64 min = 0;
  f64 max = 0;
  f32 y_min = 0;
  f32 y_max = 0;

  // The value at a vertical position; min for a flat scale.
  f64 ValueAt(f32 y) const;
  // The position of a value; false (y untouched) for a flat scale.
  bool PositionOf(f64 value, f32* y) const;
};

// Lowest value, value span, position of the lowest value and signed span of positions.
struct ChartPointScale {
  f32 lo = 0;
  f32 span = 0;
  f32 y_lo = 0;
  f32 y_span = 0;
};

enum ChartLabelAlign : u8 { ChartLabelStart = 0, ChartLabelCentred = 1, ChartLabelEnd = 2 };

// The axis points when above 0 and above the count, else the count.
int ChartAxisPointCount(int axis_points, int count);
// out[0] the left x, out[1] the x of the last point of `count` spread over `positions`.
void ChartPointRange(f32 left, f32 width, int count, int positions, f32 out[2]);
// The value range of a point chart (explicit, else the values with 0) mapped from
// height - bottom_inset up to top_inset; fills the extent when given.
ChartPointScale ChartPointValueScale(const ChartSeries& series, f32 height, ChartValueExtent* extent);
// "%.0f" within 0.001 of an integer, else "%.1f", in the arena (the heap without one).
base::Str ChartFormatTick(base::Arena* arena, f64 value);
// The series' tick formatter's text, else ChartFormatTick.
base::Str ChartTickLabel(base::Arena* arena, const ChartSeries& series, f64 value);
// Tick offsets along a length, or between two positions; the number written (none below capacity 1).
int ChartTickPositions(int tick_count, f32 length, f32* out, int capacity);
int ChartValueTickPositions(f32 from, f32 to, int tick_count, f32* out, int capacity);
// A bar chart's value tick texts from the highest value down; the number written.
int ChartBarValueTickLabels(base::Arena* arena, const ChartSeries& series, base::Str* out, int capacity);
// The room a bar chart's value axis takes beside the plot.
f32 ChartBarValueAxisGap(const ChartSeries& series, f32 label_width);
// Which of n items get a category label: every step-th for a negative target, none for 0, the
// first for 1, target evenly spread items (first and last among them), or all.
void ChartLabeledItems(int n, int target, int step, bool* out);
u8 ChartPointLabelAlign(int index, int count);
// The end of a bar after extending it to its minimum length away from its base.
f32 BarExtendToMinLength(f32 end, f32 base, bool negative, u8 align, f32 min_length);

}  // namespace component
}  // namespace vorn
