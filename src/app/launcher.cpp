// The compact launcher. Until the feature is built, every body here is the least one that keeps its
// callers right. Compact mode is never entered yet and no hotkey is registered.

#include "app/launcher.h"

#include "app/app_view.h"
#include "vorn/runtime/app.h"

vorn::El* RenderLauncher(AppView*, vorn::Ctx*) { return nullptr; }
vorn::El* RenderLauncherDrop(AppView*, vorn::Ctx*) { return nullptr; }
void CompactHotkeyInit(vorn::App*) {}
void CompactHotkeyShutdown() {}

void AppExitCompactMode(AppView* view, vorn::Ctx* ctx) {
  if (!view || !view->compactMode) return;
  view->compactMode = false;
  if (ctx) vorn::Notify(ctx);
}
