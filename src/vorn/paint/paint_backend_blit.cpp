// Direct blits during a replay: an image frame drawn unscaled at whole device pixels within
// clips of whole pixels is one OVER composite of the part of its pixels inside them onto the
// target's. Cairo makes exactly that composite through pixman, after setting up a path, a clip and
// a pattern for every draw; a replay of many small cached masks (a list's icons, the first and
// last rows cut by the list's edges) spends most of its image time there, so the composite is
// made directly. Anything else (a rotated or fractional matrix, a clip that is not one rectangle
// of whole pixels, a frame cut along a fraction of a pixel) goes through Cairo.

#include <pixman.h>

#include <cmath>

#include "vorn/elements/paint_ctx.h"
#include "vorn/image/render_image.h"
#include "vorn/paint/paint_backend_internal.h"
#include "vorn/paint/paint_target.h"

namespace vorn {

namespace {

// A device position within this of a whole pixel counts as whole: float points times a scale
// carry rounding far below it, and anything that far from a pixel edge samples identically.
constexpr f64 kBlitWholePixel = 1e-4;

bool BlitWhole(f64 v, f64* out) {
  f64 r = std::round(v);
  if (!(std::fabs(v - r) <= kBlitWholePixel)) return false;
  *out = r;
  return true;
}

// The matrix from points to device pixels as a uniform scale and a translation; false when it
// rotates, skews or scales the axes apart.
bool BlitScaleAndOrigin(cairo_t* cr, PaintBlitState* b) {
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  if (m.xy != 0 || m.yx != 0) return false;
  f64 x0 = 0, y0 = 0, x1 = 1, y1 = 1;
  cairo_user_to_device(cr, &x0, &y0);
  cairo_user_to_device(cr, &x1, &y1);
  f64 sx = x1 - x0, sy = y1 - y0;
  if (!(sx > 0) || std::fabs(sx - sy) > kBlitWholePixel) return false;
  b->scale = sx;
  b->originX = x0;
  b->originY = y0;
  return true;
}

// The context's clip as one device rectangle; false when it is not one rectangle of whole pixels
// (Cairo reports any other clip as not representable).
bool BlitDeviceClip(cairo_t* cr, PaintBlitState* b) {
  cairo_rectangle_list_t* list = cairo_copy_clip_rectangle_list(cr);
  bool ok = list && list->status == CAIRO_STATUS_SUCCESS && list->num_rectangles == 1;
  if (ok) {
    const cairo_rectangle_t& r = list->rectangles[0];
    f64 x0 = r.x, y0 = r.y, x1 = r.x + r.width, y1 = r.y + r.height;
    cairo_user_to_device(cr, &x0, &y0);
    cairo_user_to_device(cr, &x1, &y1);
    ok = BlitWhole(x0, &b->clipX0) && BlitWhole(y0, &b->clipY0) && BlitWhole(x1, &b->clipX1) &&
         BlitWhole(y1, &b->clipY1);
  }
  cairo_rectangle_list_destroy(list);
  return ok;
}

}  // namespace

bool PaintBackendBlitBegin(PaintCtx* ctx) {
  cairo_t* cr = PaintBackendCairo(ctx);
  if (!cr) return false;
  PaintBlitState* b = &ctx->target->blit;
  PaintBackendBlitEnd(ctx);
  cairo_surface_t* surface = cairo_get_target(cr);
  if (cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE ||
      cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32)
    return false;
  if (!BlitScaleAndOrigin(cr, b) || !BlitDeviceClip(cr, b)) return false;
  cairo_surface_flush(surface);
  auto* data = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(surface));
  int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
  if (!data || w <= 0 || h <= 0) return false;
  b->pixels = pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, data, cairo_image_surface_get_stride(surface));
  b->surface = surface;
  return b->pixels != nullptr;
}

void PaintBackendBlitEnd(PaintCtx* ctx) {
  if (!ctx || !ctx->target) return;
  PaintBlitState* b = &ctx->target->blit;
  if (b->pixels) pixman_image_unref(static_cast<pixman_image_t*>(b->pixels));
  *b = PaintBlitState{};
}

