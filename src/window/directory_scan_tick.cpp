// The window's side of the directory scanner: the pane's hooks, the query a view's shown tab
// makes, and the directory-scan tick with its row of the window views' feature table.

#include "window/directory_scan_tick.h"

#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include "base/op_count.h"
#include "file_list/dir_size_rows.h"
#include "file_list/directory_scan.h"
#include "file_list/path_names.h"
#include "vorn/runtime/app.h"
#include "window/app_view.h"
#include "window/feature_timers.h"

// The tick: the workers' progress, the searching flag and the operation indicator, folder sizes
// of store lists, the look-ups of folders listed names first (every tab
// of the window), and the scanner's snapshot swapped into the shown list with marks, cursor and
// anchor kept. The indicator is one AppOpBegin while it shows and one AppOpEnd when it stops.
namespace {

constexpr int kScanTickProgress = 8;

void ScanTickApplyLookups(AppTab* tab, void* changed) {
  if (!FileListApplyLookups(&tab->list, &tab->cursor, &tab->anchor)) return;
  tab->sortedRows = nullptr;
  tab->sortedCount = -1;
  *(bool*)changed = true;
}

void ScanTickLookingUp(AppTab* tab, void* any) {
  if (FileListLookingUp(&tab->list)) *(bool*)any = true;
}

int CmpDriveProgress(const void* a, const void* b) {
  return strcasecmp(((const DirectoryScanProgress*)a)->drive, ((const DirectoryScanProgress*)b)->drive);
}

// Step 1: the workers' progress, sorted by drive; a drive root such as "C:\" shows as "C:".
bool ScanTickProgress(AppView* view) {
  DirectoryScanProgress fresh[kScanTickProgress];
  memset((void*)fresh, 0, sizeof fresh);
  int n = DirectoryScannerGetProgress(view->scanner, fresh, kScanTickProgress);
  bool busy = false;
  for (int i = 0; i < n; i++) {
    char* d = fresh[i].drive;
    bool letter = (d[0] >= 'A' && d[0] <= 'Z') || (d[0] >= 'a' && d[0] <= 'z');
    if (letter && d[1] == ':' && (d[2] == '\\' || d[2] == '/') && d[3] == 0) d[2] = 0;
    busy = busy || fresh[i].active;
  }
  if (n > 1) qsort(fresh, (size_t)n, sizeof fresh[0], &CmpDriveProgress);
  view->scanAnyDriveBusy = busy;
  if (n == view->scanProgressCount && memcmp(fresh, view->scanProgress, sizeof fresh[0] * (size_t)n) == 0) return false;
  memcpy((void*)view->scanProgress, fresh, sizeof fresh);
  view->scanProgressCount = n;
  return true;
}

// Steps 3 and 4: the searching flag, and the indicator, which shows while a search runs or, for a
// recursive filter over a folder whose search is done, while the drives are still being read.
bool ScanTickSearching(AppView* view) {
  bool searching = DirectoryScannerSearching(view->scanner);
  bool changed = searching != view->scanSearchingShown;
  view->scanSearchingShown = searching;
  bool show = searching;
  if (!searching && view->filter.recursive && !FileFilterEmpty(&view->filter) && view->list.placeKind == 0) {
    show = view->scanAnyDriveBusy;
  }
  if (show != view->scanCountedBusy) {
    view->scanCountedBusy = show;
    if (show) AppOpBegin();
    else AppOpEnd();
  }
  return changed;
}

// Step 6: whether a taken snapshot belongs to what the view shows now.
bool ScanTickAccepts(AppView* view, const FileList& snapshot) {
  const FileList& list = view->list;
  bool homeSnapshot = snapshot.isInfo && snapshot.dir.len <= 0;
  if (homeSnapshot) return list.isInfo && list.placeKind == 0;
  if (list.isInfo || list.placeKind != 0) return false;
  return FsNameEq(snapshot.dir, list.dir, FsNamesCaseSensitive(list.dir));
}

bool ScanTickSnapshot(AppView* view) {
  if (view->entryEditing || view->list.isSpecial || view->list.placeKind != 0) return false;
  FileList snapshot{};
  DirectoryScanSummary summary{};
  if (!DirectoryScannerTakeSnapshot(view->scanner, &snapshot, &summary)) return false;
  if (!ScanTickAccepts(view, snapshot)) {
    FileListFree(&snapshot);
    return false;
  }
  PreserveSelection(view, &snapshot);
  void (*selectFirst)(AppView*) = DirectoryScanPane().selectFirstVisibleRow;
  if (view->list.isSearch && view->list.count > 0 && view->cursor < 0 && selectFirst) selectFirst(view);
  view->scanSummary = summary;
  return true;
}

}  // namespace

void DirectoryScanOnTick(AppView* view, vorn::Ctx* ctx, const vorn::TickEvent*) {
  if (!view) return;
  bool changed = false;
  AppForEachTab(view, ScanTickApplyLookups, &changed);
  if (view->scanner) {
    changed = ScanTickProgress(view) || changed;
    changed = ScanTickSearching(view) || changed;
  }
  if (DirSizesApply(&view->list)) {
    view->sortedRows = nullptr;
    view->sortedCount = -1;
    changed = true;
  }
  if (view->scanner && ScanTickSnapshot(view)) changed = true;
  if (changed && ctx) vorn::Notify(ctx);
}

namespace {

ScanPaneHooks gScanPane;

}  // namespace

bool DirectoryScanRegisterPane(const ScanPaneHooks& hooks) {
  gScanPane = hooks;
  return true;
}

const ScanPaneHooks& DirectoryScanPane() { return gScanPane; }

bool AppApplyFilterMode(AppView* view) {
  if (!view || !view->scanner) return true;
  const FileList* list = &view->list;
  if (list->isSpecial) {
    DirectoryScannerSetQuery(view->scanner, base::Str(), nullptr, nullptr);
  } else if (list->isInfo || list->placeKind != 0) {
    bool home = list->isInfo && list->placeKind == 0;
    DirectoryScannerSetQuery(view->scanner, base::Str(), nullptr, home ? list : nullptr);
  } else {
    DirectoryScannerSetQuery(view->scanner, list->dir, &view->filter, nullptr);
  }
  return true;
}

bool DirectoryScanTickWanted(AppView* view) {
  if (!view) return false;
  bool any = false;
  AppForEachTab(view, ScanTickLookingUp, &any);
  // The indicator and the searching flag are cleared by a tick, so the timer runs until they are.
  return any || view->list.sizesPending || view->scanCountedBusy || view->scanSearchingShown ||
         DirectoryScannerBusy(view->scanner);
}

// --- Registration ---

namespace {

// The feature's row of the window views' feature table; a view being destroyed stops its scanner.
const bool kDirectoryScanRegistered = AppFeatureRegister(
    AppFeature{kFeatDirectoryScan, 200, &ScopedTick<DirectoryScanOnTick>, &DirectoryScanTickWanted, [](AppView* view) {
                 DirectoryScannerDestroy(view->scanner);
                 view->scanner = nullptr;
               }});

}  // namespace
