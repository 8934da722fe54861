// The axis helpers of the series charts: x positions of points, the value scale of point charts,
// tick positions and texts, the choice and alignment of category labels, the room of a bar
// chart's value axis and the minimum bar length. Values that are not finite never enter a range.

#include <algorithm>
#include <cmath>

#include "vorn/data_view/chart_axis.h"
#include "vorn/data_view/chart_paint.h"

namespace vorn::component {

namespace {

constexpr f32 kHorizontalBarAxisGap = 32;  // horizontal bars put their value labels under the plot

void TakeIn(const f32* values, int n, f32* lo, f32* hi) {
  for (int i = 0; values && i < n; i++) {
    if (!std::isfinite(values[i])) continue;
    *lo = std::min(*lo, values[i]), *hi = std::max(*hi, values[i]);
  }
}

// Divisions between ticks: two ends for fewer than 3 ticks.
int TickDivisions(int tick_count) { return tick_count < 3 ? 1 : tick_count - 1; }

}  // namespace

int ChartAxisPointCount(int axis_points, int count) {
  return axis_points > 0 && axis_points > count ? axis_points : count;
}

void ChartPointRange(f32 left, f32 width, int count, int positions, f32 out[2]) {
  out[0] = left;
  out[1] = positions >= 2 ? left + width * f32(std::max(count, 1) - 1) / f32(positions - 1) : left + width;
}

f64 ChartValueExtent::ValueAt(f32 y) const {
  if (y_min == y_max) return min;
  return min + (max - min) * f64(y_min - y) / f64(y_min - y_max);
}

bool ChartValueExtent::PositionOf(f64 value, f32* y) const {
  if (max == min) return false;
  *y = f32(f64(y_min) - ((value - min) / (max - min)) * f64(y_min - y_max));
  return true;
}

ChartPointScale ChartPointValueScale(const ChartSeries& s, f32 height, ChartValueExtent* extent) {
  f32 lo = 0, hi = 0;
  if (s.domainFixed) {
    lo = std::min(s.domainMin, s.domainMax), hi = std::max(s.domainMin, s.domainMax);
  } else {
    TakeIn(s.values, s.count, &lo, &hi);
    for (int k = 0; s.extras && k < s.extraCount; k++) TakeIn(s.extras[k].values, s.count, &lo, &hi);
  }
  ChartPointScale scale;
  scale.lo = lo, scale.span = hi - lo;
  scale.y_lo = height - s.insetBottom;
  scale.y_span = s.insetTop - scale.y_lo;
  if (extent) *extent = ChartValueExtent{lo, hi, scale.y_lo, s.insetTop};
  return scale;
}

int ChartTickPositions(int tick_count, f32 length, f32* out, int capacity) {
  return ChartValueTickPositions(0, length, tick_count, out, capacity);
}

int ChartValueTickPositions(f32 from, f32 to, int tick_count, f32* out, int capacity) {
  if (!out || capacity < 1) return 0;
  int d = TickDivisions(tick_count);
  int n = std::min(capacity - 1, d) + 1;
  for (int i = 0; i < n; i++) out[i] = from + (to - from) * f32(i) / f32(d);
  return n;
}

int ChartBarValueTickLabels(base::Arena* arena, const ChartSeries& s, base::Str* out, int capacity) {
  if (!out || capacity < 1) return 0;
  f32 min = 0, max = 0;
  ChartValueDomain(s, &min, &max);
  int d = TickDivisions(s.valueTickCount);
  int n = std::min(capacity - 1, d) + 1;
  for (int i = 0; i < n; i++) out[i] = ChartTickLabel(arena, s, f64(max) - f64(max - min) * i / d);
  return n;
}

f32 ChartBarValueAxisGap(const ChartSeries& s, f32 label_width) {
  if (!s.valueAxis || s.labelPlacement != AxisLabelsOutside) return 0;
  return s.barAlign == BarRight || s.barAlign == BarLeft ? kHorizontalBarAxisGap : label_width;
}

void ChartLabeledItems(int n, int target, int step, bool* out) {
  if (!out || n <= 0) return;
  for (int i = 0; i < n; i++) out[i] = false;
  if (target < 0) {
    int every = step > 1 ? step : 1;
    for (int i = 0; i < n; i++) out[i] = (i + 1) % every == 0;
  } else if (target == 1) {
    out[0] = true;
  } else if (target > 1 && target < n) {
    // Rounded in float, halves away from zero, so the first and last items are always chosen.
    for (int k = 0; k < target; k++) out[int(std::round(f32(n - 1) * f32(k) / f32(target - 1)))] = true;
  } else if (target >= n) {
    for (int i = 0; i < n; i++) out[i] = true;
  }
}

u8 ChartPointLabelAlign(int index, int count) {
  if (index == 0) return count == 1 ? ChartLabelCentred : ChartLabelStart;
  return index == count - 1 ? ChartLabelEnd : ChartLabelCentred;
}

f32 BarExtendToMinLength(f32 end, f32 base, bool negative, u8 align, f32 min_length) {
  if (std::fabs(end - base) >= min_length) return end;
  bool forward = negative != (align == BarHang || align == BarRight);
  return forward ? base + min_length : base - min_length;
}

}  // namespace vorn::component
