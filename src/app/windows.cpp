// Opening, rendering and closing file-manager windows. Invariants: a view is in gFmViews from
// the moment its window opens until it is destroyed; a closed window's work has an heir (or is
// cancelled) before the close is allowed; a view whose window is gone is dropped by the next
// sweep of any remaining window, never from inside its own close.

#include "app/windows.h"

#include <cstring>
#include <string>

#include "app/dir_watch_posix.h"
#include "app/launcher.h"
#include "app/op_progress.h"
#include "base/temp_arena_scope.h"
#include "commands/command_palette.h"
#include "commands/command_palette_posix.h"
#include "commands/commands.h"
#include "commands/file_menu.h"
#include "commands/run_command.h"
#include "file_list/directory_scan.h"
#include "file_list/filter.h"
#include "file_list/home_view_posix.h"
#include "places/cleaner/cleaner.h"
#include "places/quick_access.h"
#include "places/recycle_bin_posix.h"
#include "places/registry_view_posix.h"
#include "places/stocks/stocks_dialog.h"
#include "places/torrents/torrents.h"
#include "remote/pixeldrain_dialog.h"
#include "remote/putio_dialog.h"
#include "remote/s3_dialog.h"
#include "remote/sftp_dialog.h"
#include "remote/storage_dialog.h"
#include "settings/settings.h"
#include "terminal/terminal.h"
#include "text_tab/text_editor.h"
#include "text_tab/text_menu.h"
#include "text_tab/text_prompts.h"
#include "tools/authenticator/authenticator.h"
#include "tools/checksums.h"
#include "tools/image_view/image_view.h"
#include "tools/rename/rename.h"
#include "tools/sync/sync.h"
#include "tools/update_check.h"
#include "transfer/clipboard_view.h"
#include "transfer/drag_drop_posix.h"
#include "transfer/entry_dialog.h"
#include "transfer/file_ops.h"
#include "transfer/file_transfer.h"
#include "vorn/elements/element.h"
#include "vorn/headless_components/runtime_services.h"
#include "vorn/runtime/key_records.h"
#include "vorn/runtime/window.h"
#include "vorn/runtime/window_native.h"
#include "vorn/theme/theme_state.h"
#include "window/app_view.h"
#include "window/chrome/caption_bar.h"
#include "window/chrome/dock_view.h"
#include "window/chrome/path_bar.h"
#include "window/chrome/status_bar.h"
#include "window/feature_timers.h"
#include "window/file_list_pane.h"
#include "window/notifications.h"
#include "window/places.h"
#include "window/selection.h"
#include "window/tabs.h"
#include "window/theme_dialog.h"
#include "window/tooltip.h"
#include "window/ui_style.h"

// --- Opening ---

void InitView(AppView* view) {
  if (!view) return;
  if (!view->scanner) view->scanner = DirectoryScannerCreate();
  CaptionRefresh(view);
  view->quickAccessShown = SettingsShowQuickAccess();
  AppInitTabInputs(view);
  AppTabsInit(view);
}

