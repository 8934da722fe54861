// Default key bindings of the "Input" key context. The editing actions those bindings
// name arrive with the text editing model, which fills this body; until then there is
// nothing to register, and bound inputs only rely on the call being safe to repeat.

#include "vorn/text/input_state.h"

namespace vorn {

void InputInitKeys() {}

}  // namespace vorn
