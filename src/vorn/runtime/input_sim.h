#pragma once
// Driving a headless window from a test the way a person would: keystrokes written as chord
// text, typed text, actions by id, focus moves and modifier changes. Every call lets the
// application settle before it returns (flagged windows draw, then the application runs until
// it is parked), so the next call sees the effects.

#include "vorn/base/str.h"
#include "vorn/runtime/window.h"

namespace vorn {

// Presses one keystroke ("a", "A", "ctrl-k", "cmd-shift-z", "space", or a single character such
// as "é"); the result of the character dispatch when a character was typed, else of the key press.
bool PressKeystroke(Window* w, base::Str keystroke);
// Presses each space-separated keystroke, settling frames after each.
void TestSimulateKeystrokes(Window* w, const char* keystrokes);
// Types text character by character: printable ASCII as keystrokes, the rest as characters.
void TestSimulateInput(Window* w, base::Str text);
// Dispatches an action from the focused element (the root when nothing is focused); true when handled.
bool TestDispatchAction(Window* w, u32 action, u32 flags);
void TestFocus(Window* w, FocusHandle handle);
void TestSimulateModifiersChange(Window* w, Modifiers m);

// Draws flagged windows until none is left, then runs the application until it is parked.
void TestSettle(Window* w);

}  // namespace vorn
