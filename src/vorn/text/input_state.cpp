// Focus changes of a text input: the window keeps the one bound input that has keyboard focus,
// and the input's caret blinks exactly while it is bound.

#include "vorn/text/input_state.h"

#include "vorn/runtime/caret_blink.h"
#include "vorn/runtime/window.h"

namespace vorn {

void InputFocus(InputState* input, App* app, Window* window) {
  if (!input || !window) return;
  if (window->focusedInput && window->focusedInput != input) InputBlur(window->focusedInput, app, window);
  window->focusedInput = input;
  input->focused = true;
  BlinkStart(app, window, &input->caretBlink);
}

void InputBlur(InputState* input, App* app, Window* window) {
  if (!input) return;
  input->focused = false;
  input->markedText = false;
  BlinkStop(app, window, &input->caretBlink);
  if (window && window->focusedInput == input) window->focusedInput = nullptr;
}

}  // namespace vorn
