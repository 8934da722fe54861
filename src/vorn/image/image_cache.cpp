// The image stores and their owners: the application's own store, the stores of image-cache
// entities, and the process-wide store of lookups without an application. A store only changes
// by the clear operations, removal of one source and dropping of one encoding: nothing is evicted
// on its own. The process-wide clear also forgets loading and animation clocks, remembered asset
// resolutions, both SVG caches and the fetch table.

#include "vorn/image/image_cache.h"

#include <cstdlib>
#include <new>

#include "vorn/base/hash.h"
#include "vorn/base/http.h"
#include "vorn/image/image_source.h"
#include "vorn/image/render_image.h"
#include "vorn/image/svg_cache.h"
#include "vorn/runtime/window.h"

namespace vorn {

namespace {

// Never destroyed: a store emptied by static destruction would leave its slots' copies unreachable
// before the leak checker looks, and nothing needs it after the process ends.
ImageStore* const gFallback = new ImageStore();
constexpr u64 kImageSourceSeed = 0x14650fb0739d0383ull;

void EmptyResource(ImageResourceSlot* s) {
  RenderImageRelease(s->image);
  std::free(s->ops);
  std::free(s->src);
  *s = ImageResourceSlot{};
}

void EmptyEncoded(ImageEncodedSlot* s) {
  RenderImageRelease(s->image);
  std::free(s->ops);
  *s = ImageEncodedSlot{};
}

ImageStore* AppStore(App* app) {
  if (!app) return gFallback;
  if (!app->images) app->images = ImageStoreNew();
  return app->images;
}

}  // namespace

u64 ImageSourceHash(const void* bytes, int len) {
  u64 h = base::Fnv1a64(kImageSourceSeed, bytes, len > 0 ? size_t(len) : 0);
  return h < 2 ? 1 : h;
}

ImageStore* ImageFallbackStore() { return gFallback; }

// --- Stores ---

ImageStore* ImageStoreNew() { return new (std::nothrow) ImageStore(); }

void ImageStoreClear(ImageStore* store) {
  if (!store) return;
  for (ImageResourceSlot& s : store->resources) EmptyResource(&s);
  for (ImageEncodedSlot& s : store->encoded) EmptyEncoded(&s);
  store->resources.Free();
  store->encoded.Free();
}

void ImageStoreFree(ImageStore* store) {
  ImageStoreClear(store);
  delete store;
}

ImageStore* ImageEncodedStore(App* app) { return AppStore(app); }

ImageStore* ImageResourceStore(const ImageLookup& lookup) {
  App* app = lookup.app;
  if (!app) return gFallback;
  EntityId id = lookup.imageCache;
  if ((id.index < 0 || id.gen == 0) && lookup.window && lookup.window->imageCacheStack.len > 0)
    id = lookup.window->imageCacheStack.Last();
  if (id.index >= 0 && id.index < app->slots.len && id.gen != 0 && app->slots[id.index].gen == id.gen &&
      app->slots[id.index].data) {
    // An image-cache entity's state begins with its ImageCache.
    ImageCache* cache = static_cast<ImageCache*>(app->slots[id.index].data);
    if (!cache->store) cache->store = ImageStoreNew();
    return cache->store;
  }
  return AppStore(app);
}

// --- Owners ---

ImageCache::ImageCache() : store(ImageStoreNew()) {}
ImageCache::~ImageCache() { ImageStoreFree(store); }
void ImageCache::Clear() { ImageStoreClear(store); }
int ImageCache::Len() const { return store ? store->resources.len : 0; }

void ImageCache::Remove(base::Str src) {
  if (!store) return;
  base::Vec<ImageResourceSlot>& r = store->resources;
  for (int i = 0; i < r.len; i++) {
    if (!r[i].used || r[i].srcLen != src.len || (src.len > 0 && std::memcmp(r[i].src, src.s, size_t(src.len)) != 0))
      continue;
    EmptyResource(&r[i]);
    r.RemoveAtFast(i);
    return;
  }
}

bool ImageDropEncoded(App* app, const u8* bytes, int len) {
  if (!app || !app->images || !bytes || len <= 0) return false;
  base::Vec<ImageEncodedSlot>& e = app->images->encoded;
  u64 hash = ImageSourceHash(bytes, len);
  for (int i = 0; i < e.len; i++) {
    if (!e[i].used || e[i].hash != hash || e[i].len != len) continue;
    EmptyEncoded(&e[i]);
    e.RemoveAtFast(i);
    return true;
  }
  return false;
}

int ImageCacheResourceCount(App* app) {
  ImageStore* s = AppStore(app);
  return s ? s->resources.len : 0;
}

int ImageCacheEncodedCount(App* app) {
  ImageStore* s = AppStore(app);
  return s ? s->encoded.len : 0;
}

// --- Clearing ---

void ImageCacheClear(App* app) {
  ImageDecodeEpochAdvance();
  if (app) ImageStoreClear(app->images);
}

void ImageCacheClear() {
  ImageDecodeEpochAdvance();
  ImageStoreClear(gFallback);
  ImageLoadingClocksClear();
  AnimationClocksClear();
  ImageAssetResolveClear();
  SvgCacheClear();
  HttpFetchClear();
}

}  // namespace vorn
