#pragma once
// Focus traps and Tab navigation: while focus is inside a trap, Tab cycles among the trap's tab
// stops; while focus is outside every trap, Tab never enters one. The trap of a focusable
// element is the focus group focus collection recorded for it.

#include "vorn/runtime/window.h"

namespace vorn {

// Moves focus one tab stop forward (backward for shift-Tab); the focused id afterwards.
int FocusTrapTab(Window* w, bool backwards);
// The trap id of the focusable entry with that id; 0 when the id is 0 or not in the list.
int FocusTrapOf(const Window* w, int focusId);

}  // namespace vorn
