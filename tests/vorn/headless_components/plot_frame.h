#pragma once
// Plot primitives painted into an image: the paint tests' scene frame (recorded and replayed, or
// drawn at once inside a SceneOffScope), pixels read back, and the image saved among the test
// artefacts for a person to look at.

#include <cairo.h>

#include <string>
#include <vector>

#include "vorn/paint/paint_artifacts.h"
#include "vorn/paint/scene_frame.h"

namespace vorn {

inline constexpr Rgba kPlotInk{200, 30, 40, 255};
inline constexpr Rgba kPlotInk2{20, 60, 220, 255};
inline constexpr Rgba kPlotInk3{30, 160, 60, 255};

// Writes the frame's pixels to paint_artifacts/<name>.
inline void SavePlotPng(SceneFrame& frame, const char* name) {
  std::vector<u8> px = frame.Pixels();
  int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, frame.PxW());
  std::vector<u8> rows(size_t(stride) * size_t(frame.PxH()));
  for (int y = 0; y < frame.PxH(); y++)
    std::copy(px.begin() + y * frame.PxW() * 4, px.begin() + (y + 1) * frame.PxW() * 4, rows.begin() + y * stride);
  cairo_surface_t* s =
      cairo_image_surface_create_for_data(rows.data(), CAIRO_FORMAT_ARGB32, frame.PxW(), frame.PxH(), stride);
  cairo_surface_write_to_png(s, ArtefactPath(name).c_str());
  cairo_surface_destroy(s);
}

// Whether a pixel is mostly the colour (premultiplied, opaque enough).
inline bool PlotPixelIs(Bgra p, Rgba c) {
  auto near = [](int a, int b) { return a - b < 40 && b - a < 40; };
  return p.a > 200 && near(p.r, c.r) && near(p.g, c.g) && near(p.b, c.b);
}

}  // namespace vorn
