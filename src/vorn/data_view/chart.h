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
#include "vorn/base/geometry.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"
#include "vorn/elements/chart_series.h"
#include "vorn/elements/color.h"
#include "vorn/headless_components/sankey.h"

namespace vorn {

struct Ctx;
struct El;
struct PaintCtx;
struct Theme;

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

// The fields area and line charts share, in their order.
struct PointChart : SeriesChartHead {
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

  // Writes these fields and the axes into the series record.
  void WritePointFields(ChartSeries* series);
};

struct AreaChart : PointChart {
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

struct LineChart : PointChart {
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

// One axis label of a radar chart: a text, or an element placed outside the rim.
struct RadarLabel {
  bool is_element = false;
  base::Str text;
  El* element = nullptr;

  static RadarLabel Text(base::Str text);
  static RadarLabel Element(El* element);
};

struct RadarChart : SeriesChartHead {
  const f32* values = nullptr;
  const f64* exact_values = nullptr;
  int count = 0;  // axes
  const RadarLabel* labels = nullptr;
  Rgba stroke;
  Rgba fill;
  base::ArenaVec<ChartSeriesExtra> extras;
  bool fill_set = false;  // from the first Fill on, Stroke no longer derives the fill
  f32 domain_min = 0;
  f32 domain_max = 0;
  bool dots = false;
  f32 outer_radius = 0;  // 0 or less: 0.4 times the element's height
  int grid_levels = 4;
  bool grid = true;
  f32 label_gap = 10;
  Rgba label_color = RgbaBlack();
  bool label_color_set = false;
  El* element = nullptr;

  static RadarChart* New(Ctx* ctx, const f32* values, int count, const char* file, int line);
  static RadarChart* New(Ctx* ctx, const f64* values, int count, const char* file, int line);
  // A further series in the next of the theme's five chart colours.
  RadarChart* Value(const f32* values);
  // Styling applies to the last appended series, else the main one.
  RadarChart* Stroke(Rgba color);
  RadarChart* Fill(Rgba color);
  RadarChart* Tooltip(base::Str label);
  // Text labels, one per axis, in the frame arena (the strings are referenced); a null array clears.
  RadarChart* Labels(const char* const* texts);
  RadarChart* Labels(const RadarLabel* given);
  RadarChart* LabelColor(Rgba color);
  RadarChart* LabelGap(f32 gap);
  RadarChart* MaxValue(f32 max);
  RadarChart* Domain(f32 min, f32 max);
  RadarChart* Dot(bool on);
  RadarChart* OuterRadius(f32 radius);
  // Values below 1 are stored as 1.
  RadarChart* GridLevels(int levels);
  RadarChart* Grid(bool on);
  f32 ResolveOuterRadius(f32 size) const;
  // The chart element (kind radar) with PaintRadarChart as its paint hook and element labels as
  // absolutely placed children.
  El* IntoEl();
};

// The axis under a point of an element of the given size, or -1 beyond radius + label gap.
int RadarHoveredIndex(int axes, f32 radius, f32 label_gap, base::PointF point, base::SizeF size);
// The radar's paint hook: the axis labels, then the hover and its tooltip.
void PaintRadarChart(PaintCtx* pc, El* el, void* chart);

struct PieSlice {
  f32 value = 0;
  Rgba color;
  f32 inset = 0;            // the slice's outer radius is this much smaller
  base::Str label;          // outside label; empty for none (not copied)
  base::Str tooltip_name;   // empty: the chart's tooltip_label
  base::Str tooltip_value;  // empty: the value and its percentage
};

struct PieChart : ChartHead {
  base::ArenaVec<PieSlice> slices;
  f32 outer_radius = 0;  // 0 or less: 0.4 times the element's height
  f32 inner_radius = 0;
  bool inner_is_ratio = false;
  f32 pad_angle = 0;  // radians left empty at the end of every slice
  bool labels_on = false;
  f32 label_gap = 15;
  bool label_color_set = false;
  Rgba label_color = RgbaBlack();

