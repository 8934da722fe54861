#pragma once
// A window's keyboard as the gtk backend feeds it: key presses and releases with GDK's fields
// (read from the GdkEventKey by the backend, handed over as plain numbers), text committed by the
// input method, and its composition (preedit). GTK-free, so the headless tests drive it.
//
//   key-press ── Ctrl+Shift+U in a field: the input method first; taken ── nothing more
//            ── WindowGtkKeyDown ── WindowKeyDown (kit keys)
//                                 ├─ true: the backend offers the event to the input method;
//                                 │        not taken ── WindowGtkKeyText (the key's character)
//                                 └─ no field focused ── WindowChar (the key's character)
//   im commit ── WindowGtkCommit ── WindowChar per character, or the composition's replacement
//   im preedit ── WindowGtkPreedit ── InputReplaceAndMarkText;  preedit end ── InputUnmarkText

#include "vorn/base/str.h"
#include "vorn/base/types.h"

namespace vorn {

struct Window;

// The fields of one GDK key event: the key value, the GdkModifierType state, the hardware key
// code and the key value's character (gdk_keyval_to_unicode, 0 when none).
struct GdkKeyFields {
  u32 keyval = 0;
  u32 state = 0;
  u16 hardwareKeycode = 0;
  u32 unicode = 0;
};

// The hardware keys held down: X repeats a held key as further presses without releases, so a
// press of a key already held is an auto-repeat.
struct HeldKeys {
  u64 bits[4] = {};
  bool Press(u16 keycode);  // true when the key was already held
  void Release(u16 keycode);
  void Clear();
};

// An input method that does not use a key it was offered sends the event again with this state
// bit; the kit saw the key the first time, so only its character is still due.
inline constexpr u32 kGdkKeyResentMask = 1u << 25;

// A key press. True when the backend should offer the event to the input method: a focused text
// field takes text through it, and while the field is composing every key goes to it (it picks
// candidates, commits on Enter, cancels on Escape, edits with Backspace). Keys with Control, Alt
// or Super, Tab, Enter, Escape and Backspace give no text otherwise; Ctrl+Shift chords are
// offered to a focused field's input method (its code point entry).
bool WindowGtkKeyDown(Window* w, HeldKeys* held, const GdkKeyFields& key);
// Ctrl+Shift+U with a text field focused and not composing: the input method's code point entry,
// which the backend offers to the input method before the kit's bindings see the key. A binding
// on the same chord would otherwise run and the entry start as well, and the composition would
// replace whatever the binding had just changed (an upper-cased word, say).
bool WindowGtkCodePointEntryChord(Window* w, const GdkKeyFields& key);
// A key release.
void WindowGtkKeyUp(Window* w, HeldKeys* held, const GdkKeyFields& key);
// The window lost the keyboard focus: keys released from now on go to another window and never
// come back as releases, so the held keys are forgotten and every modifier reads as up (the
// modifier listeners hear of it). A Ctrl held while switching windows is not down on return.
void WindowGtkFocusLost(Window* w, HeldKeys* held);
// The character of a key the input method was offered and did not take.
void WindowGtkKeyText(Window* w, const GdkKeyFields& key);
// Text the input method committed: it replaces the focused field's composition (one change, one
// undo step), else it is typed one character at a time; dropped when no field is focused
// (nothing asked for it).
void WindowGtkCommit(Window* w, base::Str utf8);
// The input method's composition changed: the focused field marks the composed text, with the
// caret at cursorChars characters into it. An empty text erases a live composition.
void WindowGtkPreedit(Window* w, base::Str utf8, int cursorChars);
// The composition ended without a commit: the field keeps what it shows.
void WindowGtkPreeditEnd(Window* w);

// A key press that an embedded web page had and handed back (it did not consume it). A chord
// (Control, Alt or Super held) goes to the window's keys, so the kit's shortcuts work while the
// page has the keyboard; other keys stay with the page (a Backspace the page ignores must not
// act on the kit). True when the kit was given the key.
bool WindowGtkPageKeyDown(Window* w, const GdkKeyFields& key);
// A release the page handed back: a modifier key's release goes to the window, so that a chord's
// modifier does not stay down for the kit.
void WindowGtkPageKeyUp(Window* w, const GdkKeyFields& key);

}  // namespace vorn
