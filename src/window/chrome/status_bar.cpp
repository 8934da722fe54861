// The status bar and the bottom area of a file-manager window.

#include "window/chrome/status_bar.h"
#include "window/chrome/tips.h"

#include "commands/commands.h"
#include "file_list/file_filter.h"
#include "file_list/file_list.h"
#include "file_list/path_names.h"
#include "fs/remote/remote_fetch.h"
#include "settings/embedded_assets.h"
#include "settings/settings.h"
#include "vorn/base/arena.h"
#include "vorn/base/fmt.h"
#include "vorn/elements/element.h"
#include "vorn/runtime/accessibility.h"
#include "vorn/runtime/app.h"
#include "vorn/runtime/input_records.h"
#include "vorn/theme/theme.h"
#include "vorn/theme/theme_state.h"
#include "window/app_view.h"
#include "window/chrome/caption_bar.h"
#include "window/file_list_pane.h"
#include "window/places.h"
#include "window/selection.h"
#include "window/status_area.h"
#include "window/tabs.h"
#include "window/tooltip.h"
#include "window/ui_style.h"
#include "window/window_hooks.h"

namespace {

struct StatusStoreDef {
  RemoteStoreKind kind;
  const char* name;
  const char* icon;
};

// The store kinds with their button icons, in the order the buttons appear.
constexpr StatusStoreDef kStoreDefs[] = {
    {RemoteStoreS3, "S3", "icons/storage-s3.svg"},
    {RemoteStorePutio, "Put.io", "icons/storage-putio.svg"},
    {RemoteStorePixeldrain, "Pixeldrain", "icons/storage-cloud.svg"},
    {RemoteStoreSftp, "SFTP", "icons/storage-sftp.svg"},
};

vorn::Entity<AppView> StatusViewEntity(const AppView* view, const vorn::Ctx* ctx) {
  return vorn::Entity<AppView>{view->entity.Valid() ? view->entity : ctx->self};
}

float StatusFontSize() { return (float)(UiFont() - 1); }

int StatusStoreCount(RemoteStoreKind kind) {
  switch (kind) {
    case RemoteStoreS3:
      return S3StoreCount();
    case RemoteStorePutio:
      return PutioStoreCount();
    case RemoteStorePixeldrain:
      return PixeldrainStoreCount();
    case RemoteStoreSftp:
      return SftpStoreCount();
    default:
      return 0;
  }
}

// A text that takes the free width of the row and ends in an ellipsis when it does not fit.
vorn::El* StatusGrowingText(base::Arena* arena, base::Str text, vorn::Rgba colour) {
  return StatusText(arena, text, colour)->Truncate()->Grow(1)->MinW(0);
}

// The counts, or the folder's and its tree's totals while the scanner knows the tree.
vorn::El* StatusCountsOfView(AppView* view, base::Arena* arena, const vorn::Theme& t) {
  const AppStatusCountsCache& c = AppStatusCounts(view);
  base::Str files = FormatCountTemp(c.files);
  base::Str folders = FormatCountTemp(c.folders);
  base::Str size = FileSizeTemp(c.files_bytes);
  const DirectoryScanSummary& s = view->scanSummary;
  if (!view->list.isSearch && (s.treeFiles > 0 || s.treeFolders > 0)) {
    files = base::fmt("%s/%s", FormatCountTemp(s.directFiles), FormatCountTemp(s.treeFiles));
    folders = base::fmt("%s/%s", FormatCountTemp(s.directFolders), FormatCountTemp(s.treeFolders));
    size = base::fmt("%s/%s", FileSizeTemp(s.directBytes), FileSizeTemp(s.treeBytes));
  }
  return StatusCounts(arena, t, files, folders, size);
}

// Nothing selected: an empty element that still takes the free width; one row: its label;
// several: their count and the size of the selected files.
vorn::El* StatusSelection(AppView* view, base::Arena* arena, const vorn::Theme& t) {
  const AppStatusCountsCache& c = AppStatusCounts(view);
  if (c.selected <= 0) return vorn::Div(arena)->Grow(1)->MinW(0);
  if (c.selected == 1 && c.last_selected >= 0 && c.last_selected < view->list.count) {
    return StatusGrowingText(arena, OneLineNameTemp(FileRowLabel(view->list.rows[c.last_selected])), t.foreground);
  }
  base::Str text = base::fmt("%s selected \xC2\xB7 %s", FormatCountTemp(c.selected), FileSizeTemp(c.selected_bytes));
  return StatusGrowingText(arena, text, t.foreground);
}

// The left part of the status row, first case that applies: the text tab's path, the list's load
// error, else what the list holds.
void StatusAppendLeft(AppView* view, vorn::Ctx* ctx, const vorn::Theme& t, vorn::El* row) {
  base::Arena* arena = ctx->arena;
  if (view->textEditor) {
    row->Child(StatusGrowingText(arena, WindowCall(gWindowHooks.textTab.path, view->textEditor), t.muted_foreground));
    return;
  }
  if (view->list.error[0]) {
    row->Child(StatusGrowingText(arena, base::Str(view->list.error), t.foreground));
    return;
  }
  if (RemoteViewPending(AppWindowForView(view)) > 0) {
    row->Child(StatusText(arena, base::Str("downloading..."), t.muted_foreground)->Shrink0());
  }
  base::Str summary = AppLocationCountTemp(&view->list);
  if (summary.len > 0) {
    row->Child(StatusGrowingText(arena, summary, t.muted_foreground));
    return;
  }
  row->Child(StatusCountsOfView(view, arena, t));
  row->Child(StatusSelection(view, arena, t));
}

vorn::El* StatusSeparator(base::Arena* arena, const vorn::Theme& t) {
  return vorn::Div(arena)->W(1)->H(12)->Shrink0()->MarginX(4)->Bg(vorn::BackgroundSolidOf(t.border));
}

// A 22 by 20 button with an embedded icon at size 14.
vorn::El* StatusIconButton(base::Arena* arena, const vorn::Theme& t, const char* icon, int clickId) {
  vorn::El* button = vorn::Div(arena)->FlexRow()->W(22)->H(20)->Shrink0()->Radius(4)->ItemsCenter()->JustifyCenter();
  button->Click(clickId)->HoverBg(vorn::BackgroundSolidOf(t.secondary_hover_background));
  if (vorn::El* el = AppIconEl(arena, base::Str(icon), 14)) button->Child(el->Fg(t.muted_foreground));
  return button;
}

}  // namespace

