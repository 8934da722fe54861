// Token chips against the active theme and the window's rem size. A selected chip takes the
// selection colour for both its border and its fill, so it reads as one block with the selected
// text around it; labels may shrink so a long token never pushes the row wider than its line.

#include "vorn/component/input_token.h"

#include "vorn/component/builder.h"
#include "vorn/elements/element.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {

InputToken* InputToken::New(Ctx* ctx, const InlineTokenContext* token) {
  InputToken* t = BuilderNew<InputToken>(ctx);
  if (!t) return nullptr;
  t->arena = CtxArena(ctx);
  t->ctx = ctx;
  if (token) t->token = *token;
  return t;
}

InputToken* InputToken::Icon(IconName name) {
  icon = name;
  iconSet = true;
  return this;
}

El* InputToken::IntoEl() {
  const Theme& theme = *ThemeNow(CtxApp(ctx));
  f32 rem = UiRem(ctx);
  El* chip = Div(arena);
  if (!chip) {
    BuilderDone(this);
    return nullptr;
  }
  Rgba selection = ThemeTokenByKey(theme, "selection.background").color;
  chip->Flex()->FlexRow()->ItemsCenter()->Gap(rem * 0.25f)->PadX(rem * 0.25f);
  chip->H(token.line_height > 0 ? token.line_height : rem * 1.25f);
  chip->MaxW(token.available_width > 0 ? token.available_width : kSizeFull);
  chip->Radius(theme.radius);
  chip->Border(1, token.selected ? selection : theme.border);
  chip->Bg(token.selected ? BackgroundSolidOf(selection) : ThemeTokenByKey(theme, "muted.background"));
  chip->Fg(theme.foreground);
  if (token.disabled) chip->Opacity(0.5f);
  if (iconSet) {
    if (El* i = IconEl(arena, icon, rem * 0.75f)) chip->Child(i->Shrink0());
  }
  if (El* label = TextEl(arena, token.span.token.label)) chip->Child(label->MinW(0));
  BuilderDone(this);
  return chip;
}

El* DefaultInputTokenRender(Ctx* ctx, const InlineTokenContext* token, void* data) {
  (void)data;
  InputToken* t = InputToken::New(ctx, token);
  return t ? t->IntoEl() : nullptr;
}

}  // namespace vorn::component
