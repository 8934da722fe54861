// Focus and blur of an editor state. The window keeps the one input that has keyboard focus and
// the input-method client, set together; the focused input's caret blinks exactly while it is
// bound. Blur ends pointer gestures and any composition (keeping its text, its change event
// before the blur event), breaks undo merging and clamps a numeric value to its bounds without
// history or events.

#include "vorn/base/c_locale.h"
#include "vorn/runtime/caret_blink.h"
#include "vorn/runtime/focus.h"
#include "vorn/runtime/window.h"
#include "vorn/text/input_ime.h"
#include "vorn/text/input_state.h"

namespace vorn {

namespace {

// Raises the value to the minimum and lowers it to the maximum; the text is rewritten (in the C
// locale, "%g") only when that changed the value.
void InputClampNumber(InputState* state) {
  if (!(state->hasMin || state->hasMax) || state->text.len == 0) return;
  f64 v = 0;
  if (!NumberParseValue(InputValue(state), &v)) return;
  f64 clamped = v;
  if (state->hasMin && clamped < state->minValue) clamped = state->minValue;
  if (state->hasMax && clamped > state->maxValue) clamped = state->maxValue;
  if (clamped == v) return;
  base::Str s = base::FormatDoubleCTemp("%g", clamped);
  if (s.s) InputSetValue(state, s);
}

void EndPointerGestures(InputState* s) {
  InputCancelMouseGesture(s);
  s->gestureAnchor = -1;
  s->revealPending = 0;
}

void ReleaseFromWindow(InputState* s, App* app, Window* w) {
  // A blur may name no application (a search panel's does): the caret is the window's.
  BlinkRelease(app ? app : w->app, &s->caretBlink);
  if (w->focusedInput == s) {
    w->focusedInput = nullptr;
    w->editingInput = nullptr;
  }
  if (s->focusId != 0 && w->focusedId == s->focusId) WindowSetFocusId(w, 0);
}

}  // namespace

void InputFocus(InputState* input, App* app, Window* window) {
  if (!input || !window) return;
  if (window->focusedInput == input && input->focused && input->window == window) return;
  InputLiveWatch live(input);
  if (window->focusedInput && window->focusedInput != input) InputBlur(window->focusedInput, app, window);
  if (!live.Alive()) return;  // the blurred input's handlers released this one
  if (input->focusId == 0) input->focusId = FocusHandleNew(app);
  input->focused = true;
  input->window = window;
  input->selectionFocusId = 0;
  window->focusedInput = input;
  window->editingInput = input;
  WindowSetFocusId(window, input->focusId);
  if (!live.Alive()) return;  // a blur listener of the element that had focus released it
  BlinkStart(app, window, &input->caretBlink);
  base_input_Emit(input, app, window, InputEvent{InputEventFocus, 0, 0});
  AppInvalidate(window);
}

void InputBlur(InputState* input, App* app, Window* window) {
  if (!input) return;
  EndPointerGestures(input);
  InputLiveWatch live(input);
  InputUnmarkText(input, app, window);
  if (!live.Alive()) return;  // the composition's change handler released the state
  UndoBreakCoalescing(&input->undo);
  if (input->touchHandlesShown) {
    input->touchHandlesShown = false;
    AppInvalidate(window);
  }
  InputClampNumber(input);
  input->focused = false;
  Window* was = input->window;
  input->window = nullptr;
  // Letting go of the window's focus runs its blur listeners, which may release the state.
  if (was && was != window) {
    ReleaseFromWindow(input, app, was);
    AppInvalidate(was);
    if (!live.Alive()) return;
  }
  if (!window) {
    base_input_Emit(input, app, nullptr, InputEvent{InputEventBlur, 0, 0});
    return;
  }
  ReleaseFromWindow(input, app, window);
  if (live.Alive()) base_input_Emit(input, app, window, InputEvent{InputEventBlur, 0, 0});
  AppInvalidate(window);
}

}  // namespace vorn
