// The connections place: the hidden sets (whole protocols, programs by name) that every window
// shares, and the commands and menu answers over them. The listing itself is still the least one
// that keeps its callers right: no sampler, no rows, so no connection is ever selected.

#include "places/connections.h"

#include "app/app_view.h"
#include "base/str_util.h"
#include "commands/commands.h"
#include "commands/file_menu.h"
#include "vorn/base/vec.h"
#include "window/file_list_pane.h"

namespace {

bool gHideTcp = false;
bool gHideUdp = false;
base::Vec<base::Str> gHiddenApps;  // heap names, in the order they were hidden
u64 gConnHiddenGen = 0;

void HiddenChanged() {
  gConnHiddenGen++;
  AppInvalidateFmWindows();
}

}  // namespace

// The hidden sets live for the run only.
void ConnectionsShutdown() {
  for (base::Str& name : gHiddenApps) str::Free(name);
  gHiddenApps.Free();
  gHideTcp = gHideUdp = false;
}

bool ConnectionSelected(AppView*) { return false; }
base::Str ConnectionSelectedAppTemp(AppView*) { return base::Str(); }

bool ConnectionsTcpHidden() { return gHideTcp; }
bool ConnectionsUdpHidden() { return gHideUdp; }
void ConnectionsSetTcpHidden(bool hidden) {
  gHideTcp = hidden;
  HiddenChanged();
}
void ConnectionsSetUdpHidden(bool hidden) {
  gHideUdp = hidden;
  HiddenChanged();
}

void ConnectionsHideApp(base::Str name) {
  if (name.len <= 0) return;
  for (const base::Str& hidden : gHiddenApps) {
    if (str::EqI(hidden, name)) return;
  }
  base::Str copy = str::Dup(name);
  if (!copy.s) return;
  if (!gHiddenApps.Append(copy)) {
    str::Free(copy);
    return;
  }
  HiddenChanged();
}

int ConnectionsHiddenApps(const base::Str** names) {
  if (names) *names = gHiddenApps.els;
  return gHiddenApps.len;
}

void ConnectionsUnhideApp(int index) {
  if (index < 0 || index >= gHiddenApps.len) return;
  str::Free(gHiddenApps[index]);
  gHiddenApps.RemoveAt(index);
  HiddenChanged();
}

u64 ConnectionsHiddenGeneration() { return gConnHiddenGen; }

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

namespace {

// Hide for the selected program, and the protocol switches; the first needs a listed selection.
void ConnectionsRunHideCommand(AppView* view, vorn::Ctx*, CmdId id) {
  switch (id) {
    case kCmdConnectionHideApp:
      if (ConnectionSelected(view)) ConnectionsHideApp(ConnectionSelectedAppTemp(view));
      break;
    case kCmdConnectionToggleTcp:
      ConnectionsSetTcpHidden(!gHideTcp);
      break;
    case kCmdConnectionToggleUdp:
      ConnectionsSetUdpHidden(!gHideUdp);
      break;
    default:
      break;
  }
}

const bool kConnectionsCommandsRegistered = [] {
  for (CmdId id : {kCmdConnectionHideApp, kCmdConnectionToggleTcp, kCmdConnectionToggleUdp}) {
    CmdRegisterOperation(id, kPlaceKindConnections, &ConnectionsRunHideCommand);
  }
  return true;
}();

// The file menu's answers about the selection and the hidden sets.
const bool kConnectionsFileMenuProbes = [] {
  gFileMenuProbes.connectionSelected = &ConnectionSelected;
  gFileMenuProbes.connectionSelectedAppTemp = &ConnectionSelectedAppTemp;
  gFileMenuProbes.connectionsTcpHidden = &ConnectionsTcpHidden;
  gFileMenuProbes.connectionsUdpHidden = &ConnectionsUdpHidden;
  gFileMenuProbes.connectionsHiddenApps = &ConnectionsHiddenApps;
  gFileMenuProbes.connectionsUnhideApp = &ConnectionsUnhideApp;
  return true;
}();

}  // namespace
