// Creating and releasing the application, shutdown hooks and the application's host handlers;
// the windows of the applications alive let go of an editor state or a slider state that is
// released.
// Release runs in a fixed order: image cache, worker pool, coroutine tasks, entities (drop
// functions in slot order), windows, image store, layout caches, shutdown hooks, posted tasks
// detached, globals (last to first), platform objects, and the calling thread's temp arena.
// Entities go before windows so their drop functions still find the windows they belonged to.

#include <algorithm>
#include <functional>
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

// --- Editor states' records ---
// A handler may release an editor state during an event, between two frames: the windows'
// records of the last frame (the painted inputs and scroll areas, the focus list, the
// accessibility nodes, the pointer's gestures) still point at it, and the next event would read
// it through them. They let go of it as it goes (the window it is focused in is the state's own
// to let go of); the next frame makes them anew.
// Between frames a window's records are found through its index of them, made once after they
// change, so releasing k of a window's n states costs n log n once and log n each, not n each.
// The records are written only while a frame is drawn (and let go of here), which is what lets
// the index stand until the next frame. Within a frame they are being made and are walked
// instead, as are a few records, which cost less to walk than to index.

enum InputRecordList : u32 { RecordPainted, RecordScrollArea, RecordFocus, RecordAccessibility };

constexpr int kIndexFromRecords = 64;

void InputRecordsStamp(Window* w, const void* lists[4], int lens[4]) {
  lists[RecordPainted] = w->paint.paintedInputs.els, lens[RecordPainted] = w->paint.paintedInputs.len;
  lists[RecordScrollArea] = w->paint.scrollRects.els, lens[RecordScrollArea] = w->paint.scrollRects.len;
  lists[RecordFocus] = w->focusList.els, lens[RecordFocus] = w->focusList.len;
  AccessibilityTree* tree = w->accessibility;
  lists[RecordAccessibility] = tree ? tree->nodes.els : nullptr;
  lens[RecordAccessibility] = tree ? tree->nodes.len : 0;
}

// The index matches the records while no frame has been entered since it was made and no list
// was made anew, grown or shortened.
bool InputRecordsIndexMatches(Window* w) {
  const InputRecordIndex& index = w->inputRecords;
  if (!index.made || index.drawnFrames != w->drawnFrames) return false;
  const void* lists[4];
  int lens[4];
  InputRecordsStamp(w, lists, lens);
  for (int i = 0; i < 4; i++)
    if (lists[i] != index.lists[i] || lens[i] != index.lens[i]) return false;
  return true;
}

bool RefBefore(const InputRecordRef& a, const InputRecordRef& b) {
  if (a.state != b.state) return std::less<const InputState*>()(a.state, b.state);
  if (a.list != b.list) return a.list < b.list;
  return a.at < b.at;
}

bool AddRef(InputRecordIndex* index, const InputState* state, u32 list, int at) {
  return !state || index->refs.Append(InputRecordRef{state, list, at});
}

bool InputRecordsIndexCollect(Window* w) {
  InputRecordIndex& index = w->inputRecords;
  bool ok = true;
  const base::Vec<InputState*>& painted = w->paint.paintedInputs;
  for (int i = 0; ok && i < painted.len; i++) ok = AddRef(&index, painted[i], RecordPainted, i);
  const base::Vec<ScrollRect>& areas = w->paint.scrollRects;
  for (int i = 0; ok && i < areas.len; i++) ok = AddRef(&index, areas[i].scrollState, RecordScrollArea, i);
  for (int i = 0; ok && i < w->focusList.len; i++) ok = AddRef(&index, w->focusList[i].input, RecordFocus, i);
  if (AccessibilityTree* tree = w->accessibility) {
    for (int i = 0; ok && i < tree->nodes.len; i++) ok = AddRef(&index, tree->nodes[i].input, RecordAccessibility, i);
  }
  return ok;
}

// Makes the window's index of its records; false while a frame is making them, for a few records
// or when the heap refuses the index, and the records are walked instead.
bool InputRecordsIndexMake(Window* w) {
  InputRecordIndex& index = w->inputRecords;
  index.made = false;
  if (w->inFrame) return false;
  const void* lists[4];
  int lens[4];
  InputRecordsStamp(w, lists, lens);
  if (lens[0] + lens[1] + lens[2] + lens[3] < kIndexFromRecords) return false;
  index.refs.Clear();
  if (!InputRecordsIndexCollect(w)) {
    index.refs.Free();
    return false;
  }
  std::sort(index.refs.els, index.refs.els + index.refs.len, &RefBefore);
  for (int i = 0; i < 4; i++) index.lists[i] = lists[i], index.lens[i] = lens[i];
  index.drawnFrames = w->drawnFrames;
  index.made = true;
  return true;
}

// Lets go of the state in one record if that record still names it.
void ForgetInputRecord(Window* w, u32 list, int i, const InputState* state) {
  if (list == RecordPainted) {
    base::Vec<InputState*>& painted = w->paint.paintedInputs;
    if (i < painted.len && painted[i] == state) painted[i] = nullptr;
  } else if (list == RecordScrollArea) {
    // A text area's scroll area writes the offsets of a press or drag on its bar into the state.
    base::Vec<ScrollRect>& areas = w->paint.scrollRects;
    if (i < areas.len && areas[i].scrollState == state) areas[i].scrollState = nullptr;
  } else if (list == RecordFocus) {
    if (i < w->focusList.len && w->focusList[i].input == state) w->focusList[i].input = nullptr;
  } else if (AccessibilityTree* tree = w->accessibility) {
    if (i >= tree->nodes.len || tree->nodes[i].input != state) return;
    tree->nodes[i].input = nullptr;
    // The node is made anew at the next frame: a field made where this one lived, with its text
    // and focus handle, would otherwise be found made of the same sources, and the node kept
    // without its input.
    if (i < tree->sources.len) tree->sources[i].hash = 0;
  }
}

void ForgetInputInRecords(Window* w, const InputState* state) {
  if (InputRecordsIndexMatches(w) || InputRecordsIndexMake(w)) {
    const base::Vec<InputRecordRef>& refs = w->inputRecords.refs;
    InputRecordRef first{state, 0, 0};
    const InputRecordRef* r = std::lower_bound(refs.els, refs.els + refs.len, first, &RefBefore);
    for (; r < refs.els + refs.len && r->state == state; r++) ForgetInputRecord(w, r->list, r->at, state);
    return;
  }
  for (int i = 0; i < w->paint.paintedInputs.len; i++) ForgetInputRecord(w, RecordPainted, i, state);
  for (int i = 0; i < w->paint.scrollRects.len; i++) ForgetInputRecord(w, RecordScrollArea, i, state);
  for (int i = 0; i < w->focusList.len; i++) ForgetInputRecord(w, RecordFocus, i, state);
  if (AccessibilityTree* tree = w->accessibility) {
    for (int i = 0; i < tree->nodes.len; i++) ForgetInputRecord(w, RecordAccessibility, i, state);
  }
}

void ForgetInputInWindows(InputState* state) {
  for (App* app : LiveApps()) {
    for (Window* w : app->windows) {
      if (!w) continue;
      ForgetInputInRecords(w, state);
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
