// The radar chart builder and its paint hook. The chart painter draws the grid, spokes, polygons
// and dots of the chart element (kind radar); the hook places the axis labels (texts drawn beyond
// the rim, element labels moved there) and runs the hover: the axis under the pointer, the points
// of every series on it, and the tooltip overlay attached to the element.

#include <algorithm>
#include <cmath>

#include "vorn/data_view/chart_builder.h"
#include "vorn/data_view/chart_paint.h"
#include "vorn/data_view/chart_tooltip.h"
#include "vorn/elements/element.h"
#include "vorn/elements/paint_ctx.h"
#include "vorn/headless_components/paint_services.h"
#include "vorn/paint/text_draw.h"
#include "vorn/runtime/window.h"
#include "vorn/text/text_measure.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {

namespace {

constexpr f64 kPi = 3.14159265358979323846;
constexpr f32 kRadarFillAlpha = 0.3f;
constexpr f32 kRadarRimShare = 0.4f;
constexpr f32 kRadarLabelSize = 10;
constexpr f32 kRadarTooltipGap = 8;
constexpr f32 kRadarDotSize = 8;
constexpr f32 kRadarDotHalo = 20;
// Cosines computed in floating point rarely hit exactly zero for the top and bottom axes, so a
// small band stands in for zero.
constexpr f32 kCentredCos = 0.001f;  // an axis this near vertical centres its label

// Takes a number from 1 upwards and wraps after five, so 6 gives the first colour again. Zero or
// less would index before the table.
Rgba ChartColor(const Theme* t, int n) {
  const Rgba colors[5] = {t->chart_1, t->chart_2, t->chart_3, t->chart_4, t->chart_5};
  return colors[(n - 1) % 5];
}

// Null means no series was added with Value, so Stroke, Fill and Tooltip then address the main
// series.
ChartSeriesExtra* LastSeries(base::ArenaVec<ChartSeriesExtra>& extras) {
  return extras.Size() > 0 ? &extras[extras.Size() - 1] : nullptr;
}

// Axis 0 points straight up and the rest follow clockwise on screen. With four axes, axis 1 has
// angle 0 and points right. n must not be zero.
f32 AxisAngle(int i, int n) { return f32(f64(i) * 2 * kPi / f64(n) - kPi / 2); }

}  // namespace

RadarLabel RadarLabel::Text(base::Str text) { return RadarLabel{false, text, nullptr}; }
RadarLabel RadarLabel::Element(El* element) { return RadarLabel{true, base::Str{}, element}; }

// Keeps the pointer to the values without copying them, so the array must hold count entries and
// outlive painting.
RadarChart* RadarChart::New(Ctx* ctx, const f32* values, int count, const char* file, int line) {
  RadarChart* c = base::ArenaNew<RadarChart>(ctx ? ctx->arena : nullptr);
  if (!c) return nullptr;
  ChartHeadInit(c, ctx, file, line);
  c->values = values, c->count = count;
  c->stroke = ChartTheme(ctx)->chart_1;
  c->fill = ChartAlphaTimes(c->stroke, kRadarFillAlpha);
  return c;
}

// Drawing uses a float version of the values, while the original pointer is kept so the tooltip
// can show the main series at full precision. That array must stay alive too.
RadarChart* RadarChart::New(Ctx* ctx, const f64* values, int count, const char* file, int line) {
  const f32* floats = ChartFloatsFrom(ctx ? ctx->arena : nullptr, values, count);
  RadarChart* c = floats ? New(ctx, floats, count, file, line) : nullptr;
  if (c) c->exact_values = values;
  return c;
}

// Adds a series, and later Stroke, Fill and Tooltip calls apply to it. The array needs an entry
// for each axis. Colours continue after the main series: the first added one gets colour 2, the
// fourth colour 5, and the fifth wraps to colour 1.
RadarChart* RadarChart::Value(const f32* more) {
  ChartSeriesExtra e;
  e.values = more;
  e.stroke = ChartColor(ChartTheme(ctx), (extras.Size() + 1) % 5 + 1);
  e.fill_top = e.fill_bottom = ChartAlphaTimes(e.stroke, kRadarFillAlpha);
  extras.Append(arena, e);
  return this;
}

