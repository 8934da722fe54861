#pragma once
// Keystrokes as the component library shows them: the record, its text grammar ("ctrl-shift-p",
// "secondary-enter", "ctrl--"), its conversion from the kit's key chords and from the keymap's
// binding of an action, and its display form in either column of the named-key table: the
// glyphs ("⌃⇧P") or the words this platform shows ("Ctrl+Shift+P").
//
//   KeystrokeParse ── parts split at "-" ── modifiers, then one key (last, or "-", or ">...")
//   KeystrokeForAction / ...AtFocus ── KeymapBindingForAction ── KeystrokeFromChord
//   KbdFormat ── KbdFormatIn (platform column) ── pieces cut at whole UTF-8 characters
//
// Main thread only: converted chords may name their key in a buffer the next conversion reuses.

#include "vorn/base/arena.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/runtime/app.h"
#include "vorn/runtime/key_records.h"
#include "vorn/runtime/keymap.h"

namespace vorn::component {

// Modifier flags and the key's name as bindings write it ("a", "enter", "f5", "-"). `platform`
// is the command key of the glyph column, Super in the words. "fn" parses but has no flag.
struct Keystroke {
  bool control = false;
  bool alt = false;
  bool shift = false;
  bool platform = false;
  base::Str key{};
};

// One row of the named-key table: the key, its glyph, its word on this platform (null: the
// glyph text is a word already).
struct KbdKeyName {
  const char* key;
  const char* glyph;
  const char* other;
};
inline constexpr int kKbdKeyNameCount = 15;
extern const KbdKeyName kKbdKeyNames[kKbdKeyNameCount];

// Which column of the named-key table a keystroke is shown with.
enum KbdColumn : u8 { KbdColumnGlyphs = 0, KbdColumnWords = 1 };
// The column this platform shows: words, modifiers joined by "+".
KbdColumn KbdPlatformColumn();

// Parses a keystroke text; the key is copied NUL-terminated into the arena (the heap when null).
// False, with out untouched, when the text breaks the grammar.
bool KeystrokeParse(base::Arena* arena, base::Str text, Keystroke* out);
// The message for a rejected text, in the temp arena.
base::Str KeystrokeParseErrorTemp(base::Str text);

// The keystroke of a chord; false for a key code without a name.
bool KeystrokeFromChord(const KeyChord& chord, Keystroke* out);
// The binding of an action in a key context (in any context when null); false when unbound.
bool KeystrokeForAction(u32 action, const char* keyContext, Keystroke* out);
// The binding of an action under the key contexts that enclose a focus target of the window's
// last frame; false without a window, an action, a known target or a binding.
bool KeystrokeForActionAtFocus(Ctx* ctx, u32 action, FocusHandle handle, Keystroke* out);

// The display form in the platform column, NUL-terminated, never past the buffer and never
// ending inside a UTF-8 character; the length written (0 and nothing written for size <= 0).
int KbdFormat(const Keystroke& keystroke, char* buffer, int size);
int KbdFormatIn(KbdColumn column, const Keystroke& keystroke, char* buffer, int size);
// At most 63 bytes of display form, copied into the context's frame arena.
base::Str KbdFormatStr(Ctx* ctx, const Keystroke& keystroke);

}  // namespace vorn::component
