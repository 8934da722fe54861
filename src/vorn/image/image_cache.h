#pragma once
// Image stores: what the image pipeline keeps of each source it has looked up. Resource slots
// hold a resource string's decoded image or draw-op stream (or nothing, which records a failed
// load); encoded slots do the same for encoded bytes, keyed by their hash and length. An
// application owns one store, an image-cache entity owns another (its state begins with an
// ImageCache), and lookups without an application use a process-wide store. Main thread only.
// The calls the runtime makes are declared in runtime_services.h.

#include "vorn/base/str.h"
#include "vorn/base/vec.h"
#include "vorn/image/runtime_services.h"

namespace vorn {

struct App;
struct RenderImage;

struct ImageResourceSlot {
  char* src = nullptr;  // heap copy, NUL-terminated
  int srcLen = 0;
  RenderImage* image = nullptr;  // one reference held by the slot
  u8* ops = nullptr;             // heap draw-op stream
  int opsLen = 0;
  f64 loadStart = 0;  // when loading began (kit clock seconds); 0 when not loading
  u64 lastFrame = 0;  // the frame count when it was last looked up
  u8 pending = 0;     // an HTTP fetch is in flight
  u8 used = 0;
};

struct ImageEncodedSlot {
  u64 hash = 0;
  int len = 0;
  RenderImage* image = nullptr;  // one reference
  u8* ops = nullptr;
  int opsLen = 0;
  u64 lastFrame = 0;
  u8 used = 0;
};

struct ImageStore {
  base::Vec<ImageResourceSlot> resources;  // insertion order
  base::Vec<ImageEncodedSlot> encoded;
};

// Releases every image, frees every stream and source copy; both lists end empty.
void ImageStoreClear(ImageStore* store);

// Without a limit, browsing a folder of photos would keep every one of them decoded. Once a
// store's ready images hold more than this many bytes of pixels, those not looked up for
// kImageIdleFrames frames are released, least recently used first, until the store is back
// within it; they decode again when asked. Failed and loading slots stay.
constexpr u64 kImageStoreBudgetBytes = 256ull << 20;
constexpr u64 kImageIdleFrames = 240;
u64 ImageFrameNow();
// Bytes of decoded pixels of a ready image (every frame and its grey copy).
u64 ImagePixelBytes(const RenderImage* image);
// The release above for one store and budget (a new slot is made right after it, so no slot
// pointer is held across it); the number of slots released.
int ImageStoreEvictIdle(ImageStore* store, u64 budget);

// The owner of one store, the first member of an image-cache entity's state.
struct ImageCache {
  ImageStore* store = nullptr;

  ImageCache();
  ~ImageCache();
  ImageCache(const ImageCache&) = delete;
  ImageCache& operator=(const ImageCache&) = delete;
  void Clear();
  // Empties the first slot of that exact source; the last slot takes its place.
  void Remove(base::Str src);
  // Resource slots held (0 without a store).
  int Len() const;
};

// Advances the decode epoch and clears the application's own store.
void ImageCacheClear(App* app);
// Slots of the application's own store (made on demand; the process-wide store for null).
int ImageCacheResourceCount(App* app);
int ImageCacheEncodedCount(App* app);
// Forgets the encoded slot of these bytes in the application's own store, so that the next
// query decodes them again; false when there is none.
bool ImageDropEncoded(App* app, const u8* bytes, int len);

}  // namespace vorn
