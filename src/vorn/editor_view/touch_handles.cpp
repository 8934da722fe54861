// Touch handles drawn through the canvas in window coordinates. The start knob sits above the
// line's top and the end knob below its bottom, so neither covers the selected text; the hit
// areas of the handles reach the same way.

#include "vorn/editor_view/touch_handles.h"

#include "vorn/paint/canvas.h"

namespace vorn {

void PaintTouchHandles(PaintCtx* pc, const TouchSelectionSnapshot* snapshot, Rgba colour) {
  if (!pc || !snapshot) return;
  colour.a = 255;
  for (u8 edge : {u8(SelectionStart), u8(SelectionEnd)}) {
    if (!snapshot->IsEdgeVisible(edge)) continue;
    Bounds r = snapshot->Edge(edge);
    CanvasFillRect(pc, r.x - kTouchStemWidth / 2, r.y, kTouchStemWidth, r.h, colour);
    f32 cy = edge == SelectionStart ? r.y - kTouchKnobRadius : r.y + r.h + kTouchKnobRadius;
    CanvasEllipse(pc, r.x, cy, kTouchKnobRadius, kTouchKnobRadius, 0, colour);
  }
}

}  // namespace vorn
