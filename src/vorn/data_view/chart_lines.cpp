// Area and line charts: the value range (fixed, or the data's reaching 0), the grid positions,
// point x positions over the used slots, the series as filled areas and stroked curves with
// dots, reference lines, value labels beside the grid lines and category labels under the
// points. A value that is not finite breaks the line: each run of finite values is drawn alone.

#include <algorithm>
#include <cstdio>

#include "vorn/data_view/chart_axis.h"
#include "vorn/data_view/chart_internal.h"
#include "vorn/data_view/chart_tooltip.h"
#include "vorn/elements/paint_ctx.h"
#include "vorn/paint/canvas.h"

namespace vorn {

namespace {

constexpr f32 kLineWidth = 2;
constexpr f32 kDotSize = 6;
constexpr f32 kFixedClipPad = 4;  // strokes at the domain's edges stay whole
constexpr f32 kRefDash[2] = {4, 2};

}  // namespace

// Has to run before anything that calls LineY, which reads the lo, hi, top and bottom set here.
// Grid positions are kept relative to the plot's top.
void ChartLineSetup(ChartFrame& f) {
  const ChartSeries& s = *f.s;
  component::ChartValueExtent extent;
  component::ChartPointValueScale(s, f.h, &extent);
  f.lo = f32(extent.min), f.hi = f32(extent.max);
  f.top = extent.y_max, f.bottom = extent.y_min;
  // At least two grid lines are asked for even when the series sets fewer, and kChartGridMax is
  // the size of both gridY and valueLabels.
  f.gridCount = component::ChartTickPositions(std::max(s.gridLines, 2), f.h, f.gridY, kChartGridMax);
  if (!s.pointValueAxis) return;
  // Each text is derived from its line's position, so label and line agree wherever the tick
  // lands.
  for (int k = 0; k < f.gridCount; k++) f.valueLabels[k] = ChartTickText(f, extent.ValueAt(f.gridY[k]));
}

f32 LineXSpan(const ChartFrame& f) {
  const ChartSeries& s = *f.s;
  f32 range[2];
  component::ChartPointRange(0, f.W, s.count, component::ChartAxisPointCount(s.capacity, s.count), range);
  return range[1] - range[0];
}

// Points are spread evenly with the last at the end of the span: from X = 10 with a span of 300
// and 4 items, item 2 is at 10 + 300 * 2 / 3 = 210. A single item sits in the middle, which avoids
// dividing by 0.
f32 LineX(const ChartFrame& f, int i) {
  if (f.s->count <= 1) return f.X + LineXSpan(f) / 2;
  return f.X + LineXSpan(f) * f32(i) / f32(f.s->count - 1);
}

// The y axis points down, so bottom is the larger number. For a domain of 0 to 100 with top 10 and
// bottom 210, the value 25 lands at 210 - 0.25 * 200 = 160 below Y. Values outside the domain are
// not clamped.
f32 LineY(const ChartFrame& f, f32 v) {
  if (f.hi == f.lo) return f.Y;
  return f.Y + f.bottom + ((v - f.lo) / (f.hi - f.lo)) * (f.top - f.bottom);
}

namespace {

struct LineSeries {
  const f32* values;
  int count;
  Rgba color, fillTop, fillBottom;
};

// Draws one unbroken run, given in paint coordinates. A run of a single point draws nothing here
// and shows only as a dot, if dots are on.
void DrawRun(ChartFrame& f, const LineSeries& ls, const f32* xs, const f32* ys, int n) {
  PaintCtx* pc = f.pc;
  if (f.s->kind == ChartArea && n >= 2) {
    Path* area = PathNew(pc, true);
    // The outline starts at the plot's foot, rises to the first point, follows the curve and drops
    // back to the foot, whatever value the foot stands for.
    PathMoveTo(pc, area, xs[0], f.Y + f.h);
    PathLineTo(pc, area, xs[0], ys[0]);
    ChartRun(pc, area, xs, ys, n, f.s->curve);
    PathLineTo(pc, area, xs[n - 1], f.Y + f.h);
    PathClose(pc, area);
    // The gradient spans the plot's height and not the run's, so separate runs of a series shade
    // alike at the same y.
    PathFillGradient(pc, area, 0, f.Y, 0, f.Y + f.h, ls.fillTop, ls.fillBottom, 0, 0);
    PathFree(pc, area);
  }
  if (n >= 2) {
    // The stroke needs a path of its own; stroking the area would also outline its sides and foot.
    Path* line = PathNew(pc, true);
    PathMoveTo(pc, line, xs[0], ys[0]);
    ChartRun(pc, line, xs, ys, n, f.s->curve);
    PathStroke(pc, line, kLineWidth, ls.color, false, 0, 0);
    PathFree(pc, line);
  }
}

void DrawLineSeries(ChartFrame& f, const LineSeries& ls) {
  int count = std::min(ls.count, f.s->count);
  if (!ls.values || count < 1) return;
  // One item gives no curve, so its value is drawn as a level line across the plot.
  if (f.s->count == 1) {
    if (ChartFinite(ls.values[0])) {
      f32 y = LineY(f, ls.values[0]);
      CanvasLine(f.pc, f.X, y, f.X + f.W, y, kLineWidth, ls.color, nullptr);
    }
  } else {
    // Room for the longest possible run, reused by every run because DrawRun is done with the
    // points before the next one starts.
    auto* xs = static_cast<f32*>(base::Alloc(base::GetTempArena(), count * int(sizeof(f32))));
    auto* ys = static_cast<f32*>(base::Alloc(base::GetTempArena(), count * int(sizeof(f32))));
    if (!xs || !ys) return;
    for (int a = 0; a < count;) {
      int n = 0;
      for (; a + n < count && ChartFinite(ls.values[a + n]); n++) {
        xs[n] = LineX(f, a + n), ys[n] = LineY(f, ls.values[a + n]);
      }
      DrawRun(f, ls, xs, ys, n);
      // Steps over the run and the value that ended it, so the loop advances even when n is 0. For
      // 1, 2, NaN, 4 the runs start at 0 and 3, and the loop ends at 5.
      a += n + 1;
    }
  }
  if (!f.s->dots) return;
  for (int i = 0; i < count; i++) {
    if (!ChartFinite(ls.values[i])) continue;
    f32 x = LineX(f, i), y = LineY(f, ls.values[i]);
    CanvasFillRound(f.pc, x - kDotSize / 2, y - kDotSize / 2, kDotSize, kDotSize, kDotSize / 2, ls.color);
  }
}

void DrawRefLines(ChartFrame& f) {
  const ChartSeries& s = *f.s;
  if (s.overlay || f.hi == f.lo) return;
  for (int k = 0; s.refLines && k < s.refLineCount; k++) {
    f32 y = f.bottom - (f.bottom - f.top) * f32((s.refLines[k] - f.lo) / (f.hi - f.lo));
    // Written as a negation so that a y that is not a number is skipped along with lines outside
    // the plot.
    if (!(y >= 0 && y <= f.h)) continue;
    CanvasLine(f.pc, f.X, f.Y + y, f.X + f.W, f.Y + y, 1, f.rs->mutedForeground, kRefDash);
  }
}

void DrawValueLabels(ChartFrame& f) {
  if (!f.s->pointValueAxis) return;
  for (int k = 0; k < f.gridCount; k++) {
    f32 g = f.gridY[k];
    if (f.s->labelPlacement == AxisLabelsInside) {
      // The label sits above its line, except near the plot's top, where it would stick out: a
      // line at 100 has its label at 88, a line at 5 at 7.
      ChartLabel(f, f.valueLabels[k], f.X + 2, f.Y + (g < 12 ? g + 2 : g - 12), ChartAlignLeft, f.rs->mutedForeground);
    } else {
      // Half the 10-point label size centres the text on its line, and the clamp keeps it within
      // the plot: at a height of 200 the line at 200 gets 190. The inner max keeps the clamp's
      // bounds in order for plots lower than 10.
      f32 y = std::clamp(g - 5, 0.0f, std::max(f.h - 10, 0.0f));
      ChartLabel(f, f.valueLabels[k], f.X - 4, f.Y + y, ChartAlignRight, f.rs->mutedForeground);
    }
  }
}

}  // namespace

void ChartDrawLines(ChartFrame& f) {
  const ChartSeries& s = *f.s;
  bool fixedClip = s.domainFixed;
  // A fixed domain may leave values outside it, and LineY would place those beyond the plot.
  if (fixedClip) {
    CanvasPushClip(f.pc, f.X - kFixedClipPad, f.Y - kFixedClipPad, f.W + 2 * kFixedClipPad, f.h + 2 * kFixedClipPad);
  }
  bool reveal = ChartPushAppearClip(f);
  DrawLineSeries(f, LineSeries{s.values, s.count, s.color, s.fillTop, s.fillBottom});
  for (int k = 0; s.extras && k < s.extraCount; k++) {
    const ChartSeriesExtra& e = s.extras[k];
    DrawLineSeries(f, LineSeries{e.values, s.count, e.stroke, e.fill_top, e.fill_bottom});
  }
  // The clips come off in reverse order, before the reference lines and labels: outside labels lie
  // left of the plot, where a clip could cut them.
  if (reveal) CanvasPopClip(f.pc);
  if (fixedClip) CanvasPopClip(f.pc);
  DrawRefLines(f);
  DrawValueLabels(f);
}

base::Str ChartIndexLabel(const ChartSeries& s, int i) {
  if (s.categoryLabels && s.categoryLabels[i]) return base::Str(s.categoryLabels[i]);
  char text[16];
  int n = std::snprintf(text, sizeof text, "%ds", i);
  return n > 0 ? base::StrDupTemp(text, n) : base::Str{};
}

// The flags live in the temp arena, and callers must expect null, both for no items and for no
// memory. A labelEvery of 0 or less counts as 15.
bool* ChartChosenItems(const ChartSeries& s, int n, int target) {
  if (n <= 0) return nullptr;
  auto* chosen = static_cast<bool*>(base::Alloc(base::GetTempArena(), n));
  if (chosen) component::ChartLabeledItems(n, target, s.labelEvery > 0 ? s.labelEvery : 15, chosen);
  return chosen;
}

void ChartLineCategoryLabels(ChartFrame& f) {
  const ChartSeries& s = *f.s;
  int n = s.count;
  bool* chosen = ChartChosenItems(s, n, s.bandTickCount);
  for (int i = 0; chosen && i < n; i++) {
    if (!chosen[i]) continue;
    // The cast below carries the number over unchanged, so both enums must keep the same values.
    static_assert(u8(ChartAlignLeft) == component::ChartLabelStart &&
                  u8(ChartAlignCenter) == component::ChartLabelCentred &&
                  u8(ChartAlignRight) == component::ChartLabelEnd);
    auto align = ChartAlign(component::ChartPointLabelAlign(i, n));
    ChartLabel(f, ChartIndexLabel(s, i), LineX(f, i), f.Y + f.h + 1, align, f.rs->mutedForeground);
  }
}

}  // namespace vorn
