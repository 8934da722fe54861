// The new-entry and rename dialog. Until the feature is built, every body here is the least one
// that keeps its callers right. The dialog never opens and no row is renamed in place yet, so
// both render nothing.

#include "entry_dialog.h"

vorn::El* RenderEntryDialog(AppView*, vorn::Ctx*) { return nullptr; }
bool AppIsRenamingRow(AppView*, int) { return false; }
vorn::El* RenderEntryRename(AppView*, vorn::Ctx*) { return nullptr; }
