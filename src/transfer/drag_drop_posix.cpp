// Files dropped onto a file-manager window. Until the feature is built, nothing is set up or
// registered, so a window does not take dropped files yet; init and register report success, as
// their callers expect of this platform.

#include "transfer/drag_drop_posix.h"
#include "app/app_view.h"

bool AppDragDropInit() { return true; }
void AppDragDropFree() {}
bool AppRegisterFileDropTarget(AppView*, vorn::Window*) { return true; }
void AppUnregisterFileDropTarget(AppView*) {}

void FileDragRefreshOnTick(AppView*, vorn::Ctx*, const vorn::TickEvent*) {}

// --- Registration ---

namespace {

// The feature's row of the window views' feature table.
const bool kFileDropRegistered = AppFeatureRegister(
    AppFeature{kFeatDragRefresh, 250, &ScopedTick<FileDragRefreshOnTick>,
               [](AppView* view) { return view->dragRefreshPending > 0; }, &AppUnregisterFileDropTarget});

}  // namespace
