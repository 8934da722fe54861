// The multi-rename tool. Until the feature is built, every body here is the least one that keeps
// its callers right. The tool never opens yet: it renders nothing and there is nothing to free.

#include "tools/rename.h"

vorn::El* RenderRenameTool(AppView*, vorn::Ctx*) { return nullptr; }
void RenameFreeView(AppView*) {}
