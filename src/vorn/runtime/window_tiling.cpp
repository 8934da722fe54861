// Tiling, border insets and resize bands of client-decorated windows. A band is the hit size
// wide on both sides of a frame line and reaches past the frame's corners by the hit size, so
// that corners, tested first, are easy to grab.

#include "vorn/runtime/window_tiling.h"

#include "vorn/runtime/window.h"

namespace vorn {

bool WindowClientDecorated(const Window* w) { return w && (w->opts.frameless || w->opts.transparentTitleBar); }

Tiling WindowEffectiveTiling(const Window* w) {
  if (!w) return Tiling{};
  if (w->zoomed) return Tiling{1, 1, 1, 1};
  return w->borderTiling;
}

int WindowResizeEdgeAt(const Window* w, f32 x, f32 y) {
  if (!WindowClientDecorated(w) || w->zoomed || !(w->borderResizeHitSize > 0)) return WindowEdgeNone;
  Tiling tiling = WindowEffectiveTiling(w);
  component::BorderInsets in = component::WindowBorderInsets(w->borderShadowSize, tiling);
  base::RectF insets{in.left, in.right, in.top, in.bottom};
  return component::WindowResizeEdge(x, y, w->paint.viewportW, w->paint.viewportH, insets, tiling,
                                     w->borderResizeHitSize);
}

namespace component {

BorderInsets WindowBorderInsets(f32 size, Tiling tiling) {
  return BorderInsets{tiling.left ? 0 : size, tiling.right ? 0 : size, tiling.top ? 0 : size, tiling.bottom ? 0 : size};
}

namespace {

bool Within(f32 v, f32 line, f32 hit) { return v >= line - hit && v <= line + hit; }
bool Between(f32 v, f32 low, f32 high) { return v >= low && v <= high; }

}  // namespace

int WindowResizeEdge(f32 x, f32 y, f32 width, f32 height, base::RectF insets, Tiling tiling, f32 hit) {
  // The insets arrive as left, right, top, bottom in the four fields of the record.
  f32 left = insets.x, right = width - insets.y, top = insets.w, bottom = height - insets.h;
  bool inLeft = !tiling.left && Within(x, left, hit) && Between(y, top - hit, bottom + hit);
  bool inRight = !tiling.right && Within(x, right, hit) && Between(y, top - hit, bottom + hit);
  bool inTop = !tiling.top && Within(y, top, hit) && Between(x, left - hit, right + hit);
  bool inBottom = !tiling.bottom && Within(y, bottom, hit) && Between(x, left - hit, right + hit);
  if (inTop && inLeft) return WindowEdgeTopLeft;
  if (inTop && inRight) return WindowEdgeTopRight;
  if (inBottom && inLeft) return WindowEdgeBottomLeft;
  if (inBottom && inRight) return WindowEdgeBottomRight;
  if (inTop) return WindowEdgeTop;
  if (inBottom) return WindowEdgeBottom;
  if (inLeft) return WindowEdgeLeft;
  if (inRight) return WindowEdgeRight;
  return WindowEdgeNone;
}

}  // namespace component
}  // namespace vorn
