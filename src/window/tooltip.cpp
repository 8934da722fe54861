// Tooltips of the file-manager window: the makers store the tooltip text on the element, and the
// tooltip element is built from such a text (the message's lines with a keycap for a shortcut, or
// the live tooltip a marker stands for). The window's tooltip overlay decides when a tooltip shows
// and draws what the renderer installed here builds in place of its plain text.

#include "window/tooltip.h"

#include "base/str_util.h"

#include "vorn/base/arena.h"
#include "vorn/base/fmt.h"
#include "vorn/elements/element.h"
#include "vorn/headless_components/tooltip.h"
#include "vorn/runtime/app.h"
#include "vorn/theme/theme.h"
#include "vorn/theme/theme_state.h"
#include "window/window_hooks.h"

namespace {

// The overlay's renderer: the element of the shown tooltip's text. A shortcut the overlay carries
// apart from the text (an element given one by the kit) joins it after a tab, as AppTip writes it.
vorn::El* RenderTooltip(vorn::Ctx* ctx, vorn::El*, vorn::TooltipTransition, void* data) {
  vorn::TooltipOverlay* overlay = ctx ? vorn::TooltipShowing(ctx->window) : nullptr;
  if (!overlay || !overlay->showing) return nullptr;
  base::Str text = overlay->current.text, shortcut = overlay->current.shortcut;
  if (shortcut.len > 0 && str::IndexOfChar(text, '\t') < 0) text = base::fmt("%s\t%s", text, shortcut);
  return AppTooltipEl(ctx, text, static_cast<AppView*>(data));
}

}  // namespace

void AppInstallTooltipRenderer(AppView* view, vorn::Ctx* ctx) {
  if (vorn::TooltipOverlay* overlay = ctx ? vorn::TooltipShowing(ctx->window) : nullptr) {
    overlay->RenderWith(&RenderTooltip, view);
  }
}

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

vorn::El* AppDriveTip(vorn::Ctx* ctx, vorn::El* el, int drive) {
  if (!el || drive < 0 || drive >= 26) return el;
  base::Arena* arena = el->arena ? el->arena : ctx ? ctx->arena : nullptr;
  if (!arena) return el;
  return el->Tip(base::StrDup(arena, base::fmt("%s%c", base::Str(kTipDrive, int(sizeof kTipDrive) - 1), 'A' + drive)));
}

vorn::El* AppTooltipEl(vorn::Ctx* ctx, base::Str text, AppView* view) {
  if (!ctx || !ctx->app || text.len <= 0) return nullptr;
  const vorn::Theme& t = *vorn::ThemeNow(ctx->app);
  base::Arena* arena = ctx->arena;
  vorn::El* box = vorn::Div(arena)->FlexRow()->ItemsCenter()->Gap(8)->Margin(4)->PadX(8)->PadY(3)->Radius(4);
  box->Bg(vorn::BackgroundSolidOf(t.popover_background))->Border(1, t.border);
  const base::Str drive(kTipDrive, int(sizeof kTipDrive) - 1), cpu(kTipCpu, int(sizeof kTipCpu) - 1);
  if (view && text.len == drive.len + 1 && str::StartsWith(text, drive)) return nullptr;  // no drive buttons here
  if (view && str::Eq(text, cpu)) {
    vorn::El* usage = WindowCall(gWindowHooks.chrome.cpuUsageTooltip, view, ctx);
    return usage ? box->Child(usage) : nullptr;
  }
  int tab = str::IndexOfChar(text, '\t');
  base::Str message = tab >= 0 ? base::Str(text.s, tab) : text;
  base::Str shortcut = tab >= 0 ? base::Str(text.s + tab + 1, text.len - tab - 1) : base::Str();
  vorn::El* lines = vorn::Div(arena)->FlexCol()->Gap(1);
  int start = 0;
  for (int i = 0; i <= message.len; i++) {
    if (i < message.len && message.s[i] != '\n') continue;
    bool lastEmpty = i == message.len && i == start && start > 0;
    if (!lastEmpty) {
      base::Str line = base::StrDup(arena, base::Str(message.s + start, i - start));
      lines->Child(vorn::TextEl(arena, line)->Font(12)->Fg(t.popover_foreground));
    }
    start = i + 1;
  }
  box->Child(lines);
  if (shortcut.len > 0) {
    box->Child(KeycapEl(arena, t, vorn::TextEl(arena, base::StrDup(arena, shortcut))->Font(11)));
  }
  return box;
}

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
