// The file list pane of a tab. Until the pane is built, navigation loads, pushes and selects
// with what the file model offers (no path field or filter takes part yet); the key handler only
// gives Escape to an open dialog; the pointer handlers do nothing. Of the window's dialogs only
// the text tab's save question keeps an open flag so far.

#include "file_list_pane.h"

#include <string.h>

#include "app_view.h"
#include "base/str_util.h"
#include "directory_scan.h"
#include "file_list.h"
#include "home_view_posix.h"
#include "pe_view.h"
#include "places.h"
#include "str_util.h"
#include "vorn/runtime/key_records.h"
#include "vorn/runtime/window.h"

namespace {

constexpr int kKeyEscape = 27;

// History keys of entries that keep their location string: folders, registry and PE paths.
bool PaneKeyKeepsLocation(int key) { return key == 0 || key == 9 || key == 14; }

// The history key of what a list shows: the clipboard history, a place, the home view or a
// folder (0).
int PaneHistoryKey(const FileList* list) {
  if (list->isSpecial) return 2;
  if (list->placeKind != 0) {
    for (const PlaceDef& p : kPlaces)
      if ((i32)p.list_kind == list->placeKind) return p.history_key;
    return 0;
  }
  if (list->isInfo && !list->isSearch) return kPlaces[0].history_key;  // the home view
  return 0;
}

const FileRow* PaneCursorRow(const AppView* view) {
  if (view->cursor < 0 || view->cursor >= view->list.count) return nullptr;
  return view->list.rows[view->cursor];
}

void PaneFreeEntry(AppHistoryEntry* e) {
  str::Free(e->location);
  str::Free(e->selected);
  *e = AppHistoryEntry{};
}

// Before the list is replaced, the current entry remembers the row under the cursor.
void PaneSaveLocationSelection(AppView* view) {
  const FileRow* row = PaneCursorRow(view);
  if (view->historyIndex < 0 || view->historyIndex >= view->historyCount || !row) return;
  AppHistoryEntry* e = &view->history[view->historyIndex];
  str::Free(e->selected);
  e->selected = str::Dup(FileRowLabel(row));
}

// After a folder was loaded: the scanner rescans a real folder; no row stays selected and the
// list view starts over at the top.
void PaneAfterLoad(AppView* view) {
  if (FileListIsRealDir(&view->list)) DirectoryScannerMarkDirty(view->scanner, view->list.dir);
  for (int i = 0; i < view->list.count; i++) FileRowSetSelected(view->list.rows[i], false);
  view->cursor = -1;
  view->anchor = -1;
  view->scroll = 0;
  view->thumbDragging = 0;
  view->scrollToCursor = 0;
}

// Selecting a row by navigation: selected, cursor and anchor, scrolled into view.
void PaneSelectRow(AppView* view, int i) {
  FileRowSetSelected(view->list.rows[i], true);
  view->cursor = i;
  view->anchor = i;
  view->scrollToCursor = 1;
}

// Selects the row with that name, else the first item (not a group header).
void PaneSelectNamedOrFirst(AppView* view, base::Str name) {
  if (AppSelectRowNamed(view, name)) return;
  for (int i = 0; i < view->list.count; i++) {
    if (!view->list.rows[i]->isHeader) return PaneSelectRow(view, i);
  }
}

}  // namespace

bool AppSelectRowNamed(AppView* view, base::Str name) {
  int i = view ? FileListFindName(&view->list, name) : -1;
  if (i < 0) return false;
  PaneSelectRow(view, i);
  return true;
}

bool AppGoPath(AppView* view, base::Str path) {
  if (!view || path.len <= 0) return false;
  PaneSaveLocationSelection(view);
  char name[4096];
  name[0] = 0;
  bool loaded = RegIsPath(path) || PeIsPath(path) ? AppLoadLocationToken(&view->list, path)
                                                  : FileListLoadPath(&view->list, path, name, sizeof name);
  if (!loaded) return false;
  PaneAfterLoad(view);
  AppPushLoc(view);
  PaneSelectNamedOrFirst(view, base::Str(name, (int)strlen(name)));
  return true;
}

void AppPushLoc(AppView* view) {
  if (!view) return;
  const FileList* list = &view->list;
  int key = PaneHistoryKey(list);
  if (view->historyIndex >= 0 && view->historyIndex < view->historyCount) {
    const AppHistoryEntry& cur = view->history[view->historyIndex];
    if (cur.flag == key && (!PaneKeyKeepsLocation(key) || str::Eq(cur.location, list->dir))) return;
  }
  if (view->historyIndex + 1 < view->historyCount) view->historyCount = view->historyIndex + 1;
  if (view->historyCount == kAppHistoryMax) {
    PaneFreeEntry(&view->history[0]);
    memmove(&view->history[0], &view->history[1], sizeof(AppHistoryEntry) * (kAppHistoryMax - 1));
    view->history[kAppHistoryMax - 1] = AppHistoryEntry{};
    view->historyCount--;
    if (view->historyIndex > 0) view->historyIndex--;
  }
  AppHistoryEntry* e = &view->history[view->historyCount];
  PaneFreeEntry(e);
  e->flag = (u8)key;
  const FileRow* row = PaneCursorRow(view);
  if (key == 2) {
    e->position = row ? (int)row->itemId : -1;
  } else {
    if (row) e->selected = str::Dup(FileRowLabel(row));
    if (PaneKeyKeepsLocation(key)) e->location = str::Dup(list->dir);
  }
  view->historyIndex = view->historyCount;
  view->historyCount++;
}

bool AppGoHome(AppView* view) {
  if (!view) return false;
  const FileList& list = view->list;
  bool homeShown = list.isInfo && list.placeKind == 0 && !list.isSpecial && !list.isSearch;
  if (homeShown || !FileListLoadHome(&view->list)) return false;
  AppPushLoc(view);
  return true;
}

void LoadHomeOrCwd(AppView* view) {
  if (!view) return;
  if (!FileListLoadHome(&view->list)) {
    TempArenaScope scope;
    base::Str cwd = CwdTemp();
    if (cwd.len > 0) FileListLoad(&view->list, cwd);
  }
  AppPushLoc(view);
}

bool AppOverlayOpen(const AppView* view, bool withCompact) {
  if (!view) return false;
  if (view->textConfirmState != 0) return true;
  return withCompact && view->compactMode;
}

void FileListOnKey(AppView* view, vorn::Ctx* ctx, const vorn::KeyEvent* event) {
  if (!view || !ctx || !event || !event->down) return;
  if (AppOverlayOpen(view, false)) {
    // While a dialog is open only Escape belongs to the window: it runs the dialog's cancel after
    // this event, and nothing else sees the key.
    if (event->key == kKeyEscape && ctx->window) {
      vorn::WindowPost(ctx->window, view->dialogCancel, nullptr);
      const_cast<vorn::KeyEvent*>(event)->propagate = false;
    }
    return;
  }
}

void FileListOnMouseDown(AppView*, vorn::Ctx*, const vorn::MouseDownEvent*) {}
void FileListOnMouseMove(AppView*, vorn::Ctx*, const vorn::MouseMoveEvent*) {}
void FileListOnMouseUp(AppView*, vorn::Ctx*, const vorn::MouseUpEvent*) {}
void FileListOnWheel(AppView*, vorn::Ctx*, const vorn::ScrollWheelEvent*) {}
