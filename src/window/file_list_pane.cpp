// The file list pane of a tab: every change of location (typed paths, folders, up, home, places,
// registry and PE locations), the tab's location history, reloading and the activation of rows.
// A load that fails leaves the list, the selection and the history as they were: nothing is reset
// or pushed before the new list is in (only the cursor row's name is noted in the current
// history entry, which is what going back to it would restore anyway). The key handler so far
// only gives Escape to an open dialog; the pointer handlers do nothing yet.

#include "window/file_list_pane.h"

#include <string.h>

#include "base/str_util.h"
#include "file_list/directory_scan.h"
#include "file_list/file_list.h"
#include "file_list/home_view_posix.h"
#include "file_list/path_names.h"
#include "fs/archive/archive_path.h"
#include "fs/archive/fs_archive.h"
#include "fs/fs_factory.h"
#include "fs/remote/remote_fetch.h"
#include "fs/remote_path.h"
#include "vorn/base/fmt.h"
#include "vorn/runtime/key_records.h"
#include "vorn/runtime/window.h"
#include "window/app_view.h"
#include "window/directory_scan_tick.h"
#include "window/notifications.h"
#include "window/places.h"
#include "window/selection.h"
#include "window/tabs.h"
#include "window/view_rows.h"
#include "window/window_hooks.h"

