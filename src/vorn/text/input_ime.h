#pragma once
// Input-method composition of an editor state: the marked range that the platform's input
// method replaces step by step, one undo step for the whole composition, and a snapshot of the
// text from before it, so that listeners hear of one whole-text change instead of one per step.

#include "vorn/base/str.h"
#include "vorn/text/rope.h"

namespace vorn {

struct App;
struct InputState;
struct Window;

// Replaces the range (null: the marked range, else the primary selection) with the text and
// marks it; `selected` is the selection inside the new text (null: a caret at its end). An empty
// text ends the marked range.
void InputReplaceAndMarkText(InputState* state, App* app, Window* window, base::Str text, const Selection* range,
                             const Selection* selected);
// Ends the composition, keeping its text; its change event goes out now.
void InputUnmarkText(InputState* state, App* app, Window* window);

}  // namespace vorn
