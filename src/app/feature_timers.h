#pragma once
// Feature timers of a window view: each polling feature runs on a window interval that exists
// only while the feature has work in that window, so an idle window runs nothing but its four
// fixed timers. The running set follows the wanted set: window opening, tab and pane switches
// and navigation synchronise it directly, and every tick that notices a difference posts one
// re-synchronisation for its window.
//
//   AppSyncFeatureTimers ── for each feature: FeatWanted vs running ── arm or cancel
//   ScopedTick<F> ── F ── first difference? ── WindowPost(OnSyncFeatureTimers) once
//
// A feature whose subsystem is not built yet has a tick that does nothing and is never wanted.

#include "vorn/base/types.h"

namespace vorn {
struct Ctx;
struct TickEvent;
}  // namespace vorn

struct AppView;

using AppTickFn = void (*)(AppView* view, vorn::Ctx* ctx, const vorn::TickEvent* tick);

// Indexes of the feature table that other code names.
constexpr int kFeatDragRefresh = 4;
constexpr int kFeatProcesses = 8;
constexpr int kFeatConnections = 9;
constexpr int kFeatPackages = 10;
constexpr int kFeatTransfers = 11;
constexpr int kFeatNotifications = 13;
constexpr int kFeatRegistrySearch = 14;
constexpr int kFeatActivitySpy = 16;
constexpr int kFeatAudioPlayer = 21;

// Makes the running feature timers of the view's window equal to the wanted set; nothing for a
// null view, a view without an entity or a view without a window.
void AppSyncFeatureTimers(AppView* view);
// Whether feature index is wanted in the view; false for an index outside 0 to 21.
bool FeatWanted(AppView* view, int index);
// The period of feature index in milliseconds; 0 outside the table.
int FeatPeriodMs(int index);
// The posted re-synchronisation: clears the pending flag and synchronises.
void OnSyncFeatureTimers(AppView* view, vorn::Ctx* ctx, const vorn::TickEvent* tick);
// True when a pane shows the place of a list kind: the view is not in compact mode and its current
// tab or the active tab of another pane has that kind. AppPanelShown answers the same for callers
// that hold a context.
bool AppInfoKindShown(AppView* view, int kind);
bool AppPanelShown(AppView* view, vorn::Ctx* ctx, int kind);
// Posts one re-synchronisation to the view's window when the running set differs from the
// wanted set and none is pending (the check that ends every scoped tick).
void AppCheckFeatureTimers(AppView* view, vorn::Ctx* ctx);

// The listener of every feature timer and of the caption, clipboard and folder-watch timers:
// runs F inside a temp-arena scope, then checks the timer set.
void ScopedTickRun(AppTickFn fn, AppView* view, vorn::Ctx* ctx, const vorn::TickEvent* tick);

template <AppTickFn F>
void ScopedTick(AppView* view, vorn::Ctx* ctx, const vorn::TickEvent* tick) {
  ScopedTickRun(F, view, ctx, tick);
}
