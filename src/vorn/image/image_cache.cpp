// Lifetime of the application's image store and the process-wide decoded image cache. Nothing
// is decoded yet, so clearing has nothing to free beyond the store record itself.

#include "vorn/image/image_cache.h"

#include <new>

namespace vorn {

ImageStore* ImageStoreNew() { return new (std::nothrow) ImageStore(); }

void ImageStoreClear(ImageStore* store) {
  if (store) store->count = 0;
}

void ImageStoreFree(ImageStore* store) {
  ImageStoreClear(store);
  delete store;
}

void ImageCacheClear() {}

}  // namespace vorn
