#pragma once
// Overlay scrollbars of scrolling elements, painted after the element's subtree and borders: a
// track and a rounded thumb per shown axis, faded and slid through the window's fade record of
// the scroll id, the thumb widening through an eased transition while hovered or dragged.

#include "vorn/base/types.h"
#include "vorn/elements/color.h"
#include "vorn/paint/scroll_fade.h"

namespace vorn {

struct PaintCtx;
struct El;

enum ScrollbarPaintState : u8 {
  ScrollbarAtRest = 0,
  ScrollbarOverBar = 1,
  ScrollbarOverThumb = 2,
  ScrollbarThumbDragged = 3,
};

// Paints the bars of a scrolling element; true when a bar is visible after its fade. A scroll
// area whose sizes or offsets are not finite draws nothing and reports no bar.
bool PaintScrollbars(PaintCtx* pc, El* el);

// The track and thumb backgrounds of a paint state (the element's look when resolved, else the
// runtime style's), their alpha scaled by an opacity below 1.
Background ScrollbarBarBg(const El* el, const RuntimeStyle& rs, ScrollbarPaintState state, f32 opacity);
Background ScrollbarThumbBg(const El* el, const RuntimeStyle& rs, ScrollbarPaintState state, f32 opacity);

// The value of a width transition heading for target (retargeted when the target changes, eased
// out cubically over the duration); animating is set while it moves.
f32 WidthTarget(ScalarTransition* t, bool* initialised, f32 target, f32 duration, f64 now, bool* animating);

}  // namespace vorn
