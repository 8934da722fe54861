// Lifetime of the application's image store and the process-wide decoded image cache. Nothing is
// cached yet; clearing the cache also stops every image animation and loading clock.

#include "vorn/image/image_cache.h"

#include <new>

#include "vorn/image/image_source.h"
#include "vorn/image/render_image.h"

namespace vorn {

ImageStore* ImageStoreNew() { return new (std::nothrow) ImageStore(); }

void ImageStoreClear(ImageStore* store) {
  if (store) store->count = 0;
}

void ImageStoreFree(ImageStore* store) {
  ImageStoreClear(store);
  delete store;
}

void ImageCacheClear() {
  AnimationClocksClear();
  ImageLoadingClocksClear();
}

}  // namespace vorn