namespace {

// The registry's lists load a key and follow their search through the functions the registry's
// row of the places table registered.
const PlaceOps& RegistryOps() {
  static const PlaceOps kNone;
  const PlaceDef* row = PlaceFromListKind(kPlaceKindRegistry);
  return row ? PlaceOpsOf(*row) : kNone;
}

bool PaneRegistryLoad(FileList* list, base::Str path) {
  bool (*load)(FileList*, base::Str) = RegistryOps().loadPath;
  return load && load(list, path);
}

void PaneRegistrySearchSync(AppView* view) {
  if (void (*sync)(AppView*) = RegistryOps().filterChanged) sync(view);
}

constexpr int kKeyEscape = 27;
constexpr int kPaneKeyClipboard = 2;
constexpr int kPanePlaceScreenshots = 2;
constexpr int kPaneErrorMs = 4000;  // as long as the other error notifications stay

// --- Rows and selection ---

// History keys of entries that keep their location string: folders, registry and PE paths.
bool PaneKeyKeepsLocation(int key) { return key == 0 || key == 9 || key == 14; }

bool PaneIsHomeView(const FileList* list) { return list->isInfo && list->placeKind == 0 && !list->isSpecial; }

// A row a user can see and act on: an item that passes the tab's filter.
bool PaneRowVisible(AppView* view, const FileRow* row) { return AppFileRowSelectable(view, row); }

// Sorts the list when the last sort was of other rows (a new load, or the sort record reset).
void PaneEnsureSorted(AppView* view) {
  if (view->sortedRows != view->list.rows || view->sortedCount != view->list.count) ApplyFileSort(view);
}

// What a row is remembered and found by: its name, or its label when it has no name.
base::Str PaneRowNameOrLabel(const FileRow* row) { return row->name.len > 0 ? row->name : row->label; }

const FileRow* PaneCursorRow(const AppView* view) {
  if (view->cursor < 0 || view->cursor >= view->list.count) return nullptr;
  return view->list.rows[view->cursor];
}

void PaneUnselectAll(AppView* view) {
  for (int i = 0; i < view->list.count; i++) FileRowSetSelected(view->list.rows[i], false);
}

// Selecting a row by navigation: selected, cursor and anchor, scrolled into view.
void PaneSelectRow(AppView* view, int i) {
  FileRowSetSelected(view->list.rows[i], true);
  view->cursor = i;
  view->anchor = i;
  view->scrollToCursor = 1;
}

int PaneFirstVisibleItem(AppView* view) {
  for (int i = 0; i < view->list.count; i++)
    if (PaneRowVisible(view, view->list.rows[i])) return i;
  return -1;
}

// The first visible item whose name or label is name, compared by the location's name rule.
int FindNamedRow(AppView* view, base::Str name) {
  if (name.len <= 0) return -1;
  bool exact = FsNamesCaseSensitive(view->list.dir);
  for (int i = 0; i < view->list.count; i++) {
    const FileRow* row = view->list.rows[i];
    if (!PaneRowVisible(view, row)) continue;
    if (FsNameEq(row->name, name, exact) || FsNameEq(row->label, name, exact)) return i;
  }
  return -1;
}

void PaneSelectNamedOrFirst(AppView* view, base::Str name) {
  if (AppSelectRowNamed(view, name)) return;
  AppSelectFirstVisibleRow(view);
}

int PaneRowWithEntryId(const AppView* view, i64 id) {
  if (id < 0) return -1;
  for (int i = 0; i < view->list.count; i++)
    if (FileRowIsItem(view->list.rows[i]) && view->list.rows[i]->itemId == id) return i;
  return -1;
}

// --- History entries ---

void PaneFreeEntry(AppHistoryEntry* e) {
  str::Free(e->location);
  str::Free(e->selected);
  *e = AppHistoryEntry{};
}

bool PaneEntryShowsList(const AppHistoryEntry& e, const FileList* list) {
  int key = PlaceHistoryKeyOf(list);
  if (e.key != key) return false;
  return !PaneKeyKeepsLocation(key) || str::Eq(e.location, list->dir);
}

bool PaneCurrentEntryShowsList(const AppView* view) {
  if (view->historyIndex < 0 || view->historyIndex >= view->historyCount) return false;
  return PaneEntryShowsList(view->history[view->historyIndex], &view->list);
}

// The token that loads a history entry again.
base::Str PaneEntryToken(const AppHistoryEntry& e) {
  if (e.key == 0) return e.location;
  if (e.key == 9 || e.key == 14) {
    if (e.location.len > 0) return e.location;
    return base::Str(e.key == 9 ? "reg://" : "pe://");
  }
  const PlaceDef* p = PlaceFromHistoryKey(e.key);
  return p && p->token ? base::Str(p->token) : base::Str();
}

// --- The steps every location change shares ---

void PaneResetViewState(AppView* view) {
  view->cursor = -1;
  view->anchor = -1;
  view->sortedRows = nullptr;
  view->sortedCount = -1;
  view->scroll = 0;
  view->thumbDragging = 0;
  view->scrollToCursor = 0;
}

bool PaneIsRemote(const AppView* view) { return RemoteIsPath(view->list.dir); }

// A real local folder is read again by the scanner the next time it is queried.
void PaneMarkShownDirty(AppView* view) {
  if (FileListIsRealDir(&view->list) && !PaneIsRemote(view)) DirectoryScannerMarkDirty(view->scanner, view->list.dir);
}

// Empties the filter field and parses the (now empty) filter, whatever the field held.
void PaneResetFilter(AppView* view) {
  vorn::InputSetValue(&view->filterInput, base::Str());
  ParseFileFilter(view);
}

// A tab that leaves the clipboard history gets back the sort it had before it showed it.
void PaneRestoreSortAfterHistory(AppView* view) {
  if (!view->sortHeld || view->list.isSpecial) return;
  view->sortHeld = 0;
  view->sortColumn = view->heldSortColumn;
  view->sortDesc = view->heldSortDesc;
  view->sortedRows = nullptr;  // sorted again at the next use
  view->sortedCount = -1;
}

// After a folder was loaded: the scanner rescans a real local folder and learns the new query;
// no row stays selected and the list view starts over at the top.
void PaneAfterLoad(AppView* view) {
  PaneRestoreSortAfterHistory(view);
  PaneMarkShownDirty(view);
  AppApplyFilterMode(view);
  if (PaneIsRemote(view)) view->scanSummary = DirectoryScanSummary{};
  AppResetList(view);
}

// After a registry, PE, home or place list was loaded.
void PaneLocationChanged(AppView* view) {
  PaneRestoreSortAfterHistory(view);
  AppDirectoryScanLocationChanged(view);
  if (PaneIsRemote(view)) view->scanSummary = DirectoryScanSummary{};
}

// The end of every successful location change.
void PanePushAndSync(AppView* view) {
  AppPushLoc(view);
  AppSyncPathInput(view);
  AppSyncFeatureTimers(view);
}

// The steps after a registry or PE location was loaded, with name to select.
void PaneFinishKeyedLocation(AppView* view, base::Str selectName) {
  PaneResetFilter(view);
  PaneLocationChanged(view);
  AppResetList(view);
  int row = FindNamedRow(view, selectName);
  if (row >= 0) {
    PaneSelectRow(view, row);
  } else {
    AppSelectFirstVisibleRow(view);
  }
  PanePushAndSync(view);
}

}  // namespace

