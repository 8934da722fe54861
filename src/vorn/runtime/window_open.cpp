// Creating window records and their platform windows.
// A new record is in the application's window list from its construction on, with its redraw
// flag set so that the event loop draws it (and orders it front) on its first pass. Opening
// fails cleanly: when the platform cannot create the native window the record is removed again.

#include "vorn/runtime/window.h"

namespace vorn {

namespace {

PlatWindowStyle StyleFor(const WinOpts& o) {
  PlatWindowStyle s{};
  if (o.frameless) {
    s.borderless = true;
    s.miniaturizable = true;
    s.resizable = o.resizable;
  } else {
    s.titled = true;
    s.closable = true;
    s.miniaturizable = o.minimizable;
    s.resizable = o.resizable;
    s.fullSizeContent = o.transparentTitleBar;
  }
  s.panel = o.kind == kWindowPopup || o.borderlessPanel;
  if (s.panel) {
    // A panel is only resizable or borderless; it casts a shadow and is not dragged by its body.
    bool resizable = s.resizable;
    s = PlatWindowStyle{};
    s.panel = true;
    s.resizable = resizable;
    s.borderless = !resizable;
    s.keyable = o.takesKeyFocus;
    s.shadow = true;
  } else if (o.kind == kWindowNormal && o.utilityStyle) {
    s.utility = true;
    s.miniaturizable = false;
  }
  s.movableByBackground = !s.panel && !o.transparentTitleBar;
  s.hiddenTitle = o.transparentTitleBar;
  if (o.kind == kWindowPopup) s.level = 101;
  if (o.kind == kWindowFloating && !o.parent) s.level = 3;
  return s;
}

void RemoveFromList(App* app, Window* w) {
  for (int i = 0; i < app->windows.len; i++) {
    if (app->windows[i] == w) {
      app->windows.RemoveAt(i);
      return;
    }
  }
}

// Placement and size limits of a freshly created native window.
void PlaceNative(Window* w, const WinOpts& o) {
  const PlatBackend* plat = Plat();
  if (o.initialFrame.w >= 1 && o.initialFrame.h > 0) {
    WindowSetFrameBounds(w, o.initialFrame);
  } else {
    plat->windowCenter(w);
  }
  if (o.minSize.w > 0 || o.minSize.h > 0) {
    w->opts.minSize = o.minSize;
    if (o.minSize.w > 0 && o.minSize.h > 0) plat->windowSetMinSize(w, o.minSize.w, o.minSize.h);
  }
  if (o.maxSize.w > 0 || o.maxSize.h > 0) WindowSetMaxSize(w, o.maxSize);
}

}  // namespace

Window* WindowAlloc(App* app, WinOpts opts) {
  if (!app) return nullptr;
  Window* w = new (std::nothrow) Window();
  if (!w) return nullptr;
  static u64 nextSerial = 0;  // main thread only, like every window operation
  w->serial = ++nextSerial;
  w->app = app;
  w->paint.app = app;
  w->paint.window = w;
  w->opts = opts;
  w->continuousAnimation = opts.continuousAnimation;
  if (!app->windows.Append(w)) {
    delete w;
    return nullptr;
  }
  return w;
}

Window* WindowOpen(App* app, base::Str title, int width, int height, WinOpts opts) {
  Window* w = WindowAlloc(app, opts);
  if (!w) return nullptr;
  int screenW = 0, screenH = 0;
  Plat()->visibleScreen(&screenW, &screenH);
  WindowClampToDisplay(&width, &height, screenW, screenH);
  w->plat = new (std::nothrow) PlatWindow();
  if (!w->plat || !Plat()->windowCreate(w, StyleFor(opts), width, height)) {
    RemoveFromList(app, w);
    delete w->plat;
    w->plat = nullptr;
    delete w;
    return nullptr;
  }
  w->paint.viewportW = (float)width;  // until the first frame reports the content view's size
  w->paint.viewportH = (float)height;
  PlaceNative(w, opts);
  w->plat->hidden = !opts.visibleAtOpen;
  w->plat->activateOnShow = opts.activateWhenShown;
  if (opts.visibleAtOpen && opts.kind == kWindowModal && !w->modalParent && opts.parent && opts.parent->plat) {
    WindowModalTake(w);
  }
  if (title.s) Plat()->windowSetTitle(w, title);
  PlatSetTimer(w, WindowTimerMs(w));
  return w;
}

Window* WindowOpenView(App* app, base::Str title, int width, int height, EntityId root, WinOpts opts) {
  Window* w = WindowOpen(app, title, width, height, opts);
  if (!w) return nullptr;
  w->root = root;
  if (InspectorRequested()) WindowToggleInspector(w);
  AppInvalidate(w);
  return w;
}

int AppRunView(base::Str title, int width, int height, EntityId root, App* app, WinOpts opts) {
  Window* w = WindowOpenView(app, title, width, height, root, opts);
  if (!w) return 1;
  int code = AppRun(app);
  AppRelease(app, false);
  return code;
}

bool WindowShouldClose(Window* w) {
  if (!w || !w->shouldClose) return true;
  return w->shouldClose(w->shouldCloseUser, w);
}

void WindowOnShouldClose(Window* w, ShouldCloseFn fn, void* user) {
  if (!w) return;
  w->shouldClose = fn;
  w->shouldCloseUser = user;
}

void AppOnWindowClosed(App* app, WindowClosedFn fn, void* user) {
  if (!app) return;
  app->windowClosed = fn;
  app->windowClosedUser = user;
}

bool AppAnyWindowOpen(App* app) {
  if (!app) return false;
  for (Window* w : app->windows) {
    if (w && w->plat) return true;
  }
  return false;
}

Window* AppWindowBySerial(App* app, u64 serial) {
  if (!app || serial == 0) return nullptr;
  for (Window* w : app->windows) {
    if (w && w->serial == serial && !w->closed) return w;
  }
  return nullptr;
}

Window* AppFirstOpenWindow(App* app) {
  if (!app) return nullptr;
  for (Window* w : app->windows) {
    if (w && !w->closed) return w;
  }
  return nullptr;
}

bool PlatWindowCanBeTransparent() { return false; }

void AppInvalidate(Window* w) {
  if (!w) return;
  w->invalidations++;
  w->redraw = true;
}

void WindowMarkChanged(Window* w) {
  if (!w) return;
  w->invalidations++;
  // An inactive window already waiting for a paced animation frame picks the change up then.
  if (!w->active && w->animationFrameWanted) return;
  w->redraw = true;
}

}  // namespace vorn
