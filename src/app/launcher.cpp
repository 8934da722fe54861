// The compact launcher. Until the feature is built, every body here is the least one that keeps its
// callers right. Compact mode is never entered yet and no hotkey is registered.

#include "app/launcher.h"

#include "app/app_view.h"
#include "vorn/runtime/app.h"
#include "window/window_hooks.h"

vorn::El* RenderLauncher(AppView*, vorn::Ctx*) { return nullptr; }
vorn::El* RenderLauncherDrop(AppView*, vorn::Ctx*) { return nullptr; }
void CompactHotkeyInit(vorn::App*) {}
void CompactHotkeyShutdown() {}

void AppExitCompactMode(AppView* view, vorn::Ctx* ctx) {
  if (!view || !view->compactMode) return;
  view->compactMode = false;
  if (ctx) vorn::Notify(ctx);
}

namespace {

// Escape in the list leaves compact mode through this hook.
const bool kLauncherWindowHooks = [] {
  gWindowHooks.chrome.exitCompactMode = &AppExitCompactMode;
  return true;
}();

}  // namespace
