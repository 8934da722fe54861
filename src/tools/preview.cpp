// The preview panel. Until the feature is built, every body here is the least one that keeps its
// callers right. The panel keeps no cache yet, so shutting it down has nothing to free.

#include "tools/preview.h"
#include "commands/file_menu.h"
#include "window/window_hooks.h"

void PreviewShutdown() {}

// The panel is never shown yet: it takes no height and draws nothing.
float PreviewPanelH(AppView*) { return 0; }
vorn::El* RenderPreviewPanel(AppView*, vorn::Ctx*) { return nullptr; }
bool PreviewOnWheel(AppView*, vorn::Ctx*, const vorn::ScrollWheelEvent*) { return false; }

namespace {

// The bottom area stacks the preview panel, and the list's wheel asks it first, through these hooks.
const bool kPreviewWindowHooks = [] {
  gWindowHooks.chrome.previewH = &PreviewPanelH;
  gWindowHooks.chrome.renderPreview = &RenderPreviewPanel;
  gWindowHooks.chrome.previewOnWheel = &PreviewOnWheel;
  return true;
}();

}  // namespace

int PreviewKindOf(AppView*) { return 0; }

namespace {

// The file menu adds its preview items by this answer.
const bool kPreviewFileMenuProbe = (gFileMenuProbes.previewKind = &PreviewKindOf, true);

}  // namespace
