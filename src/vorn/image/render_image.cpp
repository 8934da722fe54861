// Render image records: reference counts, generations, frames and the neutral-answer queries.
// A record owns its frames' Cairo surfaces; releasing the last reference releases them. Every
// surface is an ARGB32 image surface whose stride is exactly 4 x width, so pixel rows can be
// copied in and out without padding.

#include "vorn/image/render_image.h"

#include <cairo.h>

#include <cstring>
#include <new>
#include <utility>

#include "vorn/paint/image_services.h"

namespace vorn {

RenderImage* RenderImageAlloc(RenderImageStatus status) {
  RenderImage* image = new (std::nothrow) RenderImage();
  if (!image) return nullptr;
  image->refs = 1;
  // Loading and animation clocks are keyed by this number, so a new record never picks up the
  // timing of an earlier one.
  image->generation = PaintResourceGenerationNew();
  image->status = status;
  return image;
}

RenderImage* RenderImageNewLoading() { return RenderImageAlloc(RenderImageLoading); }

// The frame's surfaces belong to this call whatever the outcome, so a caller must not free them
// after a null result. On failure the frame was never appended, which is why its surfaces are
// freed through a copy and the record is deleted directly.
RenderImage* RenderImageWithFrame(const ImageFrame& frame) {
  RenderImage* image = RenderImageAlloc(RenderImageReady);
  if (image && image->frames.Append(frame)) return image;
  ImageFrame lost = frame;
  ImageFrameFree(&lost);
  delete image;
  return nullptr;
}

cairo_surface_t* RenderSurfaceFromBgra(const u8* pixels, int width, int height) {
  // Dividing keeps the test itself from overflowing and keeps width x height x 4 within an int: at
  // height 32768 the quotient is 16383, so width 16384, which would need 2^31 bytes, is refused.
  if (!pixels || width <= 0 || height <= 0 || width > 536870911 / height) return nullptr;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  // Cairo reports failure through an error surface, not a null pointer, so the status is what
  // tells, and the error surface is destroyed like any other.
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS || cairo_image_surface_get_stride(s) != width * 4) {
    cairo_surface_destroy(s);
    return nullptr;
  }
  // Cairo requires a flush before its pixels are touched directly and a dirty mark afterwards, or
  // it may draw from stale state.
  cairo_surface_flush(s);
  PaintCopyBgraRows(cairo_image_surface_get_data(s), width * 4, pixels, width * 4, width, height);
  cairo_surface_mark_dirty(s);
  return s;
}

RenderImage* RenderImageFromBgra(PaintApp* app, const u8* pixels, int width, int height) {
  ImageFrame frame;
  frame.image = RenderSurfaceFromBgra(pixels, width, height);
  if (!frame.image) return nullptr;
  frame.widthPx = width;
  frame.heightPx = height;
  frame.durationMs = 100;
  return RenderImageWithFrame(frame);
}

// The caller owns one reference to any non-null result, shared or new, and releases it the same
// way.
RenderImage* RenderImageFitWithin(RenderImage* image, int side) {
  if (!image || side <= 0 || image->status != RenderImageReady || image->frames.Size() == 0) return nullptr;
  const ImageFrame& f = image->frames[0];
  if (!f.image || f.widthPx <= 0 || f.heightPx <= 0) return nullptr;
  if (f.widthPx <= side && f.heightPx <= side) {
    RenderImageRetain(image);
    return image;
  }
  // The longer side lands on `side`: 4000 x 1000 into 256 gives scale 0.064 and 256 x 64.
  double scale = double(side) / double(f.widthPx > f.heightPx ? f.widthPx : f.heightPx);
  int w = int(f.widthPx * scale + 0.5), h = int(f.heightPx * scale + 0.5);
  // A very thin picture can round to nothing: 10000 x 10 into 100 gives a height of int(0.6) = 0,
  // which Cairo could not paint into.
  if (w < 1) w = 1;
  if (h < 1) h = 1;
  ImageFrame small;
  small.image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  if (cairo_surface_status(small.image) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(small.image);
    return nullptr;
  }
  cairo_t* cr = cairo_create(small.image);
  // Each axis uses its rounded size, so the source covers the target exactly: 1000 x 333 into 100
  // becomes 100 x 33, scaled by 33/333 vertically, not 0.1.
  cairo_scale(cr, double(w) / f.widthPx, double(h) / f.heightPx);
  cairo_set_source_surface(cr, f.image, 0, 0);
  // The filter belongs to the current source pattern, so it is set after the source.
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(small.image);
  small.widthPx = w;
  small.heightPx = h;
  small.durationMs = f.durationMs;
  return RenderImageWithFrame(small);
}

void RenderImageRetain(RenderImage* image) {
  if (image) image->refs++;
}

// Clearing both pointers makes a second call on the same frame harmless.
void ImageFrameFree(ImageFrame* frame) {
  if (!frame) return;
  if (frame->image) cairo_surface_destroy(frame->image);
  if (frame->grayImage) cairo_surface_destroy(frame->grayImage);
  frame->image = nullptr;
  frame->grayImage = nullptr;
}

void RenderImageFramesFree(RenderImage* image) {
  if (!image) return;
  for (ImageFrame& f : image->frames) ImageFrameFree(&f);
  image->frames.Clear();
}

void RenderImageRelease(RenderImage* image) {
  if (!image || --image->refs > 0) return;
  RenderImageFramesFree(image);
  delete image;
}

// The placeholder keeps its address and generation, so everyone already holding it sees the
// result.
void RenderImageComplete(RenderImage* placeholder, RenderImage* decoded) {
  if (!placeholder) {
    RenderImageRelease(decoded);
    return;
  }
  if (!decoded || decoded->frames.IsEmpty()) {
    placeholder->status = RenderImageFailed;
  } else {
    // Frames have no destructor, so overwriting the list without this would leak the old surfaces.
    RenderImageFramesFree(placeholder);
    placeholder->frames = std::move(decoded->frames);
    placeholder->status = RenderImageReady;
  }
  // The frames were moved out, so this drops the record without touching the surfaces the
  // placeholder now owns.
  RenderImageRelease(decoded);
}

// --- Queries ---

RenderImageStatus RenderImageStatusGet(const RenderImage* image) { return image ? image->status : RenderImageFailed; }

int RenderImageFrameCount(const RenderImage* image) { return image ? image->frames.len : 0; }

u64 RenderImageGeneration(const RenderImage* image) { return image ? image->generation : 0; }

int RenderImageFrameIndex(const RenderImage* image, int i) {
  if (!image || image->frames.IsEmpty()) return -1;
  // With three frames, 2 stays 2, while 3 and -1 become 0.
  return i >= 0 && i < image->frames.len ? i : 0;
}

RenderImageSize RenderImageSizePx(const RenderImage* image, int i) {
  int at = RenderImageFrameIndex(image, i);
  if (at < 0) return {};
  const ImageFrame& f = image->frames[at];
  return {(f32)f.widthPx, (f32)f.heightPx};
}

int RenderImageFrameDurationMs(const RenderImage* image, int i) {
  int at = RenderImageFrameIndex(image, i);
  return at < 0 ? 0 : image->frames[at].durationMs;
}

}  // namespace vorn
