#pragma once
// The calls pointer dispatch makes into focus, hover and action dispatch. They are declared
// here with the signatures their owners give them; focus.h and the key dispatch headers are
// their home.

#include "vorn/base/types.h"

namespace vorn {

struct Window;

void WindowSetFocusId(Window* w, int id);
// Calls the hover listeners of the elements the pointer left and entered.
void WindowHoverChanged(Window* w, int oldId, int newId);
// Dispatches an action from a focus handle's position (the focused element's without one).
bool WindowDispatchActionAtFocus(Window* w, int focus, u32 action, i64 arg);

}  // namespace vorn