// --- Location changes ---

void AppTellLoadFailed(AppView* view) {
  base::Str error = FileListLoadError();
  if (view && error.len > 0) {
    NotificationInsert(view, error, vorn::component::NotificationError, kPaneErrorMs, 0, vorn::Listener{}, base::Str());
  }
}

namespace {

// The common start of opening a path in the tab: leave a text tab, hand registry and PE paths to
// their own lists (their result in *handled), else remember the row being left. False when the
// path went to one of those lists.
bool PaneLeaveForFolder(AppView* view, base::Str path, bool* handled) {
  AppLeaveTextTab(view);
  if (RegIsPath(path)) {
    *handled = AppGoRegistry(view, path, base::Str());
    return false;
  }
  if (WindowCall(gWindowHooks.places.peIsPath, path)) {
    *handled = AppGoPe(view, path, base::Str(), nullptr);
    return false;
  }
  AppSaveLocationSelection(view);
  return true;
}

}  // namespace

bool AppGoDir(AppView* view, base::Str path) {
  if (!view || path.len <= 0) return false;
  bool handled = false;
  if (!PaneLeaveForFolder(view, path, &handled)) return handled;
  TempArenaScope scope;
  base::Str folder = base::StrDupTemp(path);  // the path may live in the list being replaced
  if (!FileListLoad(&view->list, folder)) return false;
  PaneAfterLoad(view);
  AppSelectFirstVisibleRow(view);
  PanePushAndSync(view);
  return true;
}

bool AppGoPath(AppView* view, base::Str path) {
  if (!view || path.len <= 0) return false;
  bool handled = false;
  if (!PaneLeaveForFolder(view, path, &handled)) return handled;
  TempArenaScope scope;
  base::Str typed = base::StrDupTemp(path);
  base::Str name;
  if (!FileListLoadPathSelect(&view->list, typed, &name)) return false;
  PaneAfterLoad(view);
  PanePushAndSync(view);
  if (name.len > 0) {
    AppSelectRowNamed(view, name);
  } else {
    AppSelectFirstVisibleRow(view);
  }
  return true;
}

bool AppGoUp(AppView* view) {
  if (!view) return false;
  TempArenaScope scope;
  base::Str location = base::StrDupTemp(view->list.dir);
  if (view->list.placeKind == kPlaceKindRegistry) {
    base::Str parent = RegParentTemp(location);
    if (parent.len > 0) return AppGoRegistry(view, parent, RegLeafName(location));
  } else if (view->list.placeKind == kPlaceKindPe) {
    int page = WindowCall(gWindowHooks.places.pePageOfPath, location);
    base::Str file = WindowCall(gWindowHooks.places.peFilePathTemp, location);
    if (page == kPePageList) {
      if (!AppGoDir(view, PathDir(file))) return false;
      AppSelectRowNamed(view, PathBaseName(file));
      return true;
    }
    return AppGoPe(view, WindowCall(gWindowHooks.places.peRootPathTemp, file),
                   WindowCall(gWindowHooks.places.pePageName, page), nullptr);
  }
  if (FileListIsSpecial(&view->list)) return AppGoHome(view);
  base::Str left = PathBaseName(location);
  AppSaveLocationSelection(view);
  if (!FileListGoUp(&view->list)) {
    AppTellLoadFailed(view);
    return false;
  }
  PaneAfterLoad(view);
  PaneSelectNamedOrFirst(view, left);
  PanePushAndSync(view);
  return true;
}

bool AppGoHome(AppView* view) {
  if (!view) return false;
  AppLeaveTextTab(view);
  if (PaneIsHomeView(&view->list)) return false;
  AppSaveLocationSelection(view);
  if (!FileListLoadHome(&view->list)) return false;
  PaneLocationChanged(view);
  AppResetList(view);
  PanePushAndSync(view);
  return true;
}

