#pragma once
// The themed check box, and the pieces every choice control (check box, radio) is laid out with:
// a row of a square or round mark box and a column of label and description, and the mark inside
// the box (check, minus or dot), which fades in and out on the theme's spring and, while fading
// out, keeps showing the icon it last showed. Checked state and the disabled flag are given every
// frame; the kit's headless checkbox hands the change listener the new checked value.
//
//   Checkbox::New ── setters ── IntoEl ── box ── ChoiceMark ── vorn::Checkbox::New ── ChoiceRow
//       ── ChoiceLabelColumn (label, description, child)

#include "vorn/base/str.h"
#include "vorn/component/builder.h"
#include "vorn/elements/el_records.h"
#include "vorn/runtime/accessibility.h"
#include "vorn/runtime/app.h"

namespace vorn {
struct El;
}

namespace vorn::component {

// What every choice control starts with. Texts are held by reference.
struct ChoiceFields {
  base::Arena* arena = nullptr;
  Ctx* ctx = nullptr;
  base::Str id{};
  base::Str label{};
  base::Str accessibilityLabel{};  // empty: the label
  base::Str description{};
  base::Str tooltip{};
  int tooltipDelay = -1;  // ms; -1: the kit's default
  bool checked = false;
  bool disabled = false;
  UiSize size{};
  bool focusRing = true;
  int tabIndex = 0;
  bool tabStop = true;
};

// The setters every choice control shares, returning the control's own builder.
template <class Self>
struct ChoiceSetters : ChoiceFields {
  Self* Label(base::Str s) { return Set(&ChoiceFields::label, s); }
  Self* Description(base::Str s) { return Set(&ChoiceFields::description, s); }
  Self* AccessibilityLabel(base::Str s) { return Set(&ChoiceFields::accessibilityLabel, s); }
  Self* Tooltip(base::Str s) { return Set(&ChoiceFields::tooltip, s); }
  Self* TooltipShowDelay(int ms) { return Set(&ChoiceFields::tooltipDelay, ms); }
  Self* Checked(bool on) { return Set(&ChoiceFields::checked, on); }
  Self* Disabled(bool on) { return Set(&ChoiceFields::disabled, on); }
  Self* WithSize(UiSize s) { return Set(&ChoiceFields::size, s); }
  Self* FocusRing(bool on) { return Set(&ChoiceFields::focusRing, on); }
  Self* TabIndex(int n) { return Set(&ChoiceFields::tabIndex, n); }
  Self* TabStop(bool on) { return Set(&ChoiceFields::tabStop, on); }

 private:
  template <class V>
  Self* Set(V ChoiceFields::*field, V v) {
    this->*field = v;
    return static_cast<Self*>(this);
  }
};

// The mark box's side for a size: 0.75, 0.875, 1 or 1.125 rem.
f32 ChoiceBoxSize(const Ctx* ctx, UiSize size);
// Lays the control element out as a choice row: tab order, focus ring, a row in the layout
// direction aligned at the top, the accessibility name and the tooltip. Returns the control.
El* ChoiceRow(Ctx* ctx, El* control, const ChoiceFields& f);
// The column of label and description beside the mark box (which it nudges down to the first
// text line). An explicit size leaves the label at the element's default text size.
El* ChoiceLabelColumn(Ctx* ctx, El* box, f32 boxSize, base::Str label, base::Str description, UiSize size,
                      bool disabled, bool wrapLabel);
// The mark icon at its current visibility, or null when nothing is to be drawn; icon IconNone
// means unchecked. Disabled marks and marks without a window do not animate.
El* ChoiceMark(Ctx* ctx, base::Str id, IconName icon, bool disabled, f32 size);

// The icon a mark last showed, per window and mark, so a fading mark keeps its icon.
struct ChoiceMarkState {
  u8 icon = IconCheck;
};

enum : u8 { CheckboxStateOff = 0, CheckboxStateOn = 1, CheckboxStateMixed = 2 };

struct Checkbox : ChoiceSetters<Checkbox> {
  Listener onChange;
  El* child = nullptr;  // under the label and description
  AccessibilityRole role = RoleCheckBox;
  f32 width = 0;               // 0: automatic
  bool indeterminate = false;  // wins over checked

  // Null when the frame arena is out of memory.
  static Checkbox* New(Ctx* ctx, base::Str id);
  // Called on a click with the new checked value as its argument (ListenForValue); a disabled
  // box calls nothing.
  Checkbox* OnChange(Listener l);
  Checkbox* Indeterminate(bool on);
  Checkbox* Child(El* el);
  Checkbox* W(f32 w);
  Checkbox* Role(AccessibilityRole r);
  El* IntoEl();
};

}  // namespace vorn::component
