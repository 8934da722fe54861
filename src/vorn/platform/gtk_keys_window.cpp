// The keyboard pipeline of a gtk window: kit key events from GDK key events, auto-repeat from
// the keys held, and the route of each key's text (the input method for a focused field, the
// window's character entry otherwise), and the input method's composition as the field's marked
// text. The kit sees every key before the input method does, with the composing flag while the
// focused field has marked text, so its bindings decide first.

#include "vorn/platform/gtk_keys_window.h"

#include "vorn/platform/gtk_input_map.h"
#include "vorn/platform/gtk_keys_table.h"
#include "vorn/runtime/key_dispatch.h"
#include "vorn/runtime/key_press.h"
#include "vorn/runtime/window.h"
#include "vorn/text/input_ime.h"
#include "vorn/text/input_state.h"
#include "vorn/text/text_layout.h"
#include "vorn/text/text_layout_utf8.h"

namespace vorn {

namespace {

constexpr int kKeyBackspace = 8, kKeyTab = 9, kKeyEnter = 13, kKeyEscape = 27;

InputState* FocusedField(Window* w) {
  InputState* field = w->focusedInput;
  return field && field->focused ? field : nullptr;
}

bool Composing(Window* w) {
  InputState* field = FocusedField(w);
  return field && field->hasMarked;
}

bool Typable(u32 cp) { return cp >= 32 && cp != 127; }

}  // namespace

bool HeldKeys::Press(u16 keycode) {
  if (keycode >= 256) return false;
  u64 bit = 1ull << (keycode % 64);
  bool was = (bits[keycode / 64] & bit) != 0;
  bits[keycode / 64] |= bit;
  return was;
}

void HeldKeys::Release(u16 keycode) {
  if (keycode < 256) bits[keycode / 64] &= ~(1ull << (keycode % 64));
}

void HeldKeys::Clear() {
  for (u64& b : bits) b = 0;
}

// The character the press goes on to type through the window's character entry (the route of
// WindowGtkKeyDown below), 0 when it types none there.
u32 CharacterEntered(Window* w, int key, Modifiers m, const GdkKeyFields& k) {
  if (Composing(w) || key == kKeyBackspace || m.ctrl || m.alt || m.cmd) return 0;
  if (key == kKeyTab || key == kKeyEnter || key == kKeyEscape || FocusedField(w)) return 0;
  return Typable(k.unicode) ? k.unicode : 0;
}

bool WindowGtkKeyDown(Window* w, HeldKeys* held, const GdkKeyFields& k) {
  if (!w) return false;
  int key = KeyForKeyval(k.keyval);
  Modifiers m = ModifiersForGdkState(k.state);
  bool composing = Composing(w);
  bool resent = (k.state & kGdkKeyResentMask) != 0;
  // A resent key had its press before: its character is a key-down of its own.
  w->pressCharacter = resent || key == 0 ? 0 : CharacterEntered(w, key, m, k);
  if (!resent) {
    bool repeat = held && held->Press(k.hardwareKeycode);
    if (key != 0) {
      u32 flags = (repeat ? u32(kKeyRepeat) : 0u) | (composing ? u32(kKeyComposing) : 0u);
      WindowKeyDown(w, key, m.shift, m.ctrl, m.alt, m.cmd, false, flags);
    }
  }
  if (composing) return true;
  if (key == kKeyBackspace) {
    w->suppressNextChar = false;
    AppInvalidate(w);
    return false;
  }
  // Ctrl+Shift chords reach a focused field's input method: its code point entry starts with
  // Ctrl+Shift+U; a chord it does not take gives no text.
  bool entryChord = m.ctrl && m.shift && !m.alt && !m.cmd && FocusedField(w);
  if (!entryChord && (m.ctrl || m.alt || m.cmd)) return false;
  if (key == kKeyTab || key == kKeyEnter || key == kKeyEscape) return false;
  if (FocusedField(w)) {
    w->pressCharacter = 0;
    return true;
  }
  if (Typable(k.unicode)) WindowChar(w, k.unicode, false, false);
  return false;
}

bool WindowGtkCodePointEntryChord(Window* w, const GdkKeyFields& k) {
  if (!w || (k.state & kGdkKeyResentMask) || !FocusedField(w) || Composing(w)) return false;
  Modifiers m = ModifiersForGdkState(k.state);
  return m.ctrl && m.shift && !m.alt && !m.cmd && KeyForKeyval(k.keyval) == 'U';
}

void WindowGtkKeyUp(Window* w, HeldKeys* held, const GdkKeyFields& k) {
  if (held) held->Release(k.hardwareKeycode);
  if (!w || (k.state & kGdkKeyResentMask)) return;
  int key = KeyForKeyval(k.keyval);
  if (key == 0) return;
  Modifiers m = ModifiersForGdkState(k.state);
  WindowKeyUp(w, key, m.shift, m.ctrl, m.alt, m.cmd, false);
}

void WindowGtkFocusLost(Window* w, HeldKeys* held) {
  if (held) held->Clear();
  if (w) WindowModifiersChanged(w, Modifiers{});
}

void WindowGtkKeyText(Window* w, const GdkKeyFields& k) {
  if (!w || !FocusedField(w) || !Typable(k.unicode)) return;
  Modifiers m = ModifiersForGdkState(k.state);
  if (m.ctrl || m.alt || m.cmd) return;
  WindowChar(w, k.unicode, false, false);
}

void WindowGtkCommit(Window* w, base::Str utf8) {
  if (!w) return;
  InputState* field = FocusedField(w);
  if (!field || !utf8.s) return;
  if (field->hasMarked) {
    // The committed text takes the composition's place: one change, one undo step.
    InputReplaceTextInRange(field, w->app, w, nullptr, utf8);
    AppInvalidate(w);
    return;
  }
  for (int i = 0; i < utf8.len;) {
    int next = CodepointOffsetToUtf8(base::Str(utf8.s + i, utf8.len - i), 1);
    u32 cp = 0;
    int n = base::Utf8WellFormedAt(reinterpret_cast<const u8*>(utf8.s + i), utf8.len - i, &cp);
    if (n > 0 && Typable(cp)) WindowChar(w, cp, false, false);
    i += next;
  }
  AppInvalidate(w);
}

void WindowGtkPreedit(Window* w, base::Str utf8, int cursorChars) {
  if (!w) return;
  InputState* field = FocusedField(w);
  if (!field || !utf8.s) return;
  if (utf8.len == 0) {
    // An input method clears its preedit after a commit too; only a live composition is erased.
    if (field->hasMarked) InputReplaceAndMarkText(field, w->app, w, utf8, nullptr, nullptr);
    return;
  }
  int caret = RopeCharIndexToOffset(utf8, cursorChars < 0 ? 0 : cursorChars);
  Selection inside{caret, caret};
  InputReplaceAndMarkText(field, w->app, w, utf8, nullptr, &inside);
}

void WindowGtkPreeditEnd(Window* w) {
  InputState* field = w ? FocusedField(w) : nullptr;
  if (field) InputUnmarkText(field, w->app, w);
}

// --- Keys an embedded web page handed back ---

bool WindowGtkPageKeyDown(Window* w, const GdkKeyFields& k) {
  if (!w) return false;
  Modifiers m = ModifiersForGdkState(k.state);
  int key = KeyForKeyval(k.keyval);
  if (key == 0 || !(m.ctrl || m.alt || m.cmd)) return false;
  WindowKeyDown(w, key, m.shift, m.ctrl, m.alt, m.cmd, false, 0);
  return true;
}

void WindowGtkPageKeyUp(Window* w, const GdkKeyFields& k) {
  int key = KeyForKeyval(k.keyval);
  if (!w || !KeyIsModifier(key)) return;
  Modifiers m = ModifiersForGdkState(k.state);
  WindowKeyUp(w, key, m.shift, m.ctrl, m.alt, m.cmd, false);
}

}  // namespace vorn
