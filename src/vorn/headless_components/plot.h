#pragma once
// The plot primitives: value scales that map data to points, shape keys and a path-cache table,
// plot texts with measuring and truncation to a width, label lists, the painters that fill or
// stroke a path or draw a dot with a solid or gradient background, and the axis pair and grid
// drawn beside a plot. Chart painters call them on the main thread while painting; every
// position is relative to the plot's bounds, whose origin each primitive adds.
//
//   ScaleLinear │ ScalePoint │ ScaleBand │ ScaleOrdinal      (values, plot_scale.cpp)
//   Text ── PlotLabel::Paint ── MeasureText ── DrawTextAt    (plot_text.cpp)
//   PaintPathFill │ PaintPathStroke │ PaintDot ── gradient line over bounds ── canvas (plot_paint.cpp)
//   PlotAxis::Paint ── PaintAxisLine ── PlotLabel;  Grid::Paint ── PaintGridLine ── GridDashSegments (plot_axis.cpp)

#include "vorn/base/geometry.h"
#include "vorn/base/hash.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"
#include "vorn/elements/color.h"

namespace vorn {

struct PaintCtx;
struct Path;

// A CSS font weight (100..900); values between the named steps are drawn at the normal weight.
using FontWeight = u16;

namespace plot {

// --- Scales ---

// Maps values linearly from the span of the values it was made from onto a range.
struct ScaleLinear {
  f32 domainMin = 0, domainSpan = 0;
  f32 rangeStart = 0, rangeSpan = 0;

  // A range is its first two values; fewer (or none) mean 0..0.
  static ScaleLinear New(const f32* values, int count, const f32* range, int rangeCount);
  // False when the domain is a single value.
  bool Tick(f32 value, f32* out) const;
};

// Evenly spaced categories; one category sits in the middle of the range.
struct ScalePoint {
  const f32* values = nullptr;  // not owned
  int count = 0;
  f32 rangeStart = 0, step = 0;

  static ScalePoint New(const f32* values, int count, const f32* range, int rangeCount);
  // The position of the first value equal to v; false when none is.
  bool Tick(f32 v, f32* out) const;
  bool TickAt(int index, f32* out) const;
  int NearestIndex(f32 position) const;
};

// Equal bands along a range; a band's position is its leading edge.
struct ScaleBand {
  int count = 0;
  f32 start = 0;   // the lower end of the range
  f32 extent = 0;  // the range's absolute span
  f32 band = 0;    // extent / count
  f32 innerPadding = 0, outerPadding = 0;
  f32 maxBandWidth = -1;  // negative: no cap

  static ScaleBand New(int count, const f32* range, int rangeCount);
  // A copy with at least n bands.
  ScaleBand BandCount(int n) const;
  ScaleBand MaxBandWidth(f32 width) const;
  f32 BandWidth() const;
  f32 Step() const;
  bool Tick(int index, f32* out) const;
  int NearestIndex(f32 position) const;
};

// A palette index that wraps.
struct ScaleOrdinal {
  int count = 0;
  int unknown = -1;  // the answer for a negative index

  int Map(int index) const;
};

// --- Shapes ---

// A 64-bit FNV-1a accumulator; each fold returns the key for chaining.
struct ShapeKey {
  u64 key = base::kFnv64Offset;

  ShapeKey& U64(u64 v);
  // The four bytes of the float's bit pattern, then four zero bytes.
  ShapeKey& Float(f32 f);
  ShapeKey& PointValue(base::PointF p);
};

struct PathCache {
  u64 key = 0;
  bool valid = false;
};

struct PathCaches {
  base::Vec<PathCache> entries;

  // Entry i, appending zeroed entries until it exists; null for a negative index or no memory.
  PathCache* Slot(int index);
  // Entries 2i and 2i + 1 through whichever pointers are given.
  void SlotPair(int index, PathCache** first, PathCache** second);
};

// The one-point-wide rectangle centred on an axis-parallel line from a to b.
Bounds GridLineBounds(base::PointF a, base::PointF b);
// An open path through the points offset by the bounds' origin; null without a context, without
// points or with a count below 1. The caller fills or strokes it and frees it.
Path* Polygon(PaintCtx* ctx, const base::PointF* points, int count, Bounds bounds);

// --- Texts ---

enum class PlotTextAlign : u8 { Left = 0, Center = 1, Right = 2 };

// A text at a position relative to the paint bounds; y is the top of the text.
struct Text {
  base::Str text;  // not owned
  base::PointF position;
  Rgba color;
  f32 fontSize = 10;
  FontWeight weight = 400;
  PlotTextAlign align = PlotTextAlign::Left;

  static Text New(base::Str text, base::PointF position, Rgba color);
  Text& FontSize(f32 size);
  Text& Weight(FontWeight w);
  Text& Align(PlotTextAlign a);
};

// A text along an axis: its position is the coordinate along that axis.
struct AxisText {
  base::Str text;
  f32 position = 0;
  Rgba color;
  f32 fontSize = 10;
  PlotTextAlign align = PlotTextAlign::Left;

