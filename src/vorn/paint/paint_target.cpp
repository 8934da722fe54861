// Paint targets on Cairo: installing a window's context for a frame (and beginning its scene
// frame), ending the frame with the scene's flatten, compare and replay, checking that Cairo drew
// all of it, the native overlay context, and off-screen bitmaps for captures. A window's context
// is borrowed (never destroyed here); an off-screen target owns its surface and context and keeps
// the target it replaced so that a capture in the middle of a frame does not lose the frame.

#include "vorn/paint/paint_target.h"

#include <cairo.h>

#include <new>

#include "vorn/base/fmt.h"
#include "vorn/elements/paint_ctx.h"
#include "vorn/paint/paint_backend.h"
#include "vorn/paint/scene.h"
#include "vorn/paint/scene_args.h"

namespace vorn {

namespace {

void ReleaseOwned(PaintTarget* t) {
  if (t->overlay) cairo_destroy(t->overlay);
  if (t->offscreen) {
    cairo_destroy(t->context);
    cairo_surface_destroy(t->offscreen);
  }
}

}  // namespace

void PaintTargetDestroy(PaintTarget* target) {
  while (target) {
    PaintTarget* saved = target->saved;
    ReleaseOwned(target);
    delete target;
    target = saved;
  }
}

void PaintTargetFree(PaintCtx* ctx) {
  if (!ctx) return;
  PaintTargetDestroy(ctx->target);
  ctx->target = nullptr;
}

bool PaintTargetBegin(PaintCtx* ctx, cairo_t* context, int pxWidth, int pxHeight) {
  if (!ctx || !context || !ctx->paintApp || cairo_status(context) != CAIRO_STATUS_SUCCESS) return false;
  PaintTargetFree(ctx);
  PaintTarget* t = new (std::nothrow) PaintTarget();
  if (!t) return false;
  t->context = context;
  t->width = pxWidth;
  t->height = pxHeight;
  t->keepsFrames = PaintTargetKeepsFrames(context) ? 1 : 0;
  cairo_set_antialias(context, CAIRO_ANTIALIAS_DEFAULT);
  ctx->target = t;
  if (SceneOn() && !scene::gNoSceneBegin) scene::FrameBegin(ctx);
  return true;
}

namespace {

// With an overlay: layer 0 replays into the main context, the deferred layers into the overlay.
void ReplaySplit(PaintCtx* ctx, PaintTarget* t) {
  scene::FrameEnd(ctx, nullptr);
  scene::Replay(ctx, nullptr, scene::ReplayMainOnly);
  PaintTargetSwapContexts(t);
  scene::Replay(ctx, nullptr, scene::ReplayDeferredOnly);
  PaintTargetSwapContexts(t);
}

// The scroll plan is only counted: the frame is replayed in full whatever it says.
void ReplayFrame(PaintCtx* ctx) {
  Bounds damage;
  if (scene::FrameEnd(ctx, &damage)) {
    scene::ReplayScroll(ctx);
    scene::Replay(ctx, &damage, scene::ReplayAll);
    return;
  }
  scene::Replay(ctx, nullptr, scene::ReplayAll);
}

bool RecordsThisFrame(PaintCtx* ctx) {
  return SceneOn() && ctx->scene && scene::gActive == ctx->scene && scene::Recording();
}

}  // namespace

bool PaintTargetEnd(PaintCtx* ctx) {
  if (!ctx || !ctx->target) return false;
  PaintTarget* t = ctx->target;
  // A recorded frame is replayed even when direct drawing also used the overlay: skipping it
  // would leave the frame blank.
  if (t->overlay && RecordsThisFrame(ctx)) {
    ReplaySplit(ctx, t);
  } else if (RecordsThisFrame(ctx) && t->keepsFrames) {
    PaintTargetReplayRetained(ctx, t);
  } else if (RecordsThisFrame(ctx)) {
    ReplayFrame(ctx);
  }
  cairo_status_t status = t->context ? cairo_status(t->context) : CAIRO_STATUS_SUCCESS;
  bool kept = t->keepsFrames;
  PaintTargetFree(ctx);
  if (status == CAIRO_STATUS_SUCCESS) return true;
  if (kept) scene::Invalidate(ctx);  // the surface does not hold the frame the scene remembers
  base::logf("paint: the frame was cut short by a drawing error: %s", cairo_status_to_string(status));
  return false;
}

bool PaintSceneFinish(PaintCtx* ctx, bool force) {
  if (!ctx || !SceneOn() || !scene::Recording()) return true;
  Bounds damage;
  bool changed = scene::FrameEnd(ctx, &damage);
  if (changed) {
    scene::ReplayScroll(ctx);
    scene::Replay(ctx, &damage, scene::ReplayAll);
  } else if (force) {
    scene::Replay(ctx, nullptr, scene::ReplayAll);
  }
  return changed;
}

bool PrepareNativeOverlayTarget(PaintCtx* ctx) {
  if (!ctx || !ctx->window || !ctx->target || !(ctx->viewportW > 0) || !(ctx->viewportH > 0)) return false;
  PaintTarget* t = ctx->target;
  if (t->overlay) return true;
  if (t->width <= 0 || t->height <= 0) return false;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, t->width, t->height);
  cairo_t* cr = cairo_create(surface);
  cairo_surface_destroy(surface);  // the context keeps its own reference
  if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
    cairo_destroy(cr);
    return false;
  }
  cairo_scale(cr, t->width / ctx->viewportW, t->height / ctx->viewportH);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
  t->overlay = cr;
  return true;
}

void PaintTargetSwapContexts(PaintTarget* target) {
  if (!target) return;
  cairo_t* main = target->context;
  target->context = target->overlay;
  target->overlay = main;
}

bool PaintTargetReplace(PaintCtx* ctx, cairo_t* context) {
  if (!ctx || !context || !ctx->paintApp) return false;
  PaintTargetFree(ctx);
  return true;
}

bool PaintTargetBeginOffscreen(PaintCtx* ctx, int width, int height) {
  if (!ctx || !ctx->paintApp || width <= 0 || height <= 0) return false;
  if (ctx->target && ctx->target->offscreen) return false;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(surface);
  PaintTarget* t = cairo_status(cr) == CAIRO_STATUS_SUCCESS && cairo_image_surface_get_stride(surface) == width * 4
                       ? new (std::nothrow) PaintTarget()
                       : nullptr;
  if (!t) {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return false;
  }
  t->context = cr;
  t->offscreen = surface;
  t->width = width;
  t->height = height;
  t->saved = ctx->target;
  t->sceneWasRecording = scene::SuspendBegin() ? 1 : 0;
  ctx->target = t;
  return true;
}

bool PaintTargetEndOffscreen(PaintCtx* ctx, u8* out) {
  PaintTarget* t = ctx ? ctx->target : nullptr;
  if (!t || !t->offscreen) return false;
  if (out) {
    cairo_surface_flush(t->offscreen);
    PaintCopyBgraRows(out, t->width * 4, cairo_image_surface_get_data(t->offscreen), t->width * 4, t->width, t->height);
  }
  ctx->target = t->saved;
  t->saved = nullptr;
  scene::SuspendEnd(t->sceneWasRecording != 0);
  PaintTargetDestroy(t);
  return true;
}

}  // namespace vorn
