// The caption bar of the file-manager window. Until the feature is built, every body here is the
// least one that keeps its callers right. The window keeps the window manager's decorations, which
// show the title until the bar draws it, and the program has no window icon of its own yet.

#include "caption_bar.h"

void CaptionRefresh(AppView*) {}
void CaptionApplyWindowIcon(vorn::Window*) {}
void CaptionOnTick(AppView*, vorn::Ctx*, const vorn::TickEvent*) {}
vorn::El* RenderCaptionBar(AppView*, vorn::Ctx*) { return nullptr; }
