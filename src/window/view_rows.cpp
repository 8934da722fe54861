// The rows a window view shows, its tab's sort and its filter field, over the list model's
// filter, sort and registry match. Visibility is evaluated at every use (rendering, hit testing,
// each key press), so it allocates nothing; a group header looks only at the rows of its own
// group.

#include "window/view_rows.h"

#include <algorithm>
#include <cstdlib>

#include "base/temp_arena_scope.h"
#include "file_list/file_filter.h"
#include "file_list/file_list.h"
#include "file_list/file_list_sort.h"
#include "file_list/filter.h"
#include "fs/remote_path.h"
#include "vorn/text/input_state.h"
#include "window/app_view.h"
#include "window/places.h"

namespace {

bool SortIsHomeView(const FileList& list) { return list.isInfo && list.placeKind == 0 && !list.isSpecial; }

// A PE row passes a filter by the cells of its page's table, which the PE place matches.
bool SortPeRowMatches(const FileFilter& f, const FileList& list, const FileRow* row) {
  const PlaceDef* pe = PlaceFromListKind(kPlaceKindPe);
  auto rowMatches = pe ? PlaceOpsOf(*pe).rowMatches : nullptr;
  return rowMatches && rowMatches(f, list, row);
}

// The name a registry row is matched by: its label, in a flat search result the part after the
// key path, and for keys the last component.
base::Str SortRegistryName(const FileList& list, const FileRow* row) {
  base::Str name = FileRowLabel(row);
  if (list.isSearch && row->matchSplit > 0 && row->matchSplit <= name.len) {
    name = base::Str(name.s + row->matchSplit, name.len - row->matchSplit);
  }
  if (row->isDir) {
    for (int i = name.len - 1; i >= 0; i--) {
      if (name.s[i] == '\\') {
        name = base::Str(name.s + i + 1, name.len - i - 1);
        break;
      }
    }
  }
  return name;
}

bool SortRowMatches(AppView* view, const FileRow* row, int depth);

// A group header: visible while the filter is empty, else while a row of its group is.
bool SortHeaderMatches(AppView* view, const FileRow* header) {
  if (FileFilterEmpty(&view->filter)) return true;
  const FileList& list = view->list;
  int at = FileListIndexOf(list, header);
  if (at < 0) return false;
  for (int i = at + 1; i < list.count && list.rows[i] && !list.rows[i]->isHeader; i++) {
    if (SortRowMatches(view, list.rows[i], 1)) return true;
  }
  return false;
}

bool SortRowMatches(AppView* view, const FileRow* row, int depth) {
  const FileFilter& f = view->filter;
  const FileList& list = view->list;
  if (row->isHeader) return depth == 0 && SortHeaderMatches(view, row);
  bool empty = FileFilterEmpty(&f);
  if (FileRowIsDotDot(row)) return empty;
  if (empty && SortIsHomeView(list) && row->section > 0 && row->section < 32 &&
      (gHomeCollapsed & (1u << row->section))) {
    return false;
  }
  if (!FileFilterTypeMatches(&f, row->isDir != 0)) return false;
  if (list.placeKind == kPlaceKindPe) return empty || SortPeRowMatches(f, list, row);
  if (list.placeKind == kPlaceKindRegistry) {
    return empty || RegistryRowMatch(&f, SortRegistryName(list, row), row) != 0;
  }
  bool bounds = !row->isDir && list.placeKind == 0 && !list.isSpecial;
  return FileFilterMatches(&f, FileRowLabel(row), bounds, (i64)row->size, (i64)row->modTime);
}

struct SortColumnName {
  const char* name;
  u8 column;
};
constexpr SortColumnName kCols[] = {
    {"name", kSortColName},           {"size", kSortColSize}, {"date", kSortColDate},
    {"publisher", kSortColPublisher}, {"type", kSortColType},
};

}  // namespace

// --- Visibility ---

