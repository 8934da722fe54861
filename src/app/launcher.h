#pragma once
// The compact launcher mode: the launcher panel, its drop-down and its global hotkey.

struct AppView;
namespace vorn {
struct App;
struct Ctx;
struct El;
}  // namespace vorn

// Leaves the compact launcher: the window shows its panes again.
void AppExitCompactMode(AppView* view, vorn::Ctx* ctx);

// The compact-mode launcher; null when it is closed.
vorn::El* RenderLauncher(AppView* view, vorn::Ctx* ctx);
// The launcher's drop-down; null when it is closed.
vorn::El* RenderLauncherDrop(AppView* view, vorn::Ctx* ctx);
// Reads the compact-mode hotkey setting; registers nothing on this platform.
void CompactHotkeyInit(vorn::App* app);
// Releases the compact-mode hotkey; nothing is registered on this platform.
void CompactHotkeyShutdown();
