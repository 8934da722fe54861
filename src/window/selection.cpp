// The select-by-pattern prompt. Until the feature is built, every body here is the least one that
// keeps its callers right. The prompt never opens yet, so it renders nothing and keeps nothing to
// free.

#include "window/selection.h"

#include "app/app_view.h"
#include "file_list/file_list.h"
#include "file_list/path_names.h"
#include "settings/settings.h"

// Nothing restores a saved selection yet (no reload asks for one), so there is nothing to keep.
void SelectionSave(AppView*) {}
vorn::El* RenderSelectPrompt(AppView*, vorn::Ctx*) { return nullptr; }
void SelectionFreeView(AppView*) {}

// The registry place lists nothing on this platform, so no key is ever selected: the current key.
base::Str AppRegistryFavoritePathTemp(AppView* view) {
  if (!view || view->list.placeKind != kPlaceKindRegistry) return base::Str();
  return base::StrDupTemp(view->list.dir);
}

void AppChangeFavorites(AppView* view, bool add) {
  if (!view) return;
  for (int i = 0; i < view->list.count; i++) {
    const FileRow* row = view->list.rows[i];
    if (!row->selected || !FileRowIsItem(row)) continue;
    base::Str path = FileRowPathTemp(&view->list, i);
    if (path.len <= 0 || !PathCanBeFavorite(path, row->isDir != 0)) continue;
    if (add) {
      if (!FavoriteContains(path)) FavoriteAdd(path);
    } else {
      FavoriteRemove(path);
    }
  }
}

int AppSelectedFileCount(AppView* view) {
  if (!view) return 0;
  int n = 0;
  for (int i = 0; i < view->list.count; i++) n += FileRowIsItem(view->list.rows[i]) && view->list.rows[i]->selected;
  return n;
}

int AppSelectedRow(AppView* view) {
  if (!view) return -1;
  for (int i = 0; i < view->list.count; i++) {
    if (view->list.rows[i]->selected) return i;
  }
  return -1;
}

int AppSingleSelectedRow(AppView* view) {
  if (!view) return -1;
  int only = -1;
  for (int i = 0; i < view->list.count; i++) {
    if (!view->list.rows[i]->selected) continue;
    if (only >= 0) return -1;
    only = i;
  }
  return only;
}

base::Str AppSingleSelectedFilePathTemp(AppView* view) {
  int i = AppSingleSelectedRow(view);
  if (i < 0) return base::Str();
  const FileRow* row = view->list.rows[i];
  if (!FileRowIsItem(row) || row->isDir) return base::Str();
  return FileRowPathTemp(&view->list, i);
}

// --- Registration ---

namespace {

// The feature's row of the window views' feature table.
const bool kSelectionRegistered = AppFeatureRegister(AppFeature{-1, 0, nullptr, nullptr, &SelectionFreeView});

}  // namespace
