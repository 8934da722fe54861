// Creating and releasing the application, shutdown hooks and the application's host handlers;
// the windows of the applications alive let go of an editor state or a slider state that is
// released.
// Release runs in a fixed order: image cache, worker pool, coroutine tasks, entities (drop
// functions in slot order), windows, image store, layout caches, shutdown hooks, posted tasks
// detached, globals (last to first), platform objects, and the calling thread's temp arena.
// Entities go before windows so their drop functions still find the windows they belonged to.

#include <algorithm>
#include <vector>

#include "vorn/base/arena.h"
#include "vorn/base/exec.h"
#include "vorn/base/http.h"
#include "vorn/base/task.h"
#include "vorn/image/runtime_services.h"
#include "vorn/layout_pass/runtime_services.h"
#include "vorn/runtime/accessibility.h"
#include "vorn/runtime/hit_records.h"
#include "vorn/runtime/menus.h"
#include "vorn/runtime/slider_state.h"
#include "vorn/runtime/window.h"
#include "vorn/text/runtime_services.h"

namespace vorn {

namespace {

constexpr int kMaxShutdownHooks = 16;
void (*gShutdownHooks[kMaxShutdownHooks])();
int gShutdownHookCount = 0;

App* gRunningApp = nullptr;

void PlatWakeHook(App* app) { PlatWake(app); }

void RunShutdownHooks() {
  int count = gShutdownHookCount;
  for (int i = 0; i < count; i++) gShutdownHooks[i]();
  gShutdownHookCount = 0;
}

// The applications made and not yet released (main thread only, as windows and editor states are).
std::vector<App*>& LiveApps() {
  static std::vector<App*>* apps = new std::vector<App*>();
  return *apps;
}

// A handler may release an editor state during an event, between two frames: the windows'
// records of the last frame (the painted inputs and scroll areas, the focus list, the
// accessibility nodes, the pointer's gestures) still point at it, and the next event would read
// it through them. They let go of it as it goes (the window it is focused in is the state's own
// to let go of); the next frame makes them anew.
void ForgetInputInWindows(InputState* state) {
  for (App* app : LiveApps()) {
    for (Window* w : app->windows) {
      if (!w) continue;
      base::Vec<InputState*>& painted = w->paint.paintedInputs;
      for (int i = 0; i < painted.len; i++)
        if (painted[i] == state) painted[i] = nullptr;
      // A text area's scroll area writes the offsets of a press or drag on its bar into the state.
      base::Vec<ScrollRect>& areas = w->paint.scrollRects;
      for (int i = 0; i < areas.len; i++)
        if (areas[i].scrollState == state) areas[i].scrollState = nullptr;
      for (int i = 0; i < w->focusList.len; i++)
        if (w->focusList[i].input == state) w->focusList[i].input = nullptr;
      if (AccessibilityTree* tree = w->accessibility) {
        for (int i = 0; i < tree->nodes.len; i++) {
          if (tree->nodes[i].input != state) continue;
          tree->nodes[i].input = nullptr;
          // The node is made anew at the next frame: a field made where this one lived, with its
          // text and focus handle, would otherwise be found made of the same sources, and the
          // node kept without its input.
          if (i < tree->sources.len) tree->sources[i].hash = 0;
        }
      }
      if (w->ptr.longPressInput == state) w->ptr.longPressInput = nullptr;
      if (w->ptr.scrollbarState == state) w->ptr.scrollbarState = nullptr;
    }
  }
}

void ForgetSliderInWindows(const SliderState* state) {
  for (App* app : LiveApps()) {
    for (Window* w : app->windows) {
      if (!w) continue;
      if (w->ptr.touchSlider == state) w->ptr.touchSlider = nullptr;
      base::Vec<HitRect>& hits = w->paint.hits;
      for (int i = 0; i < hits.len; i++)
        if (hits[i].slider == state) hits[i].slider = nullptr;
      // A node made of it is made anew at the next frame (its kept source named the state).
      if (AccessibilityTree* tree = w->accessibility) {
        for (int i = 0; i < tree->nodes.len; i++) {
          if (tree->nodes[i].slider != state) continue;
          tree->nodes[i].slider = nullptr;
          if (i < tree->sources.len) tree->sources[i].hash = 0;
        }
      }
    }
  }
}

// Every window's resources go before any window record does: a window's release frees what it
// keeps (its keyed editor states among them), and what that runs walks the application's windows
// (ForgetInputInWindows for each editor state), which must all still be there. A released window
// in the list is what a closed one is until this point.
void ReleaseWindows(App* app) {
  for (Window* w : app->windows) {
    if (w) WindowReleaseResources(w);
  }
  for (Window* w : app->windows) delete w;
  app->windows.Free();
}

}  // namespace

SliderState::~SliderState() { ForgetSliderInWindows(this); }

App* AppRunning() { return gRunningApp; }
void SetAppRunning(App* app) { gRunningApp = app; }

App* AppNew() { return AppMake(true); }

App* AppMake(bool platform) {
  App* app = new (std::nothrow) App();
  if (!app) return nullptr;
  app->plat = new (std::nothrow) PlatApp();
  app->images = ImageStoreNew();
  if (!app->plat) {
    delete app;
    return nullptr;
  }
  if (platform) PlatInit(app);
  ExecInit();
  app->systemFont = true;
  app->made = true;
  LiveApps().push_back(app);
  InputAddDropHook(&ForgetInputInWindows);
  ExecSetWake(platform ? base::MakeFunc0(&PlatWakeHook, app) : base::Func0{});
  HttpSetOnFetchDone(base::MakeFunc0(&AppFetchLanded, app));
  // An application that registered its own asset folders or sources before keeps only those.
  if (AssetsRootCount() == 0) AssetsAddDefaultRoots(base::Str());
  return app;
}

void AppFree(App* app) { AppRelease(app, false); }

PaintApp* AppPaintApp(App* app) {
  if (!app) return nullptr;
  if (!app->paintApp) app->paintApp = PaintAppNew();
  return app->paintApp;
}

void AppRelease(App* app, bool) {
  if (!app) return;
  ImageCacheClear();
  ExecShutdown();
  TaskCancelAll();
  HttpSetOnFetchDone(base::Func0{});
  EntityDropAll(app);
  ReleaseWindows(app);
  ImageStoreFree(app->images);
  app->images = nullptr;
  LayoutScratchFree();
  PaintAppFree(app->paintApp);
  app->paintApp = nullptr;
  RunShutdownHooks();
  PostedTasksDetach(app);
  AppMenuClear(app);
  AppGlobalClear(app);
  if (app->plat->initialised) Plat()->release(app);
  delete app->plat;
  if (gRunningApp == app) gRunningApp = nullptr;
  std::vector<App*>& live = LiveApps();
  live.erase(std::remove(live.begin(), live.end(), app), live.end());
  delete app;
  base::DestroyTempArena();
}

void AppOnShutdown(void (*fn)()) {
  if (!fn || gShutdownHookCount >= kMaxShutdownHooks) return;
  for (int i = 0; i < gShutdownHookCount; i++) {
    if (gShutdownHooks[i] == fn) return;
  }
  gShutdownHooks[gShutdownHookCount++] = fn;
}

int AppShutdownHookCount(void (*fn)()) {
  int n = 0;
  for (int i = 0; i < gShutdownHookCount; i++) n += gShutdownHooks[i] == fn ? 1 : 0;
  return n;
}

void AppRefreshWindows(App* app) {
  if (!app) return;
  for (Window* w : app->windows) AppInvalidate(w);
}

void AppFetchLanded(App* app) { AppRefreshWindows(app); }

void AppSetHostThemeHandler(App* app, HostThemeFn handler) {
  if (app) app->hostTheme = handler;
}

void AppHostSetTheme(App* app, bool dark) {
  if (app && app->hostTheme) app->hostTheme(app, dark);
}

void AppOnOpenUrls(App* app, OpenUrlsFn handler) {
  if (app) app->openUrls = handler;
}

void AppOpenUrls(App* app, const base::Str* urls, int count) {
  if (app && app->openUrls && count > 0) app->openUrls(app, urls, count);
}

}  // namespace vorn
