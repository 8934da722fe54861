#pragma once
// The kit's chart builders: area, line, bar and candlestick charts become the chart element that
// the chart painter draws from its series record. Builders live in the frame arena of the context
// given to New (the heap without one) and reference the caller's arrays without copying them,
// except the float conversion of double values; so the arrays must outlive the frame's painting.
// A chart's id comes from the caller's source file and line and keys its appear and hover state.
//
//   AreaChart::New ── setters ── IntoEl ── ChartEl ── series record (PointAxes::ApplyTo, extras)
//   ChartCallerId ── id scope, file, line          ChartAppear::SetKey ── data key

#include "vorn/base/arena.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"
#include "vorn/elements/chart_series.h"
#include "vorn/elements/color.h"

namespace vorn {

struct Ctx;
struct El;

namespace component {

// The chart's identity from the caller's source location within the context's id scope.
u32 ChartCallerId(const Ctx* ctx, const char* file, int line);

struct ChartAppear {
  bool enabled = true;
  u64 key = 0;  // a new key restarts the appear animation

  // The 64-bit FNV-1a hash of the text as the key.
  ChartAppear& SetKey(base::Str text);
};

// The fields every chart builder begins with.
struct ChartHead {
  base::Arena* arena = nullptr;
  Ctx* ctx = nullptr;
  base::Str tooltip_label;
  base::Str accessible_label;  // when set, the element is an image with this label
  u32 id = 0;
  bool hover_tooltip = true;
  ChartAppear appear;
};

// The head of the five series charts.
struct SeriesChartHead : ChartHead {
  ChartTooltipContent tooltip_content;
};

// The axis block of point (area and line) charts.
struct PointAxes {
  bool value_axis = false;
  u8 value_axis_placement = 0;  // 0 outside the plot, taking room; else over it
  int value_tick_count = 5;
  ChartTickFormatFn tick_format = nullptr;
  void* tick_format_data = nullptr;
  int label_count = -1;  // negative: every tick_margin-th point
  int x_grid_lines = 0;
  bool grid_dashed = true;
  f32 top_inset = 10;
  f32 bottom_inset = 0;
  base::ArenaVec<f64> reference_values;

  // Copies the axis fields into the series record with the reference values flattened.
  void ApplyTo(base::Arena* arena, ChartSeries* series);
};

struct AreaChart : SeriesChartHead {
  const char* const* labels = nullptr;
  int tick_margin = 1;
  const f32* values = nullptr;
  const f64* exact_values = nullptr;
  int count = 0;
  Rgba stroke;
  u8 curve = 0;  // 0 natural, 1 linear, 2 step after
  bool has_domain = false;
  f32 domain_min = 0;
  f32 domain_max = 0;
  int axis_points = 0;
  PointAxes axes;
  bool label_axis = true;
  bool grid = true;
  bool overlay = false;
  Rgba fill_top;
  Rgba fill_bottom;
  base::ArenaVec<ChartSeriesExtra> extras;

  static AreaChart* New(Ctx* ctx, const f32* values, int count, const char* file, int line);
  static AreaChart* New(Ctx* ctx, const f64* values, int count, const char* file, int line);
  // Stroke and fills style the last extra series when there is one, else the main series.
  AreaChart* Stroke(Rgba color);
  // A fill from the colour to the same colour transparent.
  AreaChart* Fill(Rgba color);
  AreaChart* Fill(Rgba top, Rgba bottom);
  // A further series styled like the current one, with an empty label.
  AreaChart* Y(const f32* values);
  AreaChart* Overlay(bool on);
  AreaChart* Tooltip(base::Str label);
  El* IntoEl();
};

struct LineChart : SeriesChartHead {
  const char* const* labels = nullptr;
  int tick_margin = 1;
  const f32* values = nullptr;
  const f64* exact_values = nullptr;
  int count = 0;
  Rgba stroke;
  u8 curve = 0;
  bool has_domain = false;
  f32 domain_min = 0;
  f32 domain_max = 0;
  int axis_points = 0;
  PointAxes axes;
  bool label_axis = true;
  bool grid = true;
  bool dots = false;

