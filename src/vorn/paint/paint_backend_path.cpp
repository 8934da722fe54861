// Heap paths and their direct drawing: building keeps the open-subpath flag and the current point
// as the canvas expects; filling and stroking replay the path into the Cairo context, translated
// by (dx, dy). Commands with NaN arguments are dropped so a path never carries them to Cairo.

#include <cmath>
#include <new>

#include "vorn/elements/paint_ctx.h"
#include "vorn/paint/paint_backend_internal.h"

namespace vorn {

namespace {

void Push(Path* path, PathVerb verb, std::initializer_list<f32> values, bool increasing = false) {
  PathCommand c;
  c.verb = verb;
  c.increasing = increasing ? 1 : 0;
  int i = 0;
  for (f32 v : values) c.v[i++] = v;
  path->commands.Append(c);
}

bool ArgsOk(Path* path, std::initializer_list<f32> values) { return path && PaintAllFinite(values); }

}  // namespace

Path* PaintBackendPathNew(PaintCtx* ctx, bool nonZero) {
  if (!ctx) return nullptr;
  Path* path = new (std::nothrow) Path();
  if (path) path->nonZero = nonZero ? 1 : 0;
  return path;
}

void PaintBackendPathFree(Path* path) { delete path; }

void PaintBackendPathMoveTo(Path* path, f32 x, f32 y) {
  if (!ArgsOk(path, {x, y})) return;
  Push(path, PathVerbMove, {x, y});
  path->open = 1;
  path->x = path->startX = x;
  path->y = path->startY = y;
}

void PaintBackendPathLineTo(Path* path, f32 x, f32 y) {
  if (!ArgsOk(path, {x, y})) return;
  if (!path->open) return PaintBackendPathMoveTo(path, x, y);
  Push(path, PathVerbLine, {x, y});
  path->x = x;
  path->y = y;
}

void PaintBackendPathCubicTo(Path* path, f32 c1x, f32 c1y, f32 c2x, f32 c2y, f32 x, f32 y) {
  if (!ArgsOk(path, {c1x, c1y, c2x, c2y, x, y})) return;
  if (!path->open) return PaintBackendPathMoveTo(path, x, y);
  Push(path, PathVerbCubic, {c1x, c1y, c2x, c2y, x, y});
  path->x = x;
  path->y = y;
}

void PaintBackendPathArcTo(Path* path, f32 cx, f32 cy, f32 radius, f32 start, f32 end, bool increasing) {
  // Infinite angles name no direction; infinite centres and radii are clamped when drawn.
  if (!ArgsOk(path, {cx, cy, radius}) || !std::isfinite(start) || !std::isfinite(end)) return;
  Push(path, PathVerbArc, {cx, cy, radius, start, end}, increasing);
  if (!path->open) {
    path->startX = cx + radius * std::cos(start);
    path->startY = cy + radius * std::sin(start);
  }
  path->open = 1;
  path->x = cx + radius * std::cos(end);
  path->y = cy + radius * std::sin(end);
}

void PaintBackendPathClose(Path* path) {
  if (!path || !path->open) return;
  Push(path, PathVerbClose, {});
  path->open = 0;
  path->x = path->startX;
  path->y = path->startY;
}

namespace {

// Saves the state and translates by (dx, dy); false (nothing saved) for an empty path, NaN
// offsets or no context.
cairo_t* BeginPathDraw(PaintCtx* ctx, const Path* path, f32 dx, f32 dy) {
  cairo_t* cr = PaintBackendCairo(ctx);
  if (!cr || !path || path->commands.IsEmpty() || !PaintAllFinite({dx, dy})) return nullptr;
  cairo_save(cr);
  cairo_translate(cr, PaintClampCoord(dx), PaintClampCoord(dy));
  PaintAddPath(cr, path);
  cairo_set_fill_rule(cr, path->nonZero ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
  return cr;
}

void SetStrokeStyle(cairo_t* cr, f32 width, bool round) {
  cairo_set_line_width(cr, PaintClampLength(width));
  cairo_set_line_cap(cr, round ? CAIRO_LINE_CAP_ROUND : CAIRO_LINE_CAP_BUTT);
  cairo_set_line_join(cr, round ? CAIRO_LINE_JOIN_ROUND : CAIRO_LINE_JOIN_MITER);
}

// Sets a gradient source; false (with the first colour set instead) when Cairo cannot make it.
bool SetGradient(cairo_t* cr, PaintCtx* ctx, f32 x0, f32 y0, f32 x1, f32 y1, Rgba from, Rgba to) {
  Rgba fadedFrom = from, fadedTo = to;
  PlatGradient* g = PaintAllFinite({x0, y0, x1, y1}) ? FadedGradient(ctx, &fadedFrom, &fadedTo) : nullptr;
  cairo_pattern_t* p = g ? PaintGradientPattern(*g, x0, y0, x1, y1) : nullptr;
  PlatGradientFree(g);
  if (!p) {
    PaintSetColor(cr, ctx, from);
    return false;
  }
  cairo_set_source(cr, p);
  cairo_pattern_destroy(p);
  return true;
}

}  // namespace

void PaintBackendPathFill(PaintCtx* ctx, Path* path, Rgba color, f32 dx, f32 dy) {
  cairo_t* cr = BeginPathDraw(ctx, path, dx, dy);
  if (!cr) return;
  PaintSetColor(cr, ctx, color);
  cairo_fill(cr);
  cairo_restore(cr);
}

void PaintBackendPathFillGradient(PaintCtx* ctx, Path* path, f32 x0, f32 y0, f32 x1, f32 y1, Rgba from, Rgba to, f32 dx,
                                  f32 dy) {
  cairo_t* cr = BeginPathDraw(ctx, path, dx, dy);
  if (!cr) return;
  SetGradient(cr, ctx, x0, y0, x1, y1, from, to);
  cairo_fill(cr);
  cairo_restore(cr);
}

void PaintBackendPathStroke(PaintCtx* ctx, Path* path, f32 width, Rgba color, bool round, f32 dx, f32 dy) {
  cairo_t* cr = BeginPathDraw(ctx, path, dx, dy);
  if (!cr) return;
  SetStrokeStyle(cr, width, round);
  PaintSetColor(cr, ctx, color);
  cairo_stroke(cr);
  cairo_restore(cr);
}

// Cairo strokes with any source, so the gradient is the stroke's source; the pixels are those of
// filling the stroked outline with it.
void PaintBackendPathStrokeGradient(PaintCtx* ctx, Path* path, f32 width, f32 x0, f32 y0, f32 x1, f32 y1, Rgba from,
                                    Rgba to, bool round, f32 dx, f32 dy) {
  cairo_t* cr = BeginPathDraw(ctx, path, dx, dy);
  if (!cr) return;
  SetStrokeStyle(cr, width, round);
  SetGradient(cr, ctx, x0, y0, x1, y1, from, to);
  cairo_stroke(cr);
  cairo_restore(cr);
}

// --- Gradients ---

PlatGradient* FadedGradient(PaintCtx* ctx, Rgba* from, Rgba* to) {
  if (!ctx || !from || !to) return nullptr;
  *from = PaintColorFaded(*from, ctx->opacity);
  *to = PaintColorFaded(*to, ctx->opacity);
  return new (std::nothrow) PlatGradient{*from, *to};
}

void PlatGradientFree(PlatGradient* gradient) { delete gradient; }

}  // namespace vorn
