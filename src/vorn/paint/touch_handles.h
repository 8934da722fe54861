#pragma once
// The handles of a touch selection, shared by the text inputs, the diff viewer and the window
// selection of text views: at each visible end a 2-point stem along the caret line and a round
// knob, above the line at the start and below it at the end, where a finger grabs the handle.

#include "vorn/elements/color.h"
#include "vorn/runtime/touch.h"

namespace vorn {

struct PaintCtx;

// Paints the visible ends of the snapshot in the colour, its alpha scaled once by the paint
// context's opacity when that is below 1 (the canvas's rule); nothing when both handle boxes are
// equal (a caret shows none).
void PaintTouchHandles(PaintCtx* pc, const TouchSelectionSnapshot& snapshot, Rgba colour);

}  // namespace vorn
