// The input view's frame services before the editor view exists: the caret x the layout gave
// is remembered for the next frame; there is no caret reveal (inputs do not scroll to their
// caret yet) and no overview ruler to paint.

#include "vorn/text/input_view.h"

#include "vorn/text/input_state.h"

namespace vorn {

void InputRevealCaretOnResize(InputState*, f32, f32, f32) {}

void InputRememberCaretGeometry(InputState* input) {
  if (input) input->rememberedCaretX = input->caretX;
}

void InputRequestReveal(InputState*, Window*) {}

void InputPaintOverviewRuler(InputState*, PaintCtx*, f32, f32, f32, f32, f64, f32, f32) {}

}  // namespace vorn
