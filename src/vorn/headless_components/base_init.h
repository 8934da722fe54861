#pragma once
// Switching the headless component layer on for an application: its globals, the layout
// direction from the preferred locale, the desktop's reduce-motion setting and every default key
// binding of the base widgets. Each widget family's InitKeys registers its bindings once per
// keymap generation, so BaseInit may run any number of times and a cleared keymap is refilled by
// the next call.
//   BaseInit ── globals ── LayoutDirectionInit ── ApplySystemReduceMotion (not under tests)
//            └─ Dialog, DatePicker, Select, TimeField, Input, Tree, GridLayout, Popover, Sheet and
//               ColorPicker bindings

#include "vorn/runtime/app.h"

namespace vorn {

// Nothing for a null application.
void BaseInit(App* app);
// Records the desktop's reduce-motion setting as the system preference (nothing when the
// platform has none to read).
void ApplySystemReduceMotion();

void SelectInitKeys();
void TimeFieldInitKeys();
void TreeInitKeys();
void PopoverInitKeys();
void SheetInitKeys();

}  // namespace vorn
