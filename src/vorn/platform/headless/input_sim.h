#pragma once
// Driving a headless window from a test the way a person would: keystrokes written as chord
// text, typed text, actions by id, focus moves and modifier changes. Every call lets the
// application settle before it returns (flagged windows draw, then the application runs until
// it is parked), so the next call sees the effects.

#include "vorn/base/str.h"
#include "vorn/runtime/input_records.h"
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

// --- Pointer input: build the platform record, dispatch it, settle ---

void Simulate(Window* w, const PlatformInput& input);
// Dispatches one record without settling.
void TestDispatchInputRaw(Window* w, const PlatformInput& input);
void TestSimulateMouseMove(Window* w, base::PointF at, bool buttonHeld, u8 button, Modifiers mods);
void TestSimulateMouseDown(Window* w, base::PointF at, u8 button, Modifiers mods, int clickCount);
void TestSimulateMouseUp(Window* w, base::PointF at, u8 button, Modifiers mods, int clickCount);
// A precise scroll in the moved phase.
void TestSimulateScrollWheel(Window* w, base::PointF at, base::PointF delta, Modifiers mods);
void TestSimulatePinch(Window* w, base::PointF at, float magnification, u8 phase, Modifiers mods);
void TestSimulateGesture(Window* w, const GestureEvent& gesture);
void TestSimulateTouch(Window* w, const TouchEvent& touch);
// A left press and release at one point, each settled.
void TestSimulateClick(Window* w, base::PointF at, Modifiers mods);

// Draws flagged windows until none is left, then runs the application until it is parked.
void TestSettle(Window* w);

}  // namespace vorn
