// The event loop and closing windows on request.
// One pass: take every pending platform event; redraw flagged windows (ordering each front after
// its first display); wait for one event at most 1 s or until the earliest wake time of any
// window, but not at all while a window is flagged or a task is queued; drain the main-thread
// queue; tick every window that is due. The loop ends once no window has a platform window,
// after finishing the pass in which that happened.

#include "vorn/base/exec.h"
#include "vorn/base/kit_clock.h"
#include "vorn/runtime/window.h"

namespace vorn {

void SetAppRunning(App* app);

namespace {

constexpr double kMaxWaitSeconds = 1.0;  // hooks that depend on polling still run once a second

void PumpPending(App* app) {
  while (Plat()->pollEvent(app)) {}
}

void DisplayWindow(Window* w) {
  w->redraw = false;
  w->zoomed = Plat()->windowIsZoomed(w);
  Plat()->windowDisplay(w);
  if (!w->plat) return;  // the frame closed the window
  w->plat->displayedOnce = true;
  OrderFrontOnce(w);
}

void RedrawFlagged(App* app) {
  for (int i = 0; i < app->windows.len; i++) {  // a frame may open or close windows
    Window* w = app->windows[i];
    if (w && w->plat && w->plat->view && w->redraw) DisplayWindow(w);
  }
}

// Only windows that can still be drawn count: a closed window's flag would keep the loop awake.
bool AnyRedrawPending(App* app) {
  for (Window* w : app->windows) {
    if (w && w->plat && w->redraw) return true;
  }
  return false;
}

}  // namespace

// Seconds the loop may wait, or a negative value when it must not wait at all.
double LoopWaitSeconds(App* app) {
  if (AnyRedrawPending(app) || ExecQueued() > 0) return -1;
  double wait = kMaxWaitSeconds;
  double now = TimeNow();
  for (Window* w : app->windows) {
    if (!w || !w->plat || w->plat->nextWake <= 0) continue;
    double until = w->plat->nextWake - now;
    if (until < wait) wait = until;
  }
  return wait < 0 ? 0 : wait;
}

void RunLoopTickDue(App* app) {
  double now = TimeNow();
  for (int i = 0; i < app->windows.len; i++) {
    Window* w = app->windows[i];
    if (w && w->plat && w->plat->nextWake > 0 && w->plat->nextWake <= now) WindowTimerTick(w);
  }
}

int AppRun(App* app) {
  if (!app) return 1;
  SetAppRunning(app);
  while (app->windows.len > 0 && AppAnyWindowOpen(app)) {
    PumpPending(app);
    if (app->windows.len == 0 || !AppAnyWindowOpen(app)) break;
    RedrawFlagged(app);
    double wait = LoopWaitSeconds(app);
    if (wait >= 0) Plat()->waitEvent(app, wait);
    ExecDrain();
    RunLoopTickDue(app);
  }
  SetAppRunning(nullptr);
  return app->exitCode;
}

void AppClose(Window* w) {
  if (!w || !WindowShouldClose(w)) return;
  AppQuit(w);
}

void AppQuit(Window* w) {
  if (!w || !w->plat) return;
  WindowModalRelease(w);
  Plat()->windowClose(w);
}

void AppQuitAll(App* app) {
  if (!app) return;
  base::Vec<Window*> copy = app->windows;
  for (Window* w : copy) {
    bool listed = false;
    for (Window* x : app->windows) listed = listed || x == w;
    if (listed && w->plat) AppQuit(w);
  }
}

bool AppCloseAll(App* app) {
  if (!app) return true;
  bool wasClosingAll = app->closingAll;
  app->closingAll = true;
  bool closed = true;
  base::Vec<Window*> copy = app->windows;
  for (Window* w : copy) {
    bool listed = false;
    for (Window* x : app->windows) listed = listed || x == w;
    if (!listed || !w->plat) continue;
    if (!WindowShouldClose(w)) {
      closed = false;
      break;
    }
    AppQuit(w);
  }
  app->closingAll = wasClosingAll;
  return closed;
}

}  // namespace vorn
