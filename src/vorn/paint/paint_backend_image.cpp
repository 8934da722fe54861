// Drawing render-image frames: the frame is scaled into the destination rectangle and shown only
// inside the box (rounded by the radius), with the context's opacity as the image's alpha.
// Grayscale draws use a grey copy of the frame made on first use and kept with the frame (the
// weights keep a premultiplied pixel premultiplied: grey never exceeds the largest channel).

#include <algorithm>

#include "vorn/elements/paint_ctx.h"
#include "vorn/image/render_image.h"
#include "vorn/paint/paint_backend_internal.h"

namespace vorn {

namespace {

cairo_surface_t* GrayOf(ImageFrame* frame) {
  if (frame->grayImage) return frame->grayImage;
  cairo_surface_t* src = frame->image;
  if (!src || cairo_surface_get_type(src) != CAIRO_SURFACE_TYPE_IMAGE) return nullptr;
  int w = cairo_image_surface_get_width(src), h = cairo_image_surface_get_height(src);
  cairo_surface_t* gray = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  if (cairo_surface_status(gray) != CAIRO_STATUS_SUCCESS ||
      cairo_image_surface_get_format(src) != CAIRO_FORMAT_ARGB32) {
    cairo_surface_destroy(gray);
    return nullptr;
  }
  cairo_surface_flush(src);
  cairo_surface_flush(gray);
  PaintGrayBgraRows(cairo_image_surface_get_data(gray), cairo_image_surface_get_stride(gray),
                    cairo_image_surface_get_data(src), cairo_image_surface_get_stride(src), w, h);
  cairo_surface_mark_dirty(gray);
  frame->grayImage = gray;
  return gray;
}

// Destinations under a thousandth of a point show nothing and would make the scale singular.
constexpr f64 kMinDestSize = 1e-3;

}  // namespace

void PaintBackendRenderImageDraw(PaintCtx* ctx, RenderImage* image, Bounds box, Bounds dest, int frameIndex, f32 radius,
                                 bool grayscale) {
  cairo_t* cr = PaintBackendCairo(ctx);
  PaintRect b, d;
  if (!cr || !image || image->frames.IsEmpty() || !(box.w > 0) || !(box.h > 0) || !(dest.w > 0) || !(dest.h > 0))
    return;
  if (!PaintRectOf(box.x, box.y, box.w, box.h, &b) || !PaintRectOf(dest.x, dest.y, dest.w, dest.h, &d)) return;
  if (d.w < kMinDestSize || d.h < kMinDestSize) return;
  ImageFrame* frame = &image->frames[RenderImageFrameIndex(image, frameIndex)];
  cairo_surface_t* src = grayscale ? GrayOf(frame) : frame->image;
  if (!src || frame->widthPx <= 0 || frame->heightPx <= 0) return;
  f64 alpha = ctx->opacity < 1 ? std::max(ctx->opacity, 0.0f) : 1.0;
  if (!(radius > 0) && b.x == d.x && b.y == d.y && b.w == d.w && b.h == d.h) {
    // Unrounded and shown whole (a cached path mask, most icons and pictures): the rectangle is
    // filled from the frame, without the two clips a rounded or cropped draw needs.
    cairo_save(cr);
    cairo_translate(cr, d.x, d.y);
    cairo_scale(cr, d.w / frame->widthPx, d.h / frame->heightPx);
    cairo_set_source_surface(cr, src, 0, 0);
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_rectangle(cr, 0, 0, frame->widthPx, frame->heightPx);
    if (alpha < 1) {
      cairo_clip(cr);
      cairo_paint_with_alpha(cr, alpha);
    } else {
      cairo_fill(cr);
    }
    cairo_restore(cr);
    return;
  }
  cairo_save(cr);
  PaintAddRoundRect(cr, b, std::min(PaintClampLength(radius), std::min(b.w, b.h) / 2));
  cairo_clip(cr);
  cairo_rectangle(cr, d.x, d.y, d.w, d.h);
  cairo_clip(cr);
  cairo_translate(cr, d.x, d.y);
  cairo_scale(cr, d.w / frame->widthPx, d.h / frame->heightPx);
  cairo_set_source_surface(cr, src, 0, 0);
  // Padding keeps the scaled edge pixels opaque up to the destination's edge.
  cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
  cairo_paint_with_alpha(cr, alpha);
  cairo_restore(cr);
}

}  // namespace vorn
