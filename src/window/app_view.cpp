// The window view and tab records: construction with their defaults, destruction in the order
// that keeps every count and registry balanced, the registry of open views (gFmViews) and the
// operations that reach every window. A view "has a window" while an open window shows it as
// its root entity; every lookup here checks that against the application, never a cached flag.

#include "window/app_view.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "base/op_count.h"
#include "vorn/base/arena.h"
#include "vorn/runtime/window.h"
#include "window/feature_timers.h"

std::vector<AppView*> gFmViews;

namespace {
AppWindowOpeners gWindowOpeners;
}  // namespace

// --- Records ---

AppTab::AppTab() {
  vorn::InputSetPlaceholder(&pathInput, base::Str("Home"));
  vorn::InputSetPlaceholder(&filterInput, base::Str("/ to search"));
}

AppTab::~AppTab() {
  for (AppHistoryEntry& e : history) {
    base::StrFree(e.location);
    base::StrFree(e.selected);
  }
  base::StrFree(filterText);
  base::StrFree(slashFocusText);
  base::StrFree(entryText);
  base::StrFree(entryProposed);
  base::StrFree(lastLocation);
  base::StrFree(selectAfterLoad);
  base::StrFree(copyFilesDest);
  FileListFree(&list);
  AppFeaturesFreeTab(this);  // the disk tree, the text editor and the terminal a tab may hold
  for (base::Str& name : entryNames) base::StrFree(name);
  // The five inputs go with the members, after this body.
}

AppView::AppView() : themeWork(*vorn::ThemeDefaultLight()) {}

namespace {

// Forgets a view that is going away as the source of another window's tab drag.
void AppViewForgetAsDropSource(AppView* gone) {
  for (AppView* v : gFmViews) {
    if (v->dropSource != gone) continue;
    v->dropSource = nullptr;
    v->dropLeaf = -1;
    v->dropTab = -1;
    vorn::AppInvalidate(AppWindowForView(v));
  }
}

}  // namespace

AppView::~AppView() {
  // 1. Out of the registry first: nothing below may find a half-destroyed view.
  gFmViews.erase(std::remove(gFmViews.begin(), gFmViews.end(), this), gFmViews.end());
  AppViewForgetAsDropSource(this);
  // 2. Keep the process's count of operations in progress balanced.
  if (scanCountedBusy) {
    scanCountedBusy = false;
    AppOpEnd();
  }
  // 3. Work and dialogs the view owns (the directory scanner among them), each feature's by its
  // row of the feature table.
  AppFeaturesFreeView(this);
  // 4. Heap strings, the caption's arena and the sidebar's list.
  base::StrFree(themeName);
  base::StrFree(captionText);
  base::StrFree(lastScreenshot);
  base::StrFree(updateOfferedVersion);
  base::StrFree(dragFirstPath);
  base::ArenaDelete(captionArena);
  captionArena = nullptr;
  base::ArenaDelete(launcherArena);
  launcherArena = nullptr;
  FileListFree(&quickList);
  FileListFree(&paletteHome);
  // 5. Every parked tab of the dock (the focused pane's active slot holds the head's parked
  // contents); the head's own contents and its inputs go with the base.
  for (AppDockNode& node : dock) {
    for (AppTab* tab : node.tabs) delete tab;
    node.tabs.clear();
  }
  dock.clear();
  dockRoot = dockFocused = renderLeaf = -1;
}

// --- Lookups ---

namespace {

bool AppViewListed(const AppView* view) {
  return view && std::find(gFmViews.begin(), gFmViews.end(), view) != gFmViews.end();
}

// The view an entity holds, when it is a listed view.
AppView* AppViewOfEntity(vorn::App* app, vorn::EntityId id) {
  if (!app || !id.Valid() || !vorn::EntityHasDrop(app, id, &vorn::EntityDropT<AppView>)) return nullptr;
  AppView* view = static_cast<AppView*>(vorn::EntityGet(app, id));
  return AppViewListed(view) ? view : nullptr;
}

}  // namespace

AppView* AppViewFromWindow(vorn::Window* window) {
  return window ? AppViewOfEntity(window->app, window->root) : nullptr;
}

AppView* AppViewFromCtx(vorn::Ctx* ctx) {
  if (!ctx) return nullptr;
  if (ctx->self.Valid()) return AppViewOfEntity(ctx->app, ctx->self);
  return ctx->window ? AppViewOfEntity(ctx->app, ctx->window->root) : nullptr;
}

vorn::Window* AppWindowForView(AppView* view) {
  if (!view || !view->app || !view->entity.Valid()) return nullptr;
  for (vorn::Window* w : view->app->windows) {
    if (w && w->plat && !w->closed && w->root == view->entity) return w;
  }
  return nullptr;
}

AppView* AppFmViewAlive(AppView* view) { return AppViewListed(view) && AppWindowForView(view) ? view : nullptr; }

AppTab* AppPaintTab(AppView* view) {
  if (!view) return nullptr;
  return view->paintTab ? view->paintTab : view;
}

