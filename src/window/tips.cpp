// The tip band. Until the feature is built, every body here is the least one that keeps its callers
// right: no tip is ever shown, so the band takes no height.

#include "window/tips.h"

float TipsH(const AppView*) { return 0; }
vorn::El* RenderTips(AppView*, vorn::Ctx*) { return nullptr; }
