#pragma once
// The compact launcher mode: a window shrunk to a bar whose field finds applications and PATH
// programs, the drop-down of matches, launching one detached, and the compact-mode hot key
// (read, not registered, on this platform).
//
//   toggle-compact-mode ── AppToggleCompactMode ── save frame, focus field, ApplyLauncherSize
//   typing ── LauncherOnChange ── CollectItems (cached per query) ── ApplyLauncherSize
//   Enter / row press ── LauncherRun ── desktop entry (GIO) or FsSpawnDetached

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/runtime/app.h"
#include "vorn/runtime/input_records.h"

struct AppView;
struct RunCommandItem;
namespace vorn {
struct App;
struct Ctx;
struct El;
struct KeyEvent;
struct InputEvent;
struct ClickEvent;
struct HoverEvent;
}  // namespace vorn

// Enters compact mode, or leaves it when the window is compact; nothing without a window.
void AppToggleCompactMode(AppView* view, vorn::Ctx* ctx);
// Leaves compact mode, restoring the window's frame and size limits (ctx may be null).
void AppExitCompactMode(AppView* view, vorn::Ctx* ctx);

// The launcher bar; null outside compact mode.
vorn::El* RenderLauncher(AppView* view, vorn::Ctx* ctx);
// The drop-down of matches; null when the query is empty or nothing matches.
vorn::El* RenderLauncherDrop(AppView* view, vorn::Ctx* ctx);

// The items for the current query (at most 80, collected again only when the query changed) and
// their count; *out points into the view's item arena.
int CollectItems(AppView* view, RunCommandItem** out);
// Fits the window's content to the bar and its drop-down: 36 points, plus 22 per match and 24,
// at most 280 more; nothing while the window's sizes are unknown.
void ApplyLauncherSize(AppView* view, vorn::Ctx* ctx);
// The rest of the query after its program word.
base::Str QueryArgs(base::Str query);
// Launches item `index` of the current items; "Could not launch %s" when nothing could start.
void LauncherRun(AppView* view, vorn::Ctx* ctx, int index);

// Listeners of the bar and the drop-down.
void LauncherOnKey(AppView* view, vorn::Ctx* ctx, const vorn::KeyEvent* e);
void LauncherOnChange(AppView* view, vorn::Ctx* ctx, const vorn::InputEvent* event);
void LauncherOnRowDown(AppView* view, vorn::Ctx* ctx, const vorn::MouseDownEvent* press, u64 index);
void LauncherOnRowHover(AppView* view, vorn::Ctx* ctx, const vorn::HoverEvent* hover, u64 index);
void CompactOnExit(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent* click);

// Reads the compact-mode hotkey setting; registers nothing on this platform.
void CompactHotkeyInit(vorn::App* app);
// Releases the compact-mode hotkey; nothing is registered on this platform.
void CompactHotkeyShutdown();

// --- Desktop entries ---

// Whether an item's command is a desktop entry file (an application) rather than a program.
bool LauncherIsDesktopEntry(base::Str command);
// Starts the application of a desktop entry file through the desktop's launcher (its Exec line,
// no files); false when the entry cannot be read or its program not started.
bool LauncherStartDesktopEntry(base::Str path);
