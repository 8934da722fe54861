// The load state of an image source and how long it has been loading: 64 loading clocks keyed by
// a hash of the source, each holding when loading was first seen. Main thread only. A clock is
// freed when its source stops loading; with all 64 in use a new source takes over one by key.
// Resource strings and encoded bytes answer from their store slots (image_source.cpp).

#include "vorn/base/hash.h"
#include "vorn/base/kit_clock.h"
#include "vorn/elements/el_records.h"
#include "vorn/image/image_cache.h"
#include "vorn/image/image_source.h"
#include "vorn/image/render_image.h"

namespace vorn {

namespace {

struct LoadingClock {
  u64 key = 0;    // 0 = free
  f64 start = 0;  // seconds, when loading was first seen
};

constexpr int kLoadingClockCount = 64;
constexpr u64 kKindMix = 0x9e3779b97f4a7c15ull;
constexpr u64 kContextMix = 0xc2b2ae3d27d4eb4full;

LoadingClock gLoadingClocks[kLoadingClockCount];

// Encoded bytes are asked about on every layout pass while they load, so their key reads their
// length and at most kBytesSampled bytes from each end, not a whole file's worth per frame. Two
// encodings of one length that agree there only share a loading clock.
constexpr int kBytesSampled = 4096;

u64 BytesHash(const u8* bytes, int len) {
  if (len <= 2 * kBytesSampled) return ImageSourceHash(bytes, len);
  u64 h = ImageSourceHash(&len, sizeof len);
  h = base::Fnv1a64(h, bytes, kBytesSampled);
  h = base::Fnv1a64(h, bytes + len - kBytesSampled, kBytesSampled);
  return h < 2 ? 1 : h;
}

int StateOfImage(const RenderImage* image) {
  if (!image) return ImageFailed;
  switch (image->status) {
    case RenderImageReady:
      return ImageReady;
    case RenderImageFailed:
      return ImageFailed;
    default:
      return ImageLoading;
  }
}

// A loader's "ready" without an image is no image at all.
int StateOfLoader(const ImageLookup& lookup, const ImageSource& source) {
  if (!source.load) return ImageFailed;
  RenderImage* image = nullptr;
  ImageLoadState state = source.load(lookup.paintApp, source.loadCtx, &image);
  if (state == ImageReady && !image) return ImageFailed;
  return state;
}

// A slot's image as a state; a failed one is released and cleared from the slot.
template <typename Slot>
int StateOfSlotImage(Slot* slot) {
  if (!slot->image) return ImageFailed;
  switch (slot->image->status) {
    case RenderImageReady:
      return ImageReady;
    case RenderImageFailed:
      RenderImageRelease(slot->image);
      slot->image = nullptr;
      return ImageFailed;
    default:
      return ImageLoading;
  }
}

int StateOfResource(const ImageLookup& lookup, base::Str src) {
  if (src.len <= 0) return ImageFailed;
  ImageResourceSlot* slot = ImageSlotFor(lookup, src);
  if (!slot || slot->pending) return ImageLoading;
  if (slot->ops) return ImageReady;
  int state = StateOfSlotImage(slot);
  if (state == ImageReady) slot->loadStart = 0;
  return state;
}

int StateOfBytes(const ImageLookup& lookup, const ImageSource& source) {
  ImageEncodedSlot* slot = EncodedSlotFor(lookup, source);
  if (!slot) return ImageFailed;
  return slot->ops ? ImageReady : StateOfSlotImage(slot);
}

int StateByKind(const ImageLookup& lookup, const ImageSource& source) {
  switch (source.kind) {
    case ImageFromResource:
      return StateOfResource(lookup, source.src);
    case ImageFromRender:
      return StateOfImage(source.image);
    case ImageFromBytes:
      return StateOfBytes(lookup, source);
    case ImageFromLoader:
      return StateOfLoader(lookup, source);
    default:
      return ImageFailed;
  }
}

u64 ClockKey(const ImageSource& source) {
  u64 part = 0;
  switch (source.kind) {
    case ImageFromResource:
      part = ImageSourceHash(source.src.s, source.src.len);
      break;
    case ImageFromRender:
      part = source.image ? source.image->generation : 0;
      break;
    case ImageFromBytes:
      part = source.data ? BytesHash(source.data, source.len) : 0;
      break;
    case ImageFromLoader:
      part = u64(reinterpret_cast<uintptr_t>(source.load)) ^
             (u64(reinterpret_cast<uintptr_t>(source.loadCtx)) * kContextMix);
      break;
    default:
      break;
  }
  u64 key = (u64(source.kind) + 1) * kKindMix ^ part;
  return key < 2 ? 1 : key;
}

LoadingClock* FindClock(u64 key) {
  for (LoadingClock& c : gLoadingClocks) {
    if (c.key == key) return &c;
  }
  return nullptr;
}

// The source's clock, or a new one started now.
LoadingClock* TakeClock(u64 key, f64 now) {
  if (LoadingClock* c = FindClock(key)) return c;
  for (LoadingClock& c : gLoadingClocks) {
    if (c.key == 0) return &(c = LoadingClock{key, now});
  }
  LoadingClock* c = &gLoadingClocks[key & (kLoadingClockCount - 1)];
  *c = LoadingClock{key, now};
  return c;
}

}  // namespace

int ImageSourceState(const ImageLookup& lookup, const ImageSource& source, double* loadingSeconds) {
  if (loadingSeconds) *loadingSeconds = 0;
  int state = StateByKind(lookup, source);
  u64 key = ClockKey(source);
  // A source that is not loading only frees its own clock: it never takes one from a source that is.
  if (state != ImageLoading) {
    if (LoadingClock* done = FindClock(key)) *done = LoadingClock{};
    return state;
  }
  f64 now = TimeNow();
  LoadingClock* clock = TakeClock(key, now);
  if (loadingSeconds) *loadingSeconds = now - clock->start;
  return state;
}

int ImageSrcState(const ImageLookup& lookup, base::Str src, double* loadingSeconds) {
  if (loadingSeconds) *loadingSeconds = 0;
  if (src.len <= 0) return ImageFailed;
  ImageResourceSlot* slot = ImageSlotFor(lookup, src);
  if (!slot) return ImageLoading;
  f64 now = TimeNow();
  if (!slot->pending && slot->ops) return ImageReady;
  int state = slot->pending ? ImageLoading : StateOfSlotImage(slot);
  if (state == ImageReady) slot->loadStart = 0;
  if (state == ImageLoading && slot->loadStart > 0 && loadingSeconds) *loadingSeconds = now - slot->loadStart;
  return state;
}

int ImageSrcState(PaintApp* paintApp, base::Str src, double* loadingSeconds) {
  ImageLookup lookup;
  lookup.paintApp = paintApp;
  return ImageSrcState(lookup, src, loadingSeconds);
}

int ImageSourceState(PaintApp* paintApp, const ImageSource& source, double* loadingSeconds) {
  ImageLookup lookup;
  lookup.paintApp = paintApp;
  return ImageSourceState(lookup, source, loadingSeconds);
}

void ImageLoadingClocksClear() {
  for (LoadingClock& c : gLoadingClocks) c = LoadingClock{};
}

}  // namespace vorn
