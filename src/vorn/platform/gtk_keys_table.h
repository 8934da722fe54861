#pragma once
// GDK key values (X keysyms, as plain numbers) turned into the kit's key codes, which follow the
// Windows virtual-key numbering (keymap.h), and the key values of menu key hints. Plain data with
// no GTK header, so the headless tests check the tables and the gtk backend only passes them the
// event's key value or the row's text.

#include "vorn/base/types.h"

namespace vorn {

// The kit key of a GDK key value: letters of either case 65..90, digits and the shifted symbols
// on their keys 48..57, punctuation 186..222 as on a US layout, keypad digits 96..105, keypad
// operators the code of their character, F1..F24 112..135 and F25..F35 256..266, navigation,
// editing and modifier keys, media and browser keys; 0 for a key value the kit has no code for
// (dead keys, AltGr, Caps Lock, Super, letters outside ASCII).
int KeyForKeyval(u32 keyval);

// The GDK key value a menu row shows as its key hint for its key-equivalent text: the named keys
// and characters of KeyEquivalent, and "f1" to "f24" in either case (a row bound to F13..F24
// gets that text, which has no key-equivalent character, yet the key has a hint to show). A
// single other character goes through unicodeToKeyval (gdk_unicode_to_keyval in the backend).
// 0 for no hint.
u32 MenuHintKeyval(const char* keyEquivalent, u32 (*unicodeToKeyval)(u32));

}  // namespace vorn
