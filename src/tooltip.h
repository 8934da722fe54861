#pragma once
// Tooltips of the file list and the window chrome: the renderer that draws the window's
// tooltip overlay for a file-manager window.

struct AppView;
namespace vorn {
struct Ctx;
}  // namespace vorn

// Installs the view's tooltip renderer into the window's tooltip overlay while it shows a tooltip;
// called every frame before the window's root is built.
void AppInstallTooltipRenderer(AppView* view, vorn::Ctx* ctx);
