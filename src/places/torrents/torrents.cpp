// The torrent front end over the engine (places/torrents/torrent_engine.h): it chooses the engine's
// folders, adds magnet links from the clipboard and .torrent files, restores the pending downloads,
// draws one row per download above the status bar and announces finished downloads on its 500 ms
// tick. Main thread only; the engine's lock is held only while rows are copied, and the copies
// point nowhere into the engine.

#include "places/torrents/torrents.h"

#include <stdlib.h>

#include <vector>

#include "base/file.h"
#include "base/str_util.h"
#include "base/temp_arena_scope.h"
#include "commands/commands.h"
#include "commands/file_menu.h"
#include "file_list/file_filter.h"
#include "fs/fs_factory.h"
#include "settings/app_data.h"
#include "settings/settings.h"
#include "transfer/file_ops.h"
#include "transfer/file_transfer.h"
#include "transfer/power_posix.h"
#include "vorn/base/arena.h"
#include "vorn/base/fmt.h"
#include "vorn/component/button.h"
#include "vorn/component/progress.h"
#include "vorn/elements/element.h"
#include "vorn/runtime/app.h"
#include "vorn/runtime/plat.h"
#include "vorn/theme/theme.h"
#include "vorn/theme/theme_state.h"
#include "window/app_view.h"
#include "window/notifications.h"
#include "window/window_hooks.h"