namespace {

// The home row of the places table loads with the list model's own loader and shows here.
const bool kHomePlaceRegistered = PlaceRegisterOps(PlaceOps{kCmdGoHome, kPlaceKindNone, nullptr, &AppGoHome});
// The scanner's results and the reload put the cursor and reload non-folder lists through the pane.
const bool kScanPaneRegistered = DirectoryScanRegisterPane(ScanPaneHooks{&AppSelectFirstVisibleRow, &AppRefresh});

}  // namespace

bool AppGoRegistry(AppView* view, base::Str keyPath, base::Str selectName) {
  if (!view) return false;
  AppLeaveTextTab(view);
  AppSaveLocationSelection(view);
  TempArenaScope scope;
  base::Str key = base::StrDupTemp(keyPath);
  base::Str name = base::StrDupTemp(selectName);
  if (!PaneRegistryLoad(&view->list, key)) {
    // A key that cannot be opened shows its parent with the key selected, but never the bare
    // registry root in its place.
    base::Str parent = RegParentTemp(key);
    if (parent.len == 0 || RegPathRest(parent).len == 0) return false;
    if (!PaneRegistryLoad(&view->list, parent)) return false;
    name = RegLeafName(key);
  }
  PaneFinishKeyedLocation(view, name);
  return true;
}

bool AppGoPe(AppView* view, base::Str pePath, base::Str selectName, base::Str* out) {
  if (!view) return false;
  AppLeaveTextTab(view);
  AppSaveLocationSelection(view);
  TempArenaScope scope;
  base::Str location = base::StrDupTemp(pePath);
  base::Str name = base::StrDupTemp(selectName);
  if (!WindowCall(gWindowHooks.places.peLoad, &view->list, location, out)) return false;
  PaneFinishKeyedLocation(view, name);
  return true;
}

bool AppShowSyntheticList(AppView* view, bool (*loader)(FileList* list)) {
  if (!view || !loader) return false;
  AppSaveLocationSelection(view);
  if (!loader(&view->list)) return false;
  PaneResetFilter(view);
  PaneLocationChanged(view);
  AppResetList(view);
  AppSelectFirstVisibleRow(view);
  PanePushAndSync(view);
  return true;
}

// --- Location history ---

void AppPushLoc(AppView* view) {
  if (!view || view->historyMoving) return;
  if (PaneCurrentEntryShowsList(view)) return;
  if (view->historyIndex + 1 < view->historyCount) {
    for (int i = view->historyIndex + 1; i < view->historyCount; i++) PaneFreeEntry(&view->history[i]);
    view->historyCount = view->historyIndex + 1;
  }
  if (view->historyCount == kAppHistoryMax) {
    PaneFreeEntry(&view->history[0]);
    memmove(&view->history[0], &view->history[1], sizeof(AppHistoryEntry) * (kAppHistoryMax - 1));
    view->history[kAppHistoryMax - 1] = AppHistoryEntry{};
    view->historyCount--;
    if (view->historyIndex > 0) view->historyIndex--;
  }
  AppHistoryEntry* e = &view->history[view->historyCount];
  PaneFreeEntry(e);
  const FileRow* row = PaneCursorRow(view);
  e->key = (u8)PlaceHistoryKeyOf(&view->list);
  if (e->key == kPaneKeyClipboard) {
    e->entry_id = row ? row->itemId : -1;
  } else {
    base::Str name = row ? PaneRowNameOrLabel(row) : base::Str();
    if (name.len > 0) e->selected = str::Dup(name);
    if (PaneKeyKeepsLocation(e->key)) e->location = str::Dup(view->list.dir);
  }
  view->historyIndex = view->historyCount;
  view->historyCount++;
}

bool AppGoHist(AppView* view, int index) {
  if (!view || index < 0 || index >= view->historyCount) return false;
  AppSaveLocationSelection(view);
  view->historyMoving = 1;
  const AppHistoryEntry& e = view->history[index];
  TempArenaScope scope;
  base::Str token = base::StrDupTemp(PaneEntryToken(e));
  bool loaded = AppLoadLocationToken(&view->list, token);
  view->historyMoving = 0;
  if (!loaded) return false;
  PaneRestoreSortAfterHistory(view);
  PaneMarkShownDirty(view);
  AppApplyFilterMode(view);
  AppResetList(view);
  if (e.key == kPaneKeyClipboard) {
    WindowCall(gWindowHooks.fileOps.clipboardDefaultSort, view);
    int row = PaneRowWithEntryId(view, e.entry_id);
    if (row < 0 && view->list.count > 0 && FileRowIsItem(view->list.rows[0])) row = 0;
    if (row >= 0) PaneSelectRow(view, row);
  } else if (e.selected.len > 0) {
    PaneSelectNamedOrFirst(view, e.selected);
  }
  view->historyIndex = index;
  AppSyncPathInput(view);
  return true;
}

