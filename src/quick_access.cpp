// The quick-access sidebar. Until the feature is built, every body here is the least one that keeps
// its callers right. The sidebar is never shown yet, so it renders nothing.

#include "quick_access.h"

vorn::El* RenderQuickAccess(AppView*, vorn::Ctx*) { return nullptr; }
bool QuickAccessOnKey(AppView*, vorn::Ctx*, const vorn::KeyEvent*) { return false; }
