// The winget packages place. Until the feature is built, every body here is the least one
// that keeps its callers right: the place has no rows to give yet, so loading it fails plainly
// and showing it changes nothing.

#include "places/winget.h"

#include "app/app_view.h"
#include "commands/file_menu.h"
#include "window/file_list_pane.h"

bool FileListLoadWinget(FileList*) { return false; }
bool AppShowWinget(AppView* view) { return AppShowSyntheticList(view, FileListLoadWinget); }
bool WingetPanelOnKey(AppView*, vorn::Ctx*, const vorn::KeyEvent*) { return false; }
vorn::El* RenderWingetPanel(AppView*, vorn::Ctx*) { return nullptr; }
bool WingetMenuPoint(AppView*, vorn::Ctx*, float*, float*) { return false; }

void WingetOnTick(AppView*, vorn::Ctx*, const vorn::TickEvent*) {}
bool WingetOperationPending() { return false; }
const WingetPackage* WingetSelectedPackage(AppView*) { return nullptr; }
bool WingetLoading() { return false; }

// --- Registration ---

namespace {

// The feature's row of the window views' feature table.
const bool kWingetRegistered = AppFeatureRegister(AppFeature{
    .timer = kFeatPackages,
    .periodMs = 250,
    .tick = &ScopedTick<WingetOnTick>,
    .tickWanted = [](AppView* view) { return WingetOperationPending() || AppInfoKindShown(view, kPlaceKindPackages); },
    .placeKind = kPlaceKindPackages,
    .loadPlace = &FileListLoadWinget,
    .showPlace = &AppShowWinget,
    .renderPanel = &RenderWingetPanel,
    .panelOnKey = &WingetPanelOnKey,
    .menuPoint = &WingetMenuPoint});

}  // namespace

namespace {

bool WingetMenuPackage(AppView* view, FileMenuPackage* out) {
  const WingetPackage* p = WingetSelectedPackage(view);
  if (!p || !out) return false;
  out->installed = p->installed;
  out->upgradeAvailable = p->upgradeAvailable;
  out->pinState = p->pinState;
  return true;
}

// The file menu's answers about the selected package and the running operation.
const bool kWingetFileMenuProbes = [] {
  gFileMenuProbes.wingetSelectedPackage = &WingetMenuPackage;
  gFileMenuProbes.wingetOperationPending = &WingetOperationPending;
  gFileMenuProbes.wingetLoading = &WingetLoading;
  return true;
}();

}  // namespace
