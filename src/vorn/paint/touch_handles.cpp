// Touch handles drawn through the canvas in window coordinates: in the retained scene both
// pieces are filled rounded rectangles, painted directly otherwise. The canvas fades the colour
// by the context's opacity (PaintColorFaded), directly and in the scene alike, so the handles
// leave the colour as it is given: faded here too, they would fade twice.

#include "vorn/paint/touch_handles.h"

#include "vorn/elements/paint_ctx.h"
#include "vorn/paint/canvas.h"

namespace vorn {

void PaintTouchHandles(PaintCtx* pc, const TouchSelectionSnapshot& snapshot, Rgba colour) {
  if (!pc || snapshot.IsEmpty()) return;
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
