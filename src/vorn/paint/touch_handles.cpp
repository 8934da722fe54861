// Touch handles drawn through the canvas in window coordinates: in the retained scene both
// pieces are filled rounded rectangles, painted directly otherwise.

#include "vorn/paint/touch_handles.h"

#include <cmath>

#include "vorn/elements/paint_ctx.h"
#include "vorn/paint/canvas.h"

namespace vorn {

u8 TouchHandleAlpha(u8 alpha, f32 opacity) {
  if (!(opacity < 1)) return alpha;
  f32 o = opacity > 0 ? opacity : 0;
  long a = std::lround(f32(alpha) * o);
  return u8(a < 0 ? 0 : a > 255 ? 255 : a);
}

void PaintTouchHandles(PaintCtx* pc, const TouchSelectionSnapshot& snapshot, Rgba colour) {
  if (!pc || snapshot.IsEmpty()) return;
  colour.a = TouchHandleAlpha(colour.a, pc->opacity);
  for (u8 edge : {u8(SelectionStart), u8(SelectionEnd)}) {
    if (!snapshot.IsEdgeVisible(edge)) continue;
    Bounds line = snapshot.Edge(edge);
    Bounds bar = TouchHandle::BarBounds(line);
    Bounds knob = TouchHandle::KnobBounds(SelectionEdge(edge), line);
    CanvasFillRound(pc, bar.x, bar.y, bar.w, bar.h, 0, colour);
    CanvasFillRound(pc, knob.x, knob.y, knob.w, knob.h, kTouchKnobRadius, colour);
  }
}

}  // namespace vorn
