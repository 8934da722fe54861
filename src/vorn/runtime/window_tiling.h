#pragma once
// The geometry of a window that draws its own decorations: which sides are tiled (flush against
// a screen edge or another window), the border insets and the resize band under a pointer. It
// lives with the runtime, below the styled window border that draws it, because the platform's
// press handling hit-tests the same bands before the kit sees the press.
//
//   WindowBorder::IntoEl (component) ── reports shadow size, tiling, hit size into the Window
//   platform press ── WindowResizeEdgeAt ── WindowResizeEdge ── native resize drag

#include "vorn/base/geometry.h"
#include "vorn/base/types.h"

namespace vorn {

struct Window;

// Flags per side; a tiled side gets no border, no shadow inset and no resize band.
struct Tiling {
  u8 top = 0, bottom = 0, left = 0, right = 0;

  bool All() const { return top && bottom && left && right; }
  bool Any() const { return top || bottom || left || right; }
};

// Resize edges under a pointer (the values of WindowResizeEdge).
enum WindowEdge : int {
  WindowEdgeNone = -1,
  WindowEdgeTopLeft = 0,
  WindowEdgeTop = 1,
  WindowEdgeTopRight = 2,
  WindowEdgeRight = 3,
  WindowEdgeBottomRight = 4,
  WindowEdgeBottom = 5,
  WindowEdgeBottomLeft = 6,
  WindowEdgeLeft = 7,
};

// Whether the window was opened to draw its own decorations (frameless, or content under a
// transparent title bar); false without a window.
bool WindowClientDecorated(const Window* w);

// The tiling that counts for the window's frame: what the border reported, every side while the
// window is maximized.
Tiling WindowEffectiveTiling(const Window* w);

// The resize edge under a window point from what the window border last reported; -1 for a
// window without client decorations or a pointer outside every band.
int WindowResizeEdgeAt(const Window* w, f32 x, f32 y);

namespace component {

// Four insets in the order left, right, top, bottom: the size on each untiled side.
struct BorderInsets {
  f32 left = 0, right = 0, top = 0, bottom = 0;
};
BorderInsets WindowBorderInsets(f32 size, Tiling tiling);

// The resize edge under the pointer of a window whose frame is inset by the insets (a RectF of
// left, right, top and bottom); corners before sides; tiled sides have no band.
int WindowResizeEdge(f32 x, f32 y, f32 width, f32 height, base::RectF insets, Tiling tiling, f32 hit);

}  // namespace component
}  // namespace vorn