// --- The column ---

// Least body: the tip band is not built yet.
vorn::El* StatusColumn(AppView* view, vorn::Ctx* ctx, vorn::El* status_row) {
  vorn::El* column = vorn::Div(ctx->arena)->FlexCol()->W(vorn::kSizeFull)->Shrink0();
  vorn::El* own[] = {WindowCall(gWindowHooks.chrome.renderPreview, view, ctx), RenderCpuUsageInfo(view, ctx),
                     WindowCall(gWindowHooks.chrome.renderActivitySpy, view, ctx)};
  for (vorn::El* strip : own) {
    if (strip) column->Child(strip);
  }
  // The features' strips (the process monitors, the stock quotes) come before the tips.
  const AppFeature* features[kStatusFeatureStripsMax];
  int count = AppFeatureStrips(features, kStatusFeatureStripsMax);
  for (int i = 0; i < count; i++) {
    vorn::El* strip = features[i]->renderStrip ? features[i]->renderStrip(view, ctx) : nullptr;
    if (strip) column->Child(strip);
  }
  if (vorn::El* tips = RenderTips(view, ctx)) column->Child(tips);
  if (status_row) column->Child(status_row);
  return column;
}

vorn::El* RenderStatusBar(AppView* view, vorn::Ctx* ctx) {
  if (!view || !ctx || !ctx->arena) return nullptr;
  if (!view->statusBarShown) return StatusColumn(view, ctx, nullptr);
  const vorn::Theme& t = *vorn::ThemeNow(ctx->app);
  vorn::El* row =
      vorn::Div(ctx->arena)->FlexRow()->W(vorn::kSizeFull)->H(kStatusBarH)->Shrink0()->ItemsCenter()->Gap(8);
  row->Bg(vorn::ThemeTokenByKey(t, "status_bar.background"))->BorderT(1, t.border)->PadL(12)->PadR(6);
  // What the list holds is the status a reader asks for: its own node, named by its texts, apart
  // from the tray and the buttons beside it.
  vorn::El* status = vorn::Div(ctx->arena)->FlexRow()->H(vorn::kSizeFull)->Grow(1)->MinW(0)->ItemsCenter()->Gap(8);
  StatusAppendLeft(view, ctx, t, status->Role(vorn::RoleStatus));
  row->Child(status);
  StatusAppendRight(view, ctx, row);
  return StatusColumn(view, ctx, row);
}

// --- Pieces of the row ---

vorn::El* StatusText(base::Arena* arena, base::Str text, vorn::Rgba colour) {
  return vorn::TextEl(arena, base::StrDup(arena, text))->Font(StatusFontSize())->Fg(colour);
}

vorn::El* StatusCount(base::Arena* arena, const vorn::Theme& theme, vorn::IconName icon, base::Str text) {
  vorn::El* row = vorn::Div(arena)->FlexRow()->Shrink0()->ItemsCenter()->Gap(3);
  row->Child(vorn::IconEl(arena, icon, 12)->Fg(theme.muted_foreground));
  row->Child(StatusText(arena, text, theme.muted_foreground));
  return row;
}

