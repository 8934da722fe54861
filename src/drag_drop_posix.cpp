// Files dropped onto a file-manager window. Until the feature is built, there is nothing to set
// up or register: the window's platform layer takes drops of its own, and nothing here asks for
// them yet. Init and register report success, as their callers expect of this platform.

#include "drag_drop_posix.h"

bool AppDragDropInit() { return true; }
void AppDragDropFree() {}
bool AppRegisterFileDropTarget(AppView*, vorn::Window*) { return true; }
void AppUnregisterFileDropTarget(AppView*) {}
