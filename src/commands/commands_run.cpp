// The command dispatcher: every way of invoking a command (keys, palette rows, menu items, tip
// links, the storage chooser) ends in CmdRun, which maps the id to the one operation that
// implements it. It decides almost nothing itself: it resolves argument instances, skips a toggle
// whose "state" argument already holds, and calls the operation: the window's own from the table
// here, a feature's from the operations the features registered. A command whose operation the
// window does not have yet does nothing. The only window state changed here is the pair of
// activity-spy and status-bar flags; everything else belongs to the operation called.

#include "commands/command_args.h"
#include "commands/command_palette.h"
#include "commands/commands.h"
#include "commands/file_menu.h"
#include "commands/user_commands.h"
#include "file_list/file_list.h"
#include "file_list/filter.h"
#include "fs/putio/putio_client.h"
#include "fs/remote/remote_index.h"
#include "fs/remote_path.h"
#include "fs/sftp/fs_sftp.h"
#include "settings/settings.h"
#include "vorn/headless_components/dock_drop.h"
#include "vorn/runtime/app.h"
#include "vorn/runtime/window.h"
#include "vorn/text/input_selection.h"
#include "vorn/text/input_state.h"
#include "window/app_view.h"
#include "window/chrome/path_bar.h"
#include "window/directory_scan_tick.h"
#include "window/file_list_keys.h"
#include "window/file_list_pane.h"
#include "window/places.h"
#include "window/selection.h"
#include "window/tabs.h"
#include "window/theme_dialog.h"
#include "window/ui_style.h"
#include "window/window_hooks.h"