  static AxisText New(base::Str text, f32 position, Rgba color);
  AxisText& FontSize(f32 size);
  AxisText& Align(PlotTextAlign a);
};

// The width of the text on one line at the normal weight; 0 without a text system or text.
f32 MeasureTextWidth(PaintCtx* ctx, base::Str text, f32 fontSize);
// The longest prefix that fits the width with "…" appended, copied into the arena (the temp
// arena when null), or "…" alone; a text that fits (or a width of 0 or less) is returned as is.
base::Str TruncateTextToWidth(PaintCtx* ctx, base::Arena* arena, base::Str text, f32 fontSize, f32 width);

// The weight index 1..9 of the text style word for a weight; every other weight is 4 (normal).
int FontWeightIndex(FontWeight weight);

// Texts kept in an arena's segments, so appending never moves earlier ones.
struct PlotLabel {
  base::Arena* arena = nullptr;
  base::ArenaVec<Text> texts;

  static PlotLabel New(base::Arena* arena);
  PlotLabel& Add(const Text& text);
  PlotLabel& AddMany(const Text* texts, int count);
  void Paint(PaintCtx* ctx, Bounds bounds);
};

// --- Painters ---

// The two stop points of a linear-gradient background over the bounds (the CSS gradient line:
// through the centre at the background's angle, 0 degrees pointing up, long enough to reach the
// corners).
void GradientStops(const Background& background, Bounds bounds, base::PointF* from, base::PointF* to);
// Fill or stroke a path with a solid colour, or with a gradient laid over the bounds.
void PaintPathFill(PaintCtx* ctx, Path* path, const Background& background, Bounds bounds);
void PaintPathStroke(PaintCtx* ctx, Path* path, f32 width, const Background& background, Bounds bounds);
// A filled circle of diameter size with a one-point outline.
void PaintDot(PaintCtx* ctx, base::PointF centre, f32 size, const Background& fill, bool stroke, Rgba strokeColor);

// --- Axes and grid ---

enum class AxisLabelSide : u8 { Positive = 0, Negative = 1 };

// An optional X axis line (horizontal, at a y offset) and Y axis line (vertical, at an x offset),
// each with its labels.
struct PlotAxis {
  base::Arena* arena = nullptr;  // null: the thread's temp arena
  bool hasX = false;
  f32 xPosition = 0;
  base::ArenaVec<AxisText> xLabels;
  bool showXAxis = true;
  AxisLabelSide xLabelSide = AxisLabelSide::Positive;
  bool hasY = false;
  f32 yPosition = 0;
  base::ArenaVec<AxisText> yLabels;
  bool showYAxis = false;
  AxisLabelSide yLabelSide = AxisLabelSide::Positive;
  Background stroke = DefaultStroke();

  static Background DefaultStroke();
  static PlotAxis New(base::Arena* arena);
  PlotAxis& X(f32 position);
  PlotAxis& ShowXAxis(bool show);
  PlotAxis& XLabel(const AxisText* labels, int count);
  PlotAxis& XLabelSide(AxisLabelSide side);
  PlotAxis& Y(f32 position);
  PlotAxis& ShowYAxis(bool show);
  PlotAxis& YLabel(const AxisText* labels, int count);
  PlotAxis& YLabelSide(AxisLabelSide side);
  PlotAxis& Stroke(const Background& background);
  // The labels as plot texts placed beside an axis line at p.
  base::ArenaVec<Text> XTexts(base::Arena* arena, f32 p) const;
  base::ArenaVec<Text> YTexts(base::Arena* arena, f32 p) const;
  void Paint(PaintCtx* ctx, Bounds bounds);
};

// A one-point line from a to b: a canvas line for a solid background, a stroked path for a gradient.
void PaintAxisLine(PaintCtx* ctx, base::PointF a, base::PointF b, const Background& background);

// Hairlines at x and y positions inside the bounds, solid or dashed.
struct Grid {
  const f32* xPositions = nullptr;  // not owned
  int xCount = 0;
  const f32* yPositions = nullptr;
  int yCount = 0;
  Background stroke = PlotAxis::DefaultStroke();
  const f32* dashes = nullptr;
  int dashCount = 0;

  static Grid New();
  Grid& X(const f32* positions, int count);
  Grid& Y(const f32* positions, int count);
  Grid& Stroke(const Background& background);
  Grid& DashArray(const f32* lengths, int count);
  void Paint(PaintCtx* ctx, Bounds bounds);
};

// Appends one pair of points per visible dash of the line from a to b. A dash entry that is not
// finite counts as 0, and no more pairs than one per quarter point of the line's length are made,
// so no dash list walks forever or fills memory.
void GridDashSegments(base::Arena* arena, base::PointF a, base::PointF b, const f32* dashes, int count,
                      base::ArenaVec<base::PointF>* out);
void PaintGridLine(PaintCtx* ctx, base::PointF a, base::PointF b, const Background& background, const f32* dashes,
                   int count);

}  // namespace plot
}  // namespace vorn
