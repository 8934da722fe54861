// The Tailscale devices place. Until the feature is built, every body here is the least one
// that keeps its callers right: the place has no rows to give yet, so loading it fails plainly,
// showing it changes nothing and no row shows a device.

#include "places/tailscale.h"

#include "app/app_view.h"
#include "commands/command_palette_ctx.h"
#include "commands/command_palette_posix.h"
#include "file_list/places.h"
#include "window/file_list_pane.h"
#include "window/window_hooks.h"

bool FileListLoadTailscaleDevices(FileList*) { return false; }
bool AppShowTailscaleDevices(AppView* view) { return AppShowSyntheticList(view, FileListLoadTailscaleDevices); }

namespace {

const bool kTailscalePlaceRegistered = PlaceRegisterOps(
    PlaceOps{kCmdShowTailscaleDevices, kPlaceKindTailscale, &FileListLoadTailscaleDevices, &AppShowTailscaleDevices});

}  // namespace
bool TailscaleCopySelected(AppView*) { return false; }
const TailscaleDevice* TailscaleDeviceForRow(AppView*, int) { return nullptr; }

void TailscaleOnTick(AppView*, vorn::Ctx*, const vorn::TickEvent*) {}
bool TailscaleTickWanted(AppView*) { return false; }

// --- Registration ---

namespace {

// The feature's row of the window views' feature table.
const bool kTailscaleRegistered =
    AppFeatureRegister(AppFeature{kFeatTailscale, 500, &ScopedTick<TailscaleOnTick>, &TailscaleTickWanted});

}  // namespace

namespace {

// The list draws and copies Tailscale devices through these hooks.
const bool kTailscaleWindowHooks = [] {
  gWindowHooks.places.tailscaleDevice = &TailscaleDeviceForRow;
  gWindowHooks.places.tailscaleCopySelected = &TailscaleCopySelected;
  return true;
}();

}  // namespace

bool TailscaleCliAvailable() { return LaunchProgramOnPath(base::Str("tailscale")); }

namespace {

// The palette offers the place only where the program is installed.
const bool kTailscalePaletteProbes = [] {
  gPaletteProbes.tailscaleCli = &TailscaleCliAvailable;
  return true;
}();

}  // namespace
