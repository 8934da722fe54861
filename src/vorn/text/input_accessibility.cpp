// The text input's side of accessibility (its selection with a direction is the selection
// module's): the caret point of an offset in the text as the last layout placed it (the text
// element showing the input records how; a text changed since has no points until the next
// layout), replacing the whole value as one undoable edit, and the value-exposure switch.

#include "vorn/text/input_accessibility.h"

#include <algorithm>

#include "vorn/runtime/focus.h"
#include "vorn/runtime/window.h"
#include "vorn/text/input_state.h"
#include "vorn/text/text_layout.h"

namespace vorn {

namespace {

constexpr int kLargeInputBytes = 1 << 20;
// A masked field paints one bullet (U+2022, three bytes) per character.
constexpr char kBullet[] = "\xE2\x80\xA2";

// The painted text of a masked field up to a byte offset of its real text: bullets.
base::Str BulletsTemp(base::Str text, int offset) {
  int chars = 0;
  for (int i = 0; i < offset; i++) chars += !base::Utf8IsCont(text.s[i]);
  base::Str out = base::AllocStrTemp(chars * 3);
  for (int i = 0; out.s && i < chars; i++) std::memcpy(out.s + i * 3, kBullet, 3);
  return out.s ? base::Str(out.s, chars * 3) : base::Str();
}

}  // namespace

bool InputLastCaretPoint(const InputState* in, Window* window, int offset, base::PointF* out) {
  if (!in || !window || !out || in->textLaidOutVersion != in->version + 1) return false;  // never laid out, or stale
  base::Str text = InputValue(in);
  offset = std::clamp(offset, 0, text.len);
  base::Str painted = text;
  base::Arena* temp = base::GetTempArena();
  u64 mark = temp ? base::ArenaUsed(temp) : 0;
  if (in->masked) {
    painted = BulletsTemp(text, text.len);
    offset = 3 * base::Utf8CharCount(base::Str(text.s, offset));
  }
  f32 x = 0, y = 0, h = 0;
  bool ok = TextPointAt(&window->paint, painted, in->fontSize, in->textWrapWidth, in->textWraps, offset, &x, &y, &h,
                        in->textStyle, in->textLineHeightFactor, false);
  if (temp) temp->PopTo(mark);
  if (ok) *out = base::PointF{in->textBounds.x + x, in->textBounds.y + y};
  return ok;
}

bool InputExposesFullAccessibilityText(const InputState* in) {
  return in && (InputIsSingleLine(in) || in->text.len <= kLargeInputBytes);
}

bool InputAccessibilitySetValue(InputState* in, App* app, Window* window, const base::Str* text) {
  if (!in || !text || in->disabled || in->readOnly) return false;
  if (InputIsMultiLine(in) && in->text.len > kLargeInputBytes) return false;
  InputReplaceAll(in, app, window, *text);  // an equal value changes nothing and still counts
  return true;
}

bool InputReplaceAll(InputState* in, App* app, Window* window, base::Str text) {
  if (!in) return false;
  bool disabled = in->disabled, readOnly = in->readOnly;
  in->disabled = in->readOnly = false;
  in->undo.overrideSet = 1;
  in->undo.overrideIntent = EditIntent::Other;
  Selection all{0, std::max(in->text.len, 0)};
  InputLiveWatch live(in);
  bool replaced = InputReplaceTextInRange(in, app, window, &all, text);
  if (!live.Alive()) return replaced;  // a change handler released the state
  in->disabled = disabled, in->readOnly = readOnly;
  in->extraCursors.Clear();
  in->affinity = 0;
  int caret = InputIsSingleLine(in) ? InputValue(in).len : 0;
  in->selection = Selection{caret, caret};
  if (InputIsSingleLine(in)) {
    in->offsetX = 0;
    in->revealPending = 0;
  }
  in->selectionReversed = 0;
  in->wordAnchorActive = 0;
  if (window) AppInvalidate(window);
  return replaced;
}

InputAccessibility InputAccessibility::New(const u8* role) {
  InputAccessibility a;
  if (role && *role) a.has_role = 1, a.role = *role;
  return a;
}

InputAccessibility InputAccessibility::WithLabel(base::Str s) const {
  InputAccessibility a = *this;
  a.label = s;
  return a;
}

InputAccessibility InputAccessibility::WithPlaceholder(base::Str s) const {
  InputAccessibility a = *this;
  a.placeholder = s;
  return a;
}

InputAccessibility InputAccessibility::WithAccessibilityId(base::Str s) const {
  InputAccessibility a = *this;
  a.accessibility_id = s;
  return a;
}

InputAccessibility InputAccessibility::WithValueExposed(bool on) const {
  InputAccessibility a = *this;
  a.value_exposed = on ? 1 : 0;
  return a;
}

void InputSetAccessibility(InputState* in, const InputAccessibility& record) {
  if (!in) return;
  in->accessibilitySet = 1;
  in->accessibility = record;
}

bool InputAccessibilityValueExposed(const InputState* in) {
  return in && (!in->accessibilitySet || in->accessibility.value_exposed);
}

void InputAccessibilityFocus(InputState* in, Window* window) {
  if (in && window && !in->disabled && in->focusId != 0) WindowSetFocusId(window, in->focusId);
}

bool InputIsEditable(const InputState* in) { return !in->disabled && !in->readOnly; }

}  // namespace vorn
