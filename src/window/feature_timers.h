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
//
// The view names no feature: each feature registers its row of the feature table when the
// program starts (a registrar constant in the feature's own file), and the timers, the
// destruction of a view and the destruction of a tab walk the table.

#include "vorn/base/str.h"
#include "vorn/base/types.h"

namespace vorn {
struct Ctx;
struct El;
struct KeyEvent;
struct TickEvent;
}  // namespace vorn

struct AppView;
struct AppTab;
struct FileList;

using AppTickFn = void (*)(AppView* view, vorn::Ctx* ctx, const vorn::TickEvent* tick);

// The feature timers by index: each feature's registrar names its own.
constexpr int kFeatRunCommands = 0;
constexpr int kFeatSync = 1;
constexpr int kFeatVerify = 2;
constexpr int kFeatHexSearch = 3;
constexpr int kFeatDragRefresh = 4;
constexpr int kFeatDirectoryScan = 5;
constexpr int kFeatDiskTree = 6;
constexpr int kFeatStocks = 7;
constexpr int kFeatProcesses = 8;
constexpr int kFeatConnections = 9;
constexpr int kFeatPackages = 10;
constexpr int kFeatTransfers = 11;
constexpr int kFeatTorrents = 12;
constexpr int kFeatNotifications = 13;
constexpr int kFeatRegistrySearch = 14;
constexpr int kFeatAuthenticator = 15;
constexpr int kFeatActivitySpy = 16;
constexpr int kFeatPe = 17;
constexpr int kFeatTailscale = 18;
constexpr int kFeatCleaner = 19;
constexpr int kFeatTextRecovery = 20;
constexpr int kFeatAudioPlayer = 21;
constexpr int kFeatRemoteView = 22;
constexpr int kFeatTextDisk = 23;

// One row of the feature table: what a window view asks of a feature.
struct AppFeature {
  int timer = -1;                               // its feature timer (0 to kAppFeatureTimers - 1); -1 none
  int periodMs = 0;                             // the timer's period
  AppTickFn tick = nullptr;                     // the timer's listener, a ScopedTick of the feature's tick
  bool (*tickWanted)(AppView* view) = nullptr;  // whether the view wants the timer now
  void (*freeView)(AppView* view) = nullptr;    // lets go of its work and dialogs in a view being destroyed
  void (*freeTab)(AppTab* tab) = nullptr;       // frees its part of a tab being destroyed

  // A tool place: the list kind of its lists (0: the feature is no place) and what the lists and
  // the window ask of it while a tab shows one. Any may be null.
  int placeKind = 0;
  bool (*loadPlace)(FileList* list) = nullptr;  // fills a list with the place; false when it cannot
  bool (*showPlace)(AppView* view) = nullptr;   // shows the place in the current tab, with the history
  bool (*setSort)(AppView* view, base::Str column, int direction) = nullptr;  // a sort argument
  vorn::El* (*renderPanel)(AppView* view, vorn::Ctx* ctx) = nullptr;          // drawn instead of the list
  vorn::El* (*renderUnderList)(AppView* view, vorn::Ctx* ctx) = nullptr;      // drawn below the list
  // Keys and the context menu's point of a place's panel: true when the panel took them. Asked
  // whatever the tab shows; a panel answers for its own place only.
  bool (*panelOnKey)(AppView* view, vorn::Ctx* ctx, const vorn::KeyEvent* event) = nullptr;
  bool (*menuPoint)(AppView* view, vorn::Ctx* ctx, float* x, float* y) = nullptr;
  // A strip of the bottom area above the status bar: its height (0 while hidden) and element.
  // Strips stand in stripSlot order, lowest first.
  int stripSlot = 0;
  float (*stripH)(AppView* view) = nullptr;
  vorn::El* (*renderStrip)(AppView* view, vorn::Ctx* ctx) = nullptr;
  // The preview panel of a place's list (its body inside the panel's frame); null keeps the
  // panel empty.
  vorn::El* (*renderPreview)(AppView* view, vorn::Ctx* ctx) = nullptr;
};

// The most rows the feature table holds.
constexpr int kAppFeaturesMax = 64;

// Adds a feature's row; true, so that a registrar can be a constant's initialiser. False, adding
// nothing, when the table is full or the row names a timer outside the table or one already
// taken (a programmer's error).
bool AppFeatureRegister(const AppFeature& feature);
// Every registered feature lets go of its part of a view or a tab being destroyed, in the
// order the features registered.
void AppFeaturesFreeView(AppView* view);
void AppFeaturesFreeTab(AppTab* tab);
// The registered row of the place whose lists have the kind; null when none registered.
const AppFeature* AppFeatureForPlace(int placeKind);
// The first panel that takes the key, or that gives the context menu's point; false when none.
bool AppFeaturesPanelOnKey(AppView* view, vorn::Ctx* ctx, const vorn::KeyEvent* event);
bool AppFeaturesMenuPoint(AppView* view, vorn::Ctx* ctx, float* x, float* y);
// The rows with a bottom strip in slot order; at most max are written, the number written is
// returned.
int AppFeatureStrips(const AppFeature** out, int max);

// Makes the running feature timers of the view's window equal to the wanted set; nothing for a
// null view, a view without an entity or a view without a window.
void AppSyncFeatureTimers(AppView* view);
// Whether feature index is wanted in the view; false for an index outside the table.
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
