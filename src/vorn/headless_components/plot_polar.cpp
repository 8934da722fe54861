// The polar and stacked plot shapes: the pie layout, ring-sector arcs whose padding keeps the
// same gap width at both radii, hit testing of a slice, radial lines around the middle of the
// bounds, and the stack layout with one running sum per record. Angles are radians clockwise from
// 12 o'clock; drawing subtracts a quarter turn to reach the canvas's angles from 3 o'clock.

#include <cmath>

#include "vorn/headless_components/plot_series.h"
#include "vorn/headless_components/plot_series_internal.h"
#include "vorn/paint/canvas.h"

namespace vorn {
namespace plot {

namespace {

constexpr f32 kPi = 3.14159265358979323846f;
// One threshold serves both as a length and as an angle: PathFor refuses a smaller outer radius or
// sweep, and treats an inner radius up to it as none.
constexpr f32 kTiny = 1e-12f;
// Any fixed value: nothing reads the arc keys back but the caches that compare them.
constexpr u64 kArcKeySeed = 0x51f15e3a2b7c9d01ull;

// The angle here is the canvas's, measured from 3 o'clock with y growing downward, so callers
// subtract a quarter turn first. At -π/2 the cosine is 0 and the sine -1, which puts the point
// straight above the centre.
base::PointF Polar(base::PointF centre, f32 radius, f32 angle) {
  return base::PointF{centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)};
}

base::PointF Middle(Bounds b) { return base::PointF{b.x + b.w / 2, b.y + b.h / 2}; }

}  // namespace

// --- Pie ---

Pie Pie::New() { return Pie{}; }
Pie& Pie::Value(Accessor a, void* user) { return value = a, valueUser = user, *this; }
Pie& Pie::StartAngle(f32 a) { return startAngle = a, *this; }
Pie& Pie::EndAngle(f32 a) { return endAngle = a, *this; }
Pie& Pie::PadAngle(f32 a) { return padAngle = a, *this; }

// Two passes over the records: the first sums the positive values, the second deals out the sweep
// in proportion. The value accessor therefore runs twice per record and must give the same answer
// both times, or the slices no longer fill the range. Values 1 and 3 over the default full turn
// total 4 and get sweeps of π/2 and 3π/2.
void Pie::Arcs(base::Arena* arena, PlotItems items, base::ArenaVec<ArcData>* out) const {
  if (!out || !items.data || items.stride <= 0) return;
  f64 total = 0;
  for (int i = 0; i < items.count; i++) {
    f32 v = 0;
    if (ReadValue(value, valueUser, items.At(i), i, &v) && v > 0) total += v;
  }
  f32 angle = startAngle;
  for (int i = 0; i < items.count; i++) {
    f32 v = 0;
    const void* record = items.At(i);
    // The filter matches the first pass, so what was not summed gets no slice. A skipped record
    // still uses up its index: slice.index is the record's position, not the slice's.
    if (!ReadValue(value, valueUser, record, i, &v) || !(v > 0)) continue;
    f32 sweep = total > 0 ? f32(v / total * (endAngle - startAngle)) : 0;
    // Neighbouring slices share an edge exactly. The pad is just carried along here, and PathFor
    // takes it off when drawing.
    out->Append(arena, ArcData{record, i, v, angle, angle + sweep, padAngle});
    angle += sweep;
  }
}

// --- Arc ---

Arc Arc::New() { return Arc{}; }
Arc& Arc::InnerRadius(f32 r) { return innerRadius = r, *this; }
Arc& Arc::OuterRadius(f32 r) { return outerRadius = r, *this; }

// The result is an offset from the centre, so a caller adds the middle of its bounds. Radii 50 and
// 100 with a slice from 0 to π give r = 75 and a = 0, hence (75, 0), to the right of the centre.
base::PointF Arc::Centroid(const ArcData& slice) const {
  f32 r = (innerRadius + outerRadius) / 2;
  f32 a = (slice.startAngle + slice.endAngle) / 2 - kPi / 2;
  return base::PointF{r * std::cos(a), r * std::sin(a)};
}

// The caller owns the returned path and must hand it to PathFree, as Paint does. The refusals for
// radius, sweep and pad come before PathNew, so they leave nothing to free.
Path* Arc::PathFor(PaintCtx* ctx, const ArcData& slice, Bounds bounds) const {
  if (!ctx) return nullptr;
  f32 R = std::fmax(outerRadius, 0), a0 = slice.startAngle - kPi / 2, a1 = slice.endAngle - kPi / 2;
  // The comparisons are negated so that a NaN sweep is refused as well.
  if (!(R >= kTiny) || !(std::fabs(a1 - a0) >= kTiny)) return nullptr;
  f32 r = std::fmax(innerRadius, 0);
  // A slice of half the circle or more keeps only a hairline pad.
  f32 pad = std::fabs(a1 - a0) >= kPi ? 1e-4f : slice.padAngle;
  // Half the pad comes off either side, so two neighbours together leave one full pad between
  // them.
  f32 outer0 = a0 + pad / 2, outer1 = a1 - pad / 2, inner0 = outer0, inner1 = outer1;
  if (r > kTiny && pad > 0) {
    // Arc length is angle times radius, so the inner angle grows by R / r: a pad of 0.02 at R =
    // 100 and r = 50 becomes 0.04, and both gaps are 2 long. The cap leaves at least a fifth of
    // the sweep at the inner edge, so its ends cannot cross.
    f32 u = std::fmin(pad * R / r, 0.8f * (a1 - a0));  // the same gap width at the inner radius
    inner0 = a0 + u / 2, inner1 = a1 - u / 2;
  }
  // A pad as wide as the slice leaves nothing to draw: a sweep of 0.01 with a pad of 0.02 ends
  // here.
  if (!(outer1 - outer0 > 0)) return nullptr;
  base::PointF c = Middle(bounds);
  Path* path = PathNew(ctx, true);
  if (!path) return nullptr;
  base::PointF start = Polar(c, R, outer0);
  PathMoveTo(ctx, path, start.x, start.y);
  PathArcTo(ctx, path, c.x, c.y, R, outer0, outer1, true);
  if (r > kTiny) {
    // The outline is one loop: out along the outer arc, in along the end edge, then back along the
    // inner arc from inner1 to inner0. Closing the path draws the start edge.
    base::PointF in = Polar(c, r, inner1);
    PathLineTo(ctx, path, in.x, in.y);
    PathArcTo(ctx, path, c.x, c.y, r, inner1, inner0, false);
  } else {
    PathLineTo(ctx, path, c.x, c.y);
  }
  PathClose(ctx, path);
  return path;
}

void Arc::Paint(PaintCtx* ctx, const ArcData& slice, const Background& background, Bounds bounds) const {
  Path* path = PathFor(ctx, slice, bounds);
  if (!path) return;
  PaintPathFill(ctx, path, background, bounds);
  PathFree(ctx, path);
}

bool Arc::Contains(const ArcData& slice, base::PointF p, Bounds bounds) const {
  // p is already relative to the bounds' corner, so the middle is half the size and bounds.x and
  // bounds.y stay out of it.
  f32 dx = p.x - bounds.w / 2, dy = p.y - bounds.h / 2;
  f32 d = std::sqrt(dx * dx + dy * dy);
  if (d < std::fmax(innerRadius, 0) || d > std::fmax(outerRadius, 0)) return false;
  // atan2 answers -π..π from 3 o'clock; the quarter turn moves that to 12 o'clock and the next
  // line lifts negatives by a full turn. A point up and to the left at equal distances gives
  // -3π/4, then -π/4, then 7π/4.
  f32 theta = std::atan2(dy, dx) + kPi / 2;
  if (theta < 0) theta += 2 * kPi;
  // A tiny negative angle plus a full turn can round to exactly 2π; this brings it back to 0.
  if (theta >= 2 * kPi) theta -= 2 * kPi;
  // The start is inside and the end is not, so a point on the edge between two slices hits one of
  // them, not both.
  return slice.startAngle <= theta && theta < slice.endAngle;
}

void Arc::PaintCached(PaintCtx* ctx, const ArcData& slice, const Background& background, Bounds bounds,
                      PathCache* cache) const {
  if (cache) {
    ShapeKey key{kArcKeySeed};
    // The key takes in what decides the shape: size, angles, pad and radii. Position and
    // background stay out, so a moved or recoloured slice keeps its key. The order of the calls is
    // part of the key.
    key.Float(bounds.w).Float(bounds.h).Float(slice.startAngle).Float(slice.endAngle).Float(slice.padAngle);
    key.Float(innerRadius).Float(outerRadius);
    cache->key = key.key;
    cache->valid = true;
  }
  Paint(ctx, slice, background, bounds);
}

// --- Radial line ---

RadialLine RadialLine::New() { return RadialLine{}; }
RadialLine& RadialLine::Data(const void* data, int count, int stride) {
  items = PlotItems{data, count > 0 ? count : 0, stride};
  return *this;
}
RadialLine& RadialLine::Angle(Accessor a, void* user) { return angle = a, angleUser = user, *this; }
RadialLine& RadialLine::Radius(Accessor a, void* user) { return radius = a, radiusUser = user, *this; }
RadialLine& RadialLine::Closed(bool on) { return closed = on, *this; }
RadialLine& RadialLine::Fill(const Background& b) { return fill = b, hasFill = true, *this; }
RadialLine& RadialLine::Stroke(const Background& b) { return stroke = b, *this; }
RadialLine& RadialLine::StrokeWidth(f32 w) { return strokeWidth = w, *this; }
RadialLine& RadialLine::Dots(bool on) { return dots = on, *this; }
RadialLine& RadialLine::DotSize(f32 size) { return dotSize = size, *this; }
RadialLine& RadialLine::DotFill(const Background& b) { return dotFill = b, *this; }
RadialLine& RadialLine::DotStroke(Rgba c) { return dotStrokeColor = c, dotStrokeSet = true, *this; }

// Counts past the capacity without writing there, so a call with a null out measures and a second
// call fills.
int RadialLine::Points(Bounds bounds, base::PointF* out, int capacity) const {
  base::PointF c = Middle(bounds);
  int n = 0;
  for (int i = 0; i < items.count; i++) {
    const void* record = items.At(i);
    f32 theta = 0, r = 0;
    if (!ReadValue(angle, angleUser, record, i, &theta) || !ReadValue(radius, radiusUser, record, i, &r)) continue;
    // An angle of 0 with radius 10 lands at (c.x, c.y - 10), straight up.
    if (out && n < capacity) out[n] = Polar(c, r, theta - kPi / 2);
    n++;
  }
  return n;
}

void RadialLine::Paint(PaintCtx* ctx, Bounds bounds) const {
  if (!ctx) return;
  base::Vec<base::PointF> points;
  int n = Points(bounds, nullptr, 0);
  if (n <= 0 || !points.Resize(n)) return;
  Points(bounds, points.els, n);
  // Points are absolute already: the polygon and outline take no further offset.
  Bounds none{};
  // Fewer than three points enclose no area. The fill goes first, so the outline and then the dots
  // lie over it.
  if (hasFill && n > 2) {
    if (Path* area = Polygon(ctx, points.els, n, none)) {
      PathClose(ctx, area);
      PaintPathFill(ctx, area, fill, bounds);
      PathFree(ctx, area);
    }
  }
  if (Path* outline = PathNew(ctx, false)) {
    PathMoveTo(ctx, outline, points[0].x, points[0].y);
    for (int i = 1; i < n; i++) PathLineTo(ctx, outline, points[i].x, points[i].y);
    if (closed && n > 2) PathClose(ctx, outline);
    // The stroke reaches half its width to either side of the line, so the box grows by that much.
    PaintPathStroke(ctx, outline, strokeWidth, stroke, PointsBox(points.els, n, strokeWidth / 2));
    PathFree(ctx, outline);
  }
  if (dots) PaintDots(ctx, points, dotSize, dotFill, dotStrokeSet, dotStrokeColor);
}

// --- Stack ---

Stack Stack::New() { return Stack{}; }
Stack& Stack::Data(const void* data, int count, int stride) {
  items = PlotItems{data, count > 0 ? count : 0, stride};
  return *this;
}
Stack& Stack::Keys(const base::Str* list, int count) { return keys = list, keyCount = count > 0 ? count : 0, *this; }
Stack& Stack::Value(StackAccessor a, void* user) { return value = a, valueUser = user, *this; }

// Keys run in the outer loop and records in the inner one, with sums carrying each record's total
// from key to key. Starting from 0, a record with 2 for the first key and 3 for the second gets
// the points 0..2 and 2..5.
void Stack::Series(base::Arena* arena, base::ArenaVec<StackSeries>* out) const {
  if (!arena || !out || items.count <= 0 || !keys || keyCount <= 0) return;
  base::Vec<f32> sums;
  if (!sums.Resize(items.count)) return;
  for (int j = 0; j < keyCount; j++) {
    StackSeries series;
    series.key = keys[j], series.keyIndex = j;
    for (int l = 0; l < items.count; l++) {
      const void* record = items.At(l);
      f32 v = 0;
      // Unlike the other series, a missing or non-finite value counts as 0 instead of dropping the
      // record. That keeps point l of each series on record l, and the sums stay finite input by
      // input.
      if (!value || !value(record, l, keys[j], valueUser, &v) || !std::isfinite(v)) v = 0;
      StackPoint point{sums[l], sums[l] + v, record};
      sums[l] = point.upper;
      series.points.Append(arena, point);
    }
    out->Append(arena, series);
  }
}

}  // namespace plot
}  // namespace vorn
