// The text input's key bindings and its own editing actions. The editing actions (movement,
// selection, deletion, clipboard, undo) and the bindings of the "Input" key context arrive with
// the text editing model, which fills these bodies; until then no action id is the input's own,
// so key dispatch hands every resolved action to element listeners, and a typed character only
// keeps the caret visible (there is no text storage to insert into yet).

#include "vorn/runtime/caret_blink.h"
#include "vorn/text/input_state.h"

namespace vorn {

void InputInitKeys() {}

u32 InputActionOf(u32 action) { return 0; }

bool InputPerform(InputState* input, App* app, Window* window, u32 inputAction, bool a, bool b) { return false; }

void InputTypeChar(InputState* input, App* app, Window* window, u32 codepoint) {
  if (!input) return;
  BlinkPause(app, window, &input->caretBlink);
}

}  // namespace vorn
