// The status bar of the file-manager window. Until the feature is built, every body here is the
// least one that keeps its callers right. No bar is drawn yet, so the window's content reaches the
// bottom edge.

#include "status_bar.h"

vorn::El* RenderStatusBar(AppView*, vorn::Ctx*) { return nullptr; }

float AppStatusAreaH(AppView*) { return 0; }
