// What pointer dispatch asks of a text input beyond the selection operations
// (input_selection.cpp) and the touch selection (input_touch.cpp): the text position under a
// point (vorn/editor_view/display_geometry.cpp); wheel scrolling is the editor view's
// (vorn/editor_view/editor_wheel.cpp).
// A definition link is what the editor recorded on the input; following it calls its listener.

#include "vorn/runtime/window.h"
#include "vorn/text/input_state.h"

namespace vorn {

bool InputDefinitionLinkContains(const InputState* input, int offset) {
  return input && input->linkStart >= 0 && offset >= input->linkStart && offset < input->linkEnd;
}

void InputFollowDefinition(InputState* input, App* app, Window* window, int offset) {
  if (input) ListenerCall(app, window, input->onFollowDefinition, &offset);
}

}  // namespace vorn
