// Files dropped onto a file-manager window from other programs. The desktop's drag and drop
// needs no set-up or registration per window on this platform: init and register report
// success and the others have nothing to do.

#include "transfer/drag_drop_posix.h"
#include "window/app_view.h"

bool AppDragDropInit() { return true; }
void AppDragDropFree() {}
bool AppRegisterFileDropTarget(AppView*, vorn::Window*) { return true; }
void AppUnregisterFileDropTarget(AppView*) {}

// --- Registration ---

namespace {

// The feature's row of the window views' feature table: a closing view lets go of its target.
const bool kFileDropRegistered = AppFeatureRegister(AppFeature{-1, 0, nullptr, nullptr, &AppUnregisterFileDropTarget});

}  // namespace
