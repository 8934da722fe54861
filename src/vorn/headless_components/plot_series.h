#pragma once
// The plot series over borrowed records: lines (smooth, straight or stepped, with dots), areas
// down to a baseline, bars with rounded corners, per-bar fills and labels; and the polar and
// stacked shapes: the pie layout, ring-sector arcs with padding and hit testing, radial lines and
// the stack layout. A series never copies its data: it reads numbers out of each record through
// accessors, and a record whose accessor fails, or gives a number that is not finite, is left out,
// so no NaN point ever reaches a path.
//
//   Line::Paint ── Points ── PlotRun ── PaintPathStroke ── PaintDot        (plot_series.cpp)
//   Area::Paint ── PlotRun ×2 ── PaintPathFill │ PaintPathStroke
//   Bar::Paint ── rounded path ── PaintPathFill ── Label callback ── PlotLabel
//   Pie::Arcs ── ArcData;  Arc::PathFor ── Paint │ PaintCached │ Contains  (plot_polar.cpp)
//   RadialLine::Paint ── Points ── polygon fill │ outline ── dots;  Stack::Series

#include "vorn/base/geometry.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"
#include "vorn/elements/color.h"
#include "vorn/headless_components/plot.h"
#include "vorn/paint/boxes.h"

namespace vorn {

struct PaintCtx;
struct Path;

// How a line runs through its points.
enum class ChartStroke : u8 { Natural = 0, Linear = 1, StepAfter = 2 };

namespace plot {

// Reads one number out of a record; false when the record has none.
using Accessor = bool (*)(const void* record, int index, void* user, f32* out);

// Borrowed records: a pointer, a count and a stride in bytes.
struct PlotItems {
  const void* data = nullptr;
  int count = 0;
  int stride = 0;

  // Record i, or null outside 0..count-1, without data or with a stride that is not positive.
  const void* At(int index) const;
};

// Appends the curve through the points to the path: a move to the first, then lines, steps or the
// uniform Catmull-Rom spline as cubic Béziers.
void PlotRun(PaintCtx* ctx, Path* path, const base::PointF* points, int count, ChartStroke curve);
// The same curve without the move: its segments from the path's current point (which the caller
// has brought to the first point) on to the last point.
void PlotRunSegments(PaintCtx* ctx, Path* path, const base::PointF* points, int count, ChartStroke curve);

struct Line {
  PlotItems items;
  Accessor x = nullptr;
  void* xUser = nullptr;
  Accessor y = nullptr;
  void* yUser = nullptr;
  Background stroke = BackgroundSolidOf(RgbaTransparent());
  f32 strokeWidth = 1;
  ChartStroke curve = ChartStroke::Natural;
  bool dots = false;
  f32 dotSize = 4;  // the diameter
  Background dotFill = BackgroundSolidOf(RgbaTransparent());
  bool dotStrokeSet = false;
  Rgba dotStrokeColor = RgbaBlack();

  static Line New();
  Line& Data(const void* data, int count, int stride);
  Line& X(Accessor accessor, void* user);
  Line& Y(Accessor accessor, void* user);
  Line& Stroke(const Background& background);
  Line& StrokeWidth(f32 width);
  Line& Curve(ChartStroke c);
  Line& Dots(bool on);
  Line& DotSize(f32 size);
  Line& DotFill(const Background& background);
  Line& DotStroke(Rgba color);
  // Writes the points of the records that have both values, at most capacity of them (out may be
  // null); returns how many records have both, which may exceed the capacity.
  int Points(Bounds bounds, base::PointF* out, int capacity) const;
  void Paint(PaintCtx* ctx, Bounds bounds) const;
};

struct Area {
  PlotItems items;
  Accessor x = nullptr;
  void* xUser = nullptr;
  bool hasBaseline = false;
  f32 baseline = 0;  // the y of the area's floor
  Accessor y1 = nullptr;
  void* y1User = nullptr;
  Background fill = BackgroundSolidOf(RgbaTransparent());
  Background stroke = BackgroundSolidOf(RgbaTransparent());
  ChartStroke curve = ChartStroke::Natural;

  static Area New();
  Area& Data(const void* data, int count, int stride);
  Area& X(Accessor accessor, void* user);
  Area& Y0(f32 y);
  Area& Y1(Accessor accessor, void* user);
  Area& Fill(const Background& background);
  Area& Stroke(const Background& background);
  Area& Curve(ChartStroke c);
  void Paint(PaintCtx* ctx, Bounds bounds) const;
};

enum class BarAlignment : u8 { Up = 0, Down = 1, Right = 2, Left = 3 };

bool BarAlignmentIsHorizontal(BarAlignment alignment);
// The gradient angle that runs from a bar's base to its tip.
f32 BarAlignmentGradientAngle(BarAlignment alignment);
// Where a bar's 10-point label goes: beyond its tip, centred across the band.
base::PointF BarLabelOrigin(BarAlignment alignment, f32 cross, f32 base, f32 value, f32 bandWidth);

// The background of one bar, given its rectangle relative to the bounds.
using BarFill = Background (*)(const void* record, int index, Bounds rect, BarAlignment alignment, void* user);
// Appends the texts of one bar's label, given the label origin relative to the bounds.
using BarLabel = void (*)(const void* record, int index, base::PointF origin, void* user, base::Vec<Text>* texts);

struct Bar {
  PlotItems items;
  BarAlignment alignment = BarAlignment::Up;
  Accessor cross = nullptr;  // the left edge of a vertical bar, the top edge of a horizontal one
  void* crossUser = nullptr;
  f32 bandWidth = 0;
  Accessor base = nullptr;  // optional: 0 without it or when it fails
  void* baseUser = nullptr;
  Accessor value = nullptr;
  void* valueUser = nullptr;
  BarFill fill = nullptr;
  void* fillUser = nullptr;
  BarLabel label = nullptr;
  void* labelUser = nullptr;
  Corners radii;  // top-left, top-right, bottom-right, bottom-left

