// A window's frame drawn headless into a Cairo image surface, for tests that probe its pixels;
// the frame can be kept as a PNG artefact in a folder beside the test binary.
#pragma once

#include <cairo.h>
#include <unistd.h>

#include <sys/stat.h>
#include <string>

#include "vorn/runtime/window.h"

namespace vorn {

// `folder` beside the running test binary (made when missing), then `name` in it.
inline std::string ArtefactPath(const char* folder, const char* name) {
  char path[4096];
  ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  std::string dir = n > 0 ? std::string(path, size_t(n)) : std::string(".");
  dir = dir.substr(0, dir.rfind('/')) + "/" + folder;
  mkdir(dir.c_str(), 0755);
  return dir + "/" + name;
}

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