bool AppGoBack(AppView* view) { return view && AppGoHist(view, view->historyIndex - 1); }
bool AppGoFwd(AppView* view) { return view && AppGoHist(view, view->historyIndex + 1); }

base::Str AppLocHistTitleTemp(const AppTab* tab, int index) {
  if (!tab || index < 0 || index >= tab->historyCount) return base::Str();
  const AppHistoryEntry& e = tab->history[index];
  if (e.key == 0 || e.key == 14) return base::StrDupTemp(e.location);
  if (e.key == 9) return e.location.len > 6 ? base::StrDupTemp(e.location) : base::Str("Registry");
  const PlaceDef* p = PlaceFromHistoryKey(e.key);
  return p ? base::Str(p->title) : base::Str();
}

// --- Reloading ---

bool AppRefresh(AppView* view) {
  if (!view) return false;
  if (view->list.isSpecial) {
    const FileRow* row = PaneCursorRow(view);
    i64 id = row ? row->itemId : -1;
    bool loaded = WindowCall(gWindowHooks.fileOps.clipboardLoad, &view->list);
    AppResetList(view);
    if (!loaded) return false;
    int again = PaneRowWithEntryId(view, id);
    if (again >= 0) PaneSelectRow(view, again);
    return true;
  }
  TempArenaScope scope;
  if (view->list.placeKind != 0) {
    if (!AppLoadLocationToken(&view->list, AppLocationTokenTemp(&view->list))) return false;
    AppResetList(view);
    PaneRegistrySearchSync(view);
    return true;
  }
  base::Str token = base::StrDupTemp(view->list.dir);
  bool home = PaneIsHomeView(&view->list);
  if (home) ExplorerFavoritesInvalidate();
  FsForgetCachedAttributes(home ? base::Str() : token);
  if (!AppLoadLocationToken(&view->list, token)) return false;
  if (!home) DirectoryScannerRefresh(view->scanner, view->list.dir);
  AppApplyFilterMode(view);
  AppResetList(view);
  AppSyncPathInput(view);
  return true;
}

void AppRegistryReload(AppView* view) {
  if (!view || view->list.placeKind != kPlaceKindRegistry) return;
  TempArenaScope scope;
  base::Str name = AppSelectedNameTemp(view);
  float scroll = view->scroll;
  if (!PaneRegistryLoad(&view->list, base::StrDupTemp(view->list.dir))) return;
  PaneRegistrySearchSync(view);
  AppRegistryFilterChanged(view);
  AppResetList(view);
  view->scroll = scroll;
  PaneSelectNamedOrFirst(view, name);
}

// --- Activation ---

