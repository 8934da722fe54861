#pragma once
// The clipboard history view: its list, its entry viewer and its 200 ms timer.

struct AppView;
namespace vorn {
struct Ctx;
struct El;
struct TickEvent;
}  // namespace vorn

// The clipboard entry viewer while an entry is open; null otherwise.
vorn::El* RenderClipboardEntry(AppView* view, vorn::Ctx* ctx);
// The fixed 200 ms clipboard-history timer of every file-manager window.
void ClipboardHistoryOnTick(AppView* view, vorn::Ctx* ctx, const vorn::TickEvent* tick);

// Sets the current tab's sort to the clipboard history's own: by date, newest first.
void ClipboardHistorySetDefaultSort(AppView* view);
// Shows the clipboard history in the active tab with its default sort; false when the history
// cannot be loaded (the tab and its sort stay as they were).
bool AppShowClipboardHistory(AppView* view);
// Deletes the history entries of the selected rows; false while the history view that lists them
// does not exist (nothing is deleted then).
bool ClipboardHistoryDeleteSelected(AppView* view);
// Opens the entry of row i for viewing; false while the entry viewer does not exist.
bool ClipboardHistoryOpenEntry(AppView* view, int row);
