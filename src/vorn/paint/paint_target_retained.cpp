// Frames onto a retained target: a surface the platform keeps from frame to frame, so it still
// holds the last replayed frame when the next one begins. An unchanged frame then draws nothing,
// a frame whose content only scrolled moves the kept pixels of the scroll region and repaints
// just the rectangles of the scroll plan, and any other repaints the rectangles of its damage. Pixels are only ever
// moved by whole device pixels, and every repainted rectangle is widened to device pixels, so the result equals a full
// replay.

#include <cairo.h>

#include <cmath>
#include <cstring>

#include "vorn/elements/paint_ctx.h"
#include "vorn/paint/paint_target.h"
#include "vorn/paint/scene.h"

namespace vorn {

namespace {

const cairo_user_data_key_t kKeepsFramesKey = {};

// A rectangle in device pixels, from (x0, y0) to (x1, y1).
struct PixelRect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool Empty() const { return x1 <= x0 || y1 <= y0; }
};

PixelRect Outward(Bounds b, f64 s) {
  return PixelRect{int(std::floor(b.x * s)), int(std::floor(b.y * s)), int(std::ceil((b.x + b.w) * s)),
                   int(std::ceil((b.y + b.h) * s))};
}

PixelRect Inward(Bounds b, f64 s) {
  return PixelRect{int(std::ceil(b.x * s)), int(std::ceil(b.y * s)), int(std::floor((b.x + b.w) * s)),
                   int(std::floor((b.y + b.h) * s))};
}

PixelRect Meet(PixelRect a, PixelRect b) {
  return PixelRect{a.x0 > b.x0 ? a.x0 : b.x0, a.y0 > b.y0 ? a.y0 : b.y0, a.x1 < b.x1 ? a.x1 : b.x1,
                   a.y1 < b.y1 ? a.y1 : b.y1};
}

Bounds PointsOf(PixelRect r, f64 s) {
  return Bounds{f32(r.x0 / s), f32(r.y0 / s), f32((r.x1 - r.x0) / s), f32((r.y1 - r.y0) / s)};
}

// A whole number of device pixels, or false.
bool WholePixels(f32 points, f64 s, int* out) {
  f64 px = points * s;
  *out = int(std::lround(px));
  return std::fabs(px - *out) < 0.01;
}

// Moves the pixels of `dest` shifted by (dx, dy) into `dest`, row by row in the order that never
// reads a row already written (memmove handles the overlap within a row).
void MoveRows(cairo_surface_t* image, PixelRect dest, int dx, int dy) {
  cairo_surface_flush(image);
  u8* data = cairo_image_surface_get_data(image);
  int stride = cairo_image_surface_get_stride(image);
  size_t bytes = size_t(dest.x1 - dest.x0) * 4;
  int rows = dest.y1 - dest.y0;
  for (int k = 0; k < rows; k++) {
    int y = dy > 0 ? dest.y0 + k : dest.y1 - 1 - k;
    std::memmove(data + size_t(y) * stride + size_t(dest.x0) * 4,
                 data + size_t(y + dy) * stride + size_t(dest.x0 + dx) * 4, bytes);
  }
  cairo_surface_mark_dirty_rectangle(image, dest.x0, dest.y0, dest.x1 - dest.x0, rows);
}

// Whether the target is a bitmap in memory whose pixels can be moved, and whether `dest` and
// its source (dest moved by (dx, dy)) both lie on it.
bool Movable(cairo_surface_t* target, PixelRect dest, int dx, int dy) {
  if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE ||
      cairo_image_surface_get_format(target) != CAIRO_FORMAT_ARGB32)
    return false;
  int w = cairo_image_surface_get_width(target), h = cairo_image_surface_get_height(target);
  PixelRect on{0, 0, w, h};
  auto inside = [&](PixelRect r) { return r.x0 >= on.x0 && r.y0 >= on.y0 && r.x1 <= on.x1 && r.y1 <= on.y1; };
  return inside(dest) && inside(PixelRect{dest.x0 + dx, dest.y0 + dy, dest.x1 + dx, dest.y1 + dy});
}

