// The axis pair and the grid drawn beside and behind a plot: one-point lines (canvas lines for a
// solid colour, stroked paths or thin filled rectangles for a gradient), label texts placed on
// either side of an axis line, and dash patterns cut into segments. A dash walk is bounded: an
// entry that is not finite counts as 0, and it stops after one segment per quarter point of the
// line's length, so a NaN or a vanishingly short dash can neither loop forever nor fill memory.

#include <cmath>

#include "vorn/base/arena.h"
#include "vorn/headless_components/plot.h"
#include "vorn/paint/canvas.h"

namespace vorn {
namespace plot {

// --- Axis ---

Background PlotAxis::DefaultStroke() { return BackgroundSolidOf(RgbaBlack()); }

// The arena is fixed here, ahead of the label setters, because XLabel and YLabel allocate from it
// at the time they are called.
PlotAxis PlotAxis::New(base::Arena* arena) {
  PlotAxis a;
  a.arena = arena;
  return a;
}

PlotAxis& PlotAxis::X(f32 position) { return hasX = true, xPosition = position, *this; }
PlotAxis& PlotAxis::ShowXAxis(bool show) { return showXAxis = show, *this; }
PlotAxis& PlotAxis::XLabelSide(AxisLabelSide side) { return xLabelSide = side, *this; }
PlotAxis& PlotAxis::Y(f32 position) { return hasY = true, yPosition = position, *this; }
PlotAxis& PlotAxis::ShowYAxis(bool show) { return showYAxis = show, *this; }
PlotAxis& PlotAxis::YLabelSide(AxisLabelSide side) { return yLabelSide = side, *this; }
PlotAxis& PlotAxis::Stroke(const Background& background) { return stroke = background, *this; }

namespace {

base::Arena* ArenaOr(base::Arena* arena) { return arena ? arena : base::GetTempArena(); }

// Starts from an empty list, so a second call replaces the labels instead of adding to them, and a
// null array or a count of 0 or less just clears them. With a null arena the list lives in the
// temp arena and must be painted before that is reset.
void ReplaceLabels(base::Arena* arena, base::ArenaVec<AxisText>* list, const AxisText* labels, int count) {
  *list = base::ArenaVec<AxisText>{};
  if (labels && count > 0) list->AppendMany(ArenaOr(arena), labels, count);
}

// An axis label carries no weight of its own, so the normal weight is set here.
Text TextOf(const AxisText& label, base::PointF at) {
  return Text::New(label.text, at, label.color).FontSize(label.fontSize).Align(label.align).Weight(400);
}

}  // namespace

PlotAxis& PlotAxis::XLabel(const AxisText* labels, int count) {
  ReplaceLabels(arena, &xLabels, labels, count);
  return *this;
}

PlotAxis& PlotAxis::YLabel(const AxisText* labels, int count) {
  ReplaceLabels(arena, &yLabels, labels, count);
  return *this;
}

// The y returned is still relative to the bounds. With p = 100 the text top lands at 86 on the
// negative side and at 106 on the positive side, whatever the label's font size.
base::ArenaVec<Text> PlotAxis::XTexts(base::Arena* out, f32 p) const {
  base::ArenaVec<Text> texts;
  f32 y = xLabelSide == AxisLabelSide::Negative ? p - 14 : p + 6;  // room for a 10-point text above
  for (const AxisText& l : xLabels) texts.Append(ArenaOr(out), TextOf(l, base::PointF{l.position, y}));
  return texts;
}

// The 5 points taken off centre a 10-point text on its coordinate: a label at 50 spans 45 to 55.
// The side shifts only x by 2 points; the label's own align is kept.
base::ArenaVec<Text> PlotAxis::YTexts(base::Arena* out, f32 p) const {
  base::ArenaVec<Text> texts;
  f32 x = yLabelSide == AxisLabelSide::Negative ? p - 2 : p + 2;
  for (const AxisText& l : yLabels) texts.Append(ArenaOr(out), TextOf(l, base::PointF{x, l.position - 5}));
  return texts;
}

namespace {

void PaintTexts(PaintCtx* ctx, base::Arena* arena, const base::ArenaVec<Text>& texts, Bounds bounds) {
  PlotLabel label = PlotLabel::New(arena);
  for (const Text& t : texts) label.Add(t);
  label.Paint(ctx, bounds);
}

}  // namespace

// The show flags hide only the line; labels are painted whenever the axis has a position. The line
// needs absolute coordinates, while the texts get the relative position because PlotLabel::Paint
// adds the bounds' origin itself. Adding it here too would shift them twice.
void PlotAxis::Paint(PaintCtx* ctx, Bounds bounds) {
  base::Arena* a = ArenaOr(arena);
  if (hasX) {
    f32 y = bounds.y + xPosition;
    if (showXAxis) PaintAxisLine(ctx, base::PointF{bounds.x, y}, base::PointF{bounds.x + bounds.w, y}, stroke);
    PaintTexts(ctx, a, XTexts(a, xPosition), bounds);
  }
  if (hasY) {
    f32 x = bounds.x + yPosition;
    if (showYAxis) PaintAxisLine(ctx, base::PointF{x, bounds.y}, base::PointF{x, bounds.y + bounds.h}, stroke);
    PaintTexts(ctx, a, YTexts(a, yPosition), bounds);
  }
}

void PaintAxisLine(PaintCtx* ctx, base::PointF a, base::PointF b, const Background& background) {
  if (!ctx) return;
  if (background.kind != BackgroundLinearGradient) {
    CanvasLine(ctx, a.x, a.y, b.x, b.y, 1, background.color, nullptr);
    return;
  }
  Path* path = PathNew(ctx, false);
  if (!path) return;
  PathMoveTo(ctx, path, a.x, a.y);
  PathLineTo(ctx, path, b.x, b.y);
  // The gradient is laid over the line's one-point-wide rectangle, not the whole plot, so its
  // stops follow this line's own extent.
  PaintPathStroke(ctx, path, 1, background, GridLineBounds(a, b));
  PathFree(ctx, path);
}

// --- Grid ---

Grid Grid::New() { return Grid{}; }

// Only the pointer is kept, so the array must outlive Paint. A negative count is stored as 0.
Grid& Grid::X(const f32* positions, int count) { return xPositions = positions, xCount = count > 0 ? count : 0, *this; }
Grid& Grid::Y(const f32* positions, int count) { return yPositions = positions, yCount = count > 0 ? count : 0, *this; }
Grid& Grid::Stroke(const Background& background) { return stroke = background, *this; }
Grid& Grid::DashArray(const f32* lengths, int count) {
  return dashes = lengths, dashCount = count > 0 ? count : 0, *this;
}

// Vertical lines come first, so horizontal ones are drawn over them at crossings. Each line starts
// the dash pattern afresh at the top or left edge.
void Grid::Paint(PaintCtx* ctx, Bounds bounds) {
  for (int i = 0; xPositions && i < xCount; i++) {
    f32 x = bounds.x + xPositions[i];
    PaintGridLine(ctx, base::PointF{x, bounds.y}, base::PointF{x, bounds.y + bounds.h}, stroke, dashes, dashCount);
  }
  for (int i = 0; yPositions && i < yCount; i++) {
    f32 y = bounds.y + yPositions[i];
    PaintGridLine(ctx, base::PointF{bounds.x, y}, base::PointF{bounds.x + bounds.w, y}, stroke, dashes, dashCount);
  }
}

namespace {

// An unusable entry becomes 0 but keeps its place in the list, so the entries after it stay drawn
// or gap as before.
f64 DashLength(const f32* dashes, int i) {
  f32 d = dashes[i];
  return std::isfinite(d) && d > 0 ? f64(d) : 0;
}

base::PointF Along(base::PointF a, f64 ux, f64 uy, f64 t) { return base::PointF{f32(a.x + ux * t), f32(a.y + uy * t)}; }

}  // namespace

// Walks the dash list along the line, even steps drawn and odd steps skipped. For a length of 9
// and dashes {4, 2} it appends 0 to 4, then 6 to 9, the last dash being cut at the line's end.
void GridDashSegments(base::Arena* arena, base::PointF a, base::PointF b, const f32* dashes, int count,
                      base::ArenaVec<base::PointF>* out) {
  if (!out) return;
  arena = ArenaOr(arena);
  f64 dx = f64(b.x) - a.x, dy = f64(b.y) - a.y;
  f64 length = std::sqrt(dx * dx + dy * dy);
  bool anyDash = false;
  for (int i = 0; dashes && i < count; i++) anyDash = anyDash || DashLength(dashes, i) > 0;
  // Without a positive dash, or with a zero or non-finite length, the whole line is one pair. This
  // also keeps the division by length below valid.
  if (!anyDash || !(length > 0) || !std::isfinite(length)) {
    out->Append(arena, a);
    out->Append(arena, b);
    return;
  }
  f64 ux = dx / length, uy = dy / length;
  // With {4, 2, 1} the period is 6: draw 4, skip 2, draw 1, skip 4, draw 2, skip 1.
  int period = count % 2 ? 2 * count : count;  // an odd list repeats once so drawn and gap entries alternate
  // One segment per quarter point at most; steps over zero-length entries are bounded alike.
  f64 maxPairs = std::floor(length * 4) + 1;
  // A pair normally takes two steps, one drawn and one gap; two extra periods leave slack for zero
  // entries. A length of 10 with two dashes allows 41 pairs and 86 steps.
  f64 maxSteps = 2 * maxPairs + 2 * f64(period);
  f64 offset = 0;
  int pairs = 0;
  int h = 0;
  for (f64 step = 0; step < maxSteps && pairs < maxPairs; step++, h = (h + 1) % period) {
    f64 next = offset + DashLength(dashes, h % count);
    f64 limit = next < length ? next : length;
    // A zero-length drawn entry adds no pair, since offset equals limit.
    if (h % 2 == 0 && offset < limit) {
      out->Append(arena, Along(a, ux, uy, offset));
      out->Append(arena, Along(a, ux, uy, limit));
      pairs++;
    }
    offset = next;
    if (offset >= length) break;
  }
}

void PaintGridLine(PaintCtx* ctx, base::PointF a, base::PointF b, const Background& background, const f32* dashes,
                   int count) {
  if (!ctx) return;
  base::Arena* temp = base::GetTempArena();
  base::ArenaVec<base::PointF> pairs;
  GridDashSegments(temp, a, b, dashes, count, &pairs);
  base::PointF* pts = pairs.Flatten(temp);
  // Points are read two at a time, start then end, as GridDashSegments appended them.
  for (int i = 0; pts && i + 1 < pairs.Size(); i += 2) {
    base::PointF p = pts[i], q = pts[i + 1];
    if (background.kind != BackgroundLinearGradient) {
      CanvasLine(ctx, p.x, p.y, q.x, q.y, 1, background.color, nullptr);
      continue;
    }
    // Every dash is its own filled rectangle with the gradient laid over it, so the gradient
    // restarts in each dash.
    Bounds r = GridLineBounds(p, q);
    // The negated tests also skip a NaN size.
    if (!(r.w > 0) || !(r.h > 0)) continue;
    Path* path = PathNew(ctx, true);
    if (!path) continue;
    PathMoveTo(ctx, path, r.x, r.y);
    PathLineTo(ctx, path, r.x + r.w, r.y);
    PathLineTo(ctx, path, r.x + r.w, r.y + r.h);
    PathLineTo(ctx, path, r.x, r.y + r.h);
    PathClose(ctx, path);
    PaintPathFill(ctx, path, background, r);
    PathFree(ctx, path);
  }
}

}  // namespace plot
}  // namespace vorn
