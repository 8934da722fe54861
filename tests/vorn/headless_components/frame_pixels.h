#pragma once
// A window's frame drawn headless into a Cairo image, and its pixels read back as 0xRRGGBB, for
// tests that check what a component painted.

#include <cairo.h>

#include "vorn/base/types.h"
#include "vorn/elements/state_style.h"
#include "vorn/elements/style.h"
#include "vorn/runtime/window.h"

namespace vorn {

// Redraws the window (invalidated first) into a new image of its size; the caller destroys it.
inline cairo_surface_t* DrawWindowFrame(Window* w, int width, int height) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(surface);
  AppInvalidate(w);
  WindowDrawFrame(w, cr, width, height, width, height);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  return surface;
}

// ARGB32 is blue, green, red, alpha in memory on little-endian machines.
inline u32 FramePixel(cairo_surface_t* s, int x, int y) {
  const u8* p = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s) + x * 4;
  return u32(p[2]) << 16 | u32(p[1]) << 8 | p[0];
}

// Two pixels within 24 of each other in every channel: antialiasing and blending aside, the same colour.
inline bool PixelNear(u32 a, u32 b) {
  for (int shift : {0, 8, 16}) {
    int d = int((a >> shift) & 0xff) - int((b >> shift) & 0xff);
    if (d < -24 || d > 24) return false;
  }
  return true;
}

// A state style that fills the background with one colour, to find a state's look in a frame.
inline StateStyle FillStateStyle(u32 rgb) {
  StateStyle s;
  s.mask = StyleField::Bg;
  s.style.bg = BackgroundSolidOf(RgbaHex(rgb));
  return s;
}

}  // namespace vorn
