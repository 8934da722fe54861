#pragma once
// The winget packages place.

#include "vorn/base/types.h"

struct AppView;
namespace vorn {
struct Ctx;
struct El;
struct TickEvent;
struct KeyEvent;
}  // namespace vorn
struct FileList;
// Fills a list with the place; false when it cannot be loaded.
bool FileListLoadWinget(FileList* list);
// Shows the place in the active tab, with the navigation of every location change; false when
// it cannot be loaded.
bool AppShowWinget(AppView* view);

// The place's panel takes a key; true when it did. The panel has no keys yet: false.
bool WingetPanelOnKey(AppView* view, vorn::Ctx* ctx, const vorn::KeyEvent* event);
// The packages panel a pane shows in place of a file list; null while it has nothing to show (never yet).
vorn::El* RenderWingetPanel(AppView* view, vorn::Ctx* ctx);
// Where the keyboard opens the place's context menu; false when the place has no point of
// its own (the cursor row is used then). No point yet: false.
bool WingetMenuPoint(AppView* view, vorn::Ctx* ctx, float* x, float* y);

// --- Selection ---

// What the place knows of a package.
struct WingetPackage {
  bool installed = false;
  bool upgradeAvailable = false;
  u8 pinState = 0;  // 0 unknown, 2 pinned, anything else not pinned
};
// The tab's selected package; null when none is selected.
const WingetPackage* WingetSelectedPackage(AppView* view);
// True while the package list loads.
bool WingetLoading();

// --- Feature timer ---

// The packages place's tick.
void WingetOnTick(AppView* view, vorn::Ctx* ctx, const vorn::TickEvent* tick);
// True while a package operation is running.
bool WingetOperationPending();
