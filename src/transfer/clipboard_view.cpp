// The clipboard history view. Until the feature is built, every body here is the least one that
// keeps its callers right. The entry viewer never opens yet and the timer has nothing to pick up.

#include "transfer/clipboard_view.h"

#include "app/app_view.h"
#include "file_list/places.h"
#include "transfer/clipboard_history.h"
#include "window/file_list_pane.h"
#include "window/window_hooks.h"

vorn::El* RenderClipboardEntry(AppView*, vorn::Ctx*) { return nullptr; }
void ClipboardHistoryOnTick(AppView*, vorn::Ctx*, const vorn::TickEvent*) {}

void ClipboardHistorySetDefaultSort(AppView* view) {
  if (!view) return;
  view->sortColumn = 2;  // date
  view->sortDesc = 1;
  view->sortedRows = nullptr;  // sorted again at the next use
  view->sortedCount = -1;
}

bool AppShowClipboardHistory(AppView* view) {
  if (!view) return false;
  u8 column = view->sortColumn, descending = view->sortDesc;
  ClipboardHistorySetDefaultSort(view);
  if (AppShowSyntheticList(view, ClipboardHistoryLoad)) return true;
  view->sortColumn = column;
  view->sortDesc = descending;
  return false;
}

namespace {

const bool kClipboardPlaceRegistered =
    PlaceRegisterOps(PlaceOps{kCmdClipboardHistory, kPlaceKindNone, &ClipboardHistoryLoad, &AppShowClipboardHistory});

}  // namespace

bool ClipboardHistoryOpenEntry(AppView*, int) { return false; }
bool ClipboardHistoryDeleteSelected(AppView*) { return false; }

namespace {

// The list opens clipboard entries and sorts the history through these hooks.
const bool kClipboardViewWindowHooks = [] {
  gWindowHooks.fileOps.clipboardOpenEntry = &ClipboardHistoryOpenEntry;
  gWindowHooks.fileOps.clipboardDefaultSort = &ClipboardHistorySetDefaultSort;
  return true;
}();

}  // namespace
