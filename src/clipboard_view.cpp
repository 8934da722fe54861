// The clipboard history view. Until the feature is built, every body here is the least one that
// keeps its callers right. The entry viewer never opens yet and the timer has nothing to pick up.

#include "clipboard_view.h"

vorn::El* RenderClipboardEntry(AppView*, vorn::Ctx*) { return nullptr; }
void ClipboardHistoryOnTick(AppView*, vorn::Ctx*, const vorn::TickEvent*) {}
