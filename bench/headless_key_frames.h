#pragma once
// The kit side of the typed-query benchmarks: a headless window's frame drawn into an image
// surface, and one key timed from its press to that painted frame.

#include <cairo.h>

#include <chrono>

#include "searchable_labels.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/runtime/window.h"

namespace searchable_bench {

// The window's frame built, laid out and painted into the surface (of the window's size).
inline void DrawFrame(vorn::Window* w, cairo_surface_t* surface, int width, int height) {
  w->redraw = true;
  cairo_t* cr = cairo_create(surface);
  vorn::WindowDrawFrame(w, cr, width, height, width, height);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
}

// One key pressed, then the frame that shows it; its wall and processor times go to `times`.
inline void TimedKey(vorn::Window* w, cairo_surface_t* surface, int width, int height, char c, KeyTimes* times) {
  char text[2] = {c, 0};
  auto start = std::chrono::steady_clock::now();
  double cpu = ThreadCpuMs();
  vorn::PressKeystroke(w, base::Str(text));
  DrawFrame(w, surface, width, height);
  times->Add(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count(),
             ThreadCpuMs() - cpu);
}

}  // namespace searchable_bench