vorn::El* StatusCounts(base::Arena* arena, const vorn::Theme& theme, base::Str files, base::Str folders,
                       base::Str size) {
  base::Str dot("\xC2\xB7");
  vorn::El* row = vorn::Div(arena)->FlexRow()->Shrink0()->ItemsCenter()->Gap(5);
  row->Child(StatusCount(arena, theme, vorn::IconFile, files));
  row->Child(StatusText(arena, dot, theme.muted_foreground));
  row->Child(StatusCount(arena, theme, vorn::IconFolder, folders));
  row->Child(StatusText(arena, dot, theme.muted_foreground));
  row->Child(StatusText(arena, size, theme.muted_foreground));
  return row;
}

void StatusAppendRight(AppView* view, vorn::Ctx* ctx, vorn::El* status_row) {
  if (!view || !ctx || !status_row) return;
  base::Arena* arena = ctx->arena;
  const vorn::Theme& t = *vorn::ThemeNow(ctx->app);
  if (vorn::El* tray = RenderStatusTray(view, ctx)) status_row->Child(tray);
  vorn::El* group = vorn::Div(arena)->FlexRow()->H(vorn::kSizeFull)->Shrink0()->ItemsCenter();
  group->Child(StatusSeparator(arena, t));
  vorn::El* home = StatusIconButton(arena, t, "icons/home.svg", kStatusClickHome);
  home->Role(vorn::RoleButton)
      ->AriaLabel(base::Str("Home"))
      ->OnClick(vorn::Listen(StatusViewEntity(view, ctx), &PathOnHome));
  group->Child(AppCmdTip(ctx, home, base::Str("Home"), kCmdGoHome));
  group->Child(RenderDriveButtons(view, ctx));
  group->Child(StatusSeparator(arena, t));
  group->Child(RenderStoreButtons(view, ctx));
  status_row->Child(group);
}

// --- Home, drives and stores ---

void PathOnHome(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent* click) {
  if (!view) return;
  bool newTab = click && click->modifiers.ctrl;
  if (newTab) AppNewTab(view, ctx);
  bool moved = AppGoHome(view);
  if ((newTab || moved) && ctx) vorn::Notify(ctx);
}

vorn::El* RenderDriveButtons(AppView*, vorn::Ctx* ctx) {
  return vorn::Div(ctx->arena)->FlexRow()->H(vorn::kSizeFull)->Shrink0();
}

vorn::El* RenderDriveTooltip(AppView*, vorn::Ctx*, int) { return nullptr; }

base::Str StoreNameTemp(RemoteStoreKind kind, int index) {
  if (index < 0) return base::Str();
  switch (kind) {
    case RemoteStoreS3: {
      S3StoreInfo info{};
      if (!S3StoreAt(index, &info)) return base::Str();
      return info.Name.len > 0 ? info.Name : info.Bucket;
    }
    case RemoteStorePutio: {
      PutioStoreInfo info{};
      return PutioStoreAt(index, &info) ? info.Name : base::Str();
    }
    case RemoteStorePixeldrain: {
      PixeldrainStoreInfo info{};
      return PixeldrainStoreAt(index, &info) ? info.Name : base::Str();
    }
    case RemoteStoreSftp: {
      SftpStoreInfo info{};
      return SftpStoreAt(index, &info) ? info.Name : base::Str();
    }
    default:
      return base::Str();
  }
}

vorn::El* RenderStoreButtons(AppView* view, vorn::Ctx* ctx) {
  base::Arena* arena = ctx->arena;
  const vorn::Theme& t = *vorn::ThemeNow(ctx->app);
  vorn::El* row = vorn::Div(arena)->FlexRow()->H(vorn::kSizeFull)->Shrink0()->ItemsCenter();
  if (!view) return row;
  vorn::Entity<AppView> self = StatusViewEntity(view, ctx);
  int buttons = 0;
  for (const StatusStoreDef& def : kStoreDefs) {
    int count = StatusStoreCount(def.kind);
    for (int i = 0; i < count && buttons < kStatusMaxStoreButtons; i++) {
      base::Str name = StoreNameTemp(def.kind, i);
      if (name.len <= 0) continue;
      vorn::El* button = StatusIconButton(arena, t, def.icon, kStatusClickStore + buttons);
      button->OnClick(vorn::ListenWithArg(self, &PathOnStore, (u64)def.kind * 65536 + (u64)i));
      row->Child(AppTip(ctx, button, base::fmt("%s \xE2\x80\xA2 %s", name, def.name), base::Str()));
      buttons++;
    }
  }
  return row;
}

void PathOnStore(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent* click, u64 arg) {
  if (!view) return;
  RemoteStoreKind kind = (RemoteStoreKind)(arg / 65536);
  int index = (int)(arg % 65536);
  if (kind < RemoteStoreS3 || kind > RemoteStoreSftp) return;
  base::Str name = StoreNameTemp(kind, index);
  if (name.len <= 0) return;
  base::Str root = base::StrDupTemp(RemoteStoreRootTemp(kind, name));
  bool newTab = click && click->modifiers.ctrl;
  if (newTab) AppNewTab(view, ctx);
  bool moved = AppGoPath(view, root);
  if ((newTab || moved) && ctx) vorn::Notify(ctx);
}
