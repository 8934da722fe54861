#pragma once
// What the window's accessibility code asks of a text input besides setting its selection with
// a direction (input_selection.h): the caret point of an offset as last painted, replacing its
// whole value, and the accessibility block a state carries for its element (role, label,
// placeholder, id, whether its value may be exposed at all).

#include "vorn/base/geometry.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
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

// What a state tells assistive technology about its element: built by chained calls, each a
// copy with one field replaced. The strings are borrowed: their owner keeps them alive.
struct InputAccessibility {
  u8 has_role = 0;
  u8 role = 0;  // AccessibilityRole
  base::Str label;
  base::Str placeholder;
  base::Str accessibility_id;
  u8 value_exposed = 1;

  // A null pointer or a zero role sets no role.
  static InputAccessibility New(const u8* role);
  InputAccessibility WithLabel(base::Str s) const;
  InputAccessibility WithPlaceholder(base::Str s) const;
  InputAccessibility WithAccessibilityId(base::Str s) const;
  InputAccessibility WithValueExposed(bool on) const;
};

// Copies the record into the state's accessibility block and marks it set. Null state: nothing.
void InputSetAccessibility(InputState* input, const InputAccessibility& record);
// False when the state's block says its value must not be exposed.
bool InputAccessibilityValueExposed(const InputState* input);
// Moves the window's focus to an enabled state's focus id.
void InputAccessibilityFocus(InputState* input, Window* window);
// Neither disabled nor read-only.
bool InputIsEditable(const InputState* input);
// Replaces the whole text as one undo step of its own, even on a disabled or read-only state
// (its flags are restored); the caret goes to the end of a single-line text (scrolled back to
// its start) and to 0 in a multi-line one. The result of the range replacement.
bool InputReplaceAll(InputState* input, App* app, Window* window, base::Str text);

}  // namespace vorn
