// The select-by-pattern prompt. Until the feature is built, every body here is the least one that
// keeps its callers right. The prompt never opens yet, so it renders nothing and keeps nothing to
// free.

#include "selection.h"

#include "app_view.h"
#include "file_list.h"
#include "str_util.h"

// Nothing restores a saved selection yet (no reload asks for one), so there is nothing to keep.
void SelectionSave(AppView*) {}
vorn::El* RenderSelectPrompt(AppView*, vorn::Ctx*) { return nullptr; }
void SelectionFreeView(AppView*) {}

bool FileRowIsItem(const FileRow* row) { return row && !row->isHeader; }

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
