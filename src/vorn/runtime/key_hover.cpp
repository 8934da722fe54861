// Hover changes and tooltip hiding asked for by key and pointer dispatch. Both act on the last
// frame's hit rectangles and the window's tooltip overlays, which the paint pass and the overlay
// layer provide; until those land there are no hover listeners or overlays to reach.

#include "vorn/runtime/key_dispatch.h"

namespace vorn {

void WindowHoverChanged(Window* w, int oldId, int newId) {}

void TooltipRequestHide(Window* w) {}

}  // namespace vorn
