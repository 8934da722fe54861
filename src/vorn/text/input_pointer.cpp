// What pointer dispatch asks of a text input beyond the selection operations
// (input_selection.cpp) and the touch selection (input_touch.cpp): the text position under a
// point and wheel scrolling. The editor view has no layout of its own yet, so these are least
// bodies: positions are 0 and an input never consumes a wheel step.
// A definition link is what the editor recorded on the input; following it calls its listener.

#include "vorn/runtime/window.h"
#include "vorn/text/input_state.h"

namespace vorn {

int InputIndexForPosition(const InputState*, PaintCtx*, f32, f32, u8* affinity, int* column) {
  if (affinity) *affinity = 0;
  if (column) *column = 0;
  return 0;
}

bool InputDefinitionLinkContains(const InputState* input, int offset) {
  return input && input->linkStart >= 0 && offset >= input->linkStart && offset < input->linkEnd;
}

void InputFollowDefinition(InputState* input, App* app, Window* window, int offset) {
  if (input) ListenerCall(app, window, input->onFollowDefinition, &offset);
}

bool InputOnScrollWheel(InputState*, App*, Window*, u8, bool, f32, f32) { return false; }

}  // namespace vorn
