// The theme dialog. Until the feature is built, every body here is the least one that keeps its
// callers right. The dialog never opens yet, so it renders nothing.

#include "theme_dialog.h"

vorn::El* RenderThemeDialog(AppView*, vorn::Ctx*) { return nullptr; }
