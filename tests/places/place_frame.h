// Pixel probes of the processes and connections places' panels drawn headless.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>

#include "headless_frame.h"
#include "transfer/view_window_fixture.h"

namespace place_frame {

inline int Width(const vorn::HeadlessFrame& f) { return cairo_image_surface_get_width(f.surface); }
inline int Height(const vorn::HeadlessFrame& f) { return cairo_image_surface_get_height(f.surface); }

// Clamps a rectangle to the frame.
inline vorn::Bounds InFrame(const vorn::HeadlessFrame& f, vorn::Bounds b) {
  float x0 = std::max(0.f, b.x), y0 = std::max(0.f, b.y);
  float x1 = std::min(float(Width(f)), b.x + b.w), y1 = std::min(float(Height(f)), b.y + b.h);
  return vorn::Bounds{x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

// Pixels of the rectangle that differ from its top-left pixel: ink on a flat background.
inline int Ink(const vorn::HeadlessFrame& f, vorn::Bounds r) {
  r = InFrame(f, r);
  if (r.w < 1 || r.h < 1) return 0;
  const u8* ground = f.At(int(r.x), int(r.y));
  int n = 0;
  for (int y = int(r.y); y < int(r.y + r.h); y++)
    for (int x = int(r.x); x < int(r.x + r.w); x++) n += memcmp(f.At(x, y), ground, 4) != 0;
  return n;
}

// Pixels that differ between a rectangle of one frame and the rectangle of its size at another
// place (by default the same) of another frame.
inline int Changed(const vorn::HeadlessFrame& a, const vorn::HeadlessFrame& b, vorn::Bounds r, float dy = 0) {
  r = InFrame(a, r);
  if (r.y + dy < 0 || r.y + r.h + dy > float(Height(b)) || Width(a) != Width(b)) return -1;
  int n = 0;
  for (int y = int(r.y); y < int(r.y + r.h); y++)
    for (int x = int(r.x); x < int(r.x + r.w); x++) n += memcmp(a.At(x, y), b.At(x, int(float(y) + dy)), 4) != 0;
  return n;
}

// The bounds of the element of that id in the last frame; empty when there is none.
inline vorn::Bounds BoundsOf(vorn::El* root, const std::string& id) {
  vorn::El* el = ViewFindEl(root, id);
  return el ? el->bounds : vorn::Bounds{};
}

// The bounds of the first text element holding the piece of text.
inline vorn::Bounds TextBounds(vorn::El* el, const std::string& piece, int depth = 0) {
  if (!el || depth > 200) return vorn::Bounds{};
  if (el->kind == vorn::ElText && el->text.s &&
      std::string(el->text.s, size_t(el->text.len)).find(piece) != std::string::npos)
    return el->bounds;
  for (vorn::El* c = el->firstChild; c; c = c->next) {
    vorn::Bounds b = TextBounds(c, piece, depth + 1);
    if (b.w > 0) return b;
  }
  return vorn::Bounds{};
}

}  // namespace place_frame