namespace {

bool PaneShowPlace(AppView* view, int placeId) {
  const PlaceDef* p = PlaceFromId(placeId);
  return p && PlaceShow(*p, view);
}

bool PaneActivateFile(AppView* view, int index) {
  const FileRow* row = view->list.rows[index];
  base::Str path = FileRowPathTemp(&view->list, index);
  if (path.len == 0) return false;
  if (ArchiveIsPath(path)) {
    // Members are staged into the local cache before they open; a very large one would fill it.
    if (row->size > kAppArchiveOpenMax) {
      NotificationInsert(view,
                         base::fmt("%s is too large to open inside the archive: copy it out of the archive to open it.",
                                   OneLineNameTemp(PathBaseName(path))),
                         vorn::component::NotificationError, kPaneErrorMs, 0, vorn::Listener{}, base::Str());
      return false;
    }
    return RemoteViewStart(path, row->size, row->modTime, AppWindowForView(view), false);
  }
  if (RemoteIsPath(path)) return false;
  if (ArchiveCanOpen(path)) {
    ClearSearchInput(view);
    return AppGoPath(view, ArchiveRootPathTemp(path));
  }
  if (WindowCall(gWindowHooks.places.peBrowsesOnEnter, path) &&
      AppGoPe(view, WindowCall(gWindowHooks.places.peRootPathTemp, path), base::Str(), nullptr))
    return true;
  if (WindowCall(gWindowHooks.fileOps.startTorrentFile, view, path)) return true;
  return WindowCall(gWindowHooks.fileOps.openPath, path);
}

// A value row of a flat registry search: its key is the location joined with the part of the
// row's relative path before the value's name.
bool PaneActivateRegistryValue(AppView* view, const FileRow* row) {
  if (!view->list.isSearch) return false;
  int split = row->matchSplit;
  base::Str key = view->list.dir;
  base::Str value = row->name;
  if (split >= 1 && split <= row->name.len) {
    int keyLen = split;
    while (keyLen > 0 && PathIsSep(row->name.s[keyLen - 1])) keyLen--;
    key = RegChildTemp(view->list.dir, base::Str(row->name.s, keyLen));
    value = base::Str(row->name.s + split, row->name.len - split);
  }
  return AppGoRegistry(view, key, value);
}

}  // namespace

bool AppActivateRow(AppView* view, int index) {
  if (!view || index < 0 || index >= view->list.count) return false;
  const FileRow* row = view->list.rows[index];
  if (!FileRowIsItem(row)) return false;
  TempArenaScope scope;
  if (row->placeId >= 1 && row->placeId <= 14) {
    if (row->placeId == kPanePlaceScreenshots) ClearSearchInput(view);
    return PaneShowPlace(view, row->placeId);
  }
  switch (view->list.placeKind) {
    case 0:
      if (view->list.isSpecial) return WindowCall(gWindowHooks.fileOps.clipboardOpenEntry, view, index);
      if (str::Eq(row->name, base::Str(".."))) return AppGoUp(view);
      if (!row->isDir) return PaneActivateFile(view, index);
      AppSaveLocationSelection(view);
      if (!FileListNavigate(&view->list, base::StrDupTemp(row->name))) {
        AppTellLoadFailed(view);
        return false;
      }
      ClearSearchInput(view);
      PaneAfterLoad(view);
      AppSelectFirstVisibleRow(view);
      PanePushAndSync(view);
      return true;
    case kPlaceKindPath:
      ClearSearchInput(view);
      return AppGoPath(view, base::StrDupTemp(row->name));
    case kPlaceKindRegistry:
      if (row->isDir) return AppGoRegistry(view, RegChildTemp(view->list.dir, row->name), base::Str());
      return PaneActivateRegistryValue(view, row);
    case kPlaceKindPe: {
      base::Str page = WindowCall(gWindowHooks.places.pePageRowPathTemp, view, index);
      return page.len > 0 && AppGoPe(view, page, base::Str(), nullptr);
    }
    default:
      return false;
  }
}

bool AppActivateOrRun(AppView* view, vorn::Ctx* ctx, int index) {
  if (!view) return false;
  if (view->list.placeKind == kPlaceKindTailscale) {
    WindowCall(gWindowHooks.places.tailscaleActivate, view, ctx, index);
    return true;
  }
  const FileRow* row = index >= 0 && index < view->list.count ? view->list.rows[index] : nullptr;
  if (view->list.placeKind == kPlaceKindRegistry && FileRowIsItem(row) && !row->isDir && !view->list.isSearch) {
    WindowCall(gWindowHooks.places.registryEditSelected, view);
    return true;
  }
  return AppActivateRow(view, index);
}

bool AppActivateHomeRow(AppView* view, const FileRow* row) {
  if (!view || !FileRowIsItem(row)) return false;
  TempArenaScope scope;
  if (row->placeId >= 1 && row->placeId <= 14) {
    AppLeaveTextTab(view);
    ClearSearchInput(view);
    return PaneShowPlace(view, row->placeId);
  }
  base::Str path = base::StrDupTemp(row->name);
  if (row->isDir) {
    AppLeaveTextTab(view);
    ClearSearchInput(view);
    return AppGoPath(view, path);
  }
  if (RemoteIsPath(path)) return false;
  if (ArchiveCanOpen(path)) {
    AppLeaveTextTab(view);
    ClearSearchInput(view);
    return AppGoPath(view, ArchiveRootPathTemp(path));
  }
  return WindowCall(gWindowHooks.fileOps.openPath, path);
}

