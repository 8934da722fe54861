// The area, line, bar and candlestick builders: their defaults from the active theme, their
// setters, and IntoEl, which makes the chart element and writes the builder's fields into its
// series record for the chart painter.

#include <algorithm>

#include "vorn/data_view/chart_builder.h"
#include "vorn/data_view/chart_paint.h"
#include "vorn/elements/element.h"

namespace vorn::component {

namespace {

constexpr f32 kAreaFillAlpha = 0.4f;
constexpr Rgba kNoColor{0, 0, 0, 0};

template <class Chart>
Chart* NewChart(Ctx* ctx, const char* file, int line) {
  Chart* c = base::ArenaNew<Chart>(ctx ? ctx->arena : nullptr);
  if (c) ChartHeadInit(c, ctx, file, line);
  return c;
}

// The double form: converted floats for drawing, the doubles kept for exact tooltips.
template <class Chart>
Chart* NewFromDoubles(Ctx* ctx, const f64* values, int count, const char* file, int line) {
  const f32* floats = ChartFloatsFrom(ctx ? ctx->arena : nullptr, values, count);
  if (!floats) return nullptr;
  Chart* c = Chart::New(ctx, floats, count, file, line);
  if (c) c->exact_values = values;
  return c;
}

}  // namespace

void PointChart::WritePointFields(ChartSeries* s) {
  s->preciseValues = exact_values;
  s->categoryLabels = const_cast<const char**>(labels);
  s->curve = curve;
  s->domainFixed = has_domain;
  s->domainMin = domain_min, s->domainMax = domain_max;
  s->capacity = axis_points;
  axes.ApplyTo(arena, s);
  s->labelAxis = label_axis;
  s->grid = grid;
}

// --- Area ---

AreaChart* AreaChart::New(Ctx* ctx, const f32* values, int count, const char* file, int line) {
  AreaChart* c = NewChart<AreaChart>(ctx, file, line);
  if (!c) return nullptr;
  c->values = values, c->count = count;
  c->stroke = ChartTheme(ctx)->chart_2;
  c->fill_top = c->fill_bottom = ChartAlphaTimes(c->stroke, kAreaFillAlpha);
  return c;
}

AreaChart* AreaChart::New(Ctx* ctx, const f64* values, int count, const char* file, int line) {
  return NewFromDoubles<AreaChart>(ctx, values, count, file, line);
}

namespace {

// The series the styling setters apply to: the last extra series, else null for the main one.
ChartSeriesExtra* CurrentExtra(base::ArenaVec<ChartSeriesExtra>& extras) {
  return extras.Size() > 0 ? &extras[extras.Size() - 1] : nullptr;
}

}  // namespace

AreaChart* AreaChart::Stroke(Rgba color) {
  if (ChartSeriesExtra* e = CurrentExtra(extras)) e->stroke = color;
  else stroke = color;
  return this;
}

AreaChart* AreaChart::Fill(Rgba color) {
  Rgba clear = color;
  clear.a = 0;
  return Fill(color, clear);
}

AreaChart* AreaChart::Fill(Rgba top, Rgba bottom) {
  if (ChartSeriesExtra* e = CurrentExtra(extras)) e->fill_top = top, e->fill_bottom = bottom;
  else fill_top = top, fill_bottom = bottom;
  return this;
}

AreaChart* AreaChart::Y(const f32* more) {
  ChartSeriesExtra e;
  if (const ChartSeriesExtra* last = CurrentExtra(extras)) {
    e = *last;
  } else {
    e.stroke = stroke, e.fill_top = fill_top, e.fill_bottom = fill_bottom;
  }
  e.values = more;
  e.label = base::Str{};
  extras.Append(arena, e);
  return this;
}

AreaChart* AreaChart::Overlay(bool on) { return overlay = on, this; }

AreaChart* AreaChart::Tooltip(base::Str label) {
  if (ChartSeriesExtra* e = CurrentExtra(extras)) e->label = label;
  else tooltip_label = label;
  return this;
}

El* AreaChart::IntoEl() {
  El* el = ChartSeriesElement(*this, values, count, stroke, fill_top, fill_bottom, tick_margin, ChartArea);
  ChartSeries* s = el ? el->Chart() : nullptr;
  if (!s) return el;
  WritePointFields(s);
  s->overlay = overlay;
  s->extras = extras.Flatten(arena);
  s->extraCount = s->extras ? extras.Size() : 0;
  return el;
}

// --- Line ---

LineChart* LineChart::New(Ctx* ctx, const f32* values, int count, const char* file, int line) {
  LineChart* c = NewChart<LineChart>(ctx, file, line);
  if (!c) return nullptr;
  c->values = values, c->count = count;
  c->stroke = ChartTheme(ctx)->chart_2;
  return c;
}

LineChart* LineChart::New(Ctx* ctx, const f64* values, int count, const char* file, int line) {
  return NewFromDoubles<LineChart>(ctx, values, count, file, line);
}

LineChart* LineChart::Stroke(Rgba color) { return stroke = color, this; }
LineChart* LineChart::Dot(bool on) { return dots = on, this; }

El* LineChart::IntoEl() {
  El* el = ChartSeriesElement(*this, values, count, stroke, kNoColor, kNoColor, tick_margin, ChartLine);
  ChartSeries* s = el ? el->Chart() : nullptr;
  if (!s) return el;
  WritePointFields(s);
  s->dots = dots;
  return el;
}

// --- Bar ---

BarChart* BarChart::New(Ctx* ctx, const f32* values, int count, const char* file, int line) {
  BarChart* c = NewChart<BarChart>(ctx, file, line);
  if (!c) return nullptr;
  c->values = values, c->count = count;
  c->fill = ChartTheme(ctx)->chart_2;
  return c;
}

BarChart* BarChart::New(Ctx* ctx, const f64* values, int count, const char* file, int line) {
  return NewFromDoubles<BarChart>(ctx, values, count, file, line);
}

BarChart* BarChart::Fill(Rgba color) { return fill = color, this; }
BarChart* BarChart::PaddingInner(f32 v) { return padding_inner = v, this; }
BarChart* BarChart::PaddingOuter(f32 v) { return padding_outer = v, this; }
BarChart* BarChart::MaxBandWidth(f32 v) { return max_band_width = v, this; }
BarChart* BarChart::MinLength(f32 v) { return min_length = v, this; }
BarChart* BarChart::Radius(f32 v) { return radius = v, this; }
BarChart* BarChart::LabelColors(const Rgba* colors) { return label_colors = colors, this; }
BarChart* BarChart::Fills(const Rgba* colors) { return fills = colors, this; }
BarChart* BarChart::Domain(f32 min, f32 max) { return domain_min = min, domain_max = max, this; }
BarChart* BarChart::Alignment(u8 align) { return alignment = align, this; }
BarChart* BarChart::Base(const f32* base_values) { return base = base_values, this; }
BarChart* BarChart::Overlay(bool on) { return overlay = on, this; }
BarChart* BarChart::LabelValues(bool on) { return label_values = on, this; }
BarChart* BarChart::ValueAxis(bool on) { return value_axis = on, this; }
BarChart* BarChart::LabelAxis(bool on) { return label_axis = on, this; }
BarChart* BarChart::Grid(bool on) { return grid = on, this; }
BarChart* BarChart::GridDashed(bool on) { return grid_dashed = on, this; }

BarChart* BarChart::FillGradient(Rgba from, Rgba to, bool scaled) {
  gradient = true, gradient_from = from, gradient_to = to, gradient_scaled = scaled;
  return this;
}

BarChart* BarChart::FillGradientDiagonal(Rgba from, Rgba to) {
  gradient = true, gradient_from = from, gradient_to = to, gradient_diagonal = true;
  return this;
}

BarChart* BarChart::ValueAxisLabelPlacement(u8 placement) { return value_axis_placement = placement, this; }

BarChart* BarChart::ValueTickFormat(ChartTickFormatFn format, void* data) {
  return tick_format = format, tick_format_data = data, this;
}

BarChart* BarChart::BandCount(int n) { return band_count = std::max(n, 0), this; }
BarChart* BarChart::BandTickCount(int n) { return band_tick_count = std::max(n, 0), this; }
BarChart* BarChart::ValueTickCount(int n) { return value_tick_count = std::max(n, 2), this; }

El* BarChart::IntoEl() {
  El* el = ChartSeriesElement(*this, values, count, fill, kNoColor, kNoColor, tick_margin, ChartBar);
  ChartSeries* s = el ? el->Chart() : nullptr;
  if (!s) return el;
  s->preciseValues = exact_values;
  s->categoryLabels = const_cast<const char**>(labels);
  s->domainMin = domain_min, s->domainMax = domain_max;
  s->labelPlacement = value_axis_placement;
  s->tickFormat = tick_format, s->tickFormatCtx = tick_format_data;
  s->bandTickCount = band_tick_count;
  s->gridDashed = grid_dashed;
  s->labelAxis = label_axis, s->grid = grid;
  s->overlay = overlay;
  s->paddingInner = padding_inner, s->paddingOuter = padding_outer;
  s->maxBandWidth = max_band_width;
  s->barRadius = radius;
  s->barAlign = alignment;
  s->base = base;
  s->labelValues = label_values;
  s->valueAxis = value_axis, s->valueTickCount = value_tick_count;
  s->bandCount = band_count;
  s->fills = fills;
  s->fillGradient = gradient, s->gradientPerBar = gradient_scaled, s->gradientDiagonal = gradient_diagonal;
  s->gradientFrom = gradient_from, s->gradientTo = gradient_to;
  s->minLength = min_length;
  s->labelColors = label_colors;
  return el;
}

// --- Candlestick ---

CandlestickChart* CandlestickChart::New(Ctx* ctx, const f32* open, const f32* high, const f32* low, const f32* close,
                                        int count, const char* file, int line) {
  CandlestickChart* c = NewChart<CandlestickChart>(ctx, file, line);
  if (!c) return nullptr;
  c->open = open, c->high = high, c->low = low, c->close = close, c->count = count;
  const Theme* theme = ChartTheme(ctx);
  c->up_color = theme->chart_bullish, c->down_color = theme->chart_bearish;
  return c;
}

CandlestickChart* CandlestickChart::Colors(Rgba up, Rgba down) { return up_color = up, down_color = down, this; }
CandlestickChart* CandlestickChart::Padding(f32 v) { return padding = v, this; }
CandlestickChart* CandlestickChart::BodyWidthRatio(f32 v) { return body_width_ratio = v, this; }
CandlestickChart* CandlestickChart::MaxBandWidth(f32 v) { return max_band_width = v, this; }

El* CandlestickChart::IntoEl() {
  El* el = ChartSeriesElement(*this, close, count, up_color, kNoColor, kNoColor, tick_margin, ChartCandle);
  ChartSeries* s = el ? el->Chart() : nullptr;
  if (!s) return el;
  s->categoryLabels = const_cast<const char**>(labels);
  s->open = open, s->high = high, s->low = low;
  s->upColor = up_color, s->downColor = down_color;
  s->paddingInner = padding, s->paddingOuter = padding * 0.5f;
  s->maxBandWidth = max_band_width;
  s->bodyWidthRatio = body_width_ratio;
  return el;
}

}  // namespace vorn::component
