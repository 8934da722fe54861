#pragma once
// The window's keyboard entry points, called by the platform layer and the headless test
// platform for every key event, and the steps of the pipeline that act on what the last frame
// painted (sliders, scroll areas, hit rectangles).

#include "vorn/runtime/window.h"

namespace vorn {

// A key press; flags are KeyDownFlags. True when something handled it.
bool WindowKeyDown(Window* w, int key, bool shift, bool ctrl, bool alt, bool cmd, bool fn, u32 flags);
// A key release; true when a key-up listener stopped it.
bool WindowKeyUp(Window* w, int key, bool shift, bool ctrl, bool alt, bool cmd, bool fn);
// A typed character.
void WindowChar(Window* w, u32 codepoint, bool ctrl, bool alt);
bool WindowLastInputWasKeyboard(const Window* w);

// --- Steps over the last painted frame ---

// Steps the focused element's slider for an unmodified key; true when the key was a slider key.
bool KeyStepFocusedSlider(Window* w, int key);
// Calls the focused element's accessibility increment (up) or decrement handler; true when it had one.
bool KeyAccessibilityStep(Window* w, bool up);
// Pages the scroll area under the pointer, else the one over the focused element; true when one scrolled.
bool KeyPageScroll(Window* w, bool up);
// The keyboard click of Space or Enter on the focused element.
void KeyClickFocused(Window* w, int key);

}  // namespace vorn
