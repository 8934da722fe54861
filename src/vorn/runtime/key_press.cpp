// The window's keyboard pipeline: key presses, releases and typed characters, in the order the
// runtime offers a key (capture listeners, the focused text input, copy, slider, accessibility
// steps, key-down listeners, resolved actions, Tab, the window key listener, page scrolling) and
// the keyboard click of Space or Enter. A handled press suppresses the character the platform
// sends after it; a keyboard click is dropped when focus moved between press and release.

#include "vorn/runtime/key_press.h"
#include "vorn/base/platform.h"
#include "vorn/elements/runtime_services.h"
#include "vorn/headless_components/runtime_services.h"
#include "vorn/runtime/caret_blink.h"
#include "vorn/runtime/focus.h"
#include "vorn/runtime/key_dispatch.h"
#include "vorn/text/runtime_services.h"

namespace vorn {

namespace {

struct KeyPress {
  Window* w;
  int key;
  bool shift, ctrl, alt, cmd, fn;
  u32 flags;
  bool wasKeyboard;
  u32 ids[kKeyMatchMax];
  i64 args[kKeyMatchMax];
  int count;
  bool inputOrCopy;  // the focused input or the selection copy took the key
};

KeyEvent EventOf(const KeyPress& p, bool down) {
  KeyEvent e;
  e.key = p.key;
  e.down = down;
  e.shift = p.shift;
  e.ctrl = p.ctrl;
  e.alt = p.alt;
  e.cmd = p.cmd;
  e.fn = p.fn;
  e.repeat = (p.flags & kKeyRepeat) != 0;
  e.passThrough = (p.flags & kKeyPassThrough) != 0;
  e.composing = (p.flags & kKeyComposing) != 0;
  e.propagate = true;
  return e;
}

// Every path ends here; the first key after pointer use also leaves hover behind.
bool Finish(Window* w, bool wasKeyboard, bool handled) {
  w->keyTakenByFocused = false;
  AppInvalidate(w);
  if (!wasKeyboard && w->ptr.keyboardMode) {
    WindowHoverChanged(w, w->ptr.hoveredId, 0);
    w->ptr.hoveredId = 0;
    w->ptr.tipOnlyHovered = Bounds{0, 0, -1, 0};
    if (w->ptr.tooltipRequested) TooltipRequestHide(w);
    AppInvalidate(w);
  }
  return handled;
}

bool FinishSuppressed(KeyPress* p) {
  p->w->enterConsumed = false;
  p->w->suppressNextChar = true;
  return Finish(p->w, p->wasKeyboard, true);
}

// The focused text input's own action, when the first resolved action is one.
bool TryInputAction(KeyPress* p) {
  Window* w = p->w;
  if (p->count == 0 || !w->focusedInput) return false;
  InputAction inputAction = InputActionOf(p->ids[0]);
  if (inputAction == InputAction::None) return false;
  bool a = p->shift, b = false;
  if (inputAction == InputAction::Enter) {  // shift-enter and secondary-enter bindings carry their variant
    a = (p->args[0] & 2) != 0;
    b = (p->args[0] & 1) != 0;
  }
  return InputPerform(w->focusedInput, w->app, w, inputAction, a, b);
}

// The platform's copy chord: secondary-C (Ctrl+C here), without shift or alt.
bool TryCopySelection(KeyPress* p) {
  bool secondary = base::PlatSecondaryIsCommand() ? p->cmd : p->ctrl;
  if (p->key != 67 || !secondary || p->shift || p->alt) return false;
  return WindowSelectionCopy(p->w, false);
}

// Steps 4e to 4g: slider, accessibility increment and decrement, key-down listeners.
bool OfferToFocused(KeyPress* p, KeyEvent* event) {
  bool noModifier = !p->shift && !p->ctrl && !p->alt && !p->cmd && !p->fn;
  if (noModifier && KeyStepFocusedSlider(p->w, p->key)) return true;
  if (!p->ctrl && !p->alt && (p->key == 38 || p->key == 40) && KeyAccessibilityStep(p->w, p->key == 38)) return true;
  return WindowDispatchKeyEvent(p->w, event);
}

bool DispatchResolved(KeyPress* p) {
  u32 noAction = action::NoAction();
  for (int i = 0; i < p->count; i++) {
    if (p->ids[i] == noAction) break;  // the chord is explicitly unbound here
    if (p->ids[i] == 0) continue;
    if (WindowDispatchActionFrom(p->w, FocusPosition(p->w), p->ids[i], p->args[i])) return true;
  }
  return false;
}

bool WindowListenerHandles(KeyPress* p) {
  Window* w = p->w;
  if (w->onKey.Empty()) return false;
  KeyEvent event = EventOf(*p, true);
  ListenerCall(w->app, w, w->onKey, &event);
  return !event.propagate;
}

bool ArmKeyboardClick(KeyPress* p) {
  Window* w = p->w;
  bool anyModifier = p->shift || p->ctrl || p->alt || p->cmd || p->fn;
  if (p->inputOrCopy || anyModifier || w->focusedId == 0) return false;
  if (p->key == 32) return !w->focusedInput;
  if (p->key == 13) return !w->enterConsumed;
  return false;
}

// Steps 5 to 10, after the listeners had their turn.
bool AfterListeners(KeyPress* p, bool handled, bool hadPending) {
  Window* w = p->w;
  if (!handled) {
    if (DispatchResolved(p) || hadPending) return FinishSuppressed(p);
    bool tabModifier = p->fn || p->cmd || p->alt || p->ctrl;
    if (p->key == 9 && !tabModifier) {
      FocusTrapTab(w, p->shift);
      return Finish(w, p->wasKeyboard, true);
    }
  }
  if (WindowListenerHandles(p)) handled = true;
  if (!handled && (p->key == 33 || p->key == 34) && !p->shift && !p->ctrl && !p->alt && !p->cmd &&
      KeyPageScroll(w, p->key == 33)) {
    w->suppressNextChar = true;
    return Finish(w, p->wasKeyboard, true);
  }
  if (ArmKeyboardClick(p)) {
    w->keyClickArmed = true;
    w->keyClickFocusGeneration = w->focusGeneration;
    w->enterConsumed = false;
    AppInvalidate(w);
    handled = true;
  }
  return Finish(w, p->wasKeyboard, handled);
}

}  // namespace

bool WindowKeyDown(Window* w, int key, bool shift, bool ctrl, bool alt, bool cmd, bool fn, u32 flags) {
  if (!w) return false;
  KeyPress p{w, key, shift, ctrl, alt, cmd, fn, flags, w->ptr.keyboardMode, {}, {}, 0, false};
  WindowTrackModifiers(w, key, true, shift, ctrl, alt, cmd, fn);
  if (!KeyIsModifier(key)) {
    w->ptr.keyboardMode = true;
    if (w->focusedInput) BlinkPause(w->app, w, &w->focusedInput->caretBlink);
  }
  bool hadPending = KeymapPending();
  w->suppressNextChar = false;
  w->keyClickArmed = false;
  bool pending = false;
  p.count = WindowResolveKeyActions(w, key, shift, ctrl, alt, cmd, fn, p.ids, p.args, kKeyMatchMax, &pending);
  if (pending) return FinishSuppressed(&p);
  bool handled = false;
  if (!hadPending) {
    KeyEvent event = EventOf(p, true);
    if (WindowDispatchKeyCaptureEvent(w, &event)) return FinishSuppressed(&p);
    p.inputOrCopy = TryInputAction(&p) || TryCopySelection(&p);
    if (p.inputOrCopy) {
      handled = true;
      w->keyTakenByFocused = true;
    } else if (OfferToFocused(&p, &event)) {
      w->suppressNextChar = true;
      return Finish(w, p.wasKeyboard, true);
    }
  }
  return AfterListeners(&p, handled, hadPending);
}

bool WindowKeyUp(Window* w, int key, bool shift, bool ctrl, bool alt, bool cmd, bool fn) {
  if (!w) return false;
  WindowTrackModifiers(w, key, false, shift, ctrl, alt, cmd, fn);
  KeyPress p{w, key, shift, ctrl, alt, cmd, fn, 0, true, {}, {}, 0, false};
  KeyEvent event = EventOf(p, false);
  bool stopped = WindowDispatchKeyUpEvent(w, &event);
  bool armed = w->keyClickArmed;
  w->keyClickArmed = false;
  const Modifiers& m = w->modifiers;
  bool anyModifier = m.shift || m.ctrl || m.alt || m.cmd || m.fn;
  if (!anyModifier && armed && (key == 32 || key == 13) && w->keyClickFocusGeneration == w->focusGeneration &&
      w->focusedId != 0) {
    KeyClickFocused(w, key);
  }
  return stopped;
}

void WindowChar(Window* w, u32 codepoint, bool ctrl, bool alt) {
  if (!w) return;
  // The press announced this character; any later one is typed on its own.
  u32 announced = w->pressCharacter;
  w->pressCharacter = 0;
  if (codepoint > 31 && !w->onKey.Empty()) {
    KeyEvent event;
    event.character = codepoint;
    event.down = true;
    event.ctrl = ctrl;
    event.alt = alt;
    ListenerCall(w->app, w, w->onKey, &event);
  }
  if (w->suppressNextChar) {
    w->suppressNextChar = false;
    AppInvalidate(w);
    return;
  }
  bool typable = !ctrl && !alt && codepoint >= 32 && codepoint != 127;
  if (typable && w->focusedInput) {
    InputTypeChar(w->focusedInput, w->app, w, codepoint);
  } else if (typable) {
    KeyEvent event;
    event.character = codepoint;
    event.down = true;
    w->charFollowsPress = announced == codepoint;
    WindowDispatchKeyEvent(w, &event);
    w->charFollowsPress = false;
  }
  AppInvalidate(w);
}

bool WindowLastInputWasKeyboard(const Window* w) { return w && w->ptr.keyboardMode; }

}  // namespace vorn
