// Showing and hiding windows, parent windows and the modal hold of a modal child.
// A parent is disabled exactly while some window holds it as its modal parent. The process has
// one modal event monitor: a new hold replaces it, and releasing any hold removes it.

#include "vorn/runtime/window.h"

namespace vorn {

namespace {

// Showing runs along two paths: a window ordered front before is raised at once, while a first
// showing stores its activation wish and leaves the ordering to OrderFrontOnce. WindowSetVisible
// settles the modal hold before either path runs. The hold lives in the child's modalParent field,
// and a parent's enabled state is worked out from the window list on each query.
bool HasPlat(const Window* w) { return w && w->plat; }

bool ParentMinimized(Window* w) {
  Window* parent = w->opts.parent;
  return parent && parent->plat && Plat()->windowIsMinimized(parent);
}

bool OtherHolds(Window* w, Window* parent) {
  for (Window* x : w->app->windows) {
    if (x && x != w && x->modalParent == parent) return true;
  }
  return false;
}

}  // namespace

void AttachToParent(Window* w) {
  if (!HasPlat(w) || !HasPlat(w->opts.parent)) return;
  if (Plat()->windowNativeParent(w) != w->opts.parent->plat->native) Plat()->windowAttachChild(w->opts.parent, w);
}

void OrderFrontOnce(Window* w) {
  if (!HasPlat(w)) return;
  PlatWindow* p = w->plat;
  // Returning before the flag is set keeps the window pending, so a later call can still order it
  // front once the parent is restored.
  if (p->orderedFrontOnce || p->hidden || ParentMinimized(w)) return;
  p->orderedFrontOnce = true;
  AttachToParent(w);
  bool makeKey = p->activateOnShow && w->opts.takesKeyFocus;
  if (makeKey) Plat()->activateApp(w->app);
  Plat()->windowOrderFront(w, makeKey);
}

void PlatWindowShow(Window* w, bool visible, bool activate) {
  if (!HasPlat(w)) return;
  PlatWindow* p = w->plat;
  p->hidden = !visible;
  if (!visible) {
    Plat()->windowOrderOut(w);
    return;
  }
  // Under a minimised parent the flag is taken back, so the window waits in OrderFrontOnce again
  // instead of being raised now.
  if (p->orderedFrontOnce && ParentMinimized(w)) p->orderedFrontOnce = false;
  if (p->orderedFrontOnce) {
    AttachToParent(w);
    Plat()->windowOrderFront(w, activate && w->opts.takesKeyFocus);
    AppInvalidate(w);
    return;
  }
  p->activateOnShow = activate;
  if (p->displayedOnce) {
    OrderFrontOnce(w);
  } else {
    AppInvalidate(w);  // the first display orders it front
  }
}

void WindowSetVisible(Window* w, bool visible, bool activate) {
  if (!HasPlat(w)) return;
  if (!visible) {
    WindowModalRelease(w);
  } else {
    WindowModalTake(w);
  }
  PlatWindowShow(w, visible, activate);
}

void WindowModalTake(Window* w) {
  // A window that already holds a parent returns here, so repeated showing takes no second hold.
  if (!w || w->opts.kind != kWindowModal || w->modalParent) return;
  Window* parent = w->opts.parent;
  if (!HasPlat(parent)) return;
  w->modalParent = parent;
  PlatWindowSetModal(w, parent, true);
}

void WindowModalRelease(Window* w) {
  if (!w || !w->modalParent) return;
  Window* parent = w->modalParent;
  // Cleared before the parent is activated below, so this window no longer counts against it in
  // WindowIsEnabled.
  w->modalParent = nullptr;
  // With two modal children on one parent, the first release stops here and the parent stays
  // disabled until the second.
  if (OtherHolds(w, parent) || !HasPlat(parent)) return;
  PlatWindowSetModal(w, parent, false);
  if (HasPlat(w) && Plat()->windowIsKey(w)) WindowActivateInApp(parent);
}

void PlatWindowSetModal(Window* w, Window* parent, bool on) {
  Plat()->modalMonitor(nullptr, nullptr, false);
  if (on && HasPlat(w) && HasPlat(parent)) Plat()->modalMonitor(w, parent, true);
}

bool WindowIsEnabled(Window* w) {
  if (!w || !w->app) return false;
  for (Window* x : w->app->windows) {
    if (x && x->modalParent == w) return false;
  }
  return true;
}

void WindowSetParent(Window* w, Window* parent) {
  if (!w || w->opts.parent == parent) return;
  // Read before the release, which clears modalParent; only a window that held its old parent
  // takes the new one.
  bool held = w->modalParent != nullptr;
  WindowModalRelease(w);
  w->opts.parent = parent;
  if ((w->opts.kind == kWindowFloating || w->opts.kind == kWindowModal) && HasPlat(w)) {
    PlatWindowSetParent(w, parent);
  }
  if (held && w->opts.kind == kWindowModal && HasPlat(parent)) WindowModalTake(w);
}

void PlatWindowSetParent(Window* w, Window* parent) {
  if (!HasPlat(w)) return;
  void* current = Plat()->windowNativeParent(w);
  void* wanted = HasPlat(parent) ? parent->plat->native : nullptr;
  if (current && current != wanted) Plat()->windowDetachFromParent(w);
  // A hidden window is not attached here; AttachToParent does it when the window is ordered front.
  if (HasPlat(parent) && !w->plat->hidden && current != wanted) Plat()->windowAttachChild(parent, w);
}

}  // namespace vorn