// Recolours the latest series and derives a faded fill from the same colour, unless Fill has been
// called.
RadarChart* RadarChart::Stroke(Rgba color) {
  Rgba faded = ChartAlphaTimes(color, kRadarFillAlpha);
  if (ChartSeriesExtra* e = LastSeries(extras)) {
    e->stroke = color;
    if (!fill_set) e->fill_top = e->fill_bottom = faded;
  } else {
    stroke = color;
    if (!fill_set) fill = faded;
  }
  return this;
}

RadarChart* RadarChart::Fill(Rgba color) {
  if (ChartSeriesExtra* e = LastSeries(extras)) e->fill_top = e->fill_bottom = color;
  else fill = color;
  // One flag serves the whole chart: after any Fill, a later Stroke changes outlines only,
  // whichever series it addresses.
  fill_set = true;
  return this;
}

RadarChart* RadarChart::Tooltip(base::Str label) {
  if (ChartSeriesExtra* e = LastSeries(extras)) e->label = label;
  else tooltip_label = label;
  return this;
}

// Reads count texts. The old labels are cleared first, so a null array or a failed allocation
// leaves the chart without labels instead of with stale ones.
RadarChart* RadarChart::Labels(const char* const* texts) {
  labels = nullptr;
  if (!texts || count < 1) return this;
  auto* made = static_cast<RadarLabel*>(base::Alloc(arena, int(sizeof(RadarLabel)) * count));
  if (!made) return this;
  for (int i = 0; i < count; i++) made[i] = RadarLabel::Text(base::Str(texts[i]));
  labels = made;
  return this;
}

// Keeps the given array by pointer; it needs count entries and must last until painting.
RadarChart* RadarChart::Labels(const RadarLabel* given) { return labels = given, this; }
RadarChart* RadarChart::LabelColor(Rgba color) { return label_color = color, label_color_set = true, this; }
RadarChart* RadarChart::LabelGap(f32 gap) { return label_gap = gap, this; }
RadarChart* RadarChart::MaxValue(f32 max) { return domain_min = 0, domain_max = max, this; }
RadarChart* RadarChart::Domain(f32 min, f32 max) { return domain_min = min, domain_max = max, this; }
RadarChart* RadarChart::Dot(bool on) { return dots = on, this; }
RadarChart* RadarChart::OuterRadius(f32 radius) { return outer_radius = radius, this; }
RadarChart* RadarChart::GridLevels(int levels) { return grid_levels = std::max(levels, 1), this; }
RadarChart* RadarChart::Grid(bool on) { return grid = on, this; }

f32 RadarChart::ResolveOuterRadius(f32 size) const { return outer_radius > 0 ? outer_radius : kRadarRimShare * size; }

// Copies the settings into the element's chart data and installs the paint hook, which keeps a
// pointer to this builder. Settings copied here, such as the domain and the grid, must be set
// before this call.
El* RadarChart::IntoEl() {
  El* el = ChartSeriesElement(*this, values, count, stroke, fill, fill, 1, ChartRadar);
  ChartSeries* s = el ? el->Chart() : nullptr;
  if (!s) return el;
  s->preciseValues = exact_values;
  s->dots = dots;
  s->radarRadius = outer_radius;
  s->radarLevels = grid_levels;
  s->grid = grid;
  s->domainMin = domain_min, s->domainMax = domain_max;
  s->extras = extras.Flatten(arena);
  // The count drops to 0 when flattening yields no array, so the loops over extras can't index a
  // null pointer.
  s->extraCount = s->extras ? extras.Size() : 0;
  s->hover = false;  // the hover is the paint hook's own
  element = el;
  el->PaintHook(PaintRadarChart, this);
  for (int i = 0; labels && i < count; i++) {
    // Element labels become absolute children; their place on the rim is set later, by
    // PaintRadarLabels.
    if (labels[i].is_element && labels[i].element) el->Child(labels[i].element->Absolute());
  }
  return el;
}

