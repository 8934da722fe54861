// The multi-rename tool. Until the feature is built, every body here is the least one that keeps
// its callers right. The tool never opens yet: it renders nothing and there is nothing to free.

#include "tools/rename.h"
#include "app/app_view.h"
#include "commands/command_palette_ctx.h"
#include "file_list/file_list.h"
#include "transfer/entry_dialog.h"

vorn::El* RenderRenameTool(AppView*, vorn::Ctx*) { return nullptr; }
void RenameFreeView(AppView*) {}

// --- Registration ---

namespace {

// The feature's row of the window views' feature table.
const bool kRenameRegistered = AppFeatureRegister(AppFeature{-1, 0, nullptr, nullptr, &RenameFreeView});

}  // namespace

bool RenameAllowed(const AppView* view) {
  if (!view || !AppCanRenameSelection(const_cast<AppView*>(view))) return false;
  if (!view->list.isSearch) return true;
  for (int i = 0; i < view->list.count; i++) {
    const FileRow* row = view->list.rows[i];
    if (FileRowIsSelectedItem(row) && row->isDir) return false;
  }
  return true;
}

namespace {

// The palette offers Multi-Rename by this answer.
const bool kRenamePaletteProbes = [] {
  gPaletteProbes.renameAllowed = &RenameAllowed;
  return true;
}();

}  // namespace