namespace {

// The instance whose operation runs now (CmdRunningInstance).
const CustomCommand* gRunningInstance = nullptr;

// --- Registered operations ---

// The features' operations and tab kinds, filled by registrars before main runs and only read
// afterwards. A few dozen commands have a feature's operation, so a search of the rows is enough.
struct CmdOperationRow {
  CmdId id;
  int placeKind;
  CmdOperation op;
};
// Well beyond the operations the features register (64 ran out): a registration past the end
// is refused and its command would silently do nothing.
constexpr int kCmdOperationsMax = 256;
CmdOperationRow gOperations[kCmdOperationsMax];
int gOperationCount = 0;
constexpr int kCmdTabFirstMax = 6;
CmdTabFirst gTabFirst[kCmdTabFirstMax];
int gTabFirstCount = 0;

CmdOperation CmdOperationExact(CmdId id, int placeKind) {
  for (int i = 0; i < gOperationCount; i++) {
    if (gOperations[i].id == id && gOperations[i].placeKind == placeKind) return gOperations[i].op;
  }
  return nullptr;
}

// --- Toggles a "state" argument sets ---

// Reads whether a toggle command's feature is on now; false for any other command, and for a
// toggle whose feature cannot say (the command then acts as a plain toggle).
bool CmdRunToggleState(const AppView* view, CmdId id, bool* on) {
  switch (id) {
    *on = view->quickAccessShown;
    return true;
    case kCmdToggleCompactMode:
      *on = view->compactMode;
      return true;
    case kCmdToggleActivitySpy:
      *on = view->activitySpyShown;
      return true;
    case kCmdToggleActivityLog:
      *on = view->activityLogShown;
      return true;
    case kCmdToggleDiskTree:
      *on = view->diskTree != nullptr;
      return true;
    case kCmdToggleShowStockQuotes:
      *on = SettingsShowStockQuotes();
      return true;
    case kCmdToggleStatusBar:
      *on = view->statusBarShown;
      return true;
    case kCmdTogglePreview: {
      // The panel of the kind the tab shows; kind 0 has none, so it reads as off.
      int kind = gFileMenuProbes.previewKind ? gFileMenuProbes.previewKind(const_cast<AppView*>(view)) : 0;
      *on = kind != 0 && SettingsPreviewShown(kind);
      return true;
    }
    default:
      return false;
  }
}

// True when the instance asks for the state its toggle already has: such a command is done
// before it starts, so that a key bound to "toggle-status-bar state=on" shows the bar once and
// then keeps it shown instead of flipping it back.
bool CmdRunStateAlreadyHolds(const AppView* view, const CustomCommand* instance, CmdId id) {
  if (!instance || !GetCommandArg(instance, base::Str("state"))) return false;
  bool on = false;
  if (!CmdRunToggleState(view, id, &on)) return false;
  return GetCommandBoolArg(instance, base::Str("state"), on) == on;
}

// --- Commands with a body of their own ---

// Refresh: forget what is cached about the folder so that the listing is read anew.
void CmdRunRefresh(AppView* view) {
  base::Str dir = view->list.dir;
  if (dir.len > 0) {
    RemoteIndexForget(dir);
    SftpListCacheForget(dir);
    PutioIdsForget(dir);
    // A flat result list of a store is filled from the store's listing: list the folder once so
    // that the listing is fetched again, not answered from what was read before.
    if (view->list.isSearch && RemoteIsPath(dir)) {
      FileList scratch{};
      FileListLoad(&scratch, base::StrDupTemp(dir));
      FileListFree(&scratch);
    }
  }
  // The listing is read again with marks, cursor and scroll kept, and the scanner rescans the tree.
  // A local folder that went away or shut its door keeps its old rows: say why they stay. (A held
  // reload during a rename is no failure, and a store's listing error shows inside the list.)
  if (!ReloadPreservingState(view, true) && !view->entryEditing && FileListIsRealDir(&view->list) &&
      !RemoteIsPath(view->list.dir)) {
    AppTellLoadFailed(view);
  }
  if (view->diskTree) WindowCall(gWindowHooks.diskTree.rescan, view);
}

void CmdRunFocusFilter(AppView* view, vorn::Ctx* ctx) {
  InputFocus(&view->filterInput, ctx->app, ctx->window);
  InputSelectAll(&view->filterInput, ctx->app, ctx->window);
}

// --- The table ---

// Runs the command with the id; false when the id has no entry here.
bool CmdRunTableCommand(AppView* view, vorn::Ctx* ctx, CmdId id) {
  switch (id) {
    case kCmdRefresh:
      CmdRunRefresh(view);
      return true;
    case kCmdGoBack:
      AppGoBack(view);
      return true;
    case kCmdGoForward:
      AppGoFwd(view);
      return true;
    case kCmdGoUp:
      AppGoUp(view);
      return true;
    case kCmdToggleFavorite:
      PathOnFavorite(view, ctx, nullptr);
      return true;
    case kCmdEditPath:
      PathStartEdit(view, ctx);
      return true;
    case kCmdFocusFilter:
      CmdRunFocusFilter(view, ctx);
      return true;
    case kCmdFlatView:
      AppToggleFlatView(view, ctx);
      return true;
    case kCmdUiFontSizeIncrease:
      AppChangeUiFont(ctx->app, +1);
      return true;
    case kCmdUiFontSizeDecrease:
      AppChangeUiFont(ctx->app, -1);
      return true;
    case kCmdUiFontSizeReset:
      AppResetUiFont(ctx->app);
      return true;
    case kCmdNewWindow:
      AppOpenNewWindow(view, ctx);
      return true;
    case kCmdNewTab:
      AppNewTab(view, ctx);
      AppStartPaneAtHome(view, ctx);
      return true;
    case kCmdCloseTab:
      AppCloseTab(view, ctx);
      return true;
    case kCmdFocusNextPane:
      AppFocusAdjacentDock(view, ctx, +1);
      return true;
    case kCmdFocusPreviousPane:
      AppFocusAdjacentDock(view, ctx, -1);
      return true;
    case kCmdSplitPaneDown:
      AppSplitDock(view, ctx, vorn::DockDropBottom);
      AppStartPaneAtHome(view, ctx);
      return true;
    case kCmdSplitPaneUp:
      AppSplitDock(view, ctx, vorn::DockDropTop);
      AppStartPaneAtHome(view, ctx);
      return true;
    case kCmdSplitPaneRight:
      AppSplitDock(view, ctx, vorn::DockDropRight);
      AppStartPaneAtHome(view, ctx);
      return true;
    case kCmdSplitPaneLeft:
      AppSplitDock(view, ctx, vorn::DockDropLeft);
      AppStartPaneAtHome(view, ctx);
      return true;
    case kCmdCloseWindow:
      if (ctx->window) vorn::AppClose(ctx->window);
      return true;
    case kCmdToggleActivitySpy:
      view->activitySpyShown = !view->activitySpyShown;
      return true;
    case kCmdToggleStatusBar:
      view->statusBarShown = !view->statusBarShown;
      return true;
    case kCmdSelectAll:
      AppSelectAll(view);
      return true;
    case kCmdContextMenu:
      AppShowContextMenu(view, ctx);
      return true;
    case kCmdCommandPalette:
      AppToggleCommandPalette(view, ctx);
      return true;

    // Commands whose operations the window does not have yet: they do nothing.
    case kCmdToggleQuickAccess:
    case kCmdLastScreenshot:
    case kCmdSystemMenu:
    case kCmdRelaunchElevated:
      return true;
    default:
      return false;
  }
}

// The ids outside the command table that the context menu and the place views produce: they run
// only through an operation a place registered for them (winget's), and must not reach the place
// lookup: a place is shown only for the command that carries it.
bool CmdRunWithoutOperation(CmdId id) {
  if (id >= kCmdWingetUpgrade && id <= kCmdWingetUpgradesFirst) return true;
  // Permanently Delete has its operation (the recycle bin's own, or the selection's delete).
  if (id == kCmdDeletePermanently) return false;
  if (id >= kCmdRecycleBinRestore && id <= kCmdRegistryGoMatchingLast) return true;
  if (id >= kCmdTailscaleCopyDnsName && id <= kCmdPathDeleteFromRegistry) return true;
  return false;
}

}  // namespace