  static LineChart* New(Ctx* ctx, const f32* values, int count, const char* file, int line);
  static LineChart* New(Ctx* ctx, const f64* values, int count, const char* file, int line);
  LineChart* Stroke(Rgba color);
  LineChart* Dot(bool on);
  El* IntoEl();
};

struct BarChart : SeriesChartHead {
  const char* const* labels = nullptr;
  int tick_margin = 1;
  const f32* values = nullptr;
  const f64* exact_values = nullptr;
  int count = 0;
  Rgba fill;
  f32 padding_inner = 0.4f;
  f32 padding_outer = 0.2f;
  f32 max_band_width = 30;
  f32 min_length = 0;
  const Rgba* label_colors = nullptr;
  f32 radius = 0;
  f32 domain_min = 0;
  f32 domain_max = 0;
  u8 alignment = 0;  // a BarAlign
  const f32* base = nullptr;
  bool overlay = false;
  bool label_values = false;
  bool value_axis = false;
  int value_tick_count = 5;
  u8 value_axis_placement = 0;
  ChartTickFormatFn tick_format = nullptr;
  void* tick_format_data = nullptr;
  int band_count = 0;
  int band_tick_count = -1;
  bool grid_dashed = true;
  const Rgba* fills = nullptr;
  bool gradient = false;
  bool gradient_scaled = false;
  bool gradient_diagonal = false;
  Rgba gradient_from = RgbaBlack();
  Rgba gradient_to = RgbaBlack();
  bool label_axis = true;
  bool grid = true;

  static BarChart* New(Ctx* ctx, const f32* values, int count, const char* file, int line);
  static BarChart* New(Ctx* ctx, const f64* values, int count, const char* file, int line);
  BarChart* Fill(Rgba color);
  BarChart* PaddingInner(f32 v);
  BarChart* PaddingOuter(f32 v);
  BarChart* MaxBandWidth(f32 v);
  BarChart* MinLength(f32 v);
  BarChart* Radius(f32 v);
  BarChart* LabelColors(const Rgba* colors);
  BarChart* Fills(const Rgba* colors);
  BarChart* Domain(f32 min, f32 max);
  BarChart* Alignment(u8 align);
  BarChart* Base(const f32* base_values);
  BarChart* Overlay(bool on);
  BarChart* LabelValues(bool on);
  BarChart* ValueAxis(bool on);
  BarChart* LabelAxis(bool on);
  BarChart* Grid(bool on);
  BarChart* GridDashed(bool on);
  BarChart* FillGradient(Rgba from, Rgba to, bool scaled);
  BarChart* FillGradientDiagonal(Rgba from, Rgba to);
  BarChart* ValueAxisLabelPlacement(u8 placement);
  BarChart* ValueTickFormat(ChartTickFormatFn format, void* data);
  // Negative counts are stored as 0.
  BarChart* BandCount(int n);
  BarChart* BandTickCount(int n);
  // Counts below 2 are stored as 2.
  BarChart* ValueTickCount(int n);
  El* IntoEl();
};

struct CandlestickChart : SeriesChartHead {
  const char* const* labels = nullptr;
  int tick_margin = 1;
  const f32* open = nullptr;
  const f32* high = nullptr;
  const f32* low = nullptr;
  const f32* close = nullptr;
  int count = 0;
  Rgba up_color;
  Rgba down_color;
  f32 padding = 0.3f;  // inner band padding; the outer one is half of it
  f32 body_width_ratio = 0.8f;
  f32 max_band_width = 30;

  static CandlestickChart* New(Ctx* ctx, const f32* open, const f32* high, const f32* low, const f32* close, int count,
                               const char* file, int line);
  CandlestickChart* Colors(Rgba up, Rgba down);
  CandlestickChart* Padding(f32 v);
  CandlestickChart* BodyWidthRatio(f32 v);
  CandlestickChart* MaxBandWidth(f32 v);
  El* IntoEl();
};

}  // namespace component
}  // namespace vorn
