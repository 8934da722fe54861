// A kit window's frame drawn into a surface of the window's size, timed in milliseconds.
#pragma once

#include <cairo.h>
#include <glib.h>

#include "vorn/runtime/window.h"

namespace kit_frame_timing {

inline double DrawMs(vorn::Window* w, cairo_surface_t* surface, int width, int height) {
  w->redraw = true;
  cairo_t* cr = cairo_create(surface);
  double t0 = double(g_get_monotonic_time()) / 1000.0;
  vorn::WindowDrawFrame(w, cr, width, height, width, height);
  cairo_surface_flush(surface);
  double ms = double(g_get_monotonic_time()) / 1000.0 - t0;
  cairo_destroy(cr);
  return ms;
}

}  // namespace kit_frame_timing
