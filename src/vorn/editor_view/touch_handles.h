#pragma once
// The knobs of a touch selection: at each visible end a thin stem along the line and a round
// knob, above the line at the start and below it at the end, where a finger grabs the handle.

#include "vorn/elements/color.h"
#include "vorn/runtime/touch.h"

namespace vorn {

struct PaintCtx;

// Knob radius and stem width in points.
inline constexpr f32 kTouchKnobRadius = 6;
inline constexpr f32 kTouchStemWidth = 2;

// Paints the visible ends of the snapshot in the colour, drawn opaque; nothing for a null
// context or snapshot.
void PaintTouchHandles(PaintCtx* pc, const TouchSelectionSnapshot* snapshot, Rgba colour);

}  // namespace vorn
