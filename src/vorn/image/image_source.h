#pragma once
// The image pipeline's answers about an element's image source: its load state and for how long
// it has been loading, the decoded image to paint, or the draw-op stream of a vector source.
// Resource strings name assets, "data:" URLs or web addresses; their bytes are loaded once, SVG
// content becomes a draw-op stream, raster content is decoded on the worker pool behind a loading
// placeholder, and the results stay in the image stores (image_cache.h). Main thread only.
//   element preparation / paint pass ── ImageSourceState / ImageForSource / ImageVectorForSource
//     ── ImageSlotFor (assets, data URLs, HttpFetch) / EncodedSlotFor ── DecodeImageBytes
//     ── SvgToDrawOps (at once) or RenderImageDecode (worker) ── ImageDecodeDone (main thread)

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/runtime/app.h"

namespace vorn {

struct App;
struct Window;
struct PaintApp;
struct RenderImage;
struct ImageSource;
struct ImageStore;
struct ImageResourceSlot;
struct ImageEncodedSlot;

// Built on the stack for each query from the paint context and the element's image cache.
struct ImageLookup {
  App* app = nullptr;
  Window* window = nullptr;
  PaintApp* paintApp = nullptr;  // raster decoding needs it
  EntityId imageCache = kNoEntity;
};

// Data URLs and fetched bodies larger than this are not decoded.
constexpr int kImageMaxSourceBytes = 32 << 20;

// False for an empty string and for one that contains "://"; true otherwise ("data:" URLs and
// plain paths are local).
bool ImageSrcIsLocal(base::Str src);
// The asset path of src (src itself) when it names an existing asset, copied into the arena (a
// heap block the caller frees when the arena is null) with a NUL after it; empty for "data:"
// URLs, web addresses and missing assets. Up to 64 answers are remembered until the image cache
// is cleared.
base::Str ImageAssetFor(base::Arena* arena, base::Str src);

// The slot of a resource string, found or made (loading its bytes and decoding them on a miss);
// null for an empty string, and for raster bytes when the lookup has no paint application.
ImageResourceSlot* ImageSlotFor(const ImageLookup& lookup, base::Str src);
// The slot of encoded bytes (kind 2), found by their hash and length or made by decoding them.
ImageEncodedSlot* EncodedSlotFor(const ImageLookup& lookup, const ImageSource& source);
// SVG content (an "<svg" within the first 512 bytes) becomes a heap stream in *ops; other bytes
// become an image: a loading placeholder whose decode runs on the worker pool when the lookup's
// application has a platform and threads exist, else a decoded image at once (null on failure).
void DecodeImageBytes(const ImageLookup& lookup, const u8* bytes, int len, RenderImage** image, u8** ops, int* opsLen);

// Load states (an ImageLoadState) and, while loading, for how long (seconds; else 0).
int ImageSrcState(const ImageLookup& lookup, base::Str src, double* loadingSeconds);
int ImageSourceState(const ImageLookup& lookup, const ImageSource& source, double* loadingSeconds);
int ImageSrcState(PaintApp* paintApp, base::Str src, double* loadingSeconds);
int ImageSourceState(PaintApp* paintApp, const ImageSource& source, double* loadingSeconds);
// The ready image to paint, or null; no reference is added: it is valid for the current frame.
RenderImage* ImageForSrc(const ImageLookup& lookup, base::Str src);
RenderImage* ImageForSource(const ImageLookup& lookup, const ImageSource& source);
RenderImage* ImageForSrc(PaintApp* paintApp, base::Str src);
RenderImage* ImageForSource(PaintApp* paintApp, const ImageSource& source);
// The draw-op stream of an SVG source (len set), or null with len 0.
const u8* ImageVectorForSrc(const ImageLookup& lookup, base::Str src, int* len);
const u8* ImageVectorForSource(const ImageLookup& lookup, const ImageSource& source, int* len);
const u8* ImageVectorForSrc(base::Str src, int* len);
const u8* ImageVectorForSource(PaintApp* paintApp, const ImageSource& source, int* len);

// Frees every loading clock (the image-cache clear does it).
void ImageLoadingClocksClear();

// --- Shared by the pipeline's files ---

// FNV-1a 64 from the pipeline's seed; results below 2 read 1.
u64 ImageSourceHash(const void* bytes, int len);
// The store a lookup's resource strings use: an image-cache entity's, else the application's own
// (made on demand), else the process-wide one; null only when a store cannot be made.
ImageStore* ImageResourceStore(const ImageLookup& lookup);
// The store of encoded bytes: the application's own, or the process-wide one without one.
ImageStore* ImageEncodedStore(App* app);
// The process-wide store of lookups without an application.
ImageStore* ImageFallbackStore();
// Whether "<svg" occurs within the first 512 bytes.
bool ImageBytesAreSvg(const u8* bytes, int len);
// Advances the decode epoch: decodes started before are discarded when they finish.
void ImageDecodeEpochAdvance();
// Forgets the remembered asset resolutions.
void ImageAssetResolveClear();

}  // namespace vorn
