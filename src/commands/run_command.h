#pragma once
// The run-command engine (shell commands of a window) and its panels and output viewer.

#include "vorn/base/str.h"
#include "vorn/base/types.h"

struct AppView;
namespace vorn {
struct Ctx;
struct El;
struct TickEvent;
}  // namespace vorn

// Runs a shell command line for the window with an output panel; the run id, 0 when nothing was
// started. Until the engine is built nothing starts: the window says so and 0 is returned.
u64 RunCommandStart(AppView* view, vorn::Ctx* ctx, base::Str command, base::Str directory, bool fromUserCommand);
// The run-command panels of the window; null when there are none.
vorn::El* RenderRunCommandPanels(AppView* view, vorn::Ctx* ctx);
// The run-command output viewer while it is shown; null otherwise.
vorn::El* RenderRunCommandOutput(AppView* view, vorn::Ctx* ctx);
// True when a run-command panel lies under the window's y. There are no panels yet: false.
bool RunCommandPanelsContainY(AppView* view, vorn::Ctx* ctx, float y);
// Detaches the view's run jobs from it without stopping them and clears its panel state.
void RunCommandsDetach(AppView* view);
// Kills the commands the view still owns when the window view is destroyed.
void RunCommandsFreeView(AppView* view);
// At shut-down, stops every run job and joins its thread.
void RunCommandsShutdown();

// --- Feature timer ---

// Moves run-job output into the view's panels; nothing while no command can be started.
void RunCommandsOnTick(AppView* view, vorn::Ctx* ctx, const vorn::TickEvent* tick);
// True while a run-command job of the view has not finished.
bool RunCommandsRunning(AppView* view);
