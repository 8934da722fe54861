#pragma once
// The Recycle Bin place over the desktop trash (recycle_bin_trash.h): one row per trashed item
// with its name, original folder, size and deletion date; restoring the selected items to where
// they were, and deleting them, or the whole bin, for good after a question.

#include "vorn/base/str.h"

struct AppView;
struct FileList;
namespace vorn {
struct Ctx;
struct El;
}  // namespace vorn

// Fills a list with every item of every trash folder. A row's name is the item's path in the
// trash, its label the original name, its first text the original folder ("unknown" when the
// information file is missing or invalid), its second text the original path; files and links
// carry their size, every row the deletion time. A trash that cannot be read, with nothing
// listed, says so in the list. False only when the list cannot be set up.
bool FileListLoadRecycleBin(FileList* list);
// Shows the place in the active tab with the navigation of every location change.
bool AppShowRecycleBin(AppView* view);
// Moves the selected items back to their original paths (missing folders made), on a transfer.
// An item whose original path is taken, unknown or wanted by another selected item stays in
// the bin, and an error notification names it; nothing is ever replaced.
void RecycleBinRestoreSelected(AppView* view, vorn::Ctx* ctx);
// Asks whether to delete the selected items (all: every listed item) for good; the items are
// the ones listed when asked. Nothing is asked when there are none.
void RecycleBinAskDelete(AppView* view, vorn::Ctx* ctx, bool all);
// The question while it is open in the view; null otherwise.
vorn::El* RenderRecycleBinDialog(AppView* view, vorn::Ctx* ctx);
// Forgets the question of a view being destroyed.
void RecycleBinFreeView(AppView* view);