namespace {

// Closing asks the view through the window's should-close hook.
bool FmShouldCloseHook(void* user, vorn::Window* window) {
  return FmWindowShouldClose(static_cast<AppView*>(user), window);
}

// The window options of a file-manager window: titled, closable, resizable and minimisable,
// centred, no size limits. The content extends under a transparent title bar with its title
// hidden: the caption bar is the window's title bar and draws its buttons, so the window manager
// draws no decorations of its own.
vorn::WinOpts FmWindowOptions() {
  vorn::WinOpts o;
  o.frameless = false;
  o.transparentTitleBar = true;
  o.resizable = true;
  o.continuousAnimation = false;
  o.kind = vorn::kWindowNormal;
  o.minimizable = true;
  o.zoomFromTitleBar = true;
  o.activateWhenShown = true;
  o.visibleAtOpen = true;
  o.takesKeyFocus = true;
  return o;
}

void FmStartFixedTimers(vorn::Window* w, vorn::Entity<AppView> e) {
  vorn::WindowSetInterval(w, 1000, vorn::Listen(e, &ScopedTick<CaptionOnTick>));
  vorn::WindowSetInterval(w, 200, vorn::Listen(e, &ScopedTick<ClipboardHistoryOnTick>));
  vorn::WindowSetInterval(w, 100, vorn::Listen(e, &ScopedTick<DirWatchOnTick>));
  vorn::WindowSetInterval(w, 1000, vorn::Listen(e, &ClosedViewsOnTick));
}

void FmInstallListeners(vorn::Window* w, vorn::Entity<AppView> e) {
  vorn::WindowOnScrollWheel(w, vorn::Listen(e, &FileListOnWheel));
  vorn::WindowOnMouseDown(w, vorn::Listen(e, &FileListOnMouseDown));
  vorn::WindowOnMouseMove(w, vorn::Listen(e, &FileListOnMouseMove));
  vorn::WindowOnMouseUp(w, vorn::Listen(e, &FileListOnMouseUp));
  vorn::WindowOnMouseExit(w, vorn::Listen(e, &AppOnMouseExit));
  vorn::WindowOnKey(w, vorn::Listen(e, &FileListOnKey));
}

AppView* FmViewOf(vorn::App* app, vorn::EntityId entity) { return vorn::EntityGet(app, vorn::Entity<AppView>{entity}); }

// A size taken from a window: each dimension that is not positive becomes the default.
void FmSizeFrom(vorn::Window* w, int* width, int* height) {
  *width = kFmWindowWidth;
  *height = kFmWindowHeight;
  if (!w) return;
  vorn::WindowSizeInfo size = vorn::WindowSize(w);
  if (size.width > 0) *width = (int)size.width;
  if (size.height > 0) *height = (int)size.height;
}

// A window shows one text tab: no sidebar, activity strip or status bar.
void FmMakeTextWindow(AppView* view) {
  view->quickAccessShown = false;
  view->activitySpyShown = false;
  view->statusBarShown = false;
  view->textWindow = true;
}

// A new view entity whose only tab is the given one, initialised; null (and the tab freed) when
// the entity cannot be made.
AppView* FmViewWithTab(vorn::App* app, AppTab* tab, vorn::EntityId* entity, bool* textTab) {
  if (!tab) return nullptr;
  if (!app) {
    delete tab;  // ownership passed: without an application the tab has nowhere to live
    return nullptr;
  }
  *textTab = tab->textEditor != nullptr;
  vorn::Entity<AppView> e = vorn::EntityNew<AppView>(app);
  AppView* view = FmViewOf(app, e.id);
  if (!view) {
    delete tab;
    return nullptr;
  }
  AppInsertTabInDock(view, -1, tab, 0);
  InitView(view);
  *entity = e.id;
  return view;
}

// Opens the view's window, dropping the view again when the window cannot be made.
vorn::Window* FmOpenOrDrop(vorn::App* app, vorn::EntityId entity, int width, int height) {
  vorn::Window* w = OpenViewWindow(app, entity, width, height);
  if (!w) vorn::EntityDrop(app, entity);
  return w;
}

}  // namespace

vorn::Window* OpenViewWindow(vorn::App* app, vorn::EntityId entity, int width, int height) {
  AppView* view = FmViewOf(app, entity);
  if (!view) return nullptr;
  vorn::Window* w = vorn::WindowOpenView(app, base::Str(kFmWindowTitle), width, height, entity, FmWindowOptions());
  if (!w) return nullptr;
  view->app = app;
  view->entity = entity;
  CaptionApplyWindowIcon(w);
  vorn::WindowOnShouldClose(w, &FmShouldCloseHook, view);
  vorn::Entity<AppView> e{entity};
  FmStartFixedTimers(w, e);
  FmInstallListeners(w, e);
  AppRegisterFileDropTarget(view, w);
  gFmViews.push_back(view);
  AppSyncFeatureTimers(view);
  if (AppOpsInProgress() > 0 && view->opProgressTimer == 0) {
    vorn::Ctx ctx{app, w, nullptr, entity, 0};
    OpProgressOnTick(view, &ctx, nullptr);
  }
  return w;
}

namespace {

void OpenNewWindowBeside(AppView* view, vorn::Ctx* ctx) {
  if (!view || !ctx) return;
  OpenNewWindowFromView(view, ctx->app, ctx->window);
}

}  // namespace

