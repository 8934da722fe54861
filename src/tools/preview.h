#pragma once
// The preview panel under the file list: previews of the selected file and its facts.

#include "vorn/runtime/input_records.h"

struct AppView;
namespace vorn {
struct Ctx;
struct El;
}  // namespace vorn

// Frees the preview caches at shut-down.
void PreviewShutdown();
// The panel's height while it is shown, else 0.
float PreviewPanelH(AppView* view);
// The panel while it is shown; null otherwise.
vorn::El* RenderPreviewPanel(AppView* view, vorn::Ctx* ctx);
// The panel's wheel; true when it took the step. The panel is not shown yet: false.
bool PreviewOnWheel(AppView* view, vorn::Ctx* ctx, const vorn::ScrollWheelEvent* wheel);

// The preview kind of the active tab's list (0: none): 1 folders, 2 installed programs, 3 the
// clipboard history, 4 startup programs, 5 registry, 6 processes, 7 connections, 8 packages,
// 9 Tailscale devices, 10 PE, 11 cleaner. It picks the preview panel and its setting, and so the
// file menu's "More info" and "Copy info" items.
int PreviewKindOf(AppView* view);
