// The feature timer table of a window view and the synchronisation of running timers with
// wanted ones. Invariant: a timer id is non-zero exactly while its window interval is armed; a
// view without an entity or without a window has no feature timer started by this file.

#include "app/feature_timers.h"

#include "app/activity_spy.h"
#include "app/app_view.h"
#include "app/power_posix.h"
#include "base/temp_arena_scope.h"
#include "commands/run_command.h"
#include "file_list/directory_scan.h"
#include "places/cleaner.h"
#include "places/connections.h"
#include "places/pe_view.h"
#include "places/processes.h"
#include "places/registry_view_posix.h"
#include "places/stock_quotes.h"
#include "places/tailscale.h"
#include "places/winget.h"
#include "text_tab/text_editor.h"
#include "text_tab/text_recovery.h"
#include "tools/authenticator.h"
#include "tools/checksums.h"
#include "tools/disk_tree.h"
#include "tools/sync.h"
#include "tools/torrents.h"
#include "transfer/drag_drop_posix.h"
#include "transfer/file_transfer.h"
#include "vorn/runtime/window.h"
#include "window/notifications.h"

namespace {

struct FeatTimer {
  AppTickFn listener;  // ScopedTick of the feature's tick
  int periodMs;
};

// The feature table by index: the tick and its period in milliseconds.
const FeatTimer kFeatTimers[kAppFeatureTimers] = {
    {&ScopedTick<RunCommandsOnTick>, 100},      // 0 run commands
    {&ScopedTick<SyncOnTick>, 100},             // 1 folder sync
    {&ScopedTick<VerifyOnTick>, 100},           // 2 checksum verification
    {&ScopedTick<HexViewOnTick>, 100},          // 3 hex view search
    {&ScopedTick<FileDragRefreshOnTick>, 250},  // 4 drag-out refreshes
    {&ScopedTick<DirectoryScanOnTick>, 200},    // 5 directory scan
    {&ScopedTick<DiskTreeOnTick>, 200},         // 6 disk tree
    {&ScopedTick<StockQuotesOnTick>, 1000},     // 7 stock quotes
    {&ScopedTick<ProcessesOnTick>, 500},        // 8 processes
    {&ScopedTick<ConnectionsOnTick>, 500},      // 9 connections
    {&ScopedTick<WingetOnTick>, 250},           // 10 packages
    {&ScopedTick<FileTransferOnTick>, 100},     // 11 file transfers
    {&ScopedTick<TorrentsOnTick>, 500},         // 12 torrents
    {&ScopedTick<NotificationsOnTick>, 100},    // 13 notifications
    {&ScopedTick<RegistrySearchOnTick>, 100},   // 14 registry search
    {&ScopedTick<AuthenticatorOnTick>, 250},    // 15 authenticator
    {&ScopedTick<ActivitySpyOnTick>, 100},      // 16 activity spy and log
    {&ScopedTick<PeOnTick>, 250},               // 17 PE browser
    {&ScopedTick<TailscaleOnTick>, 500},        // 18 Tailscale
    {&ScopedTick<CleanerOnTick>, 250},          // 19 cleaner
    {&ScopedTick<TextRecoveryOnTick>, 250},     // 20 text recovery
    {&ScopedTick<AudioPlayerOnTick>, 250},      // 21 audio player
};

// The list kinds of the places whose panels poll.
constexpr int kKindProcesses = 9;
constexpr int kKindConnections = 10;
constexpr int kKindPackages = 11;

bool FeatRunning(const AppView* view, int index) { return view->featureTimers[index] != 0; }

}  // namespace

bool FeatWanted(AppView* view, int index) {
  if (!view || index < 0 || index >= kAppFeatureTimers) return false;
  switch (index) {
    case 0:
      return RunCommandsRunning(view);
    case 1:
      return SyncTickWanted(view);
    case 2:
      return VerifyTickWanted(view);
    case 3:
      return HexTickWanted(view);
    case kFeatDragRefresh:
      return view->dragRefreshPending > 0;
    case 5:
      return DirectoryScanTickWanted(view);
    case 6:
      return DiskTreeTickWanted(view);
    case 7:
      return AppStocksWanted(view);
    case kFeatProcesses:
      return ProcMonitorsH(view) > 0 || AppInfoKindShown(view, kKindProcesses);
    case kFeatConnections:
      return AppInfoKindShown(view, kKindConnections);
    case kFeatPackages:
      return WingetOperationPending() || AppInfoKindShown(view, kKindPackages);
    case kFeatTransfers:
      return view->transfers.len > 0;
    case 12:
      return TorrentEngineCount() > 0;
    case kFeatNotifications:
      return !view->notifications.empty();
    case kFeatRegistrySearch:
      return AppRegSearchActive(view);
    case 15:
      return AuthenticatorShown(view);
    case kFeatActivitySpy:
      return view->activitySpyShown || view->activityLogShown;
    case 17:
      return PeTickWanted(view);
    case 18:
      return TailscaleTickWanted(view);
    case 19:
      return CleanerTickWanted(view);
    case 20:
      return TextRecoveryTickWanted();
    case kFeatAudioPlayer:
      return AudioPlayerActive();
    default:
      return false;
  }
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
