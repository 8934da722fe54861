// The feature timer table of a window view and the synchronisation of running timers with
// wanted ones. Invariant: a timer id is non-zero exactly while its window interval is armed; a
// view without an entity or without a window has no feature timer started by this file.

#include "feature_timers.h"

#include "app_view.h"
#include "base/temp_arena_scope.h"
#include "notifications.h"
#include "vorn/runtime/window.h"

namespace {

struct FeatTimer {
  AppTickFn listener;  // ScopedTick of the tick; null: the feature does not exist yet, never wanted
  int periodMs;
};

// The feature table by index. Periods are the features' polling rates; features whose
// subsystem is not built have no tick and stay off.
const FeatTimer kFeatTimers[kAppFeatureTimers] = {
    {nullptr, 100},                           // 0 run commands
    {nullptr, 100},                           // 1 folder sync
    {nullptr, 100},                           // 2 checksum verification
    {nullptr, 100},                           // 3 hex view search
    {nullptr, 250},                           // 4 drag-out refreshes
    {nullptr, 200},                           // 5 directory scan
    {nullptr, 200},                           // 6 disk tree
    {nullptr, 1000},                          // 7 stock quotes
    {nullptr, 500},                           // 8 processes
    {nullptr, 500},                           // 9 connections
    {nullptr, 250},                           // 10 packages
    {nullptr, 100},                           // 11 file transfers
    {nullptr, 500},                           // 12 torrents
    {&ScopedTick<NotificationsOnTick>, 100},  // 13 notifications
    {nullptr, 100},                           // 14 registry search (never on this platform)
    {nullptr, 250},                           // 15 authenticator
    {nullptr, 100},                           // 16 activity spy and log
    {nullptr, 250},                           // 17 PE browser
    {nullptr, 500},                           // 18 Tailscale
    {nullptr, 250},                           // 19 cleaner
    {nullptr, 250},                           // 20 text recovery
    {nullptr, 250},                           // 21 audio player (never on this platform)
};

bool FeatRunning(const AppView* view, int index) { return view->featureTimers[index] != 0; }

}  // namespace

bool FeatWanted(AppView* view, int index) {
  if (!view || index < 0 || index >= kAppFeatureTimers || !kFeatTimers[index].listener) return false;
  switch (index) {
    case kFeatNotifications:
      return !view->notifications.empty();
    default:
      return false;
  }
}

int FeatPeriodMs(int index) { return index >= 0 && index < kAppFeatureTimers ? kFeatTimers[index].periodMs : 0; }

void AppSyncFeatureTimers(AppView* view) {
  if (!view || !view->entity.Valid()) return;
  vorn::Window* w = AppWindowForView(view);
  if (!w) return;
  for (int i = 0; i < kAppFeatureTimers; i++) {
    bool wanted = FeatWanted(view, i);
    bool running = FeatRunning(view, i);
    if (wanted == running) continue;
    if (running) {
      vorn::WindowCancelTimer(w, view->featureTimers[i]);
      view->featureTimers[i] = 0;
    } else {
      vorn::Listener l = vorn::Listen(vorn::Entity<AppView>{view->entity}, kFeatTimers[i].listener);
      view->featureTimers[i] = vorn::WindowSetInterval(w, kFeatTimers[i].periodMs, l);
    }
  }
}

void OnSyncFeatureTimers(AppView* view, vorn::Ctx* ctx, const vorn::TickEvent* tick) {
  if (!view) return;
  view->timerSyncPending = false;
  AppSyncFeatureTimers(view);
}

void AppCheckFeatureTimers(AppView* view, vorn::Ctx* ctx) {
  if (!view || !ctx || !ctx->window || view->timerSyncPending || !view->entity.Valid()) return;
  for (int i = 0; i < kAppFeatureTimers; i++) {
    if (FeatWanted(view, i) == FeatRunning(view, i)) continue;
    // However many ticks notice a difference before it runs, one re-synchronisation serves them.
    view->timerSyncPending = true;
    vorn::WindowPost(ctx->window, vorn::Listen(vorn::Entity<AppView>{view->entity}, &OnSyncFeatureTimers), nullptr);
    return;
  }
}

void ScopedTickRun(AppTickFn fn, AppView* view, vorn::Ctx* ctx, const vorn::TickEvent* tick) {
  TempArenaScope scope;
  fn(view, ctx, tick);
  AppCheckFeatureTimers(view, ctx);
}
