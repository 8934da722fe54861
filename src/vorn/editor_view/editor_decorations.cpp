// The decorations an element asks for while building. An input holds no text or range
// decorations yet, so the owner binding has nothing to bind and the span count is 0; the
// element composes nothing over its document spans.

#include "vorn/editor_view/editor_decorations.h"

namespace vorn {

void InputBindDecorationOwner(InputState*, Ctx*) {}

int DecorationsBuildSpans(const InputState*, int, int, TextSpan*, int) { return 0; }

}  // namespace vorn