  static PieChart* New(Ctx* ctx, const char* file, int line);
  PieChart* Slice(f32 value, Rgba color, f32 inset);
  // Of the last slice; nothing without slices.
  PieChart* Label(base::Str text);
  PieChart* TooltipName(base::Str text);
  PieChart* TooltipValue(base::Str text);
  PieChart* LabelGap(f32 gap);
  PieChart* LabelColor(Rgba color);
  PieChart* OuterRadius(f32 radius);
  PieChart* InnerRadius(f32 radius);
  PieChart* InnerRadiusRatio(f32 ratio);
  PieChart* PadAngle(f32 radians);
  f32 ResolveOuterRadius(f32 height) const;
  f32 ResolveInnerRadius(f32 outer) const;
  // A plain element (2 x outer_radius square, else full size) painted by PaintPie.
  El* IntoEl();
};

// One outside label being placed, relative to the centre.
struct PieLabelLayout {
  base::PointF edge;
  base::PointF elbow;
  base::Str text;
};

void PaintPie(PaintCtx* pc, El* el, void* chart);
// How far slice i is lifted (0 to 1) while slice `hovered` is, at hover progress q.
f32 PieSliceLift(PaintCtx* pc, const PieChart& chart, int slice, int hovered, f32 q);
// Spreads one side's elbows to at least 12 apart between the lowest and highest offsets.
void PieSpreadLabels(PieLabelLayout* labels, int count, f32 lowest, f32 highest);

// One custom label line of a Sankey node.
struct SankeyLabel {
  base::Str text;
  Rgba color = RgbaBlack();
  f32 font_size = 0;  // 0: the default 10
  bool color_set = false;

  static SankeyLabel New(base::Str text);
  SankeyLabel Color(Rgba c) const;
  SankeyLabel FontSize(f32 size) const;
  // font_size + 2 when a size is set, else 12.
  f32 LineHeight() const;
};

struct SankeyChartNode {
  base::Str name;
  base::Str value_text;
  base::Str note;
  Rgba note_color = RgbaBlack();
  Rgba color = RgbaBlack();
  bool color_set = false;
  base::ArenaVec<SankeyLabel> custom_labels;
  bool custom = false;
  base::Str tooltip_name;
  base::Str tooltip_value;
};

struct SankeyChart : ChartHead {
  base::ArenaVec<SankeyChartNode> nodes;
  base::ArenaVec<SankeyLink> links;
  f32 node_width = 10;
  f32 node_padding = 16;
  SankeyAlign node_align = SankeyAlign::Justify;
  int iterations = 6;
  SankeyValueScale value_scale = SankeyValueScale::Linear;
  f32 node_corner_radius = 0;
  f32 link_opacity = 0.3f;
  f32 min_link_width = 1;
  f32 label_gap = 6;
  bool show_values = false;

  static SankeyChart* New(Ctx* ctx, const char* file, int line);
  SankeyChart* Node(base::Str name);
  SankeyChart* NodeColored(base::Str name, Rgba color);
  // The per-node setters change the last node; nothing without nodes.
  SankeyChart* NodeValue(base::Str text);
  SankeyChart* NodeNote(base::Str text, Rgba color);
  SankeyChart* CustomLabel(const SankeyLabel& label);
  SankeyChart* CustomLabels(const SankeyLabel* labels, int count);
  SankeyChart* TooltipName(base::Str text);
  SankeyChart* TooltipValue(base::Str text);
  SankeyChart* Link(int source, int target, f64 value);
  SankeyChart* NodeWidth(f32 v);
  SankeyChart* NodePadding(f32 v);
  SankeyChart* NodeCornerRadius(f32 v);
  SankeyChart* LinkOpacity(f32 v);
  SankeyChart* MinLinkWidth(f32 v);
  SankeyChart* LabelGap(f32 v);
  SankeyChart* NodeAlign(SankeyAlign align);
  SankeyChart* Iterations(int n);
  SankeyChart* ValueScale(SankeyValueScale scale);
  SankeyChart* ShowValues(bool on);
  // A plain element painted by PaintSankey; it has no size of its own.
  El* IntoEl();
};

// A label line as painted: its text, colour (when it applies) and font size (0: the default).
struct SankeyLine {
  base::Str text;
  Rgba color = RgbaBlack();
  f32 font_size = 0;
  bool color_applies = false;
};

// Per node the larger of its inflow and outflow; values that are not finite count as 0.
void SankeyChartThroughput(const SankeyLink* links, int link_count, f64* out, int node_count);
// Line i of a node: its custom labels, else the value text, the note and the name that are set.
SankeyLine SankeyNodeLine(const SankeyChartNode& node, base::Str value_text, int line, const Theme& theme);
// How many lines the node shows.
int SankeyNodeLineCount(const SankeyChartNode& node, base::Str value_text);
void PaintSankey(PaintCtx* pc, El* el, void* chart);

}  // namespace component
}  // namespace vorn
