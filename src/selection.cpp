// The select-by-pattern prompt. Until the feature is built, every body here is the least one that
// keeps its callers right. The prompt never opens yet, so it renders nothing and keeps nothing to
// free.

#include "selection.h"

// Nothing restores a saved selection yet (no reload asks for one), so there is nothing to keep.
void SelectionSave(AppView*) {}
vorn::El* RenderSelectPrompt(AppView*, vorn::Ctx*) { return nullptr; }
void SelectionFreeView(AppView*) {}
