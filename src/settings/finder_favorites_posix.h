#pragma once
// The desktop's bookmarks of local folders (the GTK bookmarks file), which the home view lists
// as favourites and the settings' favourites keep in step with.

#include "vorn/base/str.h"

// The bookmarks file's path in the temp arena; empty when neither variable gives one.
base::Str BookmarksFilePathTemp();

// Calls visit(path, label, ctx) for every bookmark of a local folder, in the file's order,
// until visit returns false. Paths are normalised (the raw path when that gives nothing);
// label is the bookmark's own label, empty when it has none. Both are temp strings.
typedef bool (*FinderVisitFn)(base::Str path, base::Str label, void* ctx);
void VisitFinderFavorites(FinderVisitFn visit, void* ctx);

bool ExplorerFavoriteContains(base::Str path);
// Removes the first bookmark of the path, rewriting the file through a temporary name and a
// rename; true when one was removed.
bool ExplorerFavoriteRemove(base::Str path);
// The bookmarks are read afresh at every use: nothing to set up, refresh or release.
void ExplorerFavoritesInit();
void ExplorerFavoritesInvalidate();
void ExplorerFavoritesFree();
