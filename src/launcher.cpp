// The compact launcher. Until the feature is built, every body here is the least one that keeps its
// callers right. Compact mode is never entered yet and no hotkey is registered.

#include "launcher.h"

vorn::El* RenderLauncher(AppView*, vorn::Ctx*) { return nullptr; }
vorn::El* RenderLauncherDrop(AppView*, vorn::Ctx*) { return nullptr; }
void CompactHotkeyInit(vorn::App*) {}
void CompactHotkeyShutdown() {}