int RadarHoveredIndex(int axes, f32 radius, f32 label_gap, base::PointF point, base::SizeF size) {
  if (axes <= 0) return -1;
  f64 dx = f64(point.x) - size.w / 2.0, dy = f64(point.y) - size.h / 2.0;
  if (std::sqrt(dx * dx + dy * dy) > f64(radius) + f64(label_gap)) return -1;
  f64 theta = std::fmod(std::atan2(dy, dx) + kPi / 2, 2 * kPi);
  if (theta < 0) theta += 2 * kPi;
  return int(std::round(theta * axes / (2 * kPi))) % axes;  // halves round away from zero
}

// --- Painting ---

namespace {

// Descendants carry their own bounds, so each one must shift by the same amount or the content
// would stay behind.
void MoveTree(El* el, f32 dx, f32 dy) {
  el->bounds.x += dx, el->bounds.y += dy;
  for (El* c = el->firstChild; c; c = c->next) MoveTree(c, dx, dy);
}

// Puts each label on a circle outside the rim, at the label gap. The caller guarantees that the
// labels array exists.
void PaintRadarLabels(PaintCtx* pc, El* el, const RadarChart& chart) {
  const Bounds& b = el->bounds;
  Rgba color = chart.label_color_set ? chart.label_color : ThemeNow(pc->app)->muted_foreground;
  f32 r = chart.label_gap + chart.ResolveOuterRadius(b.h);
  for (int i = 0; i < chart.count; i++) {
    const RadarLabel& label = chart.labels[i];
    f32 a = AxisAngle(i, chart.count), c = std::cos(a), s = std::sin(a);
    f32 px = b.x + b.w / 2 + r * c, py = b.y + b.h / 2 + r * s;
    if (label.is_element) {
      El* e = label.element;
      // Cosine and sine slide the box so that it lies outside the anchor: at cosine 1 its left
      // edge touches the point, at 0 it is centred, at -1 its right edge touches. Subtracting the
      // current position makes the move land on the target, so repeated paints don't add up.
      if (e) MoveTree(e, px + (c - 1) * e->bounds.w / 2 - e->bounds.x, py + (s - 1) * e->bounds.h / 2 - e->bounds.y);
      continue;
    }
    if (label.text.len <= 0) continue;
    f32 w = MeasureText(pc, label.text, kRadarLabelSize, 0, false, 0, 0).w;
    // Text left of the centre ends at the anchor, text near the vertical is centred on it, and
    // text to the right starts there.
    f32 x = c < -kCentredCos ? px - w : c <= kCentredCos ? px - w / 2 : px;
    DrawTextAt(pc, label.text, x, py - kRadarLabelSize / 2, 0, kRadarLabelSize, color, false, false, -1, 0, 0);
  }
}

// The value of a series on an axis, 0 without values.
f32 SeriesValue(const f32* values, int axis) { return values ? values[axis] : 0; }

// Builds the overlay from the tracked hover: a dot for each stored point, then a row for each
// series with values, then the title.
void ShowRadarTooltip(PaintCtx* pc, El* el, const RadarChart& chart, Ctx* ctx, const vorn::plot::PlotHover& hover,
                      base::PointF at) {
  int axis = hover.tooltip.index;
  if (axis < 0 || axis >= chart.count) return;  // the data shrank since the hover was stored
  const Bounds& b = el->bounds;
  const Theme* theme = ThemeNow(pc->app);
  auto* tip = plot::Tooltip::New(ctx, at, base::SizeF{b.w, b.h});
  if (!tip) return;
  tip->Gap(kRadarTooltipGap);
  const ChartSeries* s = el->Chart();
  for (int k = 0; k < hover.tooltip.pointCount; k++) {
    // Point 0 belongs to the main series and point k to extra k - 1, the order in which RadarHover
    // adds them. A stored hover may hold more points than there are series now, so the index is
    // checked and falls back to the main colour.
    Rgba stroke = k == 0 || !s || k - 1 >= s->extraCount ? chart.stroke : s->extras[k - 1].stroke;
    auto dot = plot::Dot::New(hover.tooltip.points[k]).Size(kRadarDotSize).Halo(kRadarDotHalo);
    tip->Dots(&dot.Stroke(theme->background).Fill(stroke), 1);
  }
  const RadarLabel* label = chart.labels ? &chart.labels[axis] : nullptr;
  // Only a text label can serve as the tooltip's title; an element label leaves it untitled.
  bool titled = label && !label->is_element && label->text.len > 0;
  // Room for the main series and all extras. Series without values are skipped, so count may end
  // up lower than n.
  int n = 1 + (s ? s->extraCount : 0);
  auto* rows = static_cast<ChartTooltipSeriesRow*>(base::Alloc(ctx->arena, int(sizeof(ChartTooltipSeriesRow)) * n));
  if (!rows) return;
  int count = 0;
  if (chart.values) {
    bool exact = chart.exact_values != nullptr;
    f64 v = exact ? chart.exact_values[axis] : f64(chart.values[axis]);
    rows[count++] = ChartTooltipSeriesRow{chart.stroke, chart.tooltip_label, v, exact};
  }
  for (int k = 0; s && k < s->extraCount; k++) {
    const ChartSeriesExtra& e = s->extras[k];
    if (e.values) rows[count++] = ChartTooltipSeriesRow{e.stroke, e.label, f64(e.values[axis]), false};
  }
  const void* datum = chart.tooltip_content.Datum(axis, chart.values);
  ChartTooltipApply(chart.tooltip_content, tip, datum, titled ? label->text : base::Str{}, titled, rows, count);
  plot::PlotOverlayAttach(pc, el, b, tip->IntoEl());
}

void RadarHover(PaintCtx* pc, El* el, const RadarChart& chart) {
  const Bounds& b = el->bounds;
  PaintFollowsPointer(pc, b);
  const ChartSeries* s = el->Chart();
  Ctx ctx{pc->app, pc->window, pc->window->frameArena, kNoEntity, chart.id};
  f32 progress = chart.appear.enabled ? vorn::plot::TrackAppear(&ctx, chart.appear.key).progress : 1;
  f32 radius = chart.ResolveOuterRadius(b.h);
  base::PointF local{pc->pointer.x - b.x, pc->pointer.y - b.y};
  bool inside = local.x >= 0 && local.y >= 0 && local.x <= b.w && local.y <= b.h;
  // No axis is picked until the appear run is complete. The bounds check is needed as well,
  // because the rim plus label gap can reach outside the element.
  int axis = progress >= 1 && inside ? RadarHoveredIndex(chart.count, radius, chart.label_gap, local, {b.w, b.h}) : -1;
  base::PointF points[vorn::plot::kHoverPointsMax];
  int n = 0;
  if (axis >= 0 && s) {
    f32 lo = 0, hi = 0;
    ChartRadarDomain(*s, &lo, &hi);
    f32 a = AxisAngle(axis, chart.count);
    // A series without values still adds a point, taken at value 0, so that point numbers keep
    // matching series numbers. Points beyond the fixed array's size are dropped.
    auto add = [&](const f32* values) {
      if (n >= vorn::plot::kHoverPointsMax) return;
      f32 d = ChartRadarFraction(lo, hi, SeriesValue(values, axis));
      points[n++] = base::PointF{b.w / 2 + std::cos(a) * radius * d, b.h / 2 + std::sin(a) * radius * d};
    };
    add(chart.values);
    for (int k = 0; k < s->extraCount; k++) add(s->extras[k].values);
  }
  vorn::plot::TooltipState state = vorn::plot::TooltipState::New(axis, local, points, n);
  vorn::plot::PlotHover hover;
  base::PointF at;
  bool hovering = axis >= 0;
  // When no axis is under the pointer, tracking gets null instead of a state. Whether a tooltip is
  // shown, and where, follows from its result and not from the axis found above.
  if (!vorn::plot::TrackHover(&ctx, hovering ? &state : nullptr, hovering ? &local : nullptr, &hover, &at)) return;
  ShowRadarTooltip(pc, el, chart, &ctx, hover, at);
}

}  // namespace

// Fewer than three axes paint nothing here. Labels need no app window or values check and come
// first; the hover needs the window's frame arena and the main series' values.
void PaintRadarChart(PaintCtx* pc, El* el, void* data) {
  auto* chart = static_cast<RadarChart*>(data);
  if (!pc || !el || !chart || chart->count < 3) return;
  if (chart->labels) PaintRadarLabels(pc, el, *chart);
  if (!chart->hover_tooltip || !pc->app || !pc->window || !pc->window->frameArena || !chart->values) return;
  RadarHover(pc, el, *chart);
}

}  // namespace vorn::component
