#pragma once
// What the window's accessibility code asks of a text input besides setting its selection with
// a direction (input_selection.h): the caret point of an offset as last painted, replacing its whole value, and
// whether its value may be exposed at all.

#include "vorn/base/geometry.h"
#include "vorn/base/str.h"
#include "vorn/runtime/app.h"
#include "vorn/text/input_selection.h"  // InputSetSelectedRangeWithDirection

namespace vorn {

struct InputState;

// The caret point of a byte offset in the input's last painted layout; false when the input has
// not been laid out with a line height and a font yet.
bool InputLastCaretPoint(const InputState* input, Window* window, int offset, base::PointF* out);
// Whether the whole value may be exposed: single-line inputs always, multi-line ones up to 1 MiB.
bool InputExposesFullAccessibilityText(const InputState* input);
// Replaces the whole text as one edit; false for a disabled or read-only input, or a multi-line
// one holding more than 1 MiB.
bool InputAccessibilitySetValue(InputState* input, App* app, Window* window, const base::Str* text);

// The input's value-exposure setting (on by default): InputAccessibility{&state}.WithValueExposed(false)
// keeps accessibility from ever reading its text.
struct InputAccessibility {
  InputState* input;
  InputAccessibility& WithValueExposed(bool on);
};
bool InputAccessibilityValueExposed(const InputState* input);

}  // namespace vorn
