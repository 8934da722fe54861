// Reloading the shown folder without losing what the user had: marked rows, cursor, anchor and
// scroll position survive a fresh listing. Rows are matched by their key (the row's path string,
// else its label), compared with the folder's case rule; a row whose key is gone loses its mark,
// and a cursor whose row is gone moves to its nearest unmarked neighbour.

#include <algorithm>
#include <vector>

#include "base/temp_arena_scope.h"
#include "file_list/directory_scan.h"
#include "file_list/file_list.h"
#include "file_list/path_names.h"
#include "window/app_view.h"
#include "window/directory_scan_tick.h"
#include "window/view_rows.h"

namespace {

// A row's key: its path string, else its label; empty for non-item rows and rows without either.
base::Str ReloadRowKey(const FileRow* row) {
  if (!FileRowIsItem(row)) return base::Str();
  return row->name.len > 0 ? row->name : row->label;
}

// The key of the row at index when it is an item with a key; empty otherwise.
base::Str ReloadKeyAt(const FileList& list, int index) {
  if (index < 0 || index >= list.count) return base::Str();
  return ReloadRowKey(list.rows[index]);
}

// The row to move to when the cursor row itself disappears: the first unmarked selectable row
// after the cursor, else (none, or one without a key) the nearest one before it.
base::Str ReloadNeighbourKey(AppView* view) {
  const FileList& list = view->list;
  if (view->cursor < 0 || view->cursor >= list.count) return base::Str();
  for (int i = view->cursor + 1; i < list.count; i++) {
    const FileRow* row = list.rows[i];
    if (row->selected || !AppFileRowSelectable(view, row)) continue;
    base::Str key = ReloadRowKey(row);
    if (key.len > 0) return key;
    break;
  }
  for (int i = view->cursor - 1; i >= 0; i--) {
    const FileRow* row = list.rows[i];
    if (row->selected || !AppFileRowSelectable(view, row)) continue;
    return ReloadRowKey(row);
  }
  return base::Str();
}

// The first item row whose key equals key; -1 when none does.
int ReloadFindKey(const FileList& list, base::Str key, bool caseSensitive) {
  for (int i = 0; i < list.count; i++) {
    base::Str k = ReloadRowKey(list.rows[i]);
    if (k.len > 0 && FsNameEq(k, key, caseSensitive)) return i;
  }
  return -1;
}

}  // namespace

void PreserveSelection(AppView* view, FileList* fresh) {
  if (!view || !fresh) return;
  TempArenaScope scope;
  const bool caseSensitive = FsNamesCaseSensitive(view->list.dir);
  const FileList& old = view->list;
  std::vector<base::Str> marked;
  for (int i = 0; i < old.count; i++) {
    if (old.rows[i] && old.rows[i]->selected) marked.push_back(base::StrDupTemp(ReloadRowKey(old.rows[i])));
  }
  base::Str cursorKey = base::StrDupTemp(ReloadKeyAt(old, view->cursor));
  base::Str anchorKey = base::StrDupTemp(ReloadKeyAt(old, view->anchor));
  base::Str neighbourKey = base::StrDupTemp(ReloadNeighbourKey(view));
  // Sorted with the same comparison the lookup uses, so the binary search agrees with the order.
  auto less = [caseSensitive](base::Str a, base::Str b) { return FsNameCmp(a, b, caseSensitive) < 0; };
  std::sort(marked.begin(), marked.end(), less);

  FileListFree(&view->list);
  view->list = *fresh;
  *fresh = FileList{};
  view->sortedRows = nullptr;
  view->sortedCount = -1;
  view->cursor = view->anchor = -1;
  FileList& list = view->list;
  for (int i = 0; i < list.count; i++) FileRowSetSelected(list.rows[i], false);

  for (int i = 0; i < list.count; i++) {
    base::Str key = ReloadRowKey(list.rows[i]);
    if (key.len <= 0 || !std::binary_search(marked.begin(), marked.end(), key, less)) continue;
    FileRowSetSelected(list.rows[i], true);
    if (view->cursor < 0 || (cursorKey.len > 0 && FsNameEq(key, cursorKey, caseSensitive))) view->cursor = i;
  }
  if (anchorKey.len > 0) view->anchor = ReloadFindKey(list, anchorKey, caseSensitive);
  if (view->cursor < 0 && neighbourKey.len > 0) {
    int row = ReloadFindKey(list, neighbourKey, caseSensitive);
    if (row >= 0) {
      FileRowSetSelected(list.rows[row], true);
      view->cursor = row;
      view->scrollToCursor = 1;
    }
  }
  if (view->anchor < 0) view->anchor = view->cursor;
  FileListChanged();
}

bool ReloadPreservingState(AppView* view, bool wholeTree) {
  if (!view) return false;
  if (view->entryEditing) {
    // The entry operation reloads when it ends; reloading now would pull its row away.
    view->reloadAfterEntry = 1;
    return false;
  }
  if (!FileListIsRealDir(&view->list)) {
    bool (*refresh)(AppView*) = DirectoryScanPane().refresh;
    return refresh && refresh(view);
  }
  TempArenaScope scope;
  base::Str folder = base::StrDupTemp(view->list.dir);
  const float scroll = view->scroll;
  // A flat result is filled by the scanner alone; listing the folder would replace it.
  if (!view->list.isSearch) {
    FileList fresh{};
    if (!FileListLoad(&fresh, folder)) {
      FileListFree(&fresh);
      return false;
    }
    // A reload replaces rows the user already sees whole: it waits for the look-ups rather
    // than blank every size until they are in (a folder that keeps changing would never show
    // them).
    FileListFinishLookups(&fresh, nullptr, nullptr);
    PreserveSelection(view, &fresh);
  }
  if (wholeTree) {
    DirectoryScannerRefresh(view->scanner, folder);
  } else {
    DirectoryScannerRefreshDir(view->scanner, folder);
  }
  ParseFileFilter(view);
  AppApplyFilterMode(view);
  view->scroll = scroll;
  return true;
}
