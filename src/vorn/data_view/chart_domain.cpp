// The numbers charts are drawn from: the value domain (explicit, or the data's with candles
// widened and other kinds reaching 0), the radar's domain and fractions, the tooltip rows of one
// index, and the curve through a run of points. Values that are not finite never enter a domain.

#include <algorithm>
#include <cmath>

#include "vorn/component/paint_services.h"
#include "vorn/data_view/chart_axis.h"
#include "vorn/data_view/chart_internal.h"
#include "vorn/data_view/chart_tooltip.h"
#include "vorn/headless_components/paint_services.h"
#include "vorn/paint/canvas.h"

namespace vorn {

bool ChartFinite(f32 v) { return std::isfinite(v); }
bool Horizontal(const ChartSeries& s) { return s.barAlign == BarRight || s.barAlign == BarLeft; }
bool Banded(const ChartSeries& s) { return s.kind == ChartBar || s.kind == ChartCandle; }

namespace {

// Collects the smallest and largest finite value over several arrays; min and max mean something
// only once any is true. A null array adds nothing.
struct Range {
  f32 min = 0, max = 0;
  bool any = false;
  void Add(const f32* v, int n) {
    for (int i = 0; v && i < n; i++) {
      if (!ChartFinite(v[i])) continue;
      // The first finite value replaces the initial 0 instead of being compared with it: 5 and 7
      // give 5 to 7, not 0 to 7. Candles rely on this, as their domain need not reach 0.
      min = any ? std::min(min, v[i]) : v[i];
      max = any ? std::max(max, v[i]) : v[i];
      any = true;
    }
  }
};

}  // namespace

void ChartValueDomain(const ChartSeries& s, float* min, float* max) {
  // Two zeros stand for "no explicit domain"; if either bound is set, both are passed on as they
  // are.
  if (s.domainMin != 0 || s.domainMax != 0) {
    *min = s.domainMin, *max = s.domainMax;
    return;
  }
  Range r;
  r.Add(s.values, s.count);
  r.Add(s.open, s.count);
  r.Add(s.high, s.count);
  r.Add(s.low, s.count);
  for (int k = 0; s.extras && k < s.extraCount; k++) r.Add(s.extras[k].values, s.count);
  // Equal values take the last branch, for candles too: all 5 gives 0 to 5, and no finite value at
  // all gives 0 to 1. Here only the minimum is pulled to 0, so -5 and -2 keep -2 as their maximum.
  if (r.any && r.max > r.min) {
    if (s.kind == ChartCandle) {
      // Lows and highs from 100 to 120 get a pad of 2 on both sides, 98 to 122.
      f32 pad = (r.max - r.min) * 0.1f;
      *min = r.min - pad, *max = r.max + pad;
    } else {
      *min = std::min(r.min, 0.0f), *max = r.max;
    }
    return;
  }
  *min = 0;
  *max = r.any && r.max > 0 ? r.max : 1;
}

// Unlike the plain value domain this also raises the maximum to 0, so data from -5 to -2 gives -5
// to 0.
void ChartRadarDomain(const ChartSeries& s, float* min, float* max) {
  ChartValueDomain(s, min, max);
  *min = std::min(*min, 0.0f), *max = std::max(*max, 0.0f);
}

float ChartRadarFraction(float min, float max, float v) {
  // The negated comparison also catches a bound that is not a number, and an empty domain never
  // reaches the division.
  if (!(max > min) || !ChartFinite(v)) return 0;
  return std::clamp((v - min) / (max - min), 0.0f, 1.0f);
}

Rgba ChartBarTooltipColor(const ChartSeries& s, int i) {
  // A gradient takes precedence over per-bar fills. The index is not checked here, so it must lie
  // within the series.
  if (s.fillGradient) return s.gradientDiagonal ? s.color : s.gradientFrom;
  return s.fills ? s.fills[i] : s.color;
}

namespace {

component::ChartTooltipSeriesRow MainRow(const ChartSeries& s, int i, Rgba color) {
  component::ChartTooltipSeriesRow r;
  r.color = color;
  r.name = s.name;
  // Tells a value that was a double from the start from a widened float, whose extra digits are
  // only rounding noise.
  r.exact = s.preciseValues != nullptr;
  r.value = s.preciseValues ? s.preciseValues[i] : f64(s.values[i]);
  return r;
}

}  // namespace

// The caller provides room for kChartTooltipRows rows: a bar fills one, a candle four, and other
// kinds the main series plus at most four extras.
int ChartSeriesTooltipRows(const ChartSeries& s, int i, component::ChartTooltipSeriesRow* rows) {
  if (!rows || !s.values || i < 0 || i >= s.count) return 0;
  if (s.kind == ChartBar) {
    rows[0] = MainRow(s, i, ChartBarTooltipColor(s, i));
    return 1;
  }
  if (s.kind == ChartCandle) {
    f32 close = s.values[i];
    // The null entry stands for the close, which lives in values; a missing open, high or low
    // array shows the close as well.
    const f32* prices[4] = {s.open, s.high, s.low, nullptr};
    const char* keys[4] = {"Chart.open", "Chart.high", "Chart.low", "Chart.close"};
    f32 open = s.open ? s.open[i] : close;
    // A close equal to the open counts as down, and so does a candle without an open array.
    Rgba color = close > open ? s.upColor : s.downColor;
    for (int k = 0; k < 4; k++) {
      rows[k] = component::ChartTooltipSeriesRow{color, component::Tr(keys[k]), prices[k] ? prices[k][i] : close};
    }
    return 4;
  }
  int n = 0;
  rows[n++] = MainRow(s, i, s.color);
  for (int k = 0; s.extras && k < s.extraCount && n < kChartTooltipRows; k++) {
    const ChartSeriesExtra& e = s.extras[k];
    // A skipped extra leaves no gap, so a row's position does not tell which extra it came from.
    if (!e.values || i >= s.count) continue;
    rows[n++] = component::ChartTooltipSeriesRow{e.stroke, e.label, e.values[i]};
  }
  return n;
}

// Appends the curve to a path that the caller has already moved to the first point, as DrawRun
// does. With fewer than two points nothing is added.
void ChartRun(PaintCtx* pc, Path* path, const float* xs, const float* ys, int n, u8 curve) {
  if (!path || n < 2) return;
  base::Vec<base::PointF> points;
  if (!points.Resize(n)) return;
  for (int i = 0; i < n; i++) points[i] = base::PointF{xs[i], ys[i]};
  static_assert(ChartSmooth == u8(ChartStroke::Natural) && ChartStraight == u8(ChartStroke::Linear) &&
                ChartSteps == u8(ChartStroke::StepAfter));  // the chart's curve numbers are the plot's
  plot::PlotRunSegments(pc, path, points.els, n, ChartStroke(curve));
}

}  // namespace vorn
