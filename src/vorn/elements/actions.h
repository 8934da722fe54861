#pragma once
// Hashes shared by setters and input dispatch: action ids, key contexts, and the small
// click-resolution rules (box fill state, click from a release). The hash itself is
// vorn/base/hash.h.

#include <cstddef>

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/elements/runtime_services.h"

namespace vorn {

// Whether a kit action was made with this id: ActionOf remembers the id of every name outside
// "shell::", the script actions' namespace (a fixed set: past a few thousand ids new ones are not
// remembered). Safe on any thread.
bool IsKitAction(u32 id);
// Remembers an id the kit made without ActionOf (the editing actions' constant ids).
void RememberKitAction(u32 id);

// The id of a context text, registering its parsed record the first time it is seen.
u32 KeyContextOf(base::Str s);
int KeyContextCount();

int BoxFillFor(bool pressable, bool hoverable, int clickId, int pressedId, int hoveredId);
bool ClickFromRelease(bool pressed, int downId, u8 downButton, bool cancelled, int upId, u8 upButton);
bool ClickFromKeyRelease(bool armed, int downId, int upId, int key, bool repeat);

}  // namespace vorn
