// Prompt bookkeeping of a closing window. No prompt can be opened yet, so a closing window has
// none pending to answer.

#include "vorn/runtime/prompts.h"

namespace vorn {

void PromptsWindowClosed(Window* w) {}

}  // namespace vorn
