// The chart painter's entry and the steps every kind shares: the set-up of the plot rectangle
// (label axis, appear progress, gutters for value labels), the grid and baseline, the reveal
// clip of the appear animation, and the 10-point labels. The kinds themselves are drawn by
// chart_lines.cpp, chart_bars.cpp and chart_radar.cpp; the hover by chart_hover.cpp.

#include <algorithm>
#include <cmath>

#include "vorn/data_view/chart_axis.h"
#include "vorn/data_view/chart_internal.h"
#include "vorn/data_view/chart_tooltip.h"
#include "vorn/elements/element.h"
#include "vorn/elements/paint_ctx.h"
#include "vorn/headless_components/paint_services.h"
#include "vorn/paint/canvas.h"
#include "vorn/paint/text_draw.h"
#include "vorn/runtime/window.h"
#include "vorn/text/text_measure.h"

namespace vorn {

namespace {

constexpr f32 kChartMinSide = 8;  // smaller plots draw nothing
constexpr f32 kGridDash[2] = {4, 2};
constexpr f32 kRevealOverhang = 4;  // the reveal clip reaches past the element so strokes are not cut

}  // namespace

// --- Labels ---

f32 ChartLabelWidth(ChartFrame& f, base::Str text) {
  if (text.len <= 0) return 0;
  return MeasureText(f.pc, text, kChartLabelSize, 0, false, 0, 0).w;
}

void ChartLabel(ChartFrame& f, base::Str text, f32 x, f32 y, ChartAlign align, Rgba color) {
  if (text.len <= 0 || !ChartFinite(x) || !ChartFinite(y)) return;
  if (align != ChartAlignLeft) {
    f32 w = ChartLabelWidth(f, text);
    x -= align == ChartAlignCenter ? w / 2 : w;
  }
  DrawTextAt(f.pc, text, x, y, 0, kChartLabelSize, color, false, false, -1, 0, 0);
}

base::Str ChartTickText(ChartFrame& f, f64 v) { return component::ChartTickLabel(base::GetTempArena(), *f.s, v); }

void ChartGridLine(ChartFrame& f, f32 x0, f32 y0, f32 x1, f32 y1) {
  CanvasLine(f.pc, x0, y0, x1, y1, 1, f.rs->borderSoft, f.s->gridDashed ? kGridDash : nullptr);
}

bool ChartPushAppearClip(ChartFrame& f) {
  if (f.p >= 1) return false;
  const Bounds& e = f.el->bounds;
  f32 left = e.x - kRevealOverhang;
  f32 right = (f.X - kRevealOverhang) + f.p * ((e.x + e.w + kRevealOverhang) - (f.X - kRevealOverhang));
  CanvasPushClip(f.pc, left, e.y - kRevealOverhang, std::max(right - left, 0.0f), e.h + 2 * kRevealOverhang);
  return true;
}

namespace {

// --- Set-up ---

f32 AppearProgressOf(PaintCtx* pc, const ChartSeries& s) {
  if (!s.appear || !pc->window || !pc->app) return 1;
  Ctx ctx{pc->app, pc->window, pc->window->frameArena, kNoEntity, s.callerId};
  return plot::TrackAppear(&ctx, s.appearKey).Progress();
}

// Labels drawn beside a vertical value axis take a gutter of at least 32 points from the left.
bool TakeGutter(ChartFrame& f, const base::Str* labels, int n) {
  f32 widest = 0;
  for (int k = 0; k < n; k++) widest = std::max(widest, ChartLabelWidth(f, labels[k]));
  f32 g = std::max(32.0f, widest + 4);
  f.X += g, f.W -= g;
  return f.W >= kChartMinSide;
}

bool BarValueAxisSetup(ChartFrame& f) {
  const ChartSeries& s = *f.s;
  ChartValueDomain(s, &f.min, &f.max);
  f.valueTicks = component::ChartBarValueTickLabels(base::GetTempArena(), s, f.valueLabels, kChartGridMax);
  if (Horizontal(s) || s.labelPlacement != AxisLabelsOutside) return true;
  return TakeGutter(f, f.valueLabels, f.valueTicks);
}

// --- Grid ---

void DrawGrid(ChartFrame& f) {
  const ChartSeries& s = *f.s;
  if (s.kind == ChartArea || s.kind == ChartLine) {
    for (int k = 0; k < f.gridCount; k++) ChartGridLine(f, f.X, f.Y + f.gridY[k], f.X + f.W, f.Y + f.gridY[k]);
    for (int k = 0; k < s.vGridLines; k++) {
      f32 x = f.X + f.W * f32(k) / f32(s.vGridLines);
      ChartGridLine(f, x, f.Y, x, f.Y + f.h);
    }
    return;
  }
  int m = std::max(s.valueTickCount, 2) - 1;
  for (int k = 0; k < m && k < kChartGridMax; k++) {
    if (Horizontal(s)) {
      f32 x = f.X + f.W * f32(k + 1) / f32(m);
      ChartGridLine(f, x, f.Y, x, f.Y + f.h);
    } else {
      f32 y = f.Y + f.t + (f.h - f.t - f.b) * f32(k) / f32(m);
      ChartGridLine(f, f.X, y, f.X + f.W, y);
    }
  }
}

void DrawAxes(ChartFrame& f) {
  const ChartSeries& s = *f.s;
  if (s.overlay) return;
  if (s.grid) DrawGrid(f);
  if (s.labelAxis && !(s.kind == ChartBar && Horizontal(s))) {
    CanvasLine(f.pc, f.X, f.Y + f.h, f.X + f.W, f.Y + f.h, 1, f.rs->border, nullptr);
  }
  if (s.kind == ChartBar && s.valueAxis && s.labelPlacement == AxisLabelsOutside) ChartBarValueAxisLabels(f);
}

void DrawSeries(ChartFrame& f) {
  const ChartSeries& s = *f.s;
  if (s.kind == ChartArea || s.kind == ChartLine) {
    ChartDrawLines(f);
    if (!s.overlay && s.labelAxis) ChartLineCategoryLabels(f);
  } else if (s.kind == ChartBar) {
    ChartDrawBars(f);
    if (!s.overlay && s.valueAxis && s.labelPlacement != AxisLabelsOutside) ChartBarValueAxisLabels(f);
    if (!s.overlay && s.labelAxis) ChartBandCategoryLabels(f);
  } else if (s.kind == ChartCandle) {
    ChartDrawCandles(f);
    if (!s.overlay && s.labelAxis) ChartBandCategoryLabels(f);
  }
}

}  // namespace

void DrawChart(PaintCtx* pc, El* el) {
  const ChartSeries* s = el ? el->Chart() : nullptr;
  if (!pc || !s) return;
  ChartFrame f;
  f.pc = pc, f.el = el, f.s = s;
  f.rs = RuntimeStyleNow(pc->app);
  const Bounds& b = el->bounds;
  if (!ChartFinite(b.x) || !ChartFinite(b.y) || !ChartFinite(b.w) || !ChartFinite(b.h)) return;
  f.X = b.x, f.Y = b.y, f.W = b.w, f.H = b.h;
  f.h = s->labelAxis ? f.H - kChartLabelAxis : f.H;
  if (f.h < kChartMinSide || f.W < kChartMinSide) return;
  f.p = AppearProgressOf(pc, *s);
  f.hasValues = s->values && s->count >= 1;
  if (s->kind == ChartRadar) {
    ChartDrawRadar(f);
    return;
  }
  if (s->kind == ChartArea || s->kind == ChartLine) {
    ChartLineSetup(f);
    bool gutter = s->pointValueAxis && s->labelPlacement == AxisLabelsOutside;
    if (gutter && !TakeGutter(f, f.valueLabels, f.gridCount)) return;
  } else if (Banded(*s)) {
    if (s->kind == ChartBar && s->valueAxis && !BarValueAxisSetup(f)) return;
    ChartBandSetup(f);
  }
  DrawAxes(f);
  if (!f.hasValues) return;
  DrawSeries(f);
  if (s->hover) ChartHover(f);
}

}  // namespace vorn
