// The feature table of the window views, filled by the features' registrars, and the
// synchronisation of running feature timers with wanted ones. Invariant: a timer id is non-zero
// exactly while its window interval is armed; a view without an entity or without a window has
// no feature timer started by this file.

#include "window/feature_timers.h"

#include "base/temp_arena_scope.h"
#include "vorn/runtime/window.h"
#include "window/app_view.h"

namespace {

// The feature table: the rows in registration order and, per feature timer, the row that runs
// it (its index + 1; 0 none). Made on first use, so registrars in any file find it whole.
struct FeatureTable {
  AppFeature rows[kAppFeaturesMax];
  int count = 0;
  int timerRow[kAppFeatureTimers] = {};
};

FeatureTable& Features() {
  static FeatureTable table;
  return table;
}

const AppFeature* TimerFeature(int index) {
  if (index < 0 || index >= kAppFeatureTimers) return nullptr;
  const FeatureTable& table = Features();
  int row = table.timerRow[index];
  return row > 0 ? &table.rows[row - 1] : nullptr;
}

bool FeatRunning(const AppView* view, int index) { return view->featureTimers[index] != 0; }

}  // namespace

bool AppFeatureRegister(const AppFeature& feature) {
  FeatureTable& table = Features();
  if (table.count >= kAppFeaturesMax) return false;
  if (feature.timer != -1) {
    if (feature.timer < 0 || feature.timer >= kAppFeatureTimers || table.timerRow[feature.timer] != 0) return false;
    if (!feature.tick || feature.periodMs <= 0) return false;
  }
  table.rows[table.count++] = feature;
  if (feature.timer != -1) table.timerRow[feature.timer] = table.count;
  return true;
}

void AppFeaturesFreeView(AppView* view) {
  const FeatureTable& table = Features();
  for (int i = 0; i < table.count; i++) {
    if (table.rows[i].freeView) table.rows[i].freeView(view);
  }
}

void AppFeaturesFreeTab(AppTab* tab) {
  const FeatureTable& table = Features();
  for (int i = 0; i < table.count; i++) {
    if (table.rows[i].freeTab) table.rows[i].freeTab(tab);
  }
}

const AppFeature* AppFeatureForPlace(int placeKind) {
  if (placeKind == 0) return nullptr;
  const FeatureTable& table = Features();
  for (int i = 0; i < table.count; i++) {
    if (table.rows[i].placeKind == placeKind) return &table.rows[i];
  }
  return nullptr;
}

bool AppFeaturesPanelOnKey(AppView* view, vorn::Ctx* ctx, const vorn::KeyEvent* event) {
  const FeatureTable& table = Features();
  for (int i = 0; i < table.count; i++) {
    if (table.rows[i].panelOnKey && table.rows[i].panelOnKey(view, ctx, event)) return true;
  }
  return false;
}

bool AppFeaturesMenuPoint(AppView* view, vorn::Ctx* ctx, float* x, float* y) {
  const FeatureTable& table = Features();
  for (int i = 0; i < table.count; i++) {
    if (table.rows[i].menuPoint && table.rows[i].menuPoint(view, ctx, x, y)) return true;
  }
  return false;
}

int AppFeatureStrips(const AppFeature** out, int max) {
  if (!out || max <= 0) return 0;
  const FeatureTable& table = Features();
  int n = 0;
  for (int i = 0; i < table.count; i++) {
    const AppFeature* row = &table.rows[i];
    if (!row->stripH && !row->renderStrip) continue;
    // Insertion by slot, the rows of one slot in registration order; when out is full the
    // highest slot falls off its end.
    int at = n < max ? n++ : max;
    while (at > 0 && out[at - 1]->stripSlot > row->stripSlot) {
      if (at < max) out[at] = out[at - 1];
      at--;
    }
    if (at < max) out[at] = row;
  }
  return n;
}

bool FeatWanted(AppView* view, int index) {
  if (!view) return false;
  const AppFeature* feature = TimerFeature(index);
  return feature && feature->tickWanted && feature->tickWanted(view);
}

bool AppInfoKindShown(AppView* view, int kind) {
  if (!view || view->compactMode) return false;
  if (view->list.placeKind == kind) return true;
  for (int leaf = 0; leaf < (int)view->dock.size(); leaf++) {
    const AppDockNode& node = view->dock[leaf];
    if (!node.used || node.split || leaf == view->dockFocused) continue;
    if (node.active < 0 || node.active >= (int)node.tabs.size() || !node.tabs[node.active]) continue;
    if (node.tabs[node.active]->list.placeKind == kind) return true;
  }
  return false;
}

bool AppPanelShown(AppView* view, vorn::Ctx*, int kind) { return AppInfoKindShown(view, kind); }

int FeatPeriodMs(int index) {
  const AppFeature* feature = TimerFeature(index);
  return feature ? feature->periodMs : 0;
}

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
      const AppFeature* feature = TimerFeature(i);
      vorn::Listener l = vorn::Listen(vorn::Entity<AppView>{view->entity}, feature->tick);
      view->featureTimers[i] = vorn::WindowSetInterval(w, feature->periodMs, l);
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