namespace {

constexpr float kTorrentRowH = 22;
constexpr float kTorrentBarW = 120;
constexpr float kTorrentBarH = 6;
constexpr float kTorrentFont = 12;
constexpr int kTorrentNoticeMs = 4000;
// "magnet:?" and at least one byte of a link after it.
constexpr int kMagnetLineMin = 9;

bool gTorrentsDidInit = false;

// --- Folders ---

// MVX_TORRENT_LISTEN_INTERFACE in the environment over the setting.
base::Str TorrentListenInterfaceTemp() {
  const char* env = getenv("MVX_TORRENT_LISTEN_INTERFACE");
  base::Str value = env && *env ? base::Str(env) : (gSettings ? gSettings->TorrentListenInterface : base::Str());
  return base::StrDupTemp(base::StrTrimAscii(value));
}

// "Downloads" under HOME; empty when HOME is unset or empty, so that every add fails.
base::Str TorrentSaveDirTemp() {
  const char* home = getenv("HOME");
  if (!home || !*home) return base::Str();
  return PathJoinTemp(base::Str(home), base::Str("Downloads"));
}

// The program's data folder, "./MorvaneFileManager" without a data root.
base::Str TorrentAppFolderTemp() {
  base::Str folder = AppFolderEnsureTemp();
  if (folder.len > 0) return folder;
  base::Str root = GetAppDataDirTemp();
  return PathJoinTemp(root.len > 0 ? root : base::Str("."), base::Str("MorvaneFileManager"));
}

// --- Clipboard lines ---

// Trims bytes of 32 and below (the space and the control characters) from both ends.
base::Str TorrentTrimLine(base::Str line) {
  while (line.len > 0 && (u8)line.s[0] <= 32) {
    line.s++;
    line.len--;
  }
  while (line.len > 0 && (u8)line.s[line.len - 1] <= 32) line.len--;
  return line;
}

bool TorrentIsMagnetLine(base::Str line) {
  return line.len >= kMagnetLineMin && str::StartsWithI(line, base::Str("magnet:?"));
}

// Visits every trimmed magnet line of the clipboard's text; false when the text could not be read.
template <typename Visit>
bool TorrentForEachClipboardMagnet(vorn::Window* window, Visit visit) {
  base::Str text = vorn::PlatClipboardGetText(base::GetTempArena(), window);
  if (text.len <= 0) return false;
  int start = 0;
  while (start <= text.len) {
    int end = start;
    while (end < text.len && text.s[end] != '\n') end++;
    base::Str line = TorrentTrimLine(base::Str(text.s + start, end - start));
    if (TorrentIsMagnetLine(line)) visit(line);
    start = end + 1;
  }
  return true;
}

void RestorePendingChild(const FsChild* child, void*) {
  if (!child->isDir) TorrentEngineRestore(child->name);
}

// --- Rows ---

struct TorrentRowCopyContext {
  base::Arena* arena;
  std::vector<TorrentEngineRow>* rows;
};

void TorrentCopyRow(const TorrentEngineRow& row, void* context) {
  auto* c = static_cast<TorrentRowCopyContext*>(context);
  TorrentEngineRow copy = row;
  copy.name = base::StrDup(c->arena, row.name);
  copy.error = base::StrDup(c->arena, row.error);
  c->rows->push_back(copy);
}

std::vector<TorrentEngineRow> TorrentCopyRows(base::Arena* arena) {
  std::vector<TorrentEngineRow> rows;
  TorrentRowCopyContext context{arena, &rows};
  TorrentEngineForEach(&TorrentCopyRow, &context);
  return rows;
}

vorn::Entity<AppView> TorrentSelf(AppView* view, vorn::Ctx* ctx) {
  return vorn::Entity<AppView>{view->entity.Valid() ? view->entity : ctx->self};
}

void TorrentCancelClicked(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent* click, u64 id) {
  TorrentOnCancel(view, ctx, click, int(id));
}

vorn::El* TorrentText(vorn::Ctx* ctx, const vorn::Theme& t, base::Str text) {
  return vorn::TextEl(ctx->arena, base::StrDup(ctx->arena, text))->Font(kTorrentFont)->Fg(t.foreground)->Shrink0();
}

vorn::El* TorrentCancelEl(AppView* view, vorn::Ctx* ctx, int id) {
  vorn::El* b = vorn::component::Button::New(ctx, base::StrDup(ctx->arena, base::fmt("torrent-cancel-%d", id)))
                    ->Link()
                    ->WithSize(vorn::UiSize::XSmall())
                    ->Label(base::Str("Cancel"))
                    ->OnClick(vorn::ListenWithArg(TorrentSelf(view, ctx), &TorrentCancelClicked, u64(u32(id))))
                    ->IntoEl();
  return b ? b->Shrink0() : vorn::Div(ctx->arena);
}

vorn::El* TorrentBar(vorn::Ctx* ctx, const TorrentEngineRow& r) {
  vorn::El* bar = vorn::component::Progress::New(ctx)
                      ->Id(base::StrDup(ctx->arena, base::fmt("torrent-%d", r.id)))
                      ->W(kTorrentBarW)
                      ->H(kTorrentBarH)
                      ->Value(float(r.progress * 100))
                      ->Loading(!r.hasMetadata && !r.failed)  // a failed download is getting nothing
                      ->IntoEl();
  return bar ? bar->Shrink0() : vorn::Div(ctx->arena);
}

vorn::El* TorrentRow(AppView* view, vorn::Ctx* ctx, const vorn::Theme& t, const TorrentEngineRow& r) {
  vorn::El* row = vorn::Div(ctx->arena)
                      ->FlexRow()
                      ->WFrac(1)
                      ->H(kTorrentRowH)
                      ->Shrink0()
                      ->ItemsCenter()
                      ->Gap(8)
                      ->Bg(vorn::ThemeTokenByKey(t, "status_bar.background"))
                      ->BorderT(1, t.border)
                      ->PadX(8);
  row->Child(TorrentCancelEl(view, ctx, r.id));
  row->Child(TorrentBar(ctx, r));
  if (r.failed) {
    // Why it cannot go on, in place of progress it is not making; never "Downloaded": the row
    // stays, with its Cancel, until the user lets it go or the engine clears the error.
    row->Child(TorrentText(ctx, t, r.error));
  } else if (r.hasMetadata) {
    row->Child(TorrentText(ctx, t, base::fmt("%.1f%% of %s", r.progress * 100, TransferSizeTemp(r.totalSize))));
    row->Child(TorrentText(ctx, t, base::fmt("%s/s", TransferSizeTemp(r.speed))));
  } else {
    row->Child(TorrentText(ctx, t, base::Str("Getting torrent info")));
  }
  row->Child(TorrentText(ctx, t, base::fmt("%s %s", FormatCountTemp(r.peers), r.peers == 1 ? "peer" : "peers")));
  row->Child(vorn::TextEl(ctx->arena, r.name)->Font(kTorrentFont)->Fg(t.foreground)->Truncate()->Grow(1)->MinW(0));
  return row;
}

// Reports an add in the view's window; without a view, in the window's own view.
void TorrentsNotifyAddTo(AppView* view, vorn::Window* window, TorrentAddResult result, base::Str name) {
  base::Str message;
  vorn::component::NotificationType type = vorn::component::NotificationInfo;
  if (result == TorrentAddAlreadyDownloading) {
    message = base::fmt("Already downloading %s", name);
  } else if (result == TorrentAddCouldNotStart) {
    message = base::fmt("Could not start torrent %s", name);
    type = vorn::component::NotificationError;
  } else {
    return;  // the new row shows a started download
  }
  if (view && view->entity.Valid()) {
    vorn::Ctx ctx{view->app, window, nullptr, view->entity, 0};
    AppNotify(&ctx, message, type, kTorrentNoticeMs);
  } else {
    AppNotifyWindow(window, message, type, kTorrentNoticeMs);
  }
}

}  // namespace

// --- Folders and start ---

void TorrentsInit() {
  if (gTorrentsDidInit) return;
  gTorrentsDidInit = true;
  TempArenaScope scope;
  base::Str app = TorrentAppFolderTemp();
  base::Str pending = gForScreenshots ? base::Str() : PathJoinTemp(app, base::Str("torrents"));
  TorrentEngineInit(TorrentSaveDirTemp(), PathJoinTemp(app, base::Str("torrent-dht")), pending,
                    TorrentListenInterfaceTemp());
}

void TorrentsForgetInit() { gTorrentsDidInit = false; }

