// The image stores and their owners: the application's own store, the stores of image-cache
// entities, and the process-wide store of lookups without an application. A store changes by
// the clear operations, removal of one source, dropping of one encoding, and the release of
// idle ready images once it holds more decoded pixels than its budget. The process-wide clear also forgets loading and
// animation clocks, remembered asset resolutions, both SVG caches and the fetch table.

#include "vorn/image/image_cache.h"

#include <cairo.h>

#include <algorithm>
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

// --- Frames and the pixel budget ---

namespace {

u64 gImageFrame = 1;

u64 SurfaceBytes(cairo_surface_t* s) {
  if (!s || cairo_surface_get_type(s) != CAIRO_SURFACE_TYPE_IMAGE) return 0;
  return (u64)cairo_image_surface_get_stride(s) * (u64)cairo_image_surface_get_height(s);
}

bool IsReady(const RenderImage* image) { return image && image->status == RenderImageReady; }

// A release candidate: which list, where, and when it was last used.
struct IdleSlot {
  u64 lastFrame;
  u64 bytes;
  int index;
  bool encoded;
};

}  // namespace

void ImageFrameAdvance() { gImageFrame++; }
u64 ImageFrameNow() { return gImageFrame; }

u64 ImagePixelBytes(const RenderImage* image) {
  if (!IsReady(image)) return 0;
  u64 bytes = 0;
  for (const ImageFrame& f : image->frames) bytes += SurfaceBytes(f.image) + SurfaceBytes(f.grayImage);
  return bytes;
}

int ImageStoreEvictIdle(ImageStore* store, u64 budget) {
  if (!store) return 0;
  u64 total = 0;
  base::Vec<IdleSlot> idle;
  auto consider = [&](RenderImage* image, u64 lastFrame, int index, bool encoded) {
    u64 bytes = ImagePixelBytes(image);
    total += bytes;
    if (bytes > 0 && lastFrame + kImageIdleFrames <= gImageFrame)
      idle.Append(IdleSlot{lastFrame, bytes, index, encoded});
  };
  for (int i = 0; i < store->resources.len; i++) {
    const ImageResourceSlot& s = store->resources[i];
    if (s.used && !s.pending) consider(s.image, s.lastFrame, i, false);
  }
  for (int i = 0; i < store->encoded.len; i++) consider(store->encoded[i].image, store->encoded[i].lastFrame, i, true);
  if (total <= budget || idle.len == 0) return 0;
  std::sort(idle.begin(), idle.end(), [](const IdleSlot& a, const IdleSlot& b) { return a.lastFrame < b.lastFrame; });
  // Mark first, remove after: removing moves the last slot into the gap.
  int released = 0;
  for (const IdleSlot& c : idle) {
    if (total <= budget) break;
    total -= c.bytes;
    released++;
    if (c.encoded) {
      EmptyEncoded(&store->encoded[c.index]);
    } else {
      EmptyResource(&store->resources[c.index]);
    }
  }
  for (int i = store->resources.len - 1; i >= 0; i--) {
    if (!store->resources[i].used) store->resources.RemoveAt(i);
  }
  for (int i = store->encoded.len - 1; i >= 0; i--) {
    if (!store->encoded[i].used) store->encoded.RemoveAt(i);
  }
  return released;
}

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
