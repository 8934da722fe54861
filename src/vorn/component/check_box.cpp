// The choice row, its label column and the fading mark, and the check box built from them. The
// mark's visibility follows the theme's spring toward 1 (an icon given) or 0, keyed per mark id,
// so unchecking fades the mark out instead of dropping it; a disabled mark jumps, as does every
// mark under reduced motion (the spring jumps there). The box is square at every theme: its
// corners are the theme's radius, never rounder than 4 points.

#include "vorn/component/check_box.h"

#include <algorithm>
#include <cstdio>

#include "vorn/component/icon.h"
#include "vorn/elements/color.h"
#include "vorn/elements/element.h"
#include "vorn/headless_components/base_widgets.h"
#include "vorn/headless_components/spring.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {

namespace {

constexpr f32 kCheckboxMaxRadius = 4;
constexpr u32 kMarkSpringSalt = 157349406;  // keeps mark springs apart from other keyed motion
constexpr f32 kMarkHidden = 0.01f;          // visibility at or below which nothing is drawn

f32 ChoiceTextSize(UiSize size) {
  switch (size.kind) {
    case 1:
      return 12;
    case 4:
      return 16;
    default:
      return 14;
  }
}

// The mark's spring key: the masked hash of the id, spread so two marks never share a spring.
u32 MarkSpringKey(base::Str id) { return MotionId(id) * 31u + kMarkSpringSalt; }

}  // namespace

// --- Shared pieces ---

f32 ChoiceBoxSize(const Ctx* ctx, UiSize size) {
  f32 factor = size.kind == 1 ? 0.75f : (size.kind == 2 ? 0.875f : (size.kind == 4 ? 1.125f : 1));
  return factor * UiRem(ctx);
}

El* ChoiceRow(Ctx* ctx, El* control, const ChoiceFields& f) {
  if (!control) return control;
  control->TabIndex(f.tabIndex)->TabStop(f.tabStop && !f.disabled)->FocusRing(f.focusRing);
  control->FlexRowDir(CtxApp(ctx))->ItemsStart()->Gap(0.5f * UiRem(ctx));
  base::Str name = f.accessibilityLabel.len > 0 ? f.accessibilityLabel : f.label;
  if (name.len > 0) control->AriaLabel(name);
  if (f.tooltip.len > 0) {
    control->Tip(f.tooltip);
    if (f.tooltipDelay >= 0) control->TipShowDelay(f.tooltipDelay);
  }
  return control;
}

El* ChoiceLabelColumn(Ctx* ctx, El* box, f32 boxSize, base::Str label, base::Str description, UiSize size,
                      bool disabled, bool wrapLabel) {
  const Theme& t = *ThemeNow(CtxApp(ctx));
  base::Arena* arena = CtxArena(ctx);
  if (box) box->MarginT(0.125f * boxSize);
  El* column = Div(arena);
  if (!column) return nullptr;
  column->FlexCol()->Gap(0.25f * UiRem(ctx))->LineHeight(1.25f);
  if (label.len > 0) {
    if (El* text = TextEl(arena, label)) {
      text->Fg(disabled ? t.muted_foreground : t.foreground);
      if (size.kind != 0) text->Font(ChoiceTextSize(size));
      if (wrapLabel) text->Wrap();
      column->Child(text);
    }
  }
  if (description.len > 0) {
    if (El* text = TextEl(arena, description))
      column->Child(text->Wrap()->Font(12)->LineHeight(1.2f)->Fg(t.muted_foreground));
  }
  return column;
}

El* ChoiceMark(Ctx* ctx, base::Str id, IconName icon, bool disabled, f32 size) {
  const Theme& t = *ThemeNow(CtxApp(ctx));
  f32 target = icon != IconNone ? 1 : 0;
  Rgba colour = disabled ? RgbaOpacity(t.primary_foreground, 0.5f) : t.primary_foreground;
  f32 visibility = target;
  if (ctx && ctx->window) {
    char name[96];
    int n = std::snprintf(name, sizeof name, "choice-last-mark-%.*s", id.len > 64 ? 64 : int(id.len), id.s ? id.s : "");
    u32 key = WindowStateKey(ctx, base::Str(name, n));
    if (ChoiceMarkState* kept = FrameKeyedState<ChoiceMarkState>(ctx, key)) {
      if (icon != IconNone) kept->icon = icon;
      else icon = IconName(kept->icon);
    }
    if (!disabled) visibility = SpringValue(ctx, MarkSpringKey(id), target, ThemeNow(CtxApp(ctx))->motion.spring);
  }
  if (visibility <= kMarkHidden || icon == IconNone) return nullptr;
  El* mark = Icon::New(ctx, icon)->Size(size)->Color(colour)->IntoEl();
  if (mark && visibility < 1) mark->Opacity(visibility > 1 ? 1 : visibility);
  return mark;
}

// --- Check box ---

Checkbox* Checkbox::New(Ctx* ctx, base::Str id) {
  Checkbox* b = BuilderNew<Checkbox>(ctx);
  if (!b) return nullptr;
  b->arena = CtxArena(ctx);
  b->ctx = ctx;
  b->id = id;
  return b;
}

Checkbox* Checkbox::OnChange(Listener l) {
  onChange = l;
  return this;
}
Checkbox* Checkbox::Indeterminate(bool on) {
  indeterminate = on;
  return this;
}
Checkbox* Checkbox::Child(El* el) {
  child = el;
  return this;
}
Checkbox* Checkbox::W(f32 w) {
  width = w;
  return this;
}
Checkbox* Checkbox::Role(AccessibilityRole r) {
  role = r;
  return this;
}

El* Checkbox::IntoEl() {
  const Theme& t = *ThemeNow(CtxApp(ctx));
  u8 state = indeterminate ? CheckboxStateMixed : (checked ? CheckboxStateOn : CheckboxStateOff);
  Rgba colour = state != CheckboxStateOff ? t.primary_background : t.input_border;
  if (disabled) colour = RgbaOpacity(colour, 0.5f);
  f32 boxSize = ChoiceBoxSize(ctx, size);
  El* box = Div(arena);
  El* control = vorn::Checkbox::New(ctx, id, CheckboxState(state), disabled, onChange, nullptr, nullptr, base::Str(), 0,
                                    true, 0, RoleCheckBox);
  if (!box || !control) {
    BuilderDone(this);
    return control;
  }
  box->Flex()->ItemsCenter()->JustifyCenter()->W(boxSize)->H(boxSize)->Shrink0()->Border(1, colour);
  box->Radius(std::min(t.radius, kCheckboxMaxRadius));
  if (state != CheckboxStateOff) box->Bg(BackgroundSolidOf(colour));
  IconName icon = state == CheckboxStateMixed ? IconMinus : (state == CheckboxStateOn ? IconCheck : IconNone);
  if (El* mark = ChoiceMark(ctx, id, icon, disabled, boxSize - 0.25f * UiRem(ctx))) box->Child(mark);
  control->Role(role);
  ChoiceRow(ctx, control, *this)->Child(box);
  if (width > 0) control->W(width);
  if (label.len > 0 || description.len > 0 || child) {
    El* column = ChoiceLabelColumn(ctx, box, boxSize, label, description, size, disabled, true);
    if (column && child) column->Child(child);
    if (column) control->Child(column);
  }
  BuilderDone(this);
  return control;
}

}  // namespace vorn::component
