// Detaching a window's drag-out request when the window closes.

#include "vorn/runtime/drag_out.h"

#include "vorn/runtime/window.h"

namespace vorn {

void DragOutWindowClosed(Window* w) {
  if (!w || !w->dragOut) return;
  if (w->dragOut->window == w) w->dragOut->window = nullptr;
  w->dragOut = nullptr;
}

}  // namespace vorn
