// Tooltips of the file-manager window. The makers store the tooltip text on the element; the
// renderer that would draw the window's tooltip overlay is not built yet (its body is the least
// one that keeps its callers right), so no tooltip is shown and there is no renderer to install.

#include "window/tooltip.h"

#include "vorn/base/arena.h"
#include "vorn/base/fmt.h"
#include "vorn/elements/element.h"
#include "vorn/runtime/app.h"
#include "vorn/theme/theme.h"

void AppInstallTooltipRenderer(AppView*, vorn::Ctx*) {}

vorn::El* AppTip(vorn::Ctx* ctx, vorn::El* el, base::Str message, base::Str shortcut) {
  if (!el || message.len <= 0) return el;
  base::Str text = shortcut.len > 0 ? base::fmt("%s\t%s", message, shortcut) : message;
  // The frame keeps the text: the caller's may be a temp or a view's string that changes. An
  // element of no arena (none is made so here) would leak a heap copy: it gets no tooltip.
  base::Arena* arena = el->arena ? el->arena : ctx ? ctx->arena : nullptr;
  return arena ? el->Tip(base::StrDup(arena, text)) : el;
}

vorn::El* AppCmdTip(vorn::Ctx* ctx, vorn::El* el, base::Str message, CmdId command) {
  return AppTip(ctx, el, message, CmdShortcutTemp(command));
}

vorn::El* AppCpuTip(vorn::El* el) { return el ? el->Tip(base::Str(kTipCpu, int(sizeof kTipCpu) - 1)) : nullptr; }

vorn::El* KeycapEl(base::Arena* arena, const vorn::Theme& theme, vorn::El* label) {
  vorn::El* cap = vorn::Div(arena)
                      ->FlexRow()
                      ->Shrink0()
                      ->ItemsCenter()
                      ->JustifyCenter()
                      ->MinW(22)
                      ->PadX(5)
                      ->PadY(3)
                      ->Radius(4)
                      ->Bg(vorn::BackgroundSolidOf(theme.muted_background))
                      ->Border(1, theme.border);
  if (label) cap->Child(label->LineHeight(1.0f)->Fg(theme.popover_foreground));
  return cap;
}
