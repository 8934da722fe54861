// Dragging files out of a window.

#include "transfer/drag_out.h"
#include "window/window_hooks.h"

bool AppStartFileDrag(AppView*, vorn::Window*, int) { return false; }

namespace {

// The list's mouse starts dragging rows out through this hook.
const bool kDragOutWindowHooks = [] {
  gWindowHooks.fileOps.startDrag = &AppStartFileDrag;
  return true;
}();

}  // namespace