vorn::Window* OpenNewWindowFromView(AppView* source, vorn::App* app, vorn::Window* window) {
  if (!source || !app) return nullptr;
  std::string cursorName;
  if (source->cursor >= 0 && source->cursor < source->list.count && source->list.rows[source->cursor]) {
    base::Str name = source->list.rows[source->cursor]->name;
    cursorName.assign(name.s ? name.s : "", name.s ? (size_t)name.len : 0);
  }
  vorn::Entity<AppView> e = vorn::EntityNew<AppView>(app);
  AppView* view = FmViewOf(app, e.id);
  if (!view) return nullptr;
  {
    TempArenaScope scope;
    if (!AppLoadLocationToken(&view->list, AppLocationTokenTemp(&source->list))) FileListLoadHome(&view->list);
  }
  view->sortColumn = source->sortColumn;
  view->sortDesc = source->sortDesc;
  for (int i = 0; i < 4; i++) view->view[i] = source->view[i];
  AppPushLoc(view);
  AppSelectRowNamed(view, base::Str(cursorName.data(), (int)cursorName.size()));
  InitView(view);
  int width, height;
  FmSizeFrom(window, &width, &height);
  return FmOpenOrDrop(app, e.id, width, height);
}

vorn::Window* AppOpenWindowWithTab(vorn::App* app, vorn::Window* window, AppTab* tab) {
  vorn::EntityId entity;
  bool textTab = false;
  AppView* view = FmViewWithTab(app, tab, &entity, &textTab);
  if (!view) return nullptr;
  if (textTab) FmMakeTextWindow(view);
  int width, height;
  FmSizeFrom(window, &width, &height);
  vorn::Window* w = FmOpenOrDrop(app, entity, width, height);
  if (w) vorn::AppActivate(w);
  return w;
}

namespace {

vorn::Window* OpenTextWindow(vorn::App* app, AppTab* tab, int width, int height) {
  vorn::EntityId entity;
  bool textTab = false;
  AppView* view = FmViewWithTab(app, tab, &entity, &textTab);
  if (!view) return nullptr;
  FmMakeTextWindow(view);
  return FmOpenOrDrop(app, entity, width, height);
}

}  // namespace

void OpenWindow(vorn::App* app, vorn::EntityId entity, const PlaceArgList& places, bool noStartPath) {
  AppView* view = FmViewOf(app, entity);
  if (!view) return;
  InitView(view);
  ShowPlacesInPanes(view, places, noStartPath);
  AppView* like = AppChooseHeir(nullptr);
  int width, height;
  FmSizeFrom(like ? AppWindowForView(like) : nullptr, &width, &height);
  if (vorn::Window* w = FmOpenOrDrop(app, entity, width, height)) vorn::AppActivate(w);
}

void AppOpenDirectoryWindow(vorn::App* app, base::Str path) {
  if (!app) return;
  vorn::Entity<AppView> e = vorn::EntityNew<AppView>(app);
  AppView* view = FmViewOf(app, e.id);
  if (!view) return;
  if (path.len == 0 || !AppGoPath(view, path)) LoadHomeOrCwd(view);
  OpenWindow(app, e.id, PlaceArgList(), true);
}

// --- The root element ---

