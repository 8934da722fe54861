// Synthetic inputs of the runtime, before pointer and key dispatch exist: there is no element
// tree to deliver them to, so they reach only the window-level listeners and the window's own
// pointer state.

#include "vorn/runtime/input_dispatch.h"

#include "vorn/runtime/window.h"

namespace vorn {

void WindowDispatchLongPress(Window* w, base::PointF at) {}

void WindowDispatchScrollWheel(Window* w, base::PointF at, float dx, float dy) {}

void WindowDispatchMouseUp(Window* w, float x, float y, int button, int clickCount, bool cancelled) {
  if (!w || button < 0 || button > 2) return;
  w->buttonsHeld &= ~(1 << button);
  MouseUpEvent event{x, y, button, w->heldModifiers, clickCount < 1 ? 1 : clickCount, cancelled};
  ListenerCall(w->app, w, w->onMouseUp, &event);
}

void WindowDispatchCancelledMouseUp(Window* w) {
  if (!w || !w->buttonsHeld) return;
  int button = 0;
  while (!(w->buttonsHeld & (1 << button))) button++;  // the lowest held button
  w->buttonsHeld = 0;
  MouseUpEvent event{w->pointerX, w->pointerY, button, w->heldModifiers, 1, true};
  ListenerCall(w->app, w, w->onMouseUp, &event);
}

void KeymapClearPending() {}

}  // namespace vorn
