// The text input's key bindings, its own editing actions and typing. The editing actions and the
// bindings of the "Input" key context arrive with the editing actions; until then no action id
// is the input's own, so key dispatch hands every resolved action to element listeners. A typed
// character replaces the selection (every cursor's) through the edit pipeline.

#include "vorn/base/str.h"
#include "vorn/runtime/caret_blink.h"
#include "vorn/text/input_state.h"

namespace vorn {

void InputInitKeys() {}

u32 InputActionOf(u32 action) { return 0; }

bool InputPerform(InputState* input, App* app, Window* window, u32 inputAction, bool a, bool b) { return false; }

void InputTypeChar(InputState* input, App* app, Window* window, u32 codepoint) {
  if (!input) return;
  char bytes[4];
  int n = base::Utf8Encode(bytes, codepoint);
  InputReplaceTextInRange(input, app, window, nullptr, base::Str(bytes, n));
  BlinkPause(app, window, &input->caretBlink);
}

}  // namespace vorn
