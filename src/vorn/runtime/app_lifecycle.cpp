// Creating and releasing the application, shutdown hooks and the application's host handlers.
// Release runs in a fixed order: image cache, worker pool, coroutine tasks, entities (drop
// functions in slot order), windows, image store, layout caches, shutdown hooks, posted tasks
// detached, globals (last to first), platform objects, and the calling thread's temp arena.
// Entities go before windows so their drop functions still find the windows they belonged to.

#include "vorn/base/arena.h"
#include "vorn/base/exec.h"
#include "vorn/base/http.h"
#include "vorn/base/task.h"
#include "vorn/image/runtime_services.h"
#include "vorn/layout_pass/runtime_services.h"
#include "vorn/runtime/menus.h"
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

void ReleaseWindows(App* app) {
  for (Window* w : app->windows) {
    if (!w) continue;
    WindowReleaseResources(w);
    delete w;
  }
  app->windows.Free();
}

}  // namespace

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
