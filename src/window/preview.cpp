// The preview panel. Until the feature is built, every body here is the least one that keeps its
// callers right. The panel keeps no cache yet, so shutting it down has nothing to free.

#include "window/preview.h"

void PreviewShutdown() {}

// The panel is never shown yet: it takes no height and draws nothing.
float PreviewPanelH(AppView*) { return 0; }
vorn::El* RenderPreviewPanel(AppView*, vorn::Ctx*) { return nullptr; }
bool PreviewOnWheel(AppView*, vorn::Ctx*, const vorn::ScrollWheelEvent*) { return false; }
