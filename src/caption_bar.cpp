// The caption bar of the file-manager window. Until the feature is built, every body here but the
// tick's report of key-binding problems is the least one that keeps its callers right. The window
// keeps the window manager's decorations, which show the title until the bar draws it, and the
// program has no window icon of its own yet.

#include "caption_bar.h"

#include "commands.h"
#include "notifications.h"

void CaptionRefresh(AppView*) {}
void CaptionApplyWindowIcon(vorn::Window*) {}

// Key bindings of the settings that could not be applied are shown once, in the first window
// whose tick asks.
void CaptionOnTick(AppView* view, vorn::Ctx* ctx, const vorn::TickEvent*) {
  CaptionRefresh(view);
  base::Str problem = CmdTakeBindingProblem();
  if (problem.len > 0) AppNotify(ctx, problem, vorn::component::NotificationError, 4000);
  base::StrFree(problem);
}

vorn::El* RenderCaptionBar(AppView*, vorn::Ctx*) { return nullptr; }
