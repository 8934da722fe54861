#pragma once
// A file-manager view entity listed in gFmViews as its window's opening lists it (the view's
// destructor takes it out), with a frame context over an arena of its own that renders as the
// view. A fixture holds it beside its app: ListedViewOpen once the app is made, ListedViewClose
// before the app is freed.

#include "vorn/base/arena.h"
#include "vorn/runtime/app.h"
#include "window/app_view.h"

struct ListedView {
  base::Arena* arena = nullptr;
  vorn::Entity<AppView> viewId;
  AppView* view = nullptr;
  vorn::Ctx ctx;

  void ListedViewOpen(vorn::App* app) {
    arena = base::ArenaNew();
    viewId = vorn::EntityNew<AppView>(app);
    view = vorn::EntityGet(app, viewId);
    view->entity = viewId.id;
    gFmViews.push_back(view);
    ctx = vorn::Ctx{app, nullptr, arena, viewId.id, 0};
  }
  void ListedViewClose() {
    base::ArenaDelete(arena);
    arena = nullptr;
  }
};
