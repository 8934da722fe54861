#pragma once
// Selection commands of the file list and the select-by-pattern prompt.

#include "vorn/base/str.h"

struct AppView;
struct FileRow;
namespace vorn {
struct Ctx;
struct El;
}  // namespace vorn

// Remembers the names of the selected rows of the active list, so that a reload can select them
// again.
void SelectionSave(AppView* view);
// Number of marked item rows of the current tab.
int AppSelectedFileCount(AppView* view);
// The favourite path of the registry place: the single selected key, else the current key. Temp
// arena; empty for other lists.
base::Str AppRegistryFavoritePathTemp(AppView* view);
// Adds the selected items that may be favourites to the favourites, or removes them.
void AppChangeFavorites(AppView* view, bool add);
// Index of the first marked row of the current tab; -1 when none is.
int AppSelectedRow(AppView* view);
// Index of the marked row when exactly one row of the current tab is marked; -1 otherwise.
int AppSingleSelectedRow(AppView* view);
// The full path of the only marked row when it is an item that is not a folder; empty
// otherwise. Temp arena.
base::Str AppSingleSelectedFilePathTemp(AppView* view);

// The prompt dialog while it is open; null otherwise.
vorn::El* RenderSelectPrompt(AppView* view, vorn::Ctx* ctx);
// Frees the saved selection and the last pattern when the window view is destroyed.
void SelectionFreeView(AppView* view);