namespace {

using FmRenderFn = vorn::El* (*)(AppView* view, vorn::Ctx* ctx);

// Compact mode: the launcher and what may be open over it, in this order.
const FmRenderFn kFmCompactLayers[] = {
    &RenderLauncher,    &RenderLauncherDrop,     &RenderUpdateDialog, &RenderS3Dialog,
    &RenderPutioDialog, &RenderPixeldrainDialog, &RenderSftpDialog,   &RenderTextTabConfirm,
};

// The panels between the panes and the status bar.
const FmRenderFn kFmPanels[] = {&RenderRunCommandPanels, &RenderFileTransfer, &RenderTorrents, &RenderNotifications};

// Dialogs and overlays, each present only while open, in stacking order.
const FmRenderFn kFmDialogs[] = {
    &RenderEntryDialog,       &RenderPathDeleteDialog,   &RenderRecycleBinDialog, &RenderCleanerDialog,
    &RenderCopyFilesDialog,   &RenderTransferConflict,   &RenderSelectPrompt,     &RenderRenameTool,
    &RenderMakeArchiveDialog, &RenderSyncTool,           &RenderChecksumDialog,   &RenderVerifyTool,
    &RenderUpdateDialog,      &RenderThemeDialog,        &RenderStorageDialog,    &RenderStocksDialog,
    &RenderAuthenticator,     &RenderS3Dialog,           &RenderPutioDialog,      &RenderPixeldrainDialog,
    &RenderSftpDialog,        &RenderRegistryEditDialog, &RenderRunCommandOutput, &RenderClipboardEntry,
    &RenderTextTabConfirm,    &RenderTextPrompt,         &RenderCommandPalette,   &RenderFileMenu,
    &RenderSplitMenu,         &RenderTextMenu,
};

template <size_t N>
void FmAddEach(vorn::El* root, const FmRenderFn (&fns)[N], AppView* view, vorn::Ctx* ctx) {
  for (FmRenderFn fn : fns) {
    if (vorn::El* el = fn(view, ctx)) root->Child(el);
  }
}

// Grants the frames that pick up bounds recorded under a changed layout.
void FmLayoutFrames(AppView* view, vorn::Ctx* ctx) {
  double signature = AppLayoutSignature(view);
  if (signature != view->layoutSignature) {
    view->layoutSignature = signature;
    view->layoutFramesLeft = 2;
  }
  if (view->layoutFramesLeft > 0) {
    view->layoutFramesLeft--;
    vorn::WindowRequestAnimationFrame(ctx->window);
  }
}

// The panes, beside the quick-access sidebar when it is shown.
vorn::El* FmPanes(AppView* view, vorn::Ctx* ctx) {
  view->renderLeaf = view->dockFocused;
  vorn::El* dock = RenderDock(view, ctx);
  if (!dock) dock = vorn::Div(ctx->arena);
  dock->Grow(1)->MinH(0);
  vorn::El* quick = view->quickAccessShown ? RenderQuickAccess(view, ctx) : nullptr;
  if (!quick) return dock;
  dock->MinW(0);
  return vorn::Div(ctx->arena)->FlexRow()->WFrac(1)->Grow(1)->MinH(0)->ItemsStretch()->Child(quick)->Child(dock);
}

}  // namespace

double AppLayoutSignature(const AppView* view) {
  if (!view) return 0;
  double signature = (double)view->dock.size() * 10000;
  if (view->quickAccessShown) signature += SettingsQuickAccessWidth();
  for (size_t i = 0; i < view->dock.size(); i++) {
    if (view->dock[i].used) signature += (double)view->dock[i].ratio * 1000 * (double)(i + 1);
  }
  return signature;
}

vorn::El* AppView::Render(AppView* view, vorn::Ctx* ctx) {
  AppTabsInit(view);
  AppInstallTooltipRenderer(view, ctx);
  TextTabBeforeRender(view, ctx);
  const vorn::Theme* theme = vorn::ThemeNow(ctx->app);
  vorn::El* root = vorn::Div(ctx->arena)->FlexCol()->SizeFull();
  if (theme) root->Bg(vorn::ThemeTokenByKey(*theme, "background"));
  root->FontFamilyId((u8)UiFontFamily());
  root->OnKeyDown(vorn::Listen(vorn::Entity<AppView>{ctx->self}, &RootOnKeyDown));
  root->CaptureKeyDown(vorn::Listen(vorn::Entity<AppView>{ctx->self}, &TerminalOnKeyCapture));
  if (view->compactMode) {
    FmAddEach(root, kFmCompactLayers, view, ctx);
    return root;
  }
  if (vorn::El* caption = RenderCaptionBar(view, ctx)) root->Child(caption);
  FmLayoutFrames(view, ctx);
  root->Child(FmPanes(view, ctx));
  FmAddEach(root, kFmPanels, view, ctx);
  if (vorn::El* status = RenderStatusBar(view, ctx)) root->Child(status);
  if (vorn::El* help = RenderSearchHelp(view, ctx)) root->Child(help);
  FmAddEach(root, kFmDialogs, view, ctx);
  return root;
}

