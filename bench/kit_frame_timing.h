// A kit window's frame drawn into a surface of the window's size, timed in milliseconds, and the
// clock and the process's resident memory the frame benchmarks read beside it.
#pragma once

#include <cairo.h>
#include <glib.h>
#include <stdio.h>
#include <unistd.h>

#include "vorn/runtime/window.h"

namespace kit_frame_timing {

inline double NowMs() { return double(g_get_monotonic_time()) / 1000.0; }

// The process's resident memory in MiB (0 when it cannot be read).
inline double ResidentMb() {
  long pages = 0, resident = 0;
  FILE* f = fopen("/proc/self/statm", "r");
  if (!f) return 0;
  if (fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
  fclose(f);
  return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

inline double DrawMs(vorn::Window* w, cairo_surface_t* surface, int width, int height) {
  w->redraw = true;
  cairo_t* cr = cairo_create(surface);
  double t0 = NowMs();
  vorn::WindowDrawFrame(w, cr, width, height, width, height);
  cairo_surface_flush(surface);
  double ms = NowMs() - t0;
  cairo_destroy(cr);
  return ms;
}

}  // namespace kit_frame_timing
