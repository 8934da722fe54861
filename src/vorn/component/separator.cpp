// Separators: the root centres a one-point line (or a dashed one-point border) and never shrinks,
// so a rule stays visible in a crowded flex row or column. A label follows the line on the theme's
// background so it reads over a line drawn behind it.

#include "vorn/component/separator.h"

#include "vorn/component/builder.h"
#include "vorn/elements/element.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {

namespace {

constexpr f32 kSeparatorLabelFont = 12;
constexpr f32 kSeparatorDashOn = 4, kSeparatorDashOff = 2;

Separator* SeparatorMake(Ctx* ctx, bool vertical) {
  Separator* s = BuilderNew<Separator>(ctx);
  if (!s) return nullptr;
  s->arena = CtxArena(ctx);
  s->ctx = ctx;
  s->vertical = vertical;
  return s;
}

}  // namespace

Separator* Separator::Horizontal(Ctx* ctx) { return SeparatorMake(ctx, false); }
Separator* Separator::Vertical(Ctx* ctx) { return SeparatorMake(ctx, true); }

Separator* Separator::Dashed() {
  dashed = true;
  return this;
}

Separator* Separator::Label(base::Str text) {
  label = text;
  return this;
}

Separator* Separator::Color(Rgba c) {
  color = c;
  colorSet = true;
  return this;
}

El* Separator::IntoEl() {
  const Theme& theme = *ThemeNow(CtxApp(ctx));
  Rgba lineColor = colorSet ? color : theme.border;
  bool labelled = label.len > 0;
  f32 rem = UiRem(ctx);
  El* root = Div(arena);
  El* line = Div(arena);
  if (!root || !line) {
    BuilderDone(this);
    return root;
  }
  root->Flex()->ItemsCenter()->JustifyCenter()->Shrink0();
  if (vertical) {
    root->style.hFrac = 1;
    if (!labelled) root->W(1);
    line->W(1);
    line->style.hFrac = 1;
    if (labelled) line->Absolute();  // behind the label, which sits centred on it
  } else {
    root->FlexRow()->WFrac(1)->H(labelled ? 1.5f * rem : 1);
    line->H(1);
    if (labelled) line->Flex1()->MinW(0);
    else line->WFrac(1);
  }
  if (dashed) line->Border(1, lineColor)->Dashed()->DashArray(kSeparatorDashOn, kSeparatorDashOff);
  else line->Bg(BackgroundSolidOf(lineColor));
  root->Child(line);
  if (labelled) {
    El* text = TextEl(arena, label);
    if (text) {
      text->Font(kSeparatorLabelFont)
          ->Fg(theme.muted_foreground)
          ->Bg(ThemeTokenByKey(theme, "background"))
          ->PadX(0.5f * rem);
      root->Child(text);
    }
  }
  BuilderDone(this);
  return root;
}

}  // namespace vorn::component
