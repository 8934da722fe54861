#pragma once
// A window's frame drawn headless into a Cairo image, and its pixels read back as 0xRRGGBB, for
// tests that check what a component painted.

#include <cairo.h>

#include "vorn/base/types.h"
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

}  // namespace vorn