namespace {

struct AppTabWalk {
  AppView* view;
  AppTabRef* out;
  int max;
  int count;
};

// Pre-order over the dock: a split's first child before its second.
void AppCollectNode(AppTabWalk* walk, int node, int depth) {
  AppView* view = walk->view;
  if (node < 0 || node >= (int)view->dock.size() || depth > 64) return;
  const AppDockNode& n = view->dock[node];
  if (!n.used) return;
  if (n.split) {
    AppCollectNode(walk, n.first, depth + 1);
    AppCollectNode(walk, n.second, depth + 1);
    return;
  }
  for (int i = 0; i < (int)n.tabs.size() && walk->count < walk->max; i++) {
    bool head = node == view->dockFocused && i == n.active;
    if (!head && !n.tabs[i]) continue;
    walk->out[walk->count++] = AppTabRef{node, i, head ? view : n.tabs[i], head};
  }
}

}  // namespace

int AppCollectTabs(AppView* view, AppTabRef* out, int max) {
  if (!view || !out || max <= 0) return 0;
  if (view->dockRoot < 0) {
    // No dock yet: the head is the window's one tab.
    out[0] = AppTabRef{-1, 0, view, true};
    return 1;
  }
  AppTabWalk walk{view, out, max, 0};
  AppCollectNode(&walk, view->dockRoot, 0);
  return walk.count;
}

int AppCollectTabsWithHead(AppView* view, AppTabRef* out, int max) {
  if (!view || !out || max <= 0) return 0;
  int count = AppCollectTabs(view, out, max - 1);
  for (int i = 0; i < count; i++) {
    if (out[i].state == view) return count;
  }
  out[count++] = AppTabRef{-1, -1, view, true};
  return count;
}

void AppForEachTab(AppView* view, void (*fn)(AppTab* tab, void* arg), void* arg) {
  if (!view || !fn) return;
  AppTabRef refs[kAppTabsPerView];
  int count = AppCollectTabsWithHead(view, refs, kAppTabsPerView);
  for (int i = 0; i < count; i++) fn(refs[i].state, arg);
}

// --- Operations across every window ---

void AppInvalidateViewWindow(AppView* view) {
  vorn::Window* w = AppWindowForView(view);
  if (!w) return;
  vorn::AppInvalidate(w);
  vorn::WindowRequestAnimationFrame(w);
}

void AppInvalidateFmWindows() {
  // A copy: views can close while the loop calls out.
  std::vector<AppView*> views = gFmViews;
  for (AppView* v : views) AppInvalidateViewWindow(v);
}

void AppForEachShownDir(void (*fn)(base::Str dir, void* user), void* user) {
  if (!fn) return;
  AppTabRef refs[kAppTabsPerView];
  std::vector<AppView*> views = gFmViews;  // views can close while fn runs
  for (AppView* v : views) {
    int n = AppCollectTabs(v, refs, kAppTabsPerView);
    for (int i = 0; i < n; i++) {
      const FileList& list = refs[i].state->list;
      if (FileListIsRealDir(&list) && !list.isSearch) fn(list.dir, user);
    }
  }
}

bool AppAnyViewEditsEntry() {
  for (AppView* v : gFmViews) {
    if (v->entryEditing) return true;
  }
  return false;
}

vorn::Window* AppCompactHotkeyWindow() {
  for (AppView* v : gFmViews) {
    if (v->compactMode) {
      if (vorn::Window* w = AppWindowForView(v)) return w;
    }
  }
  vorn::Window* first = nullptr;
  for (AppView* v : gFmViews) {
    vorn::Window* w = AppWindowForView(v);
    if (!w) continue;
    if (!v->textWindow) return w;
    if (!first) first = w;
  }
  return first;
}

AppView* AppFindTextTab(const TextEditorView* editor, int* pane, int* tab) {
  if (!editor) return nullptr;
  AppTabRef refs[kAppTabsPerView];
  for (AppView* v : gFmViews) {
    int n = AppCollectTabs(v, refs, kAppTabsPerView);
    for (int i = 0; i < n; i++) {
      if (refs[i].state->textEditor != editor) continue;
      if (pane) *pane = refs[i].pane;
      if (tab) *tab = refs[i].tab;
      return v;
    }
  }
  return nullptr;
}

// --- Windows the features open ---

void AppRegisterWindowOpeners(const AppWindowOpeners& openers) { gWindowOpeners = openers; }

void AppOpenNewWindow(AppView* view, vorn::Ctx* ctx) {
  if (gWindowOpeners.newWindow) gWindowOpeners.newWindow(view, ctx);
}

vorn::Window* AppOpenTabWindow(vorn::App* app, vorn::Window* window, AppTab* tab) {
  if (gWindowOpeners.tabWindow) return gWindowOpeners.tabWindow(app, window, tab);
  delete tab;
  return nullptr;
}

vorn::Window* AppOpenTextWindow(vorn::App* app, AppTab* tab, int width, int height) {
  return gWindowOpeners.textWindow ? gWindowOpeners.textWindow(app, tab, width, height) : nullptr;
}

bool AppOpenImageWindow(vorn::App* app, vorn::Window* window, base::Str path, base::Str shownName, bool closeOnEscape) {
  return gWindowOpeners.imagePath && gWindowOpeners.imagePath(app, window, path, shownName, closeOnEscape);
}

bool AppOpenSelectedImageWindow(AppView* view, vorn::Window* window) {
  return gWindowOpeners.selectedImage && gWindowOpeners.selectedImage(view, window);
}
