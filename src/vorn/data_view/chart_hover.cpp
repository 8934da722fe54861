// The hover of bar, candle, area and line charts: the index under the pointer (the nearest band,
// or the nearest point), the hover state handed to the plot layer's tracker, and, while it shows
// a tooltip, the tooltip built in the frame arena with its cross line and dots, filled from the
// series' rows and attached to the chart element. No hover is taken while the chart appears.

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "vorn/data_view/chart_axis.h"
#include "vorn/data_view/chart_internal.h"
#include "vorn/data_view/chart_tooltip.h"
#include "vorn/elements/element.h"
#include "vorn/elements/paint_ctx.h"
#include "vorn/headless_components/paint_services.h"
#include "vorn/runtime/window.h"

namespace vorn {

namespace {

constexpr f32 kTooltipGap = 8;
constexpr f32 kHoverDot = 8;
constexpr f32 kHoverHalo = 20;

f32 PointY(const ChartFrame& f, f32 v) {
  if (f.s->kind == ChartArea || f.s->kind == ChartLine) return LineY(f, v);
  return f.Y + f.h;  // bands track the band, not a point
}

// The index under the pointer and the cursor x, false when the pointer hovers nothing.
bool HoverIndex(const ChartFrame& f, f32 px, int* index, f32* x) {
  const ChartSeries& s = *f.s;
  if (Banded(s)) {
    plot::ScaleBand bands = ChartBands(f);
    int i = bands.NearestIndex(px - f.X);
    f32 start = 0;
    if (i >= s.count || !bands.Tick(i, &start)) return false;
    *index = i, *x = f.X + start + f.bw / 2;
    return true;
  }
  int i = 0;
  if (s.count > 1) {
    f32 spacing = LineXSpan(f) / f32(s.count - 1);
    i = spacing > 0 ? int(std::clamp(std::round((px - f.X) / spacing), 0.0f, f32(s.count - 1))) : 0;
  }
  *index = i, *x = LineX(f, i);
  return true;
}

// The hovered item's points (room for kChartTooltipRows), relative to the plot; how many.
int PointsAt(const ChartFrame& f, int i, f32 x, base::PointF* points) {
  const ChartSeries& s = *f.s;
  int n = 0;
  auto add = [&](const f32* values, int count) {
    if (!values || i >= count || n >= kChartTooltipRows || !ChartFinite(values[i])) return;
    points[n++] = base::PointF{x - f.X, PointY(f, values[i]) - f.Y};
  };
  add(s.values, s.count);
  for (int k = 0; s.extras && k < s.extraCount; k++) add(s.extras[k].values, s.count);
  return n;
}

Rgba PointColor(const ChartSeries& s, int k) { return k == 0 || !s.extras ? s.color : s.extras[k - 1].stroke; }

void ShowTooltip(ChartFrame& f, Ctx* ctx, const plot::PlotHover& hover, base::PointF at) {
  const ChartSeries& s = *f.s;
  if (hover.tooltip.index < 0 || hover.tooltip.index >= s.count) return;  // the data shrank since
  int i = hover.tooltip.index;
  f32 cursor = hover.tooltip.pointCount > 0 ? hover.tooltip.points[0].x : hover.tooltip.anchor.x;
  auto* tip = component::plot::Tooltip::New(ctx, at, base::SizeF{f.W, f.h});
  if (!tip) return;
  tip->Gap(kTooltipGap)->Progress(hover.visibility);
  auto line = component::plot::CrossLine::New(base::PointF{cursor, 0}).Height(f.h);
  if (Banded(s)) {
    line.Band(std::min(s.maxBandWidth, f.step * (1 - s.paddingInner)));
    if (s.kind == ChartBar) line.x = hover.Glide(ctx, motion::TransitionId("__plot-hover", "band"), cursor);
  }
  tip->Cross(line);
  // A band marks its whole item: its points are the band's foot, where a dot would stand alone.
  for (int k = 0; !Banded(s) && k < hover.tooltip.pointCount; k++) {
    auto dot = component::plot::Dot::New(hover.tooltip.points[k]).Size(kHoverDot).Halo(kHoverHalo);
    tip->Dots(&dot.Stroke(f.rs->background).Fill(PointColor(s, k)), 1);
  }
  component::ChartTooltipSeriesRow rows[kChartTooltipRows];
  int n = ChartSeriesTooltipRows(s, i, rows);
  char number[16];
  int len = std::snprintf(number, sizeof number, "%d", i);
  bool named = s.categoryLabels && s.categoryLabels[i];
  base::Str title = named ? base::Str(s.categoryLabels[i]) : base::StrDupTemp(number, len > 0 ? len : 0);
  component::ChartTooltipApply(s.tooltip, tip, s.tooltip.Datum(i, s.values), title, true, rows, n);
  component::plot::PlotOverlayAttach(f.pc, f.el, Bounds{f.X, f.Y, f.W, f.h}, tip->IntoEl());
}

}  // namespace

void ChartHover(ChartFrame& f) {
  PaintCtx* pc = f.pc;
  if (!pc->window || !pc->app) return;
  PaintFollowsPointer(pc, f.el->bounds);
  base::PointF ptr = pc->pointer;
  bool inside = f.p >= 1 && ptr.x >= f.X && ptr.x <= f.X + f.W && ptr.y >= f.Y && ptr.y <= f.Y + f.h;
  int index = 0;
  f32 x = 0;
  bool hovering = inside && HoverIndex(f, ptr.x, &index, &x);
  base::PointF points[kChartTooltipRows];
  int n = hovering ? PointsAt(f, index, x, points) : 0;
  plot::TooltipState state = plot::TooltipState::New(index, base::PointF{x - f.X, ptr.y - f.Y}, points, n);
  Ctx ctx{pc->app, pc->window, pc->window->frameArena, kNoEntity, f.s->callerId};
  plot::PlotHover hover;
  base::PointF at;
  base::PointF local{ptr.x - f.X, ptr.y - f.Y};
  if (!plot::TrackHover(&ctx, hovering ? &state : nullptr, hovering ? &local : nullptr, &hover, &at)) return;
  if (!ctx.arena) return;
  ShowTooltip(f, &ctx, hover, at);
}

}  // namespace vorn
