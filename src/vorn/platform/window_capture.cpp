// Window capture: the checks every backend shares, composing window pictures over their union,
// and writing the PNG safely. The backend (PlatBackend::windowCapturePng) gathers the pictures.

#include "vorn/platform/window_capture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <string>

#include "vorn/base/fmt.h"
#include "vorn/base/platform.h"
#include "vorn/runtime/plat.h"
#include "vorn/runtime/window.h"

namespace vorn {

namespace {

bool CaptureHasNul(base::Str s) {
  for (int i = 0; i < s.len; i++) {
    if (s.s[i] == 0) return true;
  }
  return false;
}

cairo_status_t CaptureWriteFd(void* closure, const unsigned char* data, unsigned int length) {
  int fd = *static_cast<int*>(closure);
  return base::PlatWriteAll(fd, data, (i64)length) ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

}  // namespace

base::Str WindowCapturePngTemp(Window* w, base::Str path, bool allWindows) {
  if (!w || w->closed || !w->plat || !w->plat->native || !Plat()->windowCapturePng) {
    return base::StrDupTemp(base::Str("ERR no-window"));
  }
  if (path.len <= 0) return base::StrDupTemp(base::Str("ERR no-path"));
  base::Str sysPath = base::StrDupTemp(path);
  // A path the system cannot take whole, or a folder: writing would fail or replace the folder's
  // meaning, so nothing is tried.
  if (!sysPath.s || CaptureHasNul(path) || path.s[path.len - 1] == '/' || base::PlatDirExists(sysPath.s)) {
    return base::StrDupTemp(base::Str("ERR path"));
  }
  return Plat()->windowCapturePng(w, sysPath, allWindows);
}

bool CaptureCompose(const CaptureSource* sources, int count, float scale, CapturePicture* out) {
  *out = CapturePicture();
  out->scale = scale > 0 ? scale : 1;
  int used = 0;
  const CaptureSource* only = nullptr;
  for (int i = 0; i < count; i++) {
    const CaptureSource& s = sources[i];
    if (!s.image || !(s.width > 0) || !(s.height > 0)) continue;
    if (used == 0) {
      out->x = s.x, out->y = s.y, out->width = s.width, out->height = s.height;
    } else {
      double x1 = std::fmax(out->x + out->width, s.x + s.width), y1 = std::fmax(out->y + out->height, s.y + s.height);
      out->x = std::fmin(out->x, s.x), out->y = std::fmin(out->y, s.y);
      out->width = x1 - out->x, out->height = y1 - out->y;
    }
    only = &s;
    used++;
  }
  if (used == 0) return false;
  out->windows = used;
  if (used == 1) {
    out->surface = cairo_surface_reference(only->image);
    return true;
  }
  int pw = (int)std::ceil(out->width * out->scale), ph = (int)std::ceil(out->height * out->scale);
  out->surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pw, ph);
  if (cairo_surface_status(out->surface) != CAIRO_STATUS_SUCCESS) {
    CapturePictureFree(out);
    return false;
  }
  for (int i = 0; i < count; i++) {
    const CaptureSource& s = sources[i];
    if (!s.image || !(s.width > 0) || !(s.height > 0)) continue;
    CaptureDrawOver(out, s.image, s.x, s.y, s.width, s.height, s.x, s.y, s.width, s.height);
  }
  return true;
}

void CaptureDrawOver(CapturePicture* picture, cairo_surface_t* image, double x, double y, double width, double height,
                     double clipX, double clipY, double clipW, double clipH) {
  if (!picture || !picture->surface || !image || !(width > 0) || !(height > 0)) return;
  int iw = cairo_image_surface_get_width(image), ih = cairo_image_surface_get_height(image);
  if (iw <= 0 || ih <= 0) return;
  // The picture's own pixel size decides its scale (a single window's picture keeps its image's).
  double sx = cairo_image_surface_get_width(picture->surface) / picture->width;
  double sy = cairo_image_surface_get_height(picture->surface) / picture->height;
  cairo_t* cr = cairo_create(picture->surface);
  cairo_scale(cr, sx, sy);
  cairo_translate(cr, -picture->x, -picture->y);
  cairo_rectangle(cr, clipX, clipY, clipW, clipH);
  cairo_clip(cr);
  cairo_translate(cr, x, y);
  cairo_scale(cr, width / iw, height / ih);
  cairo_set_source_surface(cr, image, 0, 0);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(picture->surface);
}

void CapturePictureFree(CapturePicture* picture) {
  if (picture->surface) cairo_surface_destroy(picture->surface);
  picture->surface = nullptr;
}

bool CaptureWritePng(cairo_surface_t* surface, const char* path) {
  if (!surface || !path || !path[0]) return false;
  std::string temp = std::string(path) + ".XXXXXX";
  int fd = mkostemp(&temp[0], O_CLOEXEC);
  if (fd < 0) return false;
  mode_t mask = umask(0);
  umask(mask);
  bool ok = fchmod(fd, 0666 & ~mask) == 0;
  ok = ok && cairo_surface_write_to_png_stream(surface, &CaptureWriteFd, &fd) == CAIRO_STATUS_SUCCESS;
  ok = close(fd) == 0 && ok;
  ok = ok && std::rename(temp.c_str(), path) == 0;
  if (!ok) unlink(temp.c_str());
  return ok;
}

base::Str CaptureReplyTemp(const CapturePicture& picture, int webviews, bool pending) {
  int w = picture.surface ? cairo_image_surface_get_width(picture.surface) : 0;
  int h = picture.surface ? cairo_image_surface_get_height(picture.surface) : 0;
  return base::fmt("OK w=%d h=%d scale=%g windows=%d webviews=%d pending=%d", w, h, (double)picture.scale,
                   picture.windows, webviews, pending ? 1 : 0);
}

base::Str CaptureWriteNowTemp(CapturePicture* picture, const char* path) {
  bool written = CaptureWritePng(picture->surface, path);
  base::Str reply = written ? CaptureReplyTemp(*picture, 0, false) : base::StrDupTemp(base::Str("ERR write"));
  CapturePictureFree(picture);
  return reply;
}

void CaptureAskedWindowFirst(std::vector<Window*>* order, Window* asked) {
  for (Window* w : *order) {
    if (w == asked) return;
  }
  order->insert(order->begin(), asked);
}

}  // namespace vorn
