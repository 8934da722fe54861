// Focus changes of a text input that the runtime triggers.

#include "vorn/text/input_state.h"

namespace vorn {

void InputBlur(InputState* input, App* app, Window* window) {
  if (!input) return;
  input->focused = false;
  input->markedText = false;
}

}  // namespace vorn
