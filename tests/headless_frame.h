// A window's frame drawn headless into a Cairo image surface, for tests that probe its pixels;
// the frame can be kept as a PNG artefact (test_artefacts.h says where).
#pragma once

#include <cairo.h>
#include <unistd.h>

#include <sys/stat.h>
#include <string>

#include "test_artefacts.h"
#include "vorn/runtime/window.h"

namespace vorn {

struct HeadlessFrame {
  cairo_surface_t* surface = nullptr;

  HeadlessFrame(Window* w, int width, int height) {
    surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    WindowDrawFrame(w, cr, width, height, width, height);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
  }
  ~HeadlessFrame() { cairo_surface_destroy(surface); }
  HeadlessFrame(const HeadlessFrame&) = delete;
  HeadlessFrame& operator=(const HeadlessFrame&) = delete;

  // The pixel's bytes: Cairo's native-endian ARGB32 is blue, green, red, alpha in memory.
  const u8* At(int x, int y) const {
    return cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface) + x * 4;
  }
  bool WritePng(const char* folder, const char* name) const {
    return cairo_surface_write_to_png(surface, ArtefactPath(folder, name).c_str()) == CAIRO_STATUS_SUCCESS;
  }
};

}  // namespace vorn
