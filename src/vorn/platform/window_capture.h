#pragma once
// Window capture: a PNG of a kit window, or of every visible window of its application as they
// stand on screen, written to a file, with a one-line reply:
//
//   "OK w=%d h=%d scale=%g windows=%d webviews=%d pending=%d"   written, or to be written
//   "ERR no-window" | "ERR no-path" | "ERR path" | "ERR empty" | "ERR write"
//
//   WindowCapturePngTemp ── checks (window, path) ── backend's windowCapturePng
//     backend: one image per window ── CaptureCompose ── web views? ── CaptureWritePng
//                                                      └─ snapshots arrive (or 5 s pass) ── write
//
// The file is written to a temporary name beside it and renamed over the path, so a reader
// polling for it sees it only when complete; an existing file stays until then. Pictures are in
// screen points with a top-left origin, times the window's scale in pixels.

#include <cairo.h>

#include <vector>

#include "vorn/base/str.h"

namespace vorn {

struct Window;

// How long a capture waits for its web view snapshots before writing without the missing ones.
constexpr double kCaptureWebViewWait = 5.0;

base::Str WindowCapturePngTemp(Window* w, base::Str path, bool allWindows);

// --- Shared by the backends ---

// One window's picture and where it stood: screen points, top-left origin.
struct CaptureSource {
  cairo_surface_t* image = nullptr;  // borrowed
  double x = 0, y = 0, width = 0, height = 0;
};

struct CapturePicture {
  cairo_surface_t* surface = nullptr;          // owned
  double x = 0, y = 0, width = 0, height = 0;  // the union of the sources, screen points
  float scale = 1;
  int windows = 0;
};

// The picture of the sources drawn back to front over their union: ceil(union x scale) pixels.
// A single source is the picture as it is. False (nothing made) when every source was empty.
bool CaptureCompose(const CaptureSource* sources, int count, float scale, CapturePicture* out);
// Draws an image (a web view's snapshot) into the picture at a screen rectangle, cut to clip.
void CaptureDrawOver(CapturePicture* picture, cairo_surface_t* image, double x, double y, double width, double height,
                     double clipX, double clipY, double clipW, double clipH);
void CapturePictureFree(CapturePicture* picture);
// Writes the PNG through a temporary file beside the path and a rename.
bool CaptureWritePng(cairo_surface_t* surface, const char* path);
base::Str CaptureReplyTemp(const CapturePicture& picture, int webviews, bool pending);
// Writes a picture with nothing pending, frees it and gives the reply ("ERR write" when the file
// could not be written).
base::Str CaptureWriteNowTemp(CapturePicture* picture, const char* path);
// The asked window is always captured: it goes first in `order` when it is not already there.
void CaptureAskedWindowFirst(std::vector<Window*>* order, Window* asked);

}  // namespace vorn
