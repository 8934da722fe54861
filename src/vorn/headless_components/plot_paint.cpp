// The plot painters: a path filled or stroked with a solid colour or with a linear gradient laid
// over bounds by the CSS gradient-line rule, and dots with a one-point outline. Paths go through
// the canvas, which records them into the retained scene or draws them at once.

#include <cmath>

#include "vorn/headless_components/plot.h"
#include "vorn/paint/canvas.h"

namespace vorn {
namespace plot {

namespace {

constexpr f32 kDegrees = 3.14159265358979f / 180;

bool IsGradient(const Background& b) { return b.kind == BackgroundLinearGradient; }

}  // namespace

void GradientStops(const Background& background, Bounds bounds, base::PointF* from, base::PointF* to) {
  f32 a = background.angle * kDegrees;
  f32 dx = std::sin(a), dy = -std::cos(a);  // 0 degrees points up, 90 to the right
  f32 length = std::fabs(bounds.w * dx) + std::fabs(bounds.h * dy);
  f32 sx = bounds.x + bounds.w / 2 - dx * length / 2, sy = bounds.y + bounds.h / 2 - dy * length / 2;
  f32 p0 = background.from.pos * length, p1 = background.to.pos * length;
  if (from) *from = base::PointF{sx + dx * p0, sy + dy * p0};
  if (to) *to = base::PointF{sx + dx * p1, sy + dy * p1};
}

void PaintPathFill(PaintCtx* ctx, Path* path, const Background& background, Bounds bounds) {
  if (!ctx || !path) return;
  if (!IsGradient(background)) return PathFill(ctx, path, background.color, 0, 0);
  base::PointF p0, p1;
  GradientStops(background, bounds, &p0, &p1);
  PathFillGradient(ctx, path, p0.x, p0.y, p1.x, p1.y, background.from.color, background.to.color, 0, 0);
}

void PaintPathStroke(PaintCtx* ctx, Path* path, f32 width, const Background& background, Bounds bounds) {
  if (!ctx || !path) return;
  if (!IsGradient(background)) return PathStroke(ctx, path, width, background.color, false, 0, 0);
  base::PointF p0, p1;
  GradientStops(background, bounds, &p0, &p1);
  PathStrokeGradient(ctx, path, width, p0.x, p0.y, p1.x, p1.y, background.from.color, background.to.color, false, 0, 0);
}

void PaintDot(PaintCtx* ctx, base::PointF centre, f32 size, const Background& fill, bool stroke, Rgba strokeColor) {
  if (!ctx) return;
  f32 r = size / 2;
  if (!IsGradient(fill)) {
    CanvasEllipse(ctx, centre.x, centre.y, r, r, 0, fill.color);
    CanvasEllipse(ctx, centre.x, centre.y, r, r, 1, stroke ? strokeColor : fill.color);
    return;
  }
  base::PointF p0, p1;
  GradientStops(fill, Bounds{centre.x - r, centre.y - r, size, size}, &p0, &p1);
  CanvasEllipseGradient(ctx, centre.x, centre.y, r, r, p0.x, p0.y, p1.x, p1.y, fill.from.color, fill.to.color);
  CanvasEllipse(ctx, centre.x, centre.y, r, r, 1, stroke ? strokeColor : Rgba{0, 0, 0, 0});
}

}  // namespace plot
}  // namespace vorn