void TorrentsRestorePending() {
  if (gForScreenshots) return;
  TorrentsInit();
  TempArenaScope scope;
  base::Str pending = PathJoinTemp(TorrentAppFolderTemp(), base::Str("torrents"));
  char err[256];
  FsForEachChild(pending, &RestorePendingChild, nullptr, err, (int)sizeof err);  // a listing error is ignored
}

void TorrentsShutdown() { TorrentEngineShutdown(); }

// --- Adding ---

bool TorrentPasteMagnets(AppView* view, vorn::Window* window) {
  TempArenaScope scope;
  bool any = false;
  TorrentForEachClipboardMagnet(window, [&](base::Str line) {
    any = true;
    TorrentsInit();
    TorrentsNotifyAddTo(view, window, TorrentEngineAdd(line), base::Str("from the clipboard"));
  });
  if (any && view) AppSyncFeatureTimers(view);
  return any;
}

bool ClipboardHasMagnet(vorn::Window* window) {
  TempArenaScope scope;
  bool any = false;
  TorrentForEachClipboardMagnet(window, [&](base::Str) { any = true; });
  return any;
}

bool PathIsTorrentFile(base::Str path) { return path.len >= 9 && base::StrEndsWithI(path, base::Str(".torrent")); }

void TorrentStartFile(vorn::Window* window, base::Str path) {
  TorrentsInit();
  TorrentAddResult result = TorrentEngineAdd(path);
  TorrentsNotifyAdd(window, result, path::GetBaseNameTemp(path));
  if (AppView* view = window ? AppViewFromWindow(window) : nullptr) AppSyncFeatureTimers(view);
  if (window) vorn::AppInvalidate(window);
}

bool TorrentActivateFile(AppView* view, base::Str path) {
  if (!PathIsTorrentFile(path)) return false;
  TorrentStartFile(view ? AppWindowForView(view) : nullptr, path);
  return true;
}

void TorrentsNotifyAdd(vorn::Window* window, TorrentAddResult result, base::Str name) {
  TorrentsNotifyAddTo(nullptr, window, result, name);
}

// --- Rows and tick ---

void TorrentsOnTick(AppView* view, vorn::Ctx* ctx, const vorn::TickEvent*) {
  PowerSync();
  if (TorrentEngineCount() == 0) return;
  for (const TorrentEngineRow& r : TorrentCopyRows(base::GetTempArena())) {
    if (!r.finished) continue;
    if (ctx) AppNotify(ctx, base::fmt("Downloaded %s", r.name), vorn::component::NotificationInfo, kTorrentNoticeMs);
    TorrentEngineRemove(r.id);  // its pending file goes; the data stays in Downloads
  }
  PowerSync();
  if (ctx) vorn::Notify(ctx);
}

vorn::El* RenderTorrents(AppView* view, vorn::Ctx* ctx) {
  if (!view || !ctx || TorrentEngineCount() == 0) return nullptr;
  std::vector<TorrentEngineRow> rows = TorrentCopyRows(ctx->arena);
  if (rows.empty()) return nullptr;
  const vorn::Theme& t = *vorn::ThemeNow(ctx->app);
  vorn::El* column = vorn::Div(ctx->arena)->FlexCol()->WFrac(1)->Shrink0();
  for (const TorrentEngineRow& r : rows) column->Child(TorrentRow(view, ctx, t, r));
  return column;
}

float TorrentRowsH() { return kTorrentRowH * float(TorrentEngineCount()); }

void TorrentOnCancel(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent*, int id) {
  TorrentEngineRemove(id);
  PowerSync();
  if (ctx) vorn::Notify(ctx);
}

// --- Paste ---

namespace {

// Paste: magnet links become downloads; only without any do the clipboard's files get pasted.
void TorrentsPasteRunCommand(AppView* view, vorn::Ctx* ctx, CmdId) {
  vorn::Window* window = ctx ? ctx->window : nullptr;
  if (!TorrentPasteMagnets(view, window)) AppPasteFiles(view, window);
}
const bool kPasteCommandRegistered = CmdRegisterOperation(kCmdPasteFiles, 0, &TorrentsPasteRunCommand);

}  // namespace

// --- Registration ---

namespace {

// The feature's row of the window views' feature table: the tick runs while downloads exist.
const bool kTorrentsRegistered = AppFeatureRegister(
    AppFeature{kFeatTorrents, 500, &ScopedTick<TorrentsOnTick>, [](AppView*) { return TorrentEngineCount() > 0; }});

// The bottom area counts the torrent rows through this hook.
const bool kTorrentsWindowHooks = [] {
  gWindowHooks.chrome.torrentRowsH = &TorrentRowsH;
  gWindowHooks.fileOps.startTorrentFile = &TorrentActivateFile;
  return true;
}();

// The file menu enables Paste for a magnet link on the clipboard through this answer.
const bool kTorrentFileMenuProbe = (gFileMenuProbes.clipboardHasMagnet = &ClipboardHasMagnet, true);

}  // namespace
