// Frames onto a retained target: a surface the platform keeps from frame to frame, so it still
// holds the last replayed frame when the next one begins. An unchanged frame then draws nothing,
// and a frame whose content only scrolled moves the kept pixels of the scroll region and repaints
// just the rectangles of the scroll plan. Pixels are only ever moved by whole device pixels, and
// every repainted rectangle is widened to device pixels, so the result equals a full replay.

#include <cairo.h>

#include <cmath>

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

// Moves the pixels of `dest` shifted by (dx, dy) into `dest`. The copy goes through a group, as
// a surface drawn onto itself may read pixels it has already overwritten.
void CopyWithin(cairo_t* cr, PixelRect dest, int dx, int dy) {
  cairo_surface_t* target = cairo_get_target(cr);
  f64 sx = 1, sy = 1;
  cairo_surface_get_device_scale(target, &sx, &sy);
  cairo_save(cr);
  cairo_identity_matrix(cr);  // user units are now device pixels divided by the surface's scale
  cairo_reset_clip(cr);
  cairo_rectangle(cr, dest.x0 / sx, dest.y0 / sy, (dest.x1 - dest.x0) / sx, (dest.y1 - dest.y0) / sy);
  cairo_clip(cr);
  cairo_push_group(cr);
  cairo_set_source_surface(cr, target, -dx / sx, -dy / sy);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_pop_group_to_source(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_restore(cr);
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
// whole number of device pixels.
bool ReplayScrolled(PaintCtx* ctx, PaintTarget* t) {
  const scene::ScrollPlan* plan = scene::PendingScrollPlan(ctx);
  if (!plan || !(ctx->viewportW > 0)) return false;
  f64 s = t->width / f64(ctx->viewportW);
  int dx = 0, dy = 0;
  if (!WholePixels(plan->ddx, s, &dx) || !WholePixels(plan->ddy, s, &dy)) return false;
  PixelRect outer = Outward(plan->region, s), inner = Inward(plan->region, s);
  // Device pixel p of the new frame is pixel p + (dx, dy) of the kept one, where both lie inside.
  PixelRect dest = Meet(inner, PixelRect{inner.x0 - dx, inner.y0 - dy, inner.x1 - dx, inner.y1 - dy});
  if (!dest.Empty()) CopyWithin(t->context, dest, dx, dy);
  Bounds rects[scene::kScrollPlanRects];
  int count = plan->rectCount;
  for (int i = 0; i < count; i++) rects[i] = plan->rects[i];
  scene::ReplayScroll(ctx);  // consumes the plan
  for (int i = 0; i < count; i++) ReplayWithin(ctx, Outward(rects[i], s), s);
  if (!inner.Empty()) ReplayRim(ctx, outer, inner, s);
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
  if (ReplayScrolled(ctx, t)) return;
  scene::Replay(ctx, &damage, scene::ReplayAll);  // a plan left unused lapses at the next frame
}

}  // namespace vorn
