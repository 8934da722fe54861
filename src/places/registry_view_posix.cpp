// The registry place on this platform. There is no registry here: no key to load, search, edit,
// stop or free; the root's empty list and its notice are with the other places of that system
// (windows_places_posix.cpp).

#include "places/registry_view_posix.h"
#include "commands/commands.h"
#include "commands/file_menu.h"
#include "file_list/file_list.h"
#include "window/app_view.h"
#include "window/places.h"
#include "window/window_hooks.h"

bool FileListLoadRegistryPath(FileList*, base::Str) { return false; }
vorn::El* RenderRegistryEditDialog(AppView*, vorn::Ctx*) { return nullptr; }
void RegistryShutdown() {}
void RegistryFreeView(AppView*) {}

namespace {

const bool kRegistryPlaceRegistered =
    PlaceRegisterOps(PlaceOps{kCmdShowRegistry, kPlaceKindRegistry, &FileListLoadRegistryRoot, &AppShowRegistry,
                              &FileListLoadRegistryPath, nullptr, nullptr, &RegistrySearchSync});

}  // namespace
void RegistrySearchSync(AppView*) {}
void RegistryEditSelected(AppView*) {}

namespace {

// Edit in the registry's lists edits the selected value, the one list of places whose rows can be
// edited.
void RegistryRunEdit(AppView* view, vorn::Ctx*, CmdId) { RegistryEditSelected(view); }
const bool kRegistryEditRegistered = CmdRegisterOperation(kCmdEditFile, kPlaceKindRegistry, &RegistryRunEdit);

}  // namespace

void RegistrySearchOnTick(AppView*, vorn::Ctx*, const vorn::TickEvent*) {}
bool AppRegSearchActive(AppView*) { return false; }
base::Str RegistryMatchingRoot(AppView*, int) { return base::Str(); }

// --- Registration ---

namespace {

// The feature's row of the window views' feature table.
const bool kRegistryRegistered = AppFeatureRegister(
    AppFeature{kFeatRegistrySearch, 100, &ScopedTick<RegistrySearchOnTick>, &AppRegSearchActive, &RegistryFreeView});

}  // namespace

namespace {

// The list edits the registry through this hook; it loads keys and follows the search through the
// registry's row of the places table.
const bool kRegistryWindowHooks = [] {
  gWindowHooks.places.registryEditSelected = &RegistryEditSelected;
  gFileMenuProbes.registryMatchingRoot = &RegistryMatchingRoot;
  return true;
}();

}  // namespace
