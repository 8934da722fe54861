// The Clean PC place. Until the feature is built, every body here is the least one that keeps its
// callers right. Its dialog never opens yet, so it renders nothing.

#include "cleaner.h"

vorn::El* RenderCleanerDialog(AppView*, vorn::Ctx*) { return nullptr; }
