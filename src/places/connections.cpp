// The connections place. Until the feature is built, every body here is the least one that keeps
// its callers right. The place keeps no sampler yet, so there is nothing to stop.

#include "places/connections.h"

#include "app/app_view.h"
#include "window/file_list_pane.h"

void ConnectionsShutdown() {}

// The place has no rows to give yet: loading fails plainly and showing changes nothing.
bool FileListLoadConnections(FileList*) { return false; }
bool AppShowConnections(AppView* view) { return AppShowSyntheticList(view, FileListLoadConnections); }

bool ConnectionsSetSort(AppView*, base::Str, int) { return false; }
bool ConnectionsPanelOnKey(AppView*, vorn::Ctx*, const vorn::KeyEvent*) { return false; }
vorn::El* RenderConnectionsPanel(AppView*, vorn::Ctx*) { return nullptr; }
bool ConnectionsMenuPoint(AppView*, vorn::Ctx*, float*, float*) { return false; }

void ConnectionsOnTick(AppView*, vorn::Ctx*, const vorn::TickEvent*) {}

// --- Registration ---

namespace {

// The feature's row of the window views' feature table.
const bool kConnectionsRegistered = AppFeatureRegister(
    AppFeature{.timer = kFeatConnections,
               .periodMs = 500,
               .tick = &ScopedTick<ConnectionsOnTick>,
               .tickWanted = [](AppView* view) { return AppInfoKindShown(view, kPlaceKindConnections); },
               .placeKind = kPlaceKindConnections,
               .loadPlace = &FileListLoadConnections,
               .showPlace = &AppShowConnections,
               .setSort = &ConnectionsSetSort,
               .renderPanel = &RenderConnectionsPanel,
               .panelOnKey = &ConnectionsPanelOnKey,
               .menuPoint = &ConnectionsMenuPoint});

}  // namespace
