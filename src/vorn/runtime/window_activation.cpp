// Activation of windows: the active flag kept from the platform's key-window changes, bringing a
// window to the user, and the zoomed and minimized queries. A window that stops being active
// cancels its pointer gesture, so a held button never stays captured by an inactive window.

#include "vorn/runtime/input_dispatch.h"
#include "vorn/runtime/menus.h"
#include "vorn/runtime/window.h"

namespace vorn {

void WindowCancelPointerGesture(Window* w) {
  if (!w) return;
  w->dragActive = false;
  WindowDispatchCancelledMouseUp(w);
}

void WindowSetActive(Window* w, bool active) {
  if (!w) return;
  if (w->activationChanged) w->activationChanged(w->activationChangedUser, w, active);
  if (w->active == active) return;
  w->active = active;
  if (!active) {
    WindowCancelPointerGesture(w);
    KeymapClearPending();
    w->heldModifiers = 0;
  }
  w->lastAnimationFrame = 0;  // the next animation frame is due at once
  AppInvalidate(w);
}

bool WindowIsActive(Ctx* ctx) {
  if (!ctx || !ctx->window) return true;
  return ctx->window->active;
}

bool WindowIsActive(Window* w) { return w && w->plat && Plat()->windowIsKey(w); }

void WindowActivateInApp(Window* w) {
  if (!w || !w->plat || !w->app || !w->app->plat) return;
  if (w->app->plat->active && !Plat()->windowIsKey(w)) Plat()->windowOrderFront(w, true);
}

void AppActivate(Window* w) {
  if (!w || !w->plat) return;
  PlatWindow* p = w->plat;
  if (Plat()->windowIsMinimized(w)) Plat()->windowDeminiaturize(w);
  p->hidden = false;
  if (p->orderedFrontOnce) {
    if (AppActivates()) Plat()->activateApp(w->app);
    Plat()->windowOrderFront(w, true);
    return;
  }
  p->activateOnShow = true;
  if (p->view) {
    w->redraw = false;
    w->zoomed = Plat()->windowIsZoomed(w);
    Plat()->windowDisplay(w);
    p->displayedOnce = true;
  }
  OrderFrontOnce(w);
}

bool AppIsMaximized(Window* w) { return w && w->zoomed; }
bool AppIsMinimized(Window* w) { return w && w->minimized; }

// --- Hooks and window-level listeners ---

void WindowOnBoundsChanged(Window* w, BoundsChangedFn fn, void* user) {
  if (!w) return;
  w->boundsChanged = fn;
  w->boundsChangedUser = user;
}

void WindowBoundsNotify(Window* w, WindowBoundsEvent event) {
  if (!w) return;
  if (event.kind == kBoundsMiniaturize) w->minimized = true;
  if (event.kind == kBoundsDeminiaturize) w->minimized = false;
  if (w->boundsChanged) w->boundsChanged(w->boundsChangedUser, w, event);
}

void WindowOnActivationChanged(Window* w, ActivationChangedFn fn, void* user) {
  if (!w) return;
  w->activationChanged = fn;
  w->activationChangedUser = user;
}

void WindowOnKey(Window* w, Listener l) {
  if (w) w->onKey = l;
}
void WindowOnUnhandledClick(Window* w, Listener l) {
  if (w) w->onUnhandledClick = l;
}
void WindowOnMouseDown(Window* w, Listener l) {
  if (w) w->onMouseDown = l;
}
void WindowOnMouseUp(Window* w, Listener l) {
  if (w) w->onMouseUp = l;
}
void WindowOnMouseMove(Window* w, Listener l) {
  if (w) w->onMouseMove = l;
}
void WindowOnMouseExit(Window* w, Listener l) {
  if (w) w->onMouseExit = l;
}
void WindowOnScrollWheel(Window* w, Listener l) {
  if (w) w->onScrollWheel = l;
}

}  // namespace vorn
