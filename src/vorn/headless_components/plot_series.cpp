// The plot's line, area and bar series over borrowed records. Points are gathered on the heap for
// one paint; paths go through the canvas and are freed after painting (a recording scene keeps
// its own). A record whose accessor fails or answers a number that is not finite is skipped, so
// every coordinate handed to a path is finite.

#include <cmath>

#include "vorn/headless_components/plot_series.h"
#include "vorn/headless_components/plot_series_internal.h"
#include "vorn/paint/canvas.h"

namespace vorn {
namespace plot {

// --- Shared ---

const void* PlotItems::At(int index) const {
  if (index < 0 || index >= count || !data || stride <= 0) return nullptr;
  // The stride is in bytes, hence the char pointer, and the product is taken in 64 bits so that a
  // large index does not overflow an int.
  return static_cast<const char*>(data) + i64(index) * stride;
}

// The accessor writes to a local, so a call that fails, or answers NaN or infinity, leaves the
// caller's number as it was.
bool ReadValue(Accessor accessor, void* user, const void* record, int index, f32* out) {
  f32 v = 0;
  if (!accessor || !accessor(record, index, user, &v) || !std::isfinite(v)) return false;
  *out = v;
  return true;
}

// The growth is added on all four sides: (10, 20) and (30, 5) grown by 1 give x 9, y 4, width 22
// and height 17. A lone point still gets a box 2 * grow wide and high.
Bounds PointsBox(const base::PointF* points, int count, f32 grow) {
  if (count <= 0) return Bounds{};
  f32 x0 = points[0].x, y0 = points[0].y, x1 = x0, y1 = y0;
  for (int i = 1; i < count; i++) {
    x0 = std::fmin(x0, points[i].x), x1 = std::fmax(x1, points[i].x);
    y0 = std::fmin(y0, points[i].y), y1 = std::fmax(y1, points[i].y);
  }
  return Bounds{x0 - grow, y0 - grow, x1 - x0 + 2 * grow, y1 - y0 + 2 * grow};
}

void PaintDots(PaintCtx* ctx, const base::Vec<base::PointF>& points, f32 size, const Background& fill, bool strokeSet,
               Rgba strokeColor) {
  for (const base::PointF& p : points) PaintDot(ctx, p, size, fill, strokeSet, strokeColor);
}

// A single point adds a move and no segment, since PlotRunSegments needs two.
void PlotRun(PaintCtx* ctx, Path* path, const base::PointF* p, int n, ChartStroke curve) {
  if (!path || !p || n <= 0) return;
  PathMoveTo(ctx, path, p[0].x, p[0].y);
  PlotRunSegments(ctx, path, p, n, curve);
}

void PlotRunSegments(PaintCtx* ctx, Path* path, const base::PointF* p, int n, ChartStroke curve) {
  if (!path || !p || n < 2) return;
  if (curve == ChartStroke::Linear) {
    for (int i = 1; i < n; i++) PathLineTo(ctx, path, p[i].x, p[i].y);
    return;
  }
  if (curve == ChartStroke::StepAfter) {
    for (int i = 0; i + 1 < n; i++) {
      // The old y holds up to the next x and then the line jumps. From (0, 5), with (10, 8) next
      // and another point after it, the lines go to (10, 5) and then (10, 8).
      PathLineTo(ctx, path, p[i + 1].x, p[i].y);
      if (i + 2 < n) PathLineTo(ctx, path, p[i + 1].x, p[i + 1].y);
    }
    return;
  }
  // The uniform Catmull-Rom spline, the end points repeated past either end.
  for (int i = 0; i + 1 < n; i++) {
    // The neighbours outside the run are replaced by the end points, so the indices stay within
    // 0..n - 1 and two points alone give a straight segment.
    base::PointF before = p[i > 0 ? i - 1 : 0], a = p[i], b = p[i + 1], after = p[i + 2 < n ? i + 2 : n - 1];
    // The control points lie a sixth of the neighbours' distance from a and b, so two segments
    // meeting at a point share its tangent and join without a kink. For (0, 0), (6, 6), (12, 0)
    // the first segment has controls (1, 1) and (4, 6).
    PathCubicTo(ctx, path, a.x + (b.x - before.x) / 6, a.y + (b.y - before.y) / 6, b.x - (after.x - a.x) / 6,
                b.y - (after.y - a.y) / 6, b.x, b.y);
  }
}

// --- Line ---

Line Line::New() { return Line{}; }
Line& Line::Data(const void* data, int count, int stride) {
  // A negative count is stored as 0, so the loops over the records simply do not run.
  items = PlotItems{data, count > 0 ? count : 0, stride};
  return *this;
}
Line& Line::X(Accessor a, void* user) { return x = a, xUser = user, *this; }
Line& Line::Y(Accessor a, void* user) { return y = a, yUser = user, *this; }
Line& Line::Stroke(const Background& b) { return stroke = b, *this; }
Line& Line::StrokeWidth(f32 w) { return strokeWidth = w, *this; }
Line& Line::Curve(ChartStroke c) { return curve = c, *this; }
Line& Line::Dots(bool on) { return dots = on, *this; }
Line& Line::DotSize(f32 size) { return dotSize = size, *this; }
Line& Line::DotFill(const Background& b) { return dotFill = b, *this; }
// Choosing a colour also sets the flag that PaintDots passes on; without this call the dots are
// painted with strokeSet false.
Line& Line::DotStroke(Rgba c) { return dotStrokeColor = c, dotStrokeSet = true, *this; }

// The count goes on past the capacity, and a null out merely counts. The x and y read from a
// record are offsets from the bounds' corner, not data values: a scale has to be applied before or
// inside the accessor.
int Line::Points(Bounds bounds, base::PointF* out, int capacity) const {
  int n = 0;
  for (int i = 0; i < items.count; i++) {
    const void* record = items.At(i);
    f32 px = 0, py = 0;
    if (!ReadValue(x, xUser, record, i, &px) || !ReadValue(y, yUser, record, i, &py)) continue;
    if (out && n < capacity) out[n] = base::PointF{bounds.x + px, bounds.y + py};
    n++;
  }
  return n;
}

namespace {

// The points of a series gathered on the heap; false when there are none.
template <class Series>
bool GatherPoints(const Series& s, Bounds bounds, base::Vec<base::PointF>* points) {
  // The first call sizes the buffer and the second fills it, so the accessors run twice per record
  // and must choose the same records both times.
  int n = s.Points(bounds, nullptr, 0);
  if (n <= 0 || !points->Resize(n)) return false;
  s.Points(bounds, points->els, n);
  return true;
}

}  // namespace

void Line::Paint(PaintCtx* ctx, Bounds bounds) const {
  base::Vec<base::PointF> points;
  if (!ctx || !GatherPoints(*this, bounds, &points)) return;
  if (Path* path = PathNew(ctx, false)) {
    PlotRun(ctx, path, points.els, points.len, curve);
    PaintPathStroke(ctx, path, strokeWidth, stroke, PointsBox(points.els, points.len, strokeWidth / 2));
    PathFree(ctx, path);
  }
  // The dots come after the stroke, so they lie on top of the line.
  if (dots) PaintDots(ctx, points, dotSize, dotFill, dotStrokeSet, dotStrokeColor);
}

// --- Area ---

Area Area::New() { return Area{}; }
Area& Area::Data(const void* data, int count, int stride) {
  items = PlotItems{data, count > 0 ? count : 0, stride};
  return *this;
}
Area& Area::X(Accessor a, void* user) { return x = a, xUser = user, *this; }
// The floor is one fixed y relative to the bounds. Without this call Paint adds no floor corners
// and does not close the fill path.
Area& Area::Y0(f32 y) { return baseline = y, hasBaseline = true, *this; }
Area& Area::Y1(Accessor a, void* user) { return y1 = a, y1User = user, *this; }
Area& Area::Fill(const Background& b) { return fill = b, *this; }
Area& Area::Stroke(const Background& b) { return stroke = b, *this; }
Area& Area::Curve(ChartStroke c) { return curve = c, *this; }

// The points are gathered here in one pass, not through a counting call, because the x of the
// first and last records is needed as well as the curve.
void Area::Paint(PaintCtx* ctx, Bounds bounds) const {
  if (!ctx || items.count <= 0) return;
  base::Vec<base::PointF> points;
  bool hasFirst = false, hasLast = false;
  f32 firstX = 0, lastX = 0;
  for (int i = 0; i < items.count; i++) {
    const void* record = items.At(i);
    f32 px = 0, py = 0;
    if (!ReadValue(x, xUser, record, i, &px)) continue;
    // The floor's ends come from the first and last records by index, and they are noted before y1
    // is read, so a record without a y1 still sets how far the floor reaches. If either x is
    // missing, the floor is left out.
    if (i == 0) hasFirst = true, firstX = px;
    if (i == items.count - 1) hasLast = true, lastX = px;
    // If the buffer cannot grow, nothing is painted rather than part of the area.
    if (ReadValue(y1, y1User, record, i, &py) && !points.Append(base::PointF{bounds.x + px, bounds.y + py})) return;
  }
  if (points.len == 0) return;
  Path* fillPath = PathNew(ctx, true);
  // The outline needs its own path: it follows the curve alone, while the fill path goes on down
  // to the floor.
  Path* strokePath = PathNew(ctx, false);
  PlotRun(ctx, fillPath, points.els, points.len, curve);
  PlotRun(ctx, strokePath, points.els, points.len, curve);
  if (fillPath && points.len > 1 && hasBaseline && hasFirst && hasLast) {
    // The floor runs back from the last x to the first, so the outline does not cross itself on
    // the way. With bounds at (10, 20), x from 0 to 100 and a baseline of 80, the corners are
    // (110, 100) and (10, 100).
    PathLineTo(ctx, fillPath, bounds.x + lastX, bounds.y + baseline);
    PathLineTo(ctx, fillPath, bounds.x + firstX, bounds.y + baseline);
    PathClose(ctx, fillPath);
  }
  PaintPathFill(ctx, fillPath, fill, bounds);
  // The outline's width is fixed at 1, which is why the box grows by 0.5.
  PaintPathStroke(ctx, strokePath, 1, stroke, PointsBox(points.els, points.len, 0.5f));
  PathFree(ctx, fillPath);
  PathFree(ctx, strokePath);
}

// --- Bars ---

bool BarAlignmentIsHorizontal(BarAlignment a) { return a == BarAlignment::Right || a == BarAlignment::Left; }

// These are degrees, clockwise from straight up, unlike the radians of the polar shapes.
f32 BarAlignmentGradientAngle(BarAlignment a) {
  switch (a) {
    case BarAlignment::Down:
      return 180;
    case BarAlignment::Right:
      return 90;
    case BarAlignment::Left:
      return 270;
    default:
      return 0;
  }
}

// base and value are coordinates with y growing downward, so an upward bar normally has value
// below base. The label follows the side the tip is really on: Up with base 100 and value 40 gives
// y = 28, and with value 130 it gives 132. Up and Down differ just when the two are equal.
base::PointF BarLabelOrigin(BarAlignment a, f32 cross, f32 base, f32 value, f32 band) {
  f32 centre = cross + band / 2;
  // 12 and 5 leave room for a 10-point label whose y is its top.
  switch (a) {
    case BarAlignment::Up:
      return base::PointF{centre, value <= base ? value - 12 : value + 2};
    case BarAlignment::Down:
      return base::PointF{centre, value >= base ? value + 2 : value - 12};
    case BarAlignment::Right:
      // Taking 5 off the centre, half the label's height, lines it up with the middle of the band.
      // The x stays 2 away from the tip on whichever side the bar points.
      return base::PointF{value >= base ? value + 2 : value - 2, centre - 5};
    default:
      return base::PointF{value <= base ? value - 2 : value + 2, centre - 5};
  }
}

Bar Bar::New() { return Bar{}; }
Bar& Bar::Data(const void* data, int count, int stride) {
  items = PlotItems{data, count > 0 ? count : 0, stride};
  return *this;
}
Bar& Bar::Alignment(BarAlignment a) { return alignment = a, *this; }
Bar& Bar::Cross(Accessor a, void* user) { return cross = a, crossUser = user, *this; }
Bar& Bar::BandWidth(f32 w) { return bandWidth = w, *this; }
Bar& Bar::Base(Accessor a, void* user) { return base = a, baseUser = user, *this; }
Bar& Bar::Value(Accessor a, void* user) { return value = a, valueUser = user, *this; }
Bar& Bar::Fill(BarFill f, void* user) { return fill = f, fillUser = user, *this; }
Bar& Bar::Label(BarLabel l, void* user) { return label = l, labelUser = user, *this; }
Bar& Bar::CornerRadii(Corners r) { return radii = r, *this; }

namespace {

constexpr f32 kQuarter = 1.57079632679489661923f;

// The rounded rectangle at the bounds' origin, each radius limited to half the shorter side.
void FillRoundedBar(PaintCtx* ctx, Bounds r, Corners radii, const Background& background, Bounds bounds) {
  // Half the shorter side keeps two corners on one side from overlapping: in a bar 20 by 6, a
  // radius of 8 becomes 3.
  f32 limit = std::fmax(std::fmin(r.w, r.h) / 2, 0);
  f32 tl = std::fmin(radii.tl, limit), tr = std::fmin(radii.tr, limit);
  f32 br = std::fmin(radii.br, limit), bl = std::fmin(radii.bl, limit);
  f32 x = bounds.x + r.x, y = bounds.y + r.y, w = r.w, h = r.h;
  Path* path = PathNew(ctx, true);
  if (!path) return;
  // The outline starts just past the top-left corner and runs clockwise. A radius of 0 or less
  // gives a square corner: the fmax calls keep the edge at full length and the arc is skipped.
  PathMoveTo(ctx, path, x + std::fmax(tl, 0), y);
  PathLineTo(ctx, path, x + w - std::fmax(tr, 0), y);
  // Arc angles count from 3 o'clock, so this corner turns from the top (-kQuarter) to the right
  // (0), and each later corner carries on a quarter turn further.
  if (tr > 0) PathArcTo(ctx, path, x + w - tr, y + tr, tr, -kQuarter, 0, true);
  PathLineTo(ctx, path, x + w, y + h - std::fmax(br, 0));
  if (br > 0) PathArcTo(ctx, path, x + w - br, y + h - br, br, 0, kQuarter, true);
  PathLineTo(ctx, path, x + std::fmax(bl, 0), y + h);
  if (bl > 0) PathArcTo(ctx, path, x + bl, y + h - bl, bl, kQuarter, 2 * kQuarter, true);
  PathLineTo(ctx, path, x, y + std::fmax(tl, 0));
  if (tl > 0) PathArcTo(ctx, path, x + tl, y + tl, tl, 2 * kQuarter, 3 * kQuarter, true);
  PathClose(ctx, path);
  // The background gets the bar's own rectangle, not the whole plot's.
  PaintPathFill(ctx, path, background, Bounds{x, y, w, h});
  PathFree(ctx, path);
}

}  // namespace

void Bar::Paint(PaintCtx* ctx, Bounds bounds) const {
  if (!ctx) return;
  base::Vec<Text> texts;
  bool horizontal = BarAlignmentIsHorizontal(alignment);
  for (int i = 0; i < items.count; i++) {
    const void* record = items.At(i);
    f32 c = 0, v = 0, b = 0;
    // Without a cross position or a value the record gets neither bar nor label, while a missing
    // base just means 0.
    if (!ReadValue(cross, crossUser, record, i, &c) || !ReadValue(value, valueUser, record, i, &v)) continue;
    if (!ReadValue(base, baseUser, record, i, &b)) b = 0;
    // Taking the smaller end and the absolute length keeps the rectangle's size from going
    // negative, whichever side of the base the value is on: base 100 and value 40 give low 40 and
    // length 60.
    f32 length = std::fabs(v - b), low = std::fmin(v, b);
    Bounds rect = horizontal ? Bounds{low, c, length, bandWidth} : Bounds{c, low, bandWidth, length};
    // The fill callback sees the rectangle before the size check below, so it can be called with
    // an empty one. Without a callback the bars are black.
    Background background = fill ? fill(record, i, rect, alignment, fillUser) : BackgroundSolidOf(RgbaBlack());
    if (rect.w > 0 && rect.h > 0) FillRoundedBar(ctx, rect, radii, background, bounds);
    // The label is asked for even when the bar has no length, so a value equal to its base can
    // still show its text.
    if (label) label(record, i, BarLabelOrigin(alignment, c, b, v, bandWidth), labelUser, &texts);
  }
  // Labels after every bar, so they lie above all of them.
  for (const Text& t : texts) PlotLabel::New(base::GetTempArena()).Add(t).Paint(ctx, bounds);
}

}  // namespace plot
}  // namespace vorn
