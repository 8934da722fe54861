// The online storage chooser ("Add online storage"). Until the feature is built, every body here is
// the least one that keeps its callers right. The dialog never opens yet, so it renders nothing.

#include "remote/storage_dialog.h"

vorn::El* RenderStorageDialog(AppView*, vorn::Ctx*) { return nullptr; }
