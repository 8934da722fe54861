// Shell commands run from a window. Until the feature is built, every body here is the least one
// that keeps its callers right. No command is ever started yet, so there are no jobs to detach,
// kill or stop and no panels to draw.

#include "commands/run_command.h"
#include "app/app_view.h"
#include "window/notifications.h"
#include "window/window_hooks.h"

u64 RunCommandStart(AppView* view, vorn::Ctx* ctx, base::Str command, base::Str, bool) {
  if (!view || !ctx || command.len <= 0) return 0;
  AppNotify(ctx, base::Str("Running shell commands is not available yet."), vorn::component::NotificationError, 5000);
  return 0;
}

vorn::El* RenderRunCommandPanels(AppView*, vorn::Ctx*) { return nullptr; }
vorn::El* RenderRunCommandOutput(AppView*, vorn::Ctx*) { return nullptr; }
bool RunCommandPanelsContainY(AppView*, vorn::Ctx*, float) { return false; }
void RunCommandsDetach(AppView*) {}
void RunCommandsFreeView(AppView*) {}
void RunCommandsShutdown() {}

void RunCommandsOnTick(AppView*, vorn::Ctx*, const vorn::TickEvent*) {}
bool RunCommandsRunning(AppView*) { return false; }

// --- Registration ---

namespace {

// The feature's row of the window views' feature table.
const bool kRunCommandsRegistered = AppFeatureRegister(
    AppFeature{kFeatRunCommands, 100, &ScopedTick<RunCommandsOnTick>, &RunCommandsRunning, &RunCommandsFreeView});

}  // namespace

namespace {

// The list's wheel leaves the run-command panels alone through this hook.
const bool kRunCommandsWindowHooks = [] {
  gWindowHooks.commands.runPanelsContainY = &RunCommandPanelsContainY;
  return true;
}();

}  // namespace