base::Str AppSelectedBrowsableTemp(AppView* view) {
  if (!view || FileListIsSpecial(&view->list)) return base::Str();
  base::Str path = AppSingleSelectedFilePathTemp(view);
  if (path.len == 0 || ArchiveIsPath(path)) return base::Str();
  return ArchiveCanOpen(path) || WindowCall(gWindowHooks.places.peCanBrowse, path) ? path : base::Str();
}

void ClearSearchInput(AppView* view) {
  if (!view || vorn::InputValue(&view->filterInput).len == 0) return;
  PaneResetFilter(view);
}

// --- Selection ---

void AppSaveLocationSelection(AppView* view) {
  if (!view || !PaneCurrentEntryShowsList(view)) return;
  AppHistoryEntry* e = &view->history[view->historyIndex];
  const FileRow* row = PaneCursorRow(view);
  if (view->list.isSpecial) {
    if (row && row->itemId >= 0) e->entry_id = row->itemId;
    return;
  }
  base::Str name = row ? PaneRowNameOrLabel(row) : base::Str();
  if (name.len == 0) return;
  str::Free(e->selected);
  e->selected = str::Dup(name);
}

bool AppSelectRowNamed(AppView* view, base::Str name) {
  if (!view) return false;
  PaneEnsureSorted(view);
  int i = FindNamedRow(view, name);
  if (i < 0) return false;
  AppClearSelection(view);
  PaneSelectRow(view, i);
  return true;
}

base::Str AppSelectedNameTemp(AppView* view) {
  if (!view || view->list.isSpecial) return base::Str();
  const FileRow* row = PaneCursorRow(view);
  return row ? base::StrDupTemp(PaneRowNameOrLabel(row)) : base::Str();
}

void AppSelectFirstVisibleRow(AppView* view) {
  if (!view) return;
  PaneEnsureSorted(view);
  AppClearSelection(view);
  int i = PaneFirstVisibleItem(view);
  if (i >= 0) PaneSelectRow(view, i);
}

void AppClearSelection(AppView* view) {
  if (!view) return;
  PaneUnselectAll(view);
  view->cursor = -1;
  view->anchor = -1;
}

void AppResetList(AppView* view) {
  if (!view) return;
  PaneUnselectAll(view);
  PaneResetViewState(view);
}

void AppSyncPathInput(AppView* view) {
  if (!view) return;
  bool synthetic = view->list.isInfo || view->list.isSpecial || view->list.placeKind != 0;
  bool shown = !synthetic || view->list.placeKind == kPlaceKindRegistry;
  vorn::InputSetValue(&view->pathInput, shown ? view->list.dir : base::Str());
}

// --- Directory scanner hooks ---

void AppDirectoryScanLocationChanged(AppView* view) {
  if (!view) return;
  view->scanSummary = DirectoryScanSummary{};
  PaneMarkShownDirty(view);
  AppApplyFilterMode(view);
}

// --- Start-up ---

void LoadHomeOrCwd(AppView* view) {
  if (!view) return;
  if (!FileListLoadHome(&view->list)) {
    TempArenaScope scope;
    base::Str cwd = CwdTemp();
    if (cwd.len > 0) FileListLoad(&view->list, cwd);
  }
  AppPushLoc(view);
}

// --- Input ---

bool AppOverlayOpen(const AppView* view, bool withCompact) {
  if (!view) return false;
  if (view->conflictTransfer) return true;  // a transfer's question
  if (WindowCall(gWindowHooks.fileOps.dialogsOpen, view)) return true;
  if (view->textConfirmState != 0 || view->themeDialogOpen || view->verifyTool) return true;
  if (view->textPromptKind != 0 && view->textEditor) return true;
  if (view->updateDialogOpen || view->patternMode != 0 || view->renameTool || view->syncTool) return true;
  if (view->storageOpen || view->s3DialogOpen || view->stocksDialogOpen) return true;
  // The authenticator's list leaves the keyboard to the list, so Escape reaches it from here.
  if (view->authListOpen || view->authImportOpen) return true;
  return withCompact && view->compactMode;
}
