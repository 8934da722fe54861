#pragma once
// The PATH place: the folders of the program's PATH variable, one row per entry in the order the
// shell searches them, and its copy command.

#include "vorn/base/str.h"

struct AppView;
struct FileList;
namespace vorn {
struct Ctx;
}  // namespace vorn

// What the Source column says of an entry that is no folder: "missing" when nothing is there,
// "not a folder" when something else is; empty for a folder (links followed).
base::Str PathEntryStateText(base::Str entry);
// Fills a list with one row per non-empty entry of PATH (split at ':'), in order and with
// repeats kept: the name is the entry as written, the folder flag says whether it is a folder now.
// An unset or empty PATH gives no rows and says so in the list. False only when the list cannot
// be set up.
bool FileListLoadPathDirectories(FileList* list);
// Shows the place in the active tab with the navigation of every location change.
bool AppShowPathDirectories(AppView* view);
// The selected entries in list order, one per line; empty when the view shows another list.
// Temp arena.
base::Str PathDirectoriesSelectedTemp(AppView* view);
// Puts the selected entries on the clipboard and says so.
void PathDirectoryCopySelected(AppView* view, vorn::Ctx* ctx);
