#pragma once
// Focus traps and Tab navigation: while focus is inside a trap, Tab cycles among the trap's tab
// stops; while focus is outside every trap, Tab never enters one. The trap of a focusable
// element is the focus group focus collection recorded for it. Tab itself (FocusTrapTab) is one
// of the runtime's calls, declared in runtime_services.h.

#include "vorn/headless_components/runtime_services.h"
#include "vorn/runtime/window.h"

namespace vorn {

// The trap id of the focusable entry with that id; 0 when the id is 0 or not in the list.
int FocusTrapOf(const Window* w, int focusId);

}  // namespace vorn
