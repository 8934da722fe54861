// The multi-rename tool. Until the feature is built, every body here is the least one that keeps
// its callers right. The tool never opens yet: it renders nothing and there is nothing to free.

#include "tools/rename.h"
#include "app/app_view.h"

vorn::El* RenderRenameTool(AppView*, vorn::Ctx*) { return nullptr; }
void RenameFreeView(AppView*) {}

// --- Registration ---

namespace {

// The feature's row of the window views' feature table.
const bool kRenameRegistered = AppFeatureRegister(AppFeature{-1, 0, nullptr, nullptr, &RenameFreeView});

}  // namespace
