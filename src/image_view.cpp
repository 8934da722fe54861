// Image viewer windows. Until the feature is built, every body here is the least one that keeps its
// callers right. No image viewer is opened yet: no window of one closes and none is left at
// shut-down.

#include "image_view.h"

void AppImageWindowClosed(void*, vorn::Window*) {}
void AppImageViewShutdown() {}
bool AppOpenImagePath(vorn::App*, vorn::Window*, base::Str, base::Str, bool) { return false; }