void ReplayWithin(PaintCtx* ctx, PixelRect r, f64 s) {
  if (r.Empty()) return;
  Bounds damage = PointsOf(r, s);
  scene::Replay(ctx, &damage, scene::ReplayAll);
}

// The strips between the region widened and narrowed to device pixels: the copy leaves them out.
void ReplayRim(PaintCtx* ctx, PixelRect outer, PixelRect inner, f64 s) {
  ReplayWithin(ctx, PixelRect{outer.x0, outer.y0, outer.x1, inner.y0}, s);
  ReplayWithin(ctx, PixelRect{outer.x0, inner.y1, outer.x1, outer.y1}, s);
  ReplayWithin(ctx, PixelRect{outer.x0, inner.y0, inner.x0, inner.y1}, s);
  ReplayWithin(ctx, PixelRect{inner.x1, inner.y0, outer.x1, inner.y1}, s);
}

// Applies a pending scroll plan to the kept frame; false (plan untouched) when its move is not a
// whole number of device pixels or the surface is not a bitmap in memory.
bool ReplayScrolled(PaintCtx* ctx, PaintTarget* t) {
  const scene::ScrollPlan* plan = scene::PendingScrollPlan(ctx);
  if (!plan || !(ctx->viewportW > 0)) return false;
  f64 s = t->width / f64(ctx->viewportW);
  int dx = 0, dy = 0;
  if (!WholePixels(plan->ddx, s, &dx) || !WholePixels(plan->ddy, s, &dy)) return false;
  PixelRect outer = Outward(plan->region, s), inner = Inward(plan->region, s);
  // Device pixel p of the new frame is pixel p + (dx, dy) of the kept one, where both lie inside.
  PixelRect dest = Meet(inner, PixelRect{inner.x0 - dx, inner.y0 - dy, inner.x1 - dx, inner.y1 - dy});
  cairo_surface_t* target = cairo_get_target(t->context);
  if (dest.Empty() || !Movable(target, dest, dx, dy)) return false;
  MoveRows(target, dest, dx, dy);
  Bounds rects[scene::kScrollPlanRects];
  int count = plan->rectCount;
  for (int i = 0; i < count; i++) rects[i] = plan->rects[i];
  scene::ReplayScroll(ctx);  // consumes the plan
  for (int i = 0; i < count; i++) ReplayWithin(ctx, Outward(rects[i], s), s);
  if (!inner.Empty()) ReplayRim(ctx, outer, inner, s);
  return true;
}

// Replays the rectangles where this frame differs from the kept one; false (nothing drawn) when
// the difference cannot be bounded so.
bool ReplayDamaged(PaintCtx* ctx, PaintTarget* t) {
  Bounds rects[scene::kDamageRects];
  int count = scene::DamageRects(ctx, rects, scene::kDamageRects);
  if (count < 0 || !(ctx->viewportW > 0)) return false;
  f64 s = t->width / f64(ctx->viewportW);
  for (int i = 0; i < count; i++) ReplayWithin(ctx, Outward(rects[i], s), s);
  return true;
}

}  // namespace

void PaintSurfaceKeepsFrames(cairo_surface_t* surface) {
  if (surface) cairo_surface_set_user_data(surface, &kKeepsFramesKey, (void*)&kKeepsFramesKey, nullptr);
}

bool PaintTargetKeepsFrames(cairo_t* context) {
  return context && cairo_surface_get_user_data(cairo_get_target(context), &kKeepsFramesKey) != nullptr;
}

void PaintTargetReplayRetained(PaintCtx* ctx, PaintTarget* t) {
  Bounds damage;
  if (!scene::FrameEnd(ctx, &damage)) return;  // the surface still shows this very frame
  if (ReplayScrolled(ctx, t) || ReplayDamaged(ctx, t)) return;
  scene::Replay(ctx, &damage, scene::ReplayAll);  // a plan left unused lapses at the next frame
}

}  // namespace vorn
