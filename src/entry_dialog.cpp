// The new-entry and rename dialog. Until the feature is built, every body here is the least one
// that keeps its callers right. The dialog never opens yet, so it renders nothing.

#include "entry_dialog.h"

vorn::El* RenderEntryDialog(AppView*, vorn::Ctx*) { return nullptr; }
