// What the layout pass knows of an image element's source: its load state and natural size.
// Until the image pipeline resolves sources by name, only sources that carry a render image
// answer; every other source reads as loading, with no natural size.

#include "vorn/elements/element.h"
#include "vorn/image/render_image.h"
#include "vorn/layout_pass/layout_sync.h"

namespace vorn {

u8 LayoutImageLoadState(PaintCtx*, El* el) {
  if (!el || el->imageSource.kind != ImageFromRender || !el->imageSource.image) return ImageLoading;
  switch (RenderImageStatusGet(el->imageSource.image)) {
    case RenderImageReady: return ImageReady;
    case RenderImageFailed: return ImageFailed;
    default: return ImageLoading;
  }
}

base::SizeF ImageNaturalSize(PaintCtx*, El* el) {
  if (!el || el->imageSource.kind != ImageFromRender) return {0, 0};
  const RenderImage* image = el->imageSource.image;
  if (RenderImageStatusGet(image) != RenderImageReady || RenderImageFrameCount(image) <= 0) return {0, 0};
  RenderImageSize s = RenderImageSizePx(image, 0);
  return {s.w, s.h};
}

}  // namespace vorn
