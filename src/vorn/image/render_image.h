#pragma once
// The kit's decoded, paintable image: a reference-counted record with a load status and one or
// more frames, each frame a Cairo ARGB32 image surface (premultiplied B, G, R, A in memory, top row
// first, 4 x width bytes per row) with its pixel size and display time. Decoding makes it, the
// image caches keep it, the paint backend draws it and identifies it by its generation; animated
// images step through their frames on a per-image clock.
// The image layer also owns the vector side: assets (assets.h), the draw-op stream (draw_ops.h),
// the SVG subset (svg_subset.h), the built-in icons and SVG caches (asset_icons.h, svg_cache.h)
// and the image pipeline (image_source.h, image_cache.h); the paint layer paints streams.
// It calls the foundation, the runtime, the elements and the text layer, and copies decoded rows
// with the paint backend's row copy (paint/image_services.h; src/layers.txt).
//   image source ── bytes (asset, data URL, fetch) ── SVG: draw-op stream
//                                                 └─ raster: decode on a worker ── RenderImage ── stores

#include <atomic>

#include "vorn/base/paint_generation.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"

typedef struct _cairo_surface cairo_surface_t;

namespace vorn {

struct PaintApp;

enum RenderImageStatus : u8 { RenderImageLoading = 0, RenderImageReady = 1, RenderImageFailed = 2 };

struct ImageFrame {
  i32 widthPx = 0, heightPx = 0;
  i32 durationMs = 0;                    // display time of the frame in an animation
  cairo_surface_t* image = nullptr;      // owned
  cairo_surface_t* grayImage = nullptr;  // owned; a grey copy made on first grayscale draw
};

struct RenderImage {
  i32 refs = 0;
  u64 generation = 0;  // identity as a paint resource: never 0, unique in the process
  RenderImageStatus status = RenderImageLoading;
  base::Vec<ImageFrame> frames;  // display order
};

// --- Records ---

// One reference, a new generation, the given status, no frames. Null when out of memory.
RenderImage* RenderImageAlloc(RenderImageStatus status);
RenderImage* RenderImageNewLoading();
// Ready with one frame; the record takes over the frame's surfaces (released on failure).
RenderImage* RenderImageWithFrame(const ImageFrame& frame);
// A ready image from premultiplied BGRA rows (top first, no padding); the pixels are copied. Null
// for null pixels, a size not above 0, a byte count that overflows, or a surface Cairo refuses.
RenderImage* RenderImageFromBgra(PaintApp* app, const u8* pixels, int width, int height);
// A Cairo surface holding a copy of premultiplied BGRA rows; null on any failure.
cairo_surface_t* RenderSurfaceFromBgra(const u8* pixels, int width, int height);

// A ready image whose first frame fits a square of `side` pixels: the image itself with one more
// reference when it fits already, else a new one-frame image scaled down with its aspect kept (a
// thumbnail does not keep a large picture's pixels). Null for an image that is not ready, no
// frames, a side not above 0, or a surface Cairo refuses.
RenderImage* RenderImageFitWithin(RenderImage* image, int side);

void RenderImageRetain(RenderImage* image);
// Drops one reference; the last one releases every frame's surfaces and frees the record.
void RenderImageRelease(RenderImage* image);
void RenderImageFramesFree(RenderImage* image);
void ImageFrameFree(ImageFrame* frame);
// Finishes an asynchronous load on the main thread: the placeholder takes over the decoded
// frames (ready) or becomes failed; decoded is released either way.
void RenderImageComplete(RenderImage* placeholder, RenderImage* decoded);

// --- Queries: every one accepts null and answers with a neutral value ---

RenderImageStatus RenderImageStatusGet(const RenderImage* image);
int RenderImageFrameCount(const RenderImage* image);
u64 RenderImageGeneration(const RenderImage* image);
// i when it names a frame, else 0; -1 for null or no frames.
int RenderImageFrameIndex(const RenderImage* image, int i);
struct RenderImageSize {
  f32 w = 0, h = 0;
};
// Of frame i, or of frame 0 when i is out of range.
RenderImageSize RenderImageSizePx(const RenderImage* image, int i);
int RenderImageFrameDurationMs(const RenderImage* image, int i);

// --- Frame animation ---

// The frame to paint now, advancing the image's animation clock; animating tells whether it runs.
int ImageFrameIndex(RenderImage* image, bool reducedMotion, bool* animating);
// Empties every animation clock (the image caches' clear does this).
void AnimationClocksClear();

}  // namespace vorn
