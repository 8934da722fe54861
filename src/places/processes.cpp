// The processes place. Until the feature is built, every body here is the least one that keeps its
// callers right. The place keeps no sampler yet, so there is nothing to stop.

#include "places/processes.h"

#include "app/app_view.h"
#include "commands/file_menu.h"
#include "window/file_list_pane.h"

void ProcessesShutdown() {}

// The place has no rows to give yet: loading fails plainly and showing changes nothing.
bool FileListLoadProcesses(FileList*) { return false; }
bool AppShowProcesses(AppView* view) { return AppShowSyntheticList(view, FileListLoadProcesses); }

bool ProcessesSetSort(AppView*, base::Str, int) { return false; }
bool ProcessesPanelOnKey(AppView*, vorn::Ctx*, const vorn::KeyEvent*) { return false; }
vorn::El* RenderProcessesPanel(AppView*, vorn::Ctx*) { return nullptr; }
bool ProcessesMenuPoint(AppView*, vorn::Ctx*, float*, float*) { return false; }

// No process is ever selected while the place has no rows.
u32 ProcessSelectedPid(AppView*) { return 0; }
bool ProcessSelectedPinned(AppView*) { return false; }
bool ProcessSelectedMonitored(AppView*) { return false; }
int ProcessSelectedSameNameCount(AppView*, base::Arena*, base::Str* name) {
  if (name) *name = base::Str();
  return 0;
}

void ProcessesOnTick(AppView*, vorn::Ctx*, const vorn::TickEvent*) {}
float ProcMonitorsH(AppView*) { return 0; }
vorn::El* RenderProcMonitors(AppView*, vorn::Ctx*) { return nullptr; }

// --- Registration ---

namespace {

// The feature's row of the window views' feature table.
const bool kProcessesRegistered = AppFeatureRegister(AppFeature{
    .timer = kFeatProcesses,
    .periodMs = 500,
    .tick = &ScopedTick<ProcessesOnTick>,
    .tickWanted = [](AppView* view) { return ProcMonitorsH(view) > 0 || AppInfoKindShown(view, kPlaceKindProcesses); },
    .placeKind = kPlaceKindProcesses,
    .loadPlace = &FileListLoadProcesses,
    .showPlace = &AppShowProcesses,
    .setSort = &ProcessesSetSort,
    .renderPanel = &RenderProcessesPanel,
    .panelOnKey = &ProcessesPanelOnKey,
    .menuPoint = &ProcessesMenuPoint,
    .stripSlot = 1,
    .stripH = [](AppView* view) { return view ? ProcMonitorsH(view) : 0.f; },
    .renderStrip = &RenderProcMonitors});

}  // namespace

namespace {

// The file menu's answers about the selected process.
const bool kProcessesFileMenuProbes = [] {
  gFileMenuProbes.processSelectedPid = &ProcessSelectedPid;
  gFileMenuProbes.processSelectedPinned = &ProcessSelectedPinned;
  gFileMenuProbes.processSelectedMonitored = &ProcessSelectedMonitored;
  gFileMenuProbes.processSelectedSameNameCount = &ProcessSelectedSameNameCount;
  return true;
}();

}  // namespace