// --- Window-level input ---

void RootOnKeyDown(AppView* view, vorn::Ctx* ctx, const vorn::KeyEvent* e) {
  if (!view || !ctx || !ctx->window || !e || !e->down || e->key != 9) return;
  if (view->compactMode || view->paletteOpen || view->entryEditing || !AppDockIsSplit(view)) return;
  if (ctx->window->focusedInput && !TextTabReadOnly(view)) return;
  if (AppOverlayOpen(view, false)) return;
  CmdId cmd = CmdForKey(e, kCmdScopeList);
  if (cmd != kCmdFocusNextPane && cmd != kCmdFocusPreviousPane) return;
  CmdRun(view, ctx, cmd);
  const_cast<vorn::KeyEvent*>(e)->propagate = false;
  vorn::Notify(ctx);
}

void AppOnMouseExit(AppView* view, vorn::Ctx* ctx, const void* event) {
  if (!view) return;
  view->pointerInside = false;
  if (ctx) vorn::TooltipHide(ctx->window);
}

// --- Closing ---

AppView* AppChooseHeir(const AppView* closed) {
  AppView* text = nullptr;
  for (AppView* v : gFmViews) {
    if (v == closed || !AppWindowForView(v)) continue;
    if (!v->textWindow) return v;
    if (!text) text = v;
  }
  return text;
}

void FmRecordLayoutIfLast(AppView* view, vorn::Window* window) {
  if (!view || view->textWindow) return;
  for (AppView* v : gFmViews) {
    if (v != view && !v->textWindow && AppWindowForView(v)) return;
  }
  vorn::ScreenBounds frame = window ? vorn::WindowFrameBounds(window) : vorn::ScreenBounds{};
  WindowLayoutBegin(frame.x, frame.y, frame.w, frame.h, window && vorn::AppIsMaximized(window));
  WindowLayoutSave(AppDockSaveLayout(view));
}

bool FmWindowShouldClose(AppView* view, vorn::Window* window) {
  if (!view) return true;
  // A quit closes nothing while any window's text waits for an answer, so that no window (and the
  // work it hands on) goes before a window that will refuse.
  if (window && window->app && window->app->closingAll && TextQuitAsksFirst(window->app)) return false;
  if (!TextTabsShouldClose(view, window)) return false;
  FmRecordLayoutIfLast(view, window);
  ClosedViewReleaseWork(view, AppChooseHeir(view));
  return true;
}

void ClosedViewReleaseWork(AppView* closed, AppView* heir) {
  if (!closed) return;
  FileTransferHandOff(closed, heir);
  RunCommandsDetach(closed);
  if (!heir) return;
  AppSyncFeatureTimers(heir);
  vorn::AppInvalidate(AppWindowForView(heir));
}

void ClosedViewsOnTick(AppView* view, vorn::Ctx* ctx, const vorn::TickEvent* tick) {
  if (!ctx || !ctx->app) return;
  // 1. Views whose window is gone, last first: dropping one removes it from the registry.
  for (int i = (int)gFmViews.size() - 1; i >= 0; i--) {
    if (i >= (int)gFmViews.size()) continue;
    AppView* closed = gFmViews[i];
    if (AppWindowForView(closed)) continue;
    PutioDialogFreeView(closed);
    ClosedViewReleaseWork(closed, AppChooseHeir(closed));
    AppFreeTextTabs(closed);
    vorn::EntityDrop(closed->app ? closed->app : ctx->app, closed->entity);
  }
  // 2. Closed windows whose resources are still held.
  for (vorn::Window* w : ctx->app->windows) {
    if (w && !w->plat && w->frameArena) vorn::WindowReleaseResources(w);
  }
  // 3. The check that ends every scoped tick.
  AppCheckFeatureTimers(view, ctx);
}

// --- Registration ---

namespace {

// The features open windows through the view's openers.
const bool kWindowOpenersRegistered =
    (AppRegisterWindowOpeners(AppWindowOpeners{&OpenNewWindowBeside, &OpenTextWindow, &AppOpenImagePath,
                                               &AppViewSelectedImage, &AppOpenWindowWithTab}),
     true);

}  // namespace
