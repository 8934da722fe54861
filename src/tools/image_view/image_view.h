#pragma once
// Image viewer windows: one image per window, apart from the file-manager windows, scaled down to
// fit and centred over a chosen background, with Left and Right stepping through the other
// images of its folder.
//
//   AppOpenImagePath ── LoadDecodedImage (main thread) ── ImageView entity ── window
//       ├─ ListImagesWork (worker) ── ListImagesDone: the sibling list
//       └─ ImageOnKey / ImageOnNavigate ── StartImageLoad ── LoadImageWork (worker) ── LoadImageDone
//   AppImageWindowClosed (window-closed hook) / AppImageViewShutdown (exit)

#include <vector>

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/runtime/app.h"

struct AppView;
namespace vorn {
struct El;
struct KeyEvent;
struct ClickEvent;
struct PaintCtx;
struct RenderImage;
struct Window;
}  // namespace vorn

// A pixel size.
struct ImageSize {
  i32 w = 0, h = 0;
};

// The decoded image a viewer shows. For a large JPEG shown from its half-size decode, `size` is
// the full image's and `fullBytes` holds the file, decoded in full the first time the window
// shows more pixels than the reduced image has (the full bitmap is not made before it is needed).
struct ImageData {
  vorn::RenderImage* image = nullptr;  // one reference held
  ImageSize size;
  u32 fileSize = 0;
  base::Str fullBytes;  // heap; empty unless `image` is a reduced decode

  ImageData() = default;
  ImageData(const ImageData&) = delete;
  ImageData& operator=(const ImageData&) = delete;
  ~ImageData();
};

// The images of the shown image's folder, sorted, and the index of the shown one (-1 unknown).
struct ImageFiles {
  base::Str folder;  // heap
  std::vector<base::Str> names;
  i32 index = -1;

  ImageFiles() = default;
  ImageFiles(const ImageFiles&) = delete;
  ImageFiles& operator=(const ImageFiles&) = delete;
  ~ImageFiles();
};

// The entity of one viewer window.
struct ImageView {
  vorn::App* app = nullptr;
  vorn::EntityId entity;
  vorn::Window* window = nullptr;
  base::Str name;       // heap: the path shown and listed around (a remote path for a fetched image)
  base::Str localPath;  // heap: the local file read, when it differs from the name
  ImageData* image = nullptr;
  ImageFiles* siblings = nullptr;
  int job = 0;      // the worker-pool job running for this view; 0 none
  base::Str title;  // heap: the title set last
  bool closeOnEscape = false;
  bool navigationFailed = false;

  ~ImageView();
  static vorn::El* Render(ImageView* view, vorn::Ctx* ctx);
};

// The open viewers, oldest first (not owning).
extern std::vector<ImageView*> gImageWindows;

// Files larger than this are not read.
inline constexpr i64 kImageMaxFileBytes = 268435456;
// A header declaring more pixels or frames than these is refused before any decoding.
inline constexpr i64 kImageMaxDeclaredPixels = i64(1) << 28;
inline constexpr i64 kImageMaxDeclaredFrames = 10000;
// Baseline JPEGs of at least this many pixels may be shown from a half-size decode first.
inline constexpr i64 kImageLargeJpegPixels = i64(1) << 25;
// The bottom bar's height and the least content of a first sizing, in points.
inline constexpr int kImageBarH = 26;
inline constexpr int kImageMinContentW = 360;
inline constexpr int kImageMinContentH = 160;

// --- Opening and closing ---

// Shows an image in a viewer window (shownName empty: the path is shown), bringing forward a
// window that already shows it; false when it cannot be read or decoded (the caller reports it).
bool AppOpenImagePath(vorn::App* app, vorn::Window* window, base::Str path, base::Str shownName, bool closeOnEscape);
// The single selected row of the view's list in the viewer; false when it did not open.
bool AppViewSelectedImage(AppView* view, vorn::Window* window);
// The application's window-closed hook: releases the viewer of a closed image-viewer window.
void AppImageWindowClosed(void* user, vorn::Window* window);
// Closes every image-viewer window at shut-down, last first.
void AppImageViewShutdown();
// The viewer shown in a window, or null.
ImageView* ImageViewOfWindow(vorn::Window* window);

// --- Reading and decoding (any thread) ---

// Reads and decodes a file (a local, remote or archive path) for a screen area of target pixels;
// null when it cannot be read, is empty, is larger than 256 MiB, declares too large a size or
// too many frames, or cannot be decoded.
ImageData* LoadDecodedImage(base::Str path, ImageSize target);
// The half-size decode of a large baseline JPEG that the target shows at half size or less; null
// otherwise (then the bytes are decoded normally).
vorn::RenderImage* ImageViewerDecodeLargeJpeg(const u8* bytes, int len, ImageSize target);
// Tests show the half-size path on JPEGs of about a megapixel this way (the loading worker reads
// it); 0 restores kImageLargeJpegPixels.
void ImageSetLargeJpegPixelsForTest(i64 pixels);
// The size of a baseline JPEG with 8-bit precision and three components, from its first C0
// segment; false for anything else.
bool JpegBaselineSize(const u8* bytes, int len, ImageSize* out);
// What the header declares: pixel size and number of frames (1 for formats without frames);
// false when the format is not known here or the header is cut short.
bool ImageHeaderDeclared(const u8* bytes, int len, ImageSize* size, i64* frames);
// Appends a chunk of a file to the buffer; false (stop reading) past 256 MiB.
bool AppendImageBytes(const void* bytes, int count, std::vector<u8>* buffer);
// The image size scaled down to fit the box, unchanged when it fits or the box is empty.
ImageSize FitImageInside(ImageSize image, ImageSize box);

// --- The window ---

void SizeImageWindow(vorn::Window* window, ImageSize image, vorn::Window* parent, bool onlyGrow);
void UpdateTitle(ImageView* view, int shownWidth);
void PaintImageCheckerboard(vorn::PaintCtx* pc, vorn::El* el, void* data);
void ImageOnKey(ImageView* view, vorn::Ctx* ctx, const vorn::KeyEvent* event);
void NavigateImage(ImageView* view, vorn::Ctx* ctx, int direction);
bool StartImageLoad(ImageView* view, int index, int direction);
void ImageBackgroundOnSelect(ImageView* view, vorn::Ctx* ctx, const vorn::ClickEvent* click, u64 preset);

// --- Window helpers used elsewhere ---

// A length in points as screen units of the window; unchanged when either height is not positive.
float AppDipToScreen(vorn::Window* window, float dip);
// Centres the window's frame over the other's, kept within the other's visible display area.
void AppCenterWindowOver(vorn::Window* window, vorn::Window* other);