  static Bar New();
  Bar& Data(const void* data, int count, int stride);
  Bar& Alignment(BarAlignment a);
  Bar& Cross(Accessor accessor, void* user);
  Bar& BandWidth(f32 width);
  Bar& Base(Accessor accessor, void* user);
  Bar& Value(Accessor accessor, void* user);
  Bar& Fill(BarFill callback, void* user);
  Bar& Label(BarLabel callback, void* user);
  Bar& CornerRadii(Corners r);
  void Paint(PaintCtx* ctx, Bounds bounds) const;
};

// --- Polar and stacked shapes (angles in radians, clockwise from 12 o'clock) ---

struct ArcData {
  const void* record = nullptr;
  int index = 0;
  f32 value = 0;
  f32 startAngle = 0, endAngle = 0, padAngle = 0;
};

struct Pie {
  Accessor value = nullptr;
  void* valueUser = nullptr;
  f32 startAngle = 0;
  f32 endAngle = 6.28318530717958647692f;
  f32 padAngle = 0;

  static Pie New();
  Pie& Value(Accessor accessor, void* user);
  Pie& StartAngle(f32 a);
  Pie& EndAngle(f32 a);
  Pie& PadAngle(f32 a);
  // One slice per record with a value above 0, in record order, sharing the sweep by value.
  void Arcs(base::Arena* arena, PlotItems items, base::ArenaVec<ArcData>* out) const;
};

struct Arc {
  f32 innerRadius = 0, outerRadius = 0;

  static Arc New();
  Arc& InnerRadius(f32 r);
  Arc& OuterRadius(f32 r);
  // The middle of the slice relative to the centre.
  base::PointF Centroid(const ArcData& slice) const;
  // The closed ring sector (or wedge) about the middle of the bounds; null when it has no area.
  Path* PathFor(PaintCtx* ctx, const ArcData& slice, Bounds bounds) const;
  void Paint(PaintCtx* ctx, const ArcData& slice, const Background& background, Bounds bounds) const;
  // p is relative to the bounds' top-left corner; the pad is ignored.
  bool Contains(const ArcData& slice, base::PointF p, Bounds bounds) const;
  // Paints as Paint does and stores the slice's shape key in the cache entry when one is given.
  void PaintCached(PaintCtx* ctx, const ArcData& slice, const Background& background, Bounds bounds,
                   PathCache* cache) const;
};

struct RadialLine {
  PlotItems items;
  Accessor angle = nullptr;
  void* angleUser = nullptr;
  Accessor radius = nullptr;
  void* radiusUser = nullptr;
  bool closed = false;
  bool hasFill = false;
  Background fill = BackgroundSolidOf(RgbaTransparent());
  Background stroke = BackgroundSolidOf(RgbaTransparent());
  f32 strokeWidth = 1;
  bool dots = false;
  f32 dotSize = 4;
  Background dotFill = BackgroundSolidOf(RgbaTransparent());
  bool dotStrokeSet = false;
  Rgba dotStrokeColor = RgbaBlack();

  static RadialLine New();
  RadialLine& Data(const void* data, int count, int stride);
  RadialLine& Angle(Accessor accessor, void* user);
  RadialLine& Radius(Accessor accessor, void* user);
  RadialLine& Closed(bool on);
  RadialLine& Fill(const Background& background);
  RadialLine& Stroke(const Background& background);
  RadialLine& StrokeWidth(f32 width);
  RadialLine& Dots(bool on);
  RadialLine& DotSize(f32 size);
  RadialLine& DotFill(const Background& background);
  RadialLine& DotStroke(Rgba color);
  int Points(Bounds bounds, base::PointF* out, int capacity) const;
  void Paint(PaintCtx* ctx, Bounds bounds) const;
};

using StackAccessor = bool (*)(const void* record, int index, base::Str key, void* user, f32* out);

struct StackPoint {
  f32 lower = 0, upper = 0;
  const void* record = nullptr;
};

struct StackSeries {
  base::Str key;
  int keyIndex = 0;
  base::ArenaVec<StackPoint> points;  // one per record, in record order
};

struct Stack {
  PlotItems items;
  const base::Str* keys = nullptr;  // not owned
  int keyCount = 0;
  StackAccessor value = nullptr;
  void* valueUser = nullptr;

  static Stack New();
  Stack& Data(const void* data, int count, int stride);
  Stack& Keys(const base::Str* list, int count);
  Stack& Value(StackAccessor accessor, void* user);
  // One series per key whose points run from the running sum before the key to the sum after it.
  void Series(base::Arena* arena, base::ArenaVec<StackSeries>* out) const;
};

}  // namespace plot
}  // namespace vorn
