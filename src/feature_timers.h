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
// Of the feature table only the notifications timer (index 13) is wired so far: every other
// feature is not wanted until its own subsystem exists.

#include "vorn/base/types.h"

namespace vorn {
struct Ctx;
struct TickEvent;
}  // namespace vorn

struct AppView;

using AppTickFn = void (*)(AppView* view, vorn::Ctx* ctx, const vorn::TickEvent* tick);

// The notifications timer's index in the feature table.
constexpr int kFeatNotifications = 13;

void AppSyncFeatureTimers(AppView* view);
// Whether feature index is wanted in the view; false for an index outside 0 to 21.
bool FeatWanted(AppView* view, int index);
// The period of feature index in milliseconds; 0 outside the table.
int FeatPeriodMs(int index);
void OnSyncFeatureTimers(AppView* view, vorn::Ctx* ctx, const vorn::TickEvent* tick);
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