void PaintBackendBlitSourceRelease(void* kept) {
  if (kept) pixman_image_unref(static_cast<pixman_image_t*>(kept));
}

bool PaintBackendBlitImage(PaintCtx* ctx, RenderImage* image, Bounds box, Bounds clip, void** kept) {
  if (!ctx || !ctx->target || !ctx->target->blit.pixels || !image || image->frames.IsEmpty()) return false;
  cairo_t* cr = PaintBackendCairo(ctx);
  if (ctx->opacity < 1 || !cr || cairo_get_operator(cr) != CAIRO_OPERATOR_OVER) return false;
  // A context swapped in since the replay began (a native overlay's) draws elsewhere.
  if (cairo_get_target(cr) != ctx->target->blit.surface) return false;
  const PaintBlitState& b = ctx->target->blit;
  const ImageFrame& frame = image->frames[0];
  cairo_surface_t* src = frame.image;
  if (!src || cairo_surface_get_type(src) != CAIRO_SURFACE_TYPE_IMAGE ||
      cairo_image_surface_get_format(src) != CAIRO_FORMAT_ARGB32)
    return false;
  int w = frame.widthPx, h = frame.heightPx;
  f64 x = 0, y = 0;
  if (w <= 0 || h <= 0 || !BlitWhole(box.x * b.scale + b.originX, &x) || !BlitWhole(box.y * b.scale + b.originY, &y))
    return false;
  if (!(std::fabs(box.w * b.scale - w) <= kBlitWholePixel) || !(std::fabs(box.h * b.scale - h) <= kBlitWholePixel))
    return false;
  // The part of the frame inside the target's clip and the replay's: a replay clip that cuts the
  // frame must do so along whole device pixels, as Cairo then covers each pixel wholly or not.
  f64 cx0 = clip.x * b.scale + b.originX, cy0 = clip.y * b.scale + b.originY;
  f64 cx1 = (f64(clip.x) + clip.w) * b.scale + b.originX, cy1 = (f64(clip.y) + clip.h) * b.scale + b.originY;
  f64 x0 = std::fmax(x, b.clipX0), y0 = std::fmax(y, b.clipY0);
  f64 x1 = std::fmin(x + w, b.clipX1), y1 = std::fmin(y + h, b.clipY1);
  bool inside = x >= cx0 - kBlitWholePixel && y >= cy0 - kBlitWholePixel && x + w <= cx1 + kBlitWholePixel &&
                y + h <= cy1 + kBlitWholePixel;
  if (!inside) {
    f64 r[4];
    if (!BlitWhole(cx0, &r[0]) || !BlitWhole(cy0, &r[1]) || !BlitWhole(cx1, &r[2]) || !BlitWhole(cy1, &r[3]))
      return false;
    x0 = std::fmax(x0, r[0]), y0 = std::fmax(y0, r[1]);
    x1 = std::fmin(x1, r[2]), y1 = std::fmin(y1, r[3]);
  }
  if (!(x1 > x0 && y1 > y0)) return true;  // no pixel of it shows, as Cairo would draw none
  cairo_surface_flush(src);
  pixman_image_t* from = kept && *kept
                             ? static_cast<pixman_image_t*>(*kept)
                             : pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h,
                                                        reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(src)),
                                                        cairo_image_surface_get_stride(src));
  if (!from) return false;
  // Cairo must know the target's pixels changed behind it (a snapshot of them is dropped).
  cairo_surface_flush(b.surface);
  int dx = int(x0), dy = int(y0), dw = int(x1 - x0), dh = int(y1 - y0);
  pixman_image_composite32(PIXMAN_OP_OVER, from, nullptr, static_cast<pixman_image_t*>(b.pixels), dx - int(x),
                           dy - int(y), 0, 0, dx, dy, dw, dh);
  if (kept) {
    *kept = from;
  } else {
    pixman_image_unref(from);
  }
  cairo_surface_mark_dirty_rectangle(b.surface, dx, dy, dw, dh);
  return true;
}

}  // namespace vorn
