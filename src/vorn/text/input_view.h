#pragma once
// What the paint pass asks of an input's view each frame: keeping the caret visible when the
// viewport changes, remembering the caret geometry, taking a requested reveal, and the overview
// ruler painted into an editor's scrollbar track.

#include "vorn/base/types.h"

namespace vorn {

struct InputState;
struct PaintCtx;
struct Window;

void InputRevealCaretOnResize(InputState* input, f32 viewportWidth, f32 viewportHeight, f32 lineHeight);
void InputRememberCaretGeometry(InputState* input);
void InputRequestReveal(InputState* input, Window* window);
void InputPaintOverviewRuler(InputState* input, PaintCtx* pc, f32 x, f32 y, f32 trackWidth, f32 trackHeight,
                             f64 contentHeightPlusTrackMinusViewport, f32 topPadding, f32 lineHeight);

}  // namespace vorn
