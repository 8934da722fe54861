// The root element of a file-manager window: a column of the window's full size in the theme's
// background colour, which the window's chrome, panes, panels and dialogs fill in a fixed order.

#include "app_view.h"
#include "vorn/elements/element.h"
#include "vorn/theme/theme_state.h"

vorn::El* AppView::Render(AppView* view, vorn::Ctx* ctx) {
  vorn::El* root = vorn::Div(ctx->arena)->FlexCol()->SizeFull();
  if (const vorn::Theme* theme = vorn::ThemeNow(ctx->app)) root->Bg(vorn::ThemeTokenByKey(*theme, "background"));
  return root;
}
