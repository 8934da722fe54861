// Window capture on the headless backend: no screen holds pixels, so each captured window's
// frame is drawn afresh into an image at that window's scale and placed where its content stands;
// the picture has the scale of the window asked about.
// Headless windows host no web views, so nothing is ever pending.

#include <cmath>
#include <vector>

#include "vorn/base/str.h"
#include "vorn/platform/headless/headless.h"
#include "vorn/platform/window_capture.h"
#include "vorn/runtime/plat.h"

namespace vorn {

namespace {

bool HeadlessCapturable(Window* w) {
  HeadlessNative* n = HeadlessNativeOf(w);
  return n && n->visible && !n->minimized;
}

cairo_surface_t* HeadlessDrawImage(Window* w, ScreenBounds* place) {
  HeadlessNative* n = HeadlessNativeOf(w);
  float scale = n && n->scale > 0 ? n->scale : 1;
  ScreenBounds frame, content;
  if (!n || !Plat()->windowBounds(w, &frame, &content) || n->frame.w <= 0 || n->frame.h <= 0) return nullptr;
  int pw = (int)std::ceil(n->frame.w * scale), ph = (int)std::ceil(n->frame.h * scale);
  cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pw, ph);
  // Drawn as the desktop draws a window: device pixels at its scale (the picture is then plain
  // pixels again for composing).
  cairo_surface_set_device_scale(image, scale, scale);
  w->paint.dpi = 96.0f * scale;
  cairo_t* cr = cairo_create(image);
  if (cairo_status(cr) == CAIRO_STATUS_SUCCESS) WindowDrawFrame(w, cr, pw, ph, (float)n->frame.w, (float)n->frame.h);
  cairo_destroy(cr);
  cairo_surface_flush(image);
  cairo_surface_set_device_scale(image, 1, 1);
  *place = ScreenBounds{content.x, content.y, n->frame.w, n->frame.h};
  return image;
}

}  // namespace

base::Str HeadlessWindowCapturePng(Window* w, base::Str path, bool allWindows) {
  HeadlessNative* own = HeadlessNativeOf(w);
  if (!own) return base::StrDupTemp(base::Str("ERR no-window"));
  std::vector<Window*> windows;
  if (allWindows) {
    for (Window* other : w->app->windows) {
      if (HeadlessCapturable(other)) windows.push_back(other);
    }
  }
  CaptureAskedWindowFirst(&windows, w);
  float scale = own->scale > 0 ? own->scale : 1;
  std::vector<CaptureSource> sources;
  std::vector<cairo_surface_t*> images;
  for (Window* other : windows) {
    ScreenBounds place;
    cairo_surface_t* image = HeadlessDrawImage(other, &place);
    if (!image) continue;
    images.push_back(image);
    sources.push_back(CaptureSource{image, (double)place.x, (double)place.y, (double)place.w, (double)place.h});
  }
  CapturePicture picture;
  bool made = CaptureCompose(sources.data(), (int)sources.size(), scale, &picture);
  for (cairo_surface_t* image : images) cairo_surface_destroy(image);
  if (!made) return base::StrDupTemp(base::Str("ERR empty"));
  return CaptureWriteNowTemp(&picture, path.s);
}

}  // namespace vorn