const CustomCommand* CmdRunningInstance() { return gRunningInstance; }

void CmdRun(AppView* view, vorn::Ctx* ctx, CmdId id) {
  if (!view || !ctx || id == 0) return;
  // An argument instance runs as its command; its arguments stay at hand for the toggles.
  const CustomCommand* instance = FindCustomCommand(id);
  id = CmdOrigId(id);
  // A place that registered an operation for one of these ids runs it.
  if (CmdRunWithoutOperation(id) && !CmdOperationFor(id, view->list.placeKind)) return;
  if (CmdRunStateAlreadyHolds(view, instance, id)) return;
  if (id >= kCmdUserFirst && id <= kCmdUserLast) {
    UserCommandRun(view, ctx, int(id - kCmdUserFirst));
    return;
  }
  for (int i = 0; i < gTabFirstCount; i++) {
    if (gTabFirst[i](view, ctx, id)) return;
  }
  if (id == kCmdChangeTheme) {  // a "name" argument applies that theme; without one the dialog opens
    if (instance && GetCommandArg(instance, base::Str("name"))) {
      AppSetThemeByName(ctx, GetCommandStringArg(instance, base::Str("name"), base::Str()));
    } else {
      AppOpenThemeDialog(view, ctx);
    }
    return;
  }
  if (CmdOperation op = CmdOperationFor(id, view->list.placeKind)) {
    const CustomCommand* outer = gRunningInstance;
    gRunningInstance = instance;
    op(view, ctx, id);
    gRunningInstance = outer;
    return;
  }
  if (CmdRunTableCommand(view, ctx, id)) return;
  // The place commands, and any other id, which the place lookup ignores when no place carries it.
  AppShowPlaceCmd(view, id);
}

bool AppShowPlaceCmd(AppView* view, CmdId id) {
  const PlaceDef* p = PlaceByCommand(id);
  if (!view || !p) return false;
  AppLeaveTextTab(view);
  return PlaceShow(*p, view);
}

bool CmdRegisterOperation(CmdId id, int placeKind, CmdOperation op) {
  if (id == 0 || !op || gOperationCount >= kCmdOperationsMax || CmdOperationExact(id, placeKind)) return false;
  gOperations[gOperationCount++] = CmdOperationRow{id, placeKind, op};
  return true;
}

CmdOperation CmdOperationFor(CmdId id, int placeKind) {
  CmdOperation own = placeKind != 0 ? CmdOperationExact(id, placeKind) : nullptr;
  return own ? own : CmdOperationExact(id, 0);
}

bool CmdRegisterTabFirst(CmdTabFirst fn) {
  if (!fn || gTabFirstCount >= kCmdTabFirstMax) return false;
  gTabFirst[gTabFirstCount++] = fn;
  return true;
}

namespace {

// The window's keys and menus run commands through this hook.
const bool kDispatchWindowHooks = (gWindowHooks.commands.run = &CmdRun, true);

}  // namespace
