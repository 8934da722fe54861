// The canvas's paths: a handle is a path record of the recording scene or a heap path, and each
// operation goes to the half that matches the mode in force. A handle of the other mode is
// ignored (a recorded handle is odd and never dereferenced), so keeping one past the recording
// that made it cannot reach freed or foreign memory.

#include <cmath>
#include <new>

#include "vorn/elements/paint_ctx.h"
#include "vorn/paint/canvas.h"
#include "vorn/paint/scene.h"

namespace vorn {

namespace {

// The heap path behind a handle when drawing directly, else null.
Path* Heap(Path* path) { return path && !scene::IsRecordedHandle(path) ? path : nullptr; }

}  // namespace

Path* PathNew(PaintCtx* ctx, bool nonZero) {
  if (!ctx) return nullptr;
  if (CanvasRecording()) return scene::RecPathNew(ctx, nonZero);
  return PaintBackendPathNew(ctx, nonZero);
}

void PathMoveTo(PaintCtx*, Path* path, f32 x, f32 y) {
  if (CanvasRecording()) return scene::RecPathMoveTo(path, x, y);
  PaintBackendPathMoveTo(Heap(path), x, y);
}

void PathLineTo(PaintCtx*, Path* path, f32 x, f32 y) {
  if (CanvasRecording()) return scene::RecPathLineTo(path, x, y);
  PaintBackendPathLineTo(Heap(path), x, y);
}

void PathCubicTo(PaintCtx*, Path* path, f32 c1x, f32 c1y, f32 c2x, f32 c2y, f32 x, f32 y) {
  if (CanvasRecording()) return scene::RecPathCubicTo(path, c1x, c1y, c2x, c2y, x, y);
  PaintBackendPathCubicTo(Heap(path), c1x, c1y, c2x, c2y, x, y);
}

void PathArcTo(PaintCtx*, Path* path, f32 cx, f32 cy, f32 radius, f32 start, f32 end, bool increasing) {
  if (CanvasRecording()) return scene::RecPathArcTo(path, cx, cy, radius, start, end, increasing);
  PaintBackendPathArcTo(Heap(path), cx, cy, radius, start, end, increasing);
}

void PathClose(PaintCtx*, Path* path) {
  if (CanvasRecording()) return scene::RecPathClose(path);
  PaintBackendPathClose(Heap(path));
}

void PathFree(PaintCtx*, Path* path) {
  if (CanvasRecording()) return scene::RecPathFree(path);
  PaintBackendPathFree(Heap(path));
}

void PathFill(PaintCtx* ctx, Path* path, Rgba color, f32 dx, f32 dy) {
  if (!ctx) return;
  if (CanvasRecording()) return scene::RecPathFill(ctx, path, color);
  PaintBackendPathFill(ctx, Heap(path), color, dx, dy);
}

void PathFillGradient(PaintCtx* ctx, Path* path, f32 x0, f32 y0, f32 x1, f32 y1, Rgba from, Rgba to, f32 dx, f32 dy) {
  if (!ctx) return;
  if (CanvasRecording()) return scene::RecPathFillGradient(ctx, path, x0, y0, x1, y1, from, to);
  PaintBackendPathFillGradient(ctx, Heap(path), x0, y0, x1, y1, from, to, dx, dy);
}

void PathStroke(PaintCtx* ctx, Path* path, f32 width, Rgba color, bool round, f32 dx, f32 dy) {
  if (!ctx) return;
  if (CanvasRecording()) return scene::RecPathStroke(ctx, path, width, color, round);
  PaintBackendPathStroke(ctx, Heap(path), width, color, round, dx, dy);
}

void PathStrokeGradient(PaintCtx* ctx, Path* path, f32 width, f32 x0, f32 y0, f32 x1, f32 y1, Rgba from, Rgba to,
                        bool round, f32 dx, f32 dy) {
  if (!ctx) return;
  if (CanvasRecording()) return scene::RecPathStrokeGradient(ctx, path, width, x0, y0, x1, y1, from, to, round);
  PaintBackendPathStrokeGradient(ctx, Heap(path), width, x0, y0, x1, y1, from, to, round, dx, dy);
}

// --- Heap paths for builders ---

namespace {

// Appends a command and moves the current point to (x, y); false when the path is not a heap path,
// a value is NaN or memory runs out.
bool Emit(Path* path, PathVerb verb, std::initializer_list<f32> values, bool increasing = false) {
  if (!path || scene::IsRecordedHandle(path)) return false;
  for (f32 v : values)
    if (std::isnan(v)) return false;
  PathCommand c;
  c.verb = verb;
  c.increasing = increasing ? 1 : 0;
  int i = 0;
  for (f32 v : values) c.v[i++] = v;
  if (!path->commands.Append(c)) return false;
  path->open = verb == PathVerbClose ? 0 : 1;
  return true;
}

void MoveCurrent(Path* path, f32 x, f32 y) {
  path->x = x;
  path->y = y;
}

}  // namespace

Path* PathAlloc() { return new (std::nothrow) Path(); }

void PathDestroy(Path* path) {
  if (path && !scene::IsRecordedHandle(path)) delete path;
}

void PathEmitMove(Path* path, f32 x, f32 y) {
  if (!Emit(path, PathVerbMove, {x, y})) return;
  MoveCurrent(path, x, y);
  path->startX = x;
  path->startY = y;
}

void PathEmitLine(Path* path, f32 x, f32 y) {
  if (Emit(path, PathVerbLine, {x, y})) MoveCurrent(path, x, y);
}

void PathEmitCubic(Path* path, f32 c1x, f32 c1y, f32 c2x, f32 c2y, f32 x, f32 y) {
  if (Emit(path, PathVerbCubic, {c1x, c1y, c2x, c2y, x, y})) MoveCurrent(path, x, y);
}

void PathEmitArc(Path* path, f32 cx, f32 cy, f32 radius, f32 start, f32 end, bool increasing) {
  if (!std::isfinite(start) || !std::isfinite(end)) return;
  if (Emit(path, PathVerbArc, {cx, cy, radius, start, end}, increasing))
    MoveCurrent(path, cx + radius * std::cos(end), cy + radius * std::sin(end));
}

void PathEmitClose(Path* path) {
  if (Emit(path, PathVerbClose, {})) MoveCurrent(path, path->startX, path->startY);
}

}  // namespace vorn
