// The indicator of background operations in progress (the count is base/op_count's): a bird that
// flies back and forth across each window's caption bar while the count is above zero and flies
// home to the left when it drops. A begin wakes the windows once per burst through a task posted
// to the main thread; each view's flight is a 16 ms window interval that cancels itself at home.

#include "app/op_progress.h"

#include <algorithm>
#include <cmath>

#include "settings/embedded_assets.h"
#include "vorn/base/fmt.h"
#include "vorn/base/kit_clock.h"
#include "vorn/elements/element.h"
#include "vorn/runtime/window.h"
#include "window/app_view.h"
#include "window/window_hooks.h"

namespace {

constexpr int kBirdStepMs = 16;
constexpr float kCrossingSeconds = 1.8f;  // one flight across the bar
constexpr float kMaxStep = 0.1f;          // a longer frame gap moves the bird only this far
constexpr float kRightRoom = 150;         // the flight ends this far short of the bar's right end
constexpr float kBirdSize = 16;

bool Busy() { return AppOpsInProgress() >= 1; }

void OpProgressStep(AppView* view, vorn::Ctx* ctx, const vorn::TickEvent*) {
  if (!view || !ctx) return;
  double now = vorn::TimeNow();
  float dt = std::clamp(float(now - view->opProgressLast), 0.0f, kMaxStep);
  view->opProgressLast = now;
  if (!Busy()) view->opProgressDirection = -1;  // home
  view->opProgressPhase += dt * float(view->opProgressDirection) / kCrossingSeconds;
  if (view->opProgressPhase >= 1) {
    view->opProgressPhase = 1;
    view->opProgressDirection = -1;
  } else if (view->opProgressPhase <= 0) {
    view->opProgressPhase = 0;
    view->opProgressDirection = 1;
    if (!Busy() && ctx->window) {
      vorn::WindowCancelTimer(ctx->window, view->opProgressTimer);
      view->opProgressTimer = 0;
    }
  }
  vorn::Notify(ctx);
}

// The posted wake-up: the next begin may post again, then every idle window starts its bird.
void WakeOpProgressPosted() {
  AppOpWakeDone();
  AppWakeOpProgress();
}

}  // namespace

void OpProgressOnTick(AppView* view, vorn::Ctx* ctx, const vorn::TickEvent*) {
  if (!view || !ctx || !ctx->window || view->opProgressTimer != 0 || !Busy()) return;
  view->opProgressPhase = 0;
  view->opProgressDirection = 1;
  view->opProgressStart = view->opProgressLast = vorn::TimeNow();
  view->opProgressTimer = vorn::WindowSetInterval(ctx->window, kBirdStepMs,
                                                  vorn::Listen(vorn::Entity<AppView>{view->entity}, &OpProgressStep));
  vorn::Notify(ctx);
}

bool OpProgressBirdFlies(const AppView* view) { return view && view->opProgressTimer != 0; }

vorn::El* RenderOpProgressBird(AppView* view, vorn::Ctx* ctx, float startX) {
  if (!OpProgressBirdFlies(view) || !ctx || !ctx->window) return nullptr;
  double t = vorn::TimeNow() - view->opProgressStart;
  static constexpr int kWingFrames[] = {0, 1, 2, 3, 2, 1};
  int frame = kWingFrames[i64(std::floor(std::max(t, 0.0) / 0.022)) % 6];
  base::Str path = base::StrDup(ctx->arena, base::fmt("res/hummingbird-fly-%d%s.svg", frame,
                                                      base::Str(view->opProgressDirection < 0 ? "-flip" : "")));
  float width = vorn::WindowSize(ctx->window).width;
  float span = std::max(0.0f, width - startX - kBirdSize - kRightRoom);
  float left = startX + view->opProgressPhase * span;
  float top = float(10 + 2.5 * std::sin(9 * t) + 1.2 * std::sin(23 * t));
  vorn::El* bird = AppIconEl(ctx->arena, path, kBirdSize);
  return bird ? bird->Absolute()->Left(left)->Top(top) : nullptr;
}

void AppWakeOpProgress() {
  for (AppView* v : gFmViews) {
    if (v->opProgressTimer != 0 || !v->entity.Valid()) continue;
    vorn::Window* w = AppWindowForView(v);
    if (!w) continue;
    vorn::WindowPost(w, vorn::Listen(vorn::Entity<AppView>{v->entity}, &OpProgressOnTick), nullptr);
  }
}

namespace {

// The caption bar draws the flying bird through these hooks; a begin wakes the windows.
const bool kOpProgressWindowHooks = [] {
  gWindowHooks.chrome.birdFlies = &OpProgressBirdFlies;
  gWindowHooks.chrome.renderBird = &RenderOpProgressBird;
  AppOpSetWaker([] { vorn::ExecPost(base::MakeFunc0(&WakeOpProgressPosted)); });
  return true;
}();

}  // namespace
