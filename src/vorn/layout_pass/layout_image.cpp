// What the layout pass knows of an image element's source: its load state with how long it has
// been loading, and its natural size, both asked of the image pipeline through a lookup made
// from the paint context and the element's image cache. A decoded image gives its first frame's
// pixel size; a vector source (an SVG resource or encoded SVG bytes) gives its view box.

#include "vorn/elements/element.h"
#include "vorn/elements/paint_ctx.h"
#include "vorn/image/draw_ops.h"
#include "vorn/image/image_source.h"
#include "vorn/image/render_image.h"
#include "vorn/layout_pass/layout_sync.h"

namespace vorn {

namespace {

ImageLookup LookupFor(const PaintCtx* pc, const El* el) {
  if (!pc) return ImageLookup{nullptr, nullptr, nullptr, el->ImageRec().imageCache};
  return ImageLookup{pc->app, pc->window, pc->paintApp, el->ImageRec().imageCache};
}

}  // namespace

u8 LayoutImageLoadState(PaintCtx* pc, El* el, double* loadingSeconds) {
  if (loadingSeconds) *loadingSeconds = 0;
  if (!el) return ImageLoading;
  return u8(ImageSourceState(LookupFor(pc, el), el->ImageRec().imageSource, loadingSeconds));
}

base::SizeF ImageNaturalSize(PaintCtx* pc, El* el) {
  if (!el) return {0, 0};
  ImageLookup lookup = LookupFor(pc, el);
  if (const RenderImage* image = ImageForSource(lookup, el->ImageRec().imageSource)) {
    if (RenderImageFrameCount(image) <= 0) return {0, 0};
    RenderImageSize s = RenderImageSizePx(image, 0);
    return {s.w, s.h};
  }
  int len = 0;
  const u8* ops = ImageVectorForSource(lookup, el->ImageRec().imageSource, &len);
  base::SizeF view;
  return ops && DrawOpsViewBox(ops, len, &view) ? view : base::SizeF{0, 0};
}

}  // namespace vorn