bool RowMatches(AppView* view, const FileRow* row) { return view && row && SortRowMatches(view, row, 0); }

bool AppFileRowSelectable(AppView* view, const FileRow* row) { return row && !row->isHeader && RowMatches(view, row); }

void AppForEachVisibleRow(AppView* view, void (*fn)(FileRow* row, void* ctx), void* ctx) {
  if (!view || !fn) return;
  for (int i = 0; i < view->list.count; i++) {
    FileRow* row = view->list.rows[i];
    if (AppFileRowSelectable(view, row)) fn(row, ctx);
  }
}

void AppRegistryFilterChanged(AppView* view) {
  if (!view) return;
  FileList& list = view->list;
  if (list.placeKind != kPlaceKindRegistry || list.count <= 1 || !list.rows) return;
  qsort(list.rows, (size_t)list.count, sizeof(FileRow*), FileRowCmpDefault);
  std::stable_partition(list.rows, list.rows + list.count, [&](const FileRow* row) {
    return row && RegistryRowMatch(&view->filter, SortRegistryName(list, row), row) == 2;
  });
  FileListChanged();
  view->cursor = -1;
  view->anchor = -1;
}

// --- Sorting ---

void ApplyFileSort(AppView* view) {
  if (!view) return;
  FileList& list = view->list;
  bool sortable = (!list.isInfo && list.placeKind == 0) || list.placeKind == kPlaceKindInstalled ||
                  list.placeKind == kPlaceKindRecycleBin;
  if (sortable && list.count > 1 && list.rows) {
    FileSortCtx ctx;
    ctx.column = view->sortColumn;
    ctx.descending = view->sortDesc ? 1 : 0;
    ctx.clipboard = list.isSpecial ? 1 : 0;
    FileListSortRows(&list, ctx, &view->cursor, &view->anchor);
  }
  view->sortedRows = list.rows;
  view->sortedCount = list.count;
}

bool AppApplySortArg(AppView* view, base::Str column, int direction) {
  if (!view || column.len <= 0) return false;
  // A tool place with columns of its own sorts them itself.
  const AppFeature* place = AppFeatureForPlace(view->list.placeKind);
  if (place && place->setSort) return place->setSort(view, column, direction);
  for (const SortColumnName& c : kCols) {
    if (!str::EqI(column, c.name)) continue;
    view->sortColumn = c.column;
    if (direction != 0) view->sortDesc = direction < 0 ? 1 : 0;
    else view->sortDesc = c.column == kSortColSize || c.column == kSortColDate ? 1 : 0;
    ApplyFileSort(view);
    view->scroll = 0;
    return true;
  }
  return false;
}

// --- The filter field ---

base::Str AppFilterText(AppView* view) {
  if (!view) return base::Str();
  base::Str text = vorn::InputValue(&view->filterInput);
  if (text.s && text.len > 0 && text.s[0] == '?') text = base::Str(text.s + 1, text.len - 1);
  return text;
}

void ParseFileFilter(AppView* view) {
  if (!view) return;
  FileFilterParseText(AppFilterText(view), &view->filter);
}

// A flat result gives way to the folder's plain listing, except where the new text still searches
// a store (its results come from the store's index, not from a listing) and in the registry place.
// True when the list was loaded again.
bool FilterLeaveFlatResult(AppView* view) {
  FileList* list = &view->list;
  if (!list->isSearch || list->placeKind == kPlaceKindRegistry || list->dir.len <= 0) return false;
  if (RemoteIsPath(list->dir)) {
    FileFilter next;
    FileFilterParseText(AppFilterText(view), &next);
    if (next.recursive && !FileFilterEmpty(&next)) return false;
  }
  TempArenaScope scope;
  if (!FileListLoad(list, base::StrDupTemp(list->dir))) return false;
  view->sortedRows = nullptr;
  view->sortedCount = -1;
  view->cursor = view->anchor = -1;
  return true;
}
