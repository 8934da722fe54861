// The preview panel: which preview kind a tab's list has (the panel's setting and the file menu's
// "More info" follow it). Until the panel is built, its other bodies are the least ones that keep
// their callers right; it keeps no cache yet, so shutting it down has nothing to free.

#include "tools/preview.h"
#include "app/app_view.h"
#include "commands/file_menu.h"
#include "file_list/file_list.h"
#include "tools/disk_tree.h"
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

namespace {

// The preview kind of each place's list, by list kind; 0 for the places without a preview.
constexpr int kPlacePreviewKind[kPlaceKindLast + 1] = {
    /* folders */ 1,     /* Installed Programs */ 2, /* Startup Programs */ 4,  /* PATH */ 0,
    /* Recycle Bin */ 0, /* Environment */ 0,        /* Tailscale Devices */ 9, /* Registry */ 5,
    /* Stocks */ 0,      /* Processes */ 6,          /* Connections */ 7,       /* packages */ 8,
    /* PE */ 10,         /* Clean PC */ 11};

}  // namespace

int PreviewKindOf(AppView* view) {
  // Text and terminal tabs, compact mode and the disk tree show no list to preview.
  if (!view || view->textEditor || view->terminal || view->compactMode || DiskTreeShown(view)) return 0;
  const FileList& list = view->list;
  if (FileListIsSpecial(&list) && list.placeKind == 0) return 3;  // the clipboard history
  if (list.placeKind < 0 || list.placeKind > kPlaceKindLast) return 0;
  if (list.placeKind == 0 && list.isInfo) return 0;  // the home view, built rather than read
  return kPlacePreviewKind[list.placeKind];
}

namespace {

// The file menu adds its preview items by this answer.
const bool kPreviewFileMenuProbe = (gFileMenuProbes.previewKind = &PreviewKindOf, true);

}  // namespace
