// Screenshots read from the X server in the test's process. Compiled on its own: Xlib's macros
// (Bool, Status, None) would rename what the files after it in a batch declare. It also compiles
// optimised (cmake/FastBuild.cmake): it turns every pixel of every shot into RGB, and the tests
// read and compare them pixel by pixel through At and Same.

#include "window_shot.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <cstdlib>

namespace {

// A window that closes between two requests answers with an X error; the default handler ends
// the process, so the requests here run under one that only records it.
bool& Failed() {
  static bool failed = false;
  return failed;
}
int RecordError(Display*, XErrorEvent*) {
  Failed() = true;
  return 0;
}

// The position of the lowest set bit of a colour mask and its width: a channel's value is
// (pixel & mask) >> shift, scaled from `bits` to eight bits.
void MaskShape(unsigned long mask, int* shift, int* bits) {
  *shift = 0;
  *bits = 0;
  if (!mask) return;
  while (!(mask & 1)) mask >>= 1, ++*shift;
  while (mask & 1) mask >>= 1, ++*bits;
}
unsigned char Channel(unsigned long pixel, unsigned long mask, int shift, int bits) {
  if (!bits) return 0;
  unsigned long v = (pixel & mask) >> shift;
  return bits >= 8 ? (unsigned char)(v >> (bits - 8)) : (unsigned char)(v * 255 / ((1ul << bits) - 1));
}

}  // namespace

const unsigned char* WindowShot::At(int x, int y) const { return &rgb[(size_t(y) * size_t(w) + size_t(x)) * 3]; }

bool WindowShot::Same(int x, int y, const unsigned char* c) const {
  const unsigned char* p = At(x, y);
  return p[0] == c[0] && p[1] == c[1] && p[2] == c[2];
}

bool SaveWindowShot(const WindowShot& s, const std::string& path) {
  if (!s.Ok() || path.empty()) return false;
  GdkPixbuf* pb =
      gdk_pixbuf_new_from_data(s.rgb.data(), GDK_COLORSPACE_RGB, FALSE, 8, s.w, s.h, s.w * 3, nullptr, nullptr);
  if (!pb) return false;
  // The fastest compression: the shots are kept for a person to look at, and the default level
  // spent a sixth of a real-window test's processor time in zlib for files a little smaller.
  bool ok = gdk_pixbuf_save(pb, path.c_str(), "png", nullptr, "compression", "1", nullptr);
  g_object_unref(pb);
  return ok;
}

WindowShot TakeWindowShot(const std::string& display, const std::string& window, const std::string& path) {
  WindowShot s;
  Window id = std::strtoul(window.c_str(), nullptr, 0);
  Display* d = id ? XOpenDisplay(display.c_str()) : nullptr;
  if (!d) return s;
  Failed() = false;
  XErrorHandler before = XSetErrorHandler(RecordError);
  XWindowAttributes a;
  XImage* img = nullptr;
  int x0 = 0, y0 = 0, w = 0, h = 0;
  if (XGetWindowAttributes(d, id, &a) && !Failed() && a.map_state == IsViewable) {
    // The server refuses a rectangle that reaches past the screen: only the part on it is read,
    // in the window's own coordinates.
    int rx = 0, ry = 0;
    Window child;
    XTranslateCoordinates(d, id, a.root, 0, 0, &rx, &ry, &child);
    int sw = DisplayWidth(d, DefaultScreen(d)), sh = DisplayHeight(d, DefaultScreen(d));
    x0 = std::max(0, -rx);
    y0 = std::max(0, -ry);
    w = std::min(a.width, sw - rx) - x0;
    h = std::min(a.height, sh - ry) - y0;
    if (!Failed() && w > 0 && h > 0) img = XGetImage(d, id, x0, y0, unsigned(w), unsigned(h), AllPlanes, ZPixmap);
  }
  XSync(d, False);
  XSetErrorHandler(before);
  if (img && !Failed()) {
    s.w = w;
    s.h = h;
    s.rgb.resize(size_t(w) * size_t(h) * 3);
    int rs, rb, gs, gb, bs, bb;
    MaskShape(img->red_mask, &rs, &rb);
    MaskShape(img->green_mask, &gs, &gb);
    MaskShape(img->blue_mask, &bs, &bb);
    bool direct = img->bits_per_pixel == 32 && img->byte_order == LSBFirst && rs == 16 && rb == 8 && gs == 8 &&
                  gb == 8 && bs == 0 && bb == 8;
    unsigned char* out = s.rgb.data();
    for (int y = 0; y < h; y++) {
      const unsigned char* row = reinterpret_cast<const unsigned char*>(img->data) + size_t(y) * img->bytes_per_line;
      for (int x = 0; x < w; x++, out += 3) {
        if (direct) {
          out[0] = row[x * 4 + 2];
          out[1] = row[x * 4 + 1];
          out[2] = row[x * 4];
          continue;
        }
        unsigned long p = XGetPixel(img, x, y);
        out[0] = Channel(p, img->red_mask, rs, rb);
        out[1] = Channel(p, img->green_mask, gs, gb);
        out[2] = Channel(p, img->blue_mask, bs, bb);
      }
    }
  }
  if (img) XDestroyImage(img);
  XCloseDisplay(d);
  if (!path.empty()) SaveWindowShot(s, path);
  return s;
}
