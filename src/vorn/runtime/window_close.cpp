// The close path of a window, the deferred release of its resources and the record's end.
// A closed window stays in the application's list with no platform record until the
// application is released; its resources go in a reap that runs as a main-thread task after
// the current event. A window is queued for reaping once, however often it is closed, and one
// reap task serves every window closed before it runs.

#include "vorn/base/arena.h"
#include "vorn/base/exec.h"
#include "vorn/layout_pass/runtime_services.h"
#include "vorn/paint/runtime_services.h"
#include "vorn/runtime/accessibility.h"
#include "vorn/runtime/drag_out.h"
#include "vorn/runtime/frame_driver.h"
#include "vorn/runtime/hit_records.h"
#include "vorn/runtime/input_dispatch.h"
#include "vorn/runtime/prompts.h"
#include "vorn/runtime/window.h"
#include "vorn/runtime/window_closed_listeners.h"
#include "vorn/text/runtime_services.h"

namespace vorn {

namespace {

base::Vec<Window*> gReapQueue;

constexpr int kCloseListenersMax = 8;
void (*gCloseListeners[kCloseListenersMax])(Window*) = {};
int gCloseListenerCount = 0;

void TellCloseListeners(Window* w) {
  for (int i = 0; i < gCloseListenerCount; i++) gCloseListeners[i](w);
}

void ForgetAsParent(App* app, Window* closed) {
  for (Window* w : app->windows) {
    if (!w) continue;
    if (w->opts.parent == closed) w->opts.parent = nullptr;
    if (w->modalParent == closed) w->modalParent = nullptr;
  }
}

void BlurInputs(Window* w) {
  if (w->focusedInput) InputBlur(w->focusedInput, w->app, w);
  w->focusedInput = nullptr;
  w->editingInput = nullptr;
}

// The window paints no frame again: its last frame's records that point at editor states (the
// painted inputs, scroll areas, focus list and accessibility nodes) go before the states it keeps
// do, so that each of those, released, does not walk every record of its many neighbours again.
// A frame drawn after all makes them anew.
void ForgetFrameRecords(Window* w) {
  w->paint.paintedInputs.Clear();
  w->paint.scrollRects.Clear();
  w->focusList.Clear();  // and the dispatch chain its entries mark, as a frame's focus pass clears them
  w->dispatchChain.Clear();
  w->keyRootPosition = 0;
  w->ptr.longPressInput = nullptr;
  w->ptr.scrollbarState = nullptr;
  WindowAccessibilityFree(w);
}

void QueueReap(Window* w) {
  if (w->queuedForReap) return;
  w->queuedForReap = true;
  if (gReapQueue.len == 0) ExecPost(base::MakeFunc0(&ReapClosedWindows));
  gReapQueue.Append(w);
}

void UnqueueReap(Window* w) {
  for (int i = 0; i < gReapQueue.len; i++) {
    if (gReapQueue[i] == w) {
      gReapQueue.RemoveAt(i);
      break;
    }
  }
  if (gReapQueue.len == 0) gReapQueue.Free();
}

}  // namespace

bool WindowOnClosedAdd(void (*fn)(Window* w)) {
  if (!fn) return false;
  for (int i = 0; i < gCloseListenerCount; i++)
    if (gCloseListeners[i] == fn) return true;
  if (gCloseListenerCount >= kCloseListenersMax) return false;
  gCloseListeners[gCloseListenerCount++] = fn;
  return true;
}

void WindowClosed(Window* w) {
  if (!w) return;
  TellCloseListeners(w);
  App* app = w->app;
  PromptsWindowClosed(w);
  DragOutWindowClosed(w);
  LayoutDumpWindowClosed(w);
  if (app && app->windowClosed) app->windowClosed(app->windowClosedUser, w);
  WindowModalRelease(w);
  if (app) ForgetAsParent(app, w);
  BlurInputs(w);
  WindowSelectionFree(w);
  ForgetFrameRecords(w);
  WindowKeyedDropEntities(w);
  w->active = false;
  w->open = false;
  delete w->plat;
  w->plat = nullptr;
  w->closed = true;
  w->rendered.Clear();
  w->timers.Clear();
  QueueReap(w);
}

void ReapClosedWindows() {
  while (gReapQueue.len > 0) {
    Window* w = gReapQueue.Last();
    gReapQueue.RemoveAt(gReapQueue.len - 1);
    w->queuedForReap = false;
    WindowReleaseResources(w);
  }
  gReapQueue.Free();
}

int ReapQueueLength() { return gReapQueue.len; }

void WindowReleaseResources(Window* w) {
  if (!w) return;
  TellCloseListeners(w);
  base::ArenaDelete(w->frameArena);
  w->frameArena = nullptr;
  LayoutCacheFree(w->layoutCache);
  w->layoutCache = nullptr;
  TextMeasClear(&w->paint);
  WindowScrollFadeFree(w);
  LayoutRowCachesFree(w);
  w->imageCacheStack.Free();
  WindowSelectionFree(w);
  w->timers.Free();
  w->rendered.Free();
  w->nativeSurfaces.Free();
  WindowKeyedFree(w);
  WindowMotionFree(w);
  // The window's own tooltip overlay goes with it (a root view's overlay is the view's).
  if (w->app && w->tooltip.Valid()) EntityDrop(w->app, w->tooltip);
  w->tooltip = kNoEntity;
  w->plotAppearScopes.Free();
  PromptsWindowClosed(w);  // a window released without closing still answers its prompts
  PointerStateFree(w);
  scene::Free(&w->paint);  // a reaped window's path and mask caches go now, not at exit
}

Window::~Window() {
  UnqueueReap(this);
  scene::Free(&paint);
  WindowAccessibilityFree(this);
  if (plat) Plat()->windowDestroy(this);
  delete plat;
}

}  // namespace vorn
