// How the drawing benchmarks check that a frame drew what it should: the share of a surface's
// pixels that differ from its background colour.
#pragma once

#include <cairo.h>

#include <cstdint>

// The share (0 to 1) of the image surface's pixels whose colour (alpha aside) is not rgb
// (0xRRGGBB).
inline double SurfaceShareUnlike(cairo_surface_t* surface, uint32_t rgb) {
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
  int stride = cairo_image_surface_get_stride(surface);
  long differ = 0;
  for (int y = 0; y < h; y++) {
    const uint32_t* row = (const uint32_t*)(data + (size_t)y * (size_t)stride);
    for (int x = 0; x < w; x++) differ += (row[x] & 0xffffff) != rgb;
  }
  return w > 0 && h > 0 ? double(differ) / (double(w) * h) : 0;
}

// The colour (0xRRGGBB) of the surface's bottom right pixel: the background of a frame whose
// content starts at the top left.
inline uint32_t SurfaceCornerRgb(cairo_surface_t* surface) {
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
  int stride = cairo_image_surface_get_stride(surface);
  return ((const uint32_t*)(data + (size_t)(h - 1) * (size_t)stride))[w - 1] & 0xffffff;
}
