// Separators take the active theme's border colour and never shrink to nothing in a flex row or
// column: a line of one point stays one point thick.

#include "vorn/component/separator.h"

#include "vorn/component/builder.h"
#include "vorn/elements/element.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {

Separator* Separator::New(Ctx* ctx) {
  Separator* s = BuilderNew<Separator>(ctx);
  if (!s) return nullptr;
  s->arena = CtxArena(ctx);
  s->ctx = ctx;
  return s;
}

Separator* Separator::Vertical() {
  vertical = true;
  return this;
}

El* Separator::IntoEl() {
  const Theme& theme = *ThemeNow(CtxApp(ctx));
  El* line = Div(arena);
  if (line) {
    line->Bg(BackgroundSolidOf(theme.border))->Shrink0();
    if (vertical) line->W(1);  // a stretching row gives it the full height
    else line->H(1)->WFrac(1);
  }
  BuilderDone(this);
  return line;
}

}  // namespace vorn::component
