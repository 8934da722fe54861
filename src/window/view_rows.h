// Which rows of a window view's list are shown, the sort of its tab, and its filter field.
//
// A tab's FileList always holds every row of its location; what the pane shows is decided at each
// use. A visible row passes the tab's filter (and, in the home view, is not in a collapsed group);
// an item is a row that is not a group header; the visible index of a row is its position among
// the visible rows. Nothing is ever removed from the list to filter it.
#pragma once

#include "vorn/base/str.h"
#include "vorn/base/types.h"

struct AppView;
struct FileRow;

// The row exists, is an item and passes the view's filter: a row commands may act on.
bool AppFileRowSelectable(AppView* view, const FileRow* row);
// Whether the row is visible: it passes the view's filter and is not in a collapsed home group.
// Group headers can be visible (while a row of their group is).
bool RowMatches(AppView* view, const FileRow* row);
// Calls fn for every visible item of the view's list, in list order.
void AppForEachVisibleRow(AppView* view, void (*fn)(FileRow* row, void* ctx), void* ctx);
// Re-orders a registry list after its filter changed: the default order, whole matches first.
void AppRegistryFilterChanged(AppView* view);

// Applies a command-line sort to the view's current tab: the processes and connections places
// sort their own columns; other lists know "name", "size", "date", "publisher" and "type". A
// direction of 0 sorts sizes and dates descending and the rest ascending. False for an unknown
// column (nothing changes).
bool AppApplySortArg(AppView* view, base::Str column, int direction);
// Sorts the tab's list when it is sortable (folders, the clipboard history, installed programs,
// the recycle bin) and records it as sorted.
void ApplyFileSort(AppView* view);

// The active tab's filter text without one leading '?' (temp arena or into the input's text).
base::Str AppFilterText(AppView* view);
// Parses AppFilterText into the active tab's filter.
void ParseFileFilter(AppView* view);
// A flat result gives way to the folder's plain listing, except where the view's filter text
// still searches a store (its results come from the store's index, not from a listing) and in the
// registry place. True when the list was loaded again.
bool FilterLeaveFlatResult(AppView* view);
