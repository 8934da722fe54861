// The indicator of background operations in progress (the count is base/op_count's): until the
// bird is built none flies, so a rising count wakes no window.

#include "app/op_progress.h"

#include "app/app_view.h"
#include "vorn/runtime/window.h"
#include "window/window_hooks.h"

void OpProgressOnTick(AppView*, vorn::Ctx*, const vorn::TickEvent*) {}

bool OpProgressBirdFlies(const AppView* view) { return view && view->opProgressTimer != 0; }

// Least body: no bird flies yet.
vorn::El* RenderOpProgressBird(AppView*, vorn::Ctx*, float) { return nullptr; }

void AppWakeOpProgress() {
  for (AppView* v : gFmViews) {
    if (v->opProgressTimer != 0 || !v->entity.Valid()) continue;
    vorn::Window* w = AppWindowForView(v);
    if (!w) continue;
    vorn::WindowPost(w, vorn::Listen(vorn::Entity<AppView>{v->entity}, &OpProgressOnTick), nullptr);
  }
}

namespace {

// The caption bar draws the flying bird through these hooks.
const bool kOpProgressWindowHooks = [] {
  gWindowHooks.chrome.birdFlies = &OpProgressBirdFlies;
  gWindowHooks.chrome.renderBird = &RenderOpProgressBird;
  return true;
}();

}  // namespace
