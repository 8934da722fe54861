#pragma once
// Looking up the paintable image of an element's image source.

#include "vorn/base/types.h"
#include "vorn/runtime/app.h"

namespace vorn {

struct App;
struct Window;
struct PaintApp;
struct RenderImage;
struct ImageSource;

// Built on the stack for each query from the paint context and the element's image cache.
struct ImageLookup {
  App* app = nullptr;
  Window* window = nullptr;
  PaintApp* paintApp = nullptr;  // raster decoding needs it
  EntityId imageCache = kNoEntity;
};

// The ready image to paint for the source, or null. No reference is added: the image is valid
// for the current frame.
RenderImage* ImageForSource(const ImageLookup& lookup, const ImageSource& source);
// The draw-op stream of a vector source, or null (len 0).
const u8* ImageVectorForSource(const ImageLookup& lookup, const ImageSource& source, int* len);

// The load state of a source (an ImageLoadState: 0 loading, 1 ready, 2 failed) and, while it is
// loading, for how long it has been (seconds; 0 otherwise). A loading clock per source keeps the
// time from the first question; it is freed once the source stops loading.
int ImageSourceState(const ImageLookup& lookup, const ImageSource& source, double* loadingSeconds);
// Frees every loading clock (the image-cache clear does it).
void ImageLoadingClocksClear();

}  // namespace vorn
