// The key cap component: a label on a small cap in the active theme's muted colours (outlined on
// the background when asked), sized against the window's rem size, or the bare label in muted
// text. The action forms look the binding up at build time and give no cap when none is bound.

#include "vorn/component/kbd.h"

#include "vorn/component/builder.h"
#include "vorn/elements/element.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {

namespace {

// Cap labels are a fixed small size whatever the rem size: they sit beside text of any size.
constexpr f32 kLabelFontSize = 12;

El* LabelEl(base::Arena* arena, base::Str label, const Theme& theme) {
  return TextEl(arena, label)->Font(kLabelFontSize)->Fg(theme.muted_foreground);
}

}  // namespace

Kbd* Kbd::New(Ctx* ctx, base::Str label) {
  Kbd* kbd = BuilderNew<Kbd>(ctx);
  if (!kbd) return nullptr;
  kbd->arena = ctx ? ctx->arena : nullptr;
  kbd->ctx = ctx;
  kbd->label = label;
  return kbd;
}

Kbd* Kbd::Label(Ctx* ctx, base::Str label) { return New(ctx, label); }

Kbd* Kbd::New(Ctx* ctx, const Keystroke& keystroke) { return New(ctx, KbdFormatStr(ctx, keystroke)); }

Kbd* Kbd::ForAction(Ctx* ctx, u32 action, const char* keyContext) {
  Keystroke keystroke;
  if (!KeystrokeForAction(action, keyContext, &keystroke)) return nullptr;
  return New(ctx, keystroke);
}

Kbd* Kbd::ForActionAtFocus(Ctx* ctx, u32 action, FocusHandle handle) {
  Keystroke keystroke;
  if (!KeystrokeForActionAtFocus(ctx, action, handle, &keystroke)) return nullptr;
  return New(ctx, keystroke);
}

Kbd* Kbd::Appearance(bool on) {
  appearance = on;
  return this;
}

Kbd* Kbd::Outline() {
  outline = true;
  return this;
}

El* Kbd::IntoEl() {
  const Theme& theme = *ThemeNow(ctx ? ctx->app : nullptr);
  El* label_el = LabelEl(arena, label, theme);
  if (!appearance || !label_el) {
    BuilderDone(this);
    return label_el;
  }
  f32 rem = UiRem(ctx);
  El* cap = Div(arena);
  if (!cap) {
    BuilderDone(this);
    return label_el;
  }
  cap->Flex()
      ->ItemsCenter()
      ->JustifyCenter()
      ->PadX(0.25f * rem)
      ->PadY(0.125f * rem)
      ->MinW(1.25f * rem)
      ->Radius(theme.radius / 2);
  if (outline) cap->Bg(ThemeTokenByKey(theme, "background"))->Border(1, theme.border);
  else cap->Bg(ThemeTokenByKey(theme, "muted.background"));
  cap->Child(label_el->LineHeight(1));
  BuilderDone(this);
  return cap;
}

}  // namespace vorn::component
