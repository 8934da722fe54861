#pragma once
// The update check and download, and the update hand-off program mode.

struct AppView;
namespace vorn {
struct App;
struct ClickEvent;
struct Ctx;
struct El;
struct Window;
}  // namespace vorn

// Runs the update hand-off when the command line asks for it and returns its exit code; -1 for a
// normal start.
int HandleUpdateArgs(int argc, char** argv);
// Requests the automatic update check (not user-initiated) for a window.
void StartUpdateCheck(vorn::Window* window);
// The update dialog while it is open; null otherwise.
vorn::El* RenderUpdateDialog(AppView* view, vorn::Ctx* ctx);
// Starts the pending update download in the ctx's window (the update offer's link).
void UpdateNotificationOnClick(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent* click);
// Gives up the downloaded update that waited for a restart.
void UpdateCancelReady();
// Installs the downloaded update and quits.
void UpdateLaunchReady(vorn::App* app);
