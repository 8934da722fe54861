// Paint targets on Cairo: installing a window's context for a frame, checking at the end of the
// frame that Cairo drew all of it, and off-screen bitmaps for captures. A window's context is
// borrowed (never destroyed here); an off-screen target owns its surface and context and keeps
// the target it replaced so that a capture in the middle of a frame does not lose the frame.

#include "vorn/paint/paint_target.h"

#include <cairo.h>

#include <new>

#include "vorn/base/fmt.h"
#include "vorn/elements/paint_ctx.h"
#include "vorn/paint/paint_backend.h"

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
  cairo_set_antialias(context, CAIRO_ANTIALIAS_DEFAULT);
  ctx->target = t;
  return true;
}

bool PaintTargetEnd(PaintCtx* ctx) {
  if (!ctx || !ctx->target) return false;
  cairo_status_t status = ctx->target->context ? cairo_status(ctx->target->context) : CAIRO_STATUS_SUCCESS;
  PaintTargetFree(ctx);
  if (status == CAIRO_STATUS_SUCCESS) return true;
  base::logf("paint: the frame was cut short by a drawing error: %s", cairo_status_to_string(status));
  return false;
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
  PaintTargetDestroy(t);
  return true;
}

}  // namespace vorn
