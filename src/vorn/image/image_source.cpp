// Image sources before the image pipeline's caches exist: a source that already holds a render
// image, or a custom loader that answers with one, gives that image once it is ready. Resource
// paths and encoded bytes are not decoded yet (they give no image), and there are no vector
// streams.

#include "vorn/image/image_source.h"

#include "vorn/elements/el_records.h"
#include "vorn/image/render_image.h"

namespace vorn {

namespace {

RenderImage* Ready(RenderImage* image) { return image && image->status == RenderImageReady ? image : nullptr; }

}  // namespace

RenderImage* ImageForSource(const ImageLookup& lookup, const ImageSource& source) {
  if (!lookup.paintApp) return nullptr;
  if (source.kind == ImageFromRender) return Ready(source.image);
  if (source.kind != ImageFromLoader || !source.load) return nullptr;
  RenderImage* image = nullptr;
  if (source.load(lookup.paintApp, source.loadCtx, &image) != ImageReady) return nullptr;
  return Ready(image);
}

const u8* ImageVectorForSource(const ImageLookup&, const ImageSource&, int* len) {
  if (len) *len = 0;
  return nullptr;
}

}  // namespace vorn
