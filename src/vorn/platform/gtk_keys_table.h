#pragma once
// GDK key values (X keysyms, as plain numbers) turned into the kit's key codes, which follow the
// Windows virtual-key numbering (keymap.h). Plain data with no GTK header, so the headless tests
// check the table and the gtk backend only passes it the event's key value.

#include "vorn/base/types.h"

namespace vorn {

// The kit key of a GDK key value: letters of either case 65..90, digits and the shifted symbols
// on their keys 48..57, punctuation 186..222 as on a US layout, keypad digits 96..105, keypad
// operators the code of their character, F1..F24 112..135 and F25..F35 256..266, navigation,
// editing and modifier keys, media and browser keys; 0 for a key value the kit has no code for
// (dead keys, AltGr, Caps Lock, Super, letters outside ASCII).
int KeyForKeyval(u32 keyval);

}  // namespace vorn
