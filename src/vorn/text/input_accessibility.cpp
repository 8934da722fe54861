// The text input's side of accessibility (its selection with a direction is the selection
// module's): the caret point of an offset as last painted (single-line fields measure their
// text at their font; multi-line fields keep no painted rows yet, so they have none), replacing
// the whole value as one undoable edit, and the value-exposure switch.

#include "vorn/text/input_accessibility.h"

#include <algorithm>

#include "vorn/runtime/window.h"
#include "vorn/text/input_state.h"
#include "vorn/text/text_measure.h"

namespace vorn {

namespace {

constexpr int kLargeInputBytes = 1 << 20;
// A masked field paints one bullet (U+2022, three bytes) per character.
constexpr char kBullet[] = "\xE2\x80\xA2";

// The painted text of a masked field up to a byte offset of its real text: bullets.
base::Str BulletsTemp(base::Str text, int offset) {
  int chars = 0;
  for (int i = 0; i < offset; i++) chars += (u8(text.s[i]) & 0xC0) != 0x80;
  base::Str out = base::AllocStrTemp(chars * 3);
  for (int i = 0; out.s && i < chars; i++) std::memcpy(out.s + i * 3, kBullet, 3);
  return out.s ? base::Str(out.s, chars * 3) : base::Str();
}

}  // namespace

bool InputLastCaretPoint(const InputState* in, Window* window, int offset, base::PointF* out) {
  if (!in || !window || !out || !(in->lineHeight > 0) || !InputIsSingleLine(in)) return false;
  const Bounds& b = in->textBounds;
  if (!(b.w > 0) || !(b.h > 0)) return false;
  base::Str text = InputValue(in);
  if (text.len <= 0) {
    *out = base::PointF{b.x, b.y + (b.h - in->lineHeight) / 2};
    return true;
  }
  if (!(in->fontSize > 0)) return false;
  offset = std::clamp(offset, 0, text.len);
  base::Str painted = in->masked ? BulletsTemp(text, offset) : base::Str(text.s, offset);
  f32 width = 0;
  if (painted.len > 0 && !TextMeasureAdvance(&window->paint, painted, in->fontSize, in->textStyle, &width))
    return false;
  *out = base::PointF{b.x - in->offsetX + width, b.y + (b.h - in->lineHeight) / 2};
  return true;
}

bool InputAccessibilitySetValue(InputState* in, App* app, Window* window, const base::Str* text) {
  if (!in || !text || in->disabled || in->readOnly) return false;
  if (InputIsMultiLine(in) && in->text.len > kLargeInputBytes) return false;
  in->undo.overrideSet = 1;
  in->undo.overrideIntent = EditIntent::Other;
  Selection all{0, in->text.len};
  InputReplaceTextInRange(in, app, window, &all, *text);  // an equal value changes nothing and still counts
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
  return true;
}

InputAccessibility& InputAccessibility::WithValueExposed(bool on) {
  if (input) input->accessibilityValueHidden = on ? 0 : 1;
  return *this;
}

bool InputAccessibilityValueExposed(const InputState* in) { return in && !in->accessibilityValueHidden; }

}  // namespace vorn
