// Keystroke, text, action and focus simulation on headless windows. Keystroke text is read by
// the chord parser with two additions: a lone capital letter means shift plus that letter, and
// text that is not a chord but one character is typed as that character alone.

#include "vorn/platform/headless/input_sim.h"

#include <cstring>

#include "vorn/base/str.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/focus.h"
#include "vorn/runtime/key_dispatch.h"
#include "vorn/runtime/key_press.h"
#include "vorn/runtime/keymap.h"
#include "vorn/text/input_state.h"

namespace vorn {

namespace {

constexpr int kKeystrokeMax = 48;

void FlushFrames(Window* w) {
  if (w) TestFlushEffects(w->app);
}

// Types one character; false when the window drops it as the tail of a handled key.
bool TypeChar(Window* w, u32 cp) {
  bool delivered = !w->suppressNextChar;
  WindowChar(w, cp, false, false);
  return delivered;
}

}  // namespace

void TestSettle(Window* w) {
  if (!w) return;
  TestFlushEffects(w->app);
  TestRunUntilParked(w->app);
}

bool PressKeystroke(Window* w, base::Str ks) {
  if (!w || !ks.s || ks.len < 1 || ks.len > kKeystrokeMax) return false;
  char text[kKeystrokeMax + 8];
  std::memcpy(text, ks.s, size_t(ks.len));
  int n = ks.len;
  int keyStart = 0;
  for (int i = n - 2; i >= 0; i--) {
    if (text[i] == '-') {
      keyStart = i + 1;
      break;
    }
  }
  if (n - keyStart == 1 && text[keyStart] >= 'A' && text[keyStart] <= 'Z') {
    std::memmove(text + 6, text, size_t(n));
    std::memcpy(text, "shift-", 6);
    n += 6;
    keyStart += 6;
    text[keyStart] = char(text[keyStart] - 'A' + 'a');
  }
  KeyChord c;
  if (KeyChordParse(base::Str(text, n), &c)) {
    // The character the press types after it, announced with the press as a platform does.
    bool plain = !(c.ctrl || c.alt || c.cmd || c.fn);
    int keyLen = n - keyStart;
    u32 ch = 0;
    if (plain && keyLen == 1) {
      ch = u8(text[keyStart]);
      if (c.shift && ch >= 'a' && ch <= 'z') ch = ch - 'a' + 'A';
    } else if (plain && keyLen == 5 && std::memcmp(text + keyStart, "space", 5) == 0) {
      ch = ' ';
    }
    w->pressCharacter = ch;
    bool handled = WindowKeyDown(w, c.key, c.shift, c.ctrl, c.alt, c.cmd, c.fn, 0);
    if (!ch) {
      w->pressCharacter = 0;
      return handled;
    }
    return TypeChar(w, ch);
  }
  if (std::memchr(ks.s, '-', size_t(ks.len))) return false;
  u32 cp = 0;
  if (base::Utf8At(ks, 0, &cp) != ks.len) return false;
  return TypeChar(w, cp);
}

void TestSimulateKeystrokes(Window* w, const char* keystrokes) {
  if (!w || !keystrokes) return;
  const char* p = keystrokes;
  while (*p) {
    while (*p == ' ') p++;
    const char* start = p;
    while (*p && *p != ' ') p++;
    if (p == start) break;
    PressKeystroke(w, base::Str(start, int(p - start)));
    FlushFrames(w);
  }
  TestRunUntilParked(w->app);
}

void TestSimulateInput(Window* w, base::Str text) {
  if (!w || !text.s) return;
  for (int i = 0; i < text.len;) {
    u32 cp = 0;
    int used = base::Utf8At(text, i, &cp);
    if (cp >= '!' && cp <= '~') {
      char one = char(cp);
      PressKeystroke(w, base::Str(&one, 1));
    } else if (cp == ' ') {
      PressKeystroke(w, base::Str("space"));
    } else {
      WindowChar(w, cp, false, false);
    }
    FlushFrames(w);
    i += used;
  }
  TestRunUntilParked(w->app);
}

bool TestDispatchAction(Window* w, u32 action, u32 flags) {
  if (!w || action == 0) return false;
  bool handled = false;
  InputAction inputAction = w->focusedInput ? InputActionOf(action) : InputAction::None;
  // As a resolved chord: the focused input first, then the window's other handlers.
  if (inputAction != InputAction::None) {
    handled = InputPerform(w->focusedInput, w->app, w, inputAction, (flags & 1) != 0, (flags & 2) != 0);
  }
  if (!handled) handled = WindowDispatchActionFrom(w, FocusPosition(w), action, 0);
  TestSettle(w);
  return handled;
}

void TestFocus(Window* w, FocusHandle handle) {
  if (!w) return;
  if (handle != 0) WindowSetFocusId(w, handle);
  AppInvalidate(w);
  FlushFrames(w);
}

void TestSimulateModifiersChange(Window* w, Modifiers m) {
  if (!w) return;
  WindowModifiersChanged(w, m);
  TestSettle(w);
}

}  // namespace vorn
