// The check box's look: a box of one rem with a one-point border, filled with the primary colour
// while checked and holding the check mark, then the label. A disabled box draws its colours at
// half strength and its label muted, and takes no clicks. The mark appears and goes at once.

#include "vorn/component/check_box.h"

#include <algorithm>

#include "vorn/component/builder.h"
#include "vorn/component/icon.h"
#include "vorn/elements/color.h"
#include "vorn/elements/element.h"
#include "vorn/headless_components/base_widgets.h"
#include "vorn/runtime/accessibility.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {

namespace {

// The mark box's corners: the theme's radius, but never rounder than 4 points, so the box stays
// a square at every theme.
constexpr f32 kCheckboxMaxRadius = 4;
// Label text size of the medium choice controls.
constexpr f32 kCheckboxLabelFont = 14;

El* CheckboxBox(Checkbox* b, const Theme& t, f32 rem) {
  Rgba colour = b->checked ? t.primary_background : t.input_border;
  if (b->disabled) colour = RgbaOpacity(colour, 0.5f);
  El* box =
      Div(b->arena)->FlexRow()->ItemsCenter()->JustifyCenter()->W(rem)->H(rem)->Shrink0()->Border(1, colour)->Radius(
          std::min(t.radius, kCheckboxMaxRadius));
  if (!b->checked) return box;
  box->Bg(BackgroundSolidOf(colour));
  // The mark leaves a quarter rem of the box around it.
  Rgba markColour = b->disabled ? RgbaOpacity(t.primary_foreground, 0.5f) : t.primary_foreground;
  if (El* mark = Icon::New(b->ctx, IconCheck)->Size(rem - rem / 4)->Color(markColour)->IntoEl()) box->Child(mark);
  return box;
}

}  // namespace

Checkbox* Checkbox::New(Ctx* ctx, base::Str id) {
  Checkbox* b = BuilderNew<Checkbox>(ctx);
  if (!b) return nullptr;
  b->arena = CtxArena(ctx);
  b->ctx = ctx;
  b->id = id;
  return b;
}

Checkbox* Checkbox::Label(base::Str text) {
  label = text;
  return this;
}

Checkbox* Checkbox::Checked(bool on) {
  checked = on;
  return this;
}

Checkbox* Checkbox::Disabled(bool on) {
  disabled = on;
  return this;
}

Checkbox* Checkbox::OnChange(Listener l) {
  onChange = l;
  return this;
}

El* Checkbox::IntoEl() {
  const Theme& t = *ThemeNow(CtxApp(ctx));
  f32 rem = UiRem(ctx);
  CheckboxState state = checked ? CheckboxChecked : CheckboxUnchecked;
  El* control =
      vorn::Checkbox::New(ctx, id, state, disabled, onChange, nullptr, nullptr, label, 0, true, 0, RoleCheckBox);
  control->FlexRow()->ItemsCenter()->Gap(rem / 2);
  control->Child(CheckboxBox(this, t, rem));
  if (label.len > 0) {
    control->Child(
        TextEl(arena, label)->Font(kCheckboxLabelFont)->Fg(disabled ? t.muted_foreground : t.foreground)->Wrap());
  }
  BuilderDone(this);
  return control;
}

}  // namespace vorn::component
