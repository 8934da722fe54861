#pragma once
// The state of an editable text field, as far as the runtime touches it: whether it has keyboard
// focus and whether an input-method composition is in progress. The text editing model grows
// this record; the runtime only blurs the focused input when its window closes.

namespace vorn {

struct App;
struct Window;

struct InputState {
  bool focused = false;
  bool markedText = false;
};

// Takes keyboard focus away from the input and ends its composition.
void InputBlur(InputState* input, App* app, Window* window);

}  // namespace vorn
