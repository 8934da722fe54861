// The online storage chooser: the table of every kind of store (put.io, pixeldrain, SFTP, a plain
// S3-compatible service and each S3 provider preset but "Other"), sorted by title once per
// process; the filtered list of one window with its selection and scroll; and running the chosen
// row's command, which opens that kind's own account dialog. Also the rule for connection names.
//
//   AppOpenStorageDialog ── filter "" ── RenderStorageDialog (rows "storage-row-N") ── Enter,
//   double click, "Configure" ── StorageRunSelection ── CmdRun(row's command)

#include "remote/storage_dialog.h"

#include <algorithm>

#include "base/str_util.h"
#include "commands/commands.h"
#include "fs/s3/fs_s3.h"
#include "vorn/base/fmt.h"
#include "vorn/elements/element.h"
#include "vorn/runtime/window.h"
#include "vorn/text/input_state.h"
#include "vorn/theme/theme_state.h"
#include "window/app_view.h"
#include "window/dialog.h"
#include "window/file_list_keys.h"

namespace {

constexpr float kStorageListPad = 4;
constexpr float kStorageVisibleH = kStorageListH - 2 * kStorageListPad;
constexpr int kStoragePageRows = 9;
constexpr int kStorageKeyEnter = 13;
constexpr int kStorageKeyPageUp = 33;
constexpr int kStorageKeyPageDown = 34;
constexpr int kStorageKeyUp = 38;
constexpr int kStorageKeyDown = 40;

StorageBackend gBackends[kStorageBackendsMax];
int gBackendCount = 0;

void AddBackend(CmdId cmd, const char* title, const char* kind) {
  if (gBackendCount >= kStorageBackendsMax) return;
  gBackends[gBackendCount++] = StorageBackend{cmd, base::Str(title), base::Str(kind)};
}

// Filled on the main thread the first time a window asks; never rebuilt.
void BuildBackends() {
  if (gBackendCount > 0) return;
  AddBackend(kCmdAddPutio, "Put.io", "Put.io");
  AddBackend(kCmdAddPixeldrain, "Pixeldrain", "Pixeldrain");
  AddBackend(kCmdAddSftp, "SFTP", "SSH");
  AddBackend(kCmdAddS3, "S3 compatible", "S3");
  int count = 0;
  const S3Preset* presets = S3Presets(&count);
  for (int i = 0; i < count; i++) {
    if (base::StrEq(base::Str(presets[i].provider), "Other")) continue;
    AddBackend((CmdId)presets[i].cmdId, presets[i].provider, "S3");
  }
  // Titles compare by bytes with ASCII letters folded, a shorter prefix first; equal titles keep
  // their order.
  std::stable_sort(gBackends, gBackends + gBackendCount,
                   [](const StorageBackend& a, const StorageBackend& b) { return str::CmpI(a.title, b.title) < 0; });
}

vorn::Entity<AppView> StorageSelf(AppView* view) { return vorn::Entity<AppView>{view->entity}; }

void StorageRepaint(vorn::Ctx* ctx) {
  if (ctx) vorn::Notify(ctx);
}

void StorageClose(AppView* view, vorn::Ctx* ctx) {
  view->storageOpen = false;
  if (ctx && ctx->window) vorn::InputBlur(&view->storageFilter, ctx->app, ctx->window);
  if (ctx) AppFocusFileList(view, ctx);
}

// Enter, a double click and "Configure": the selected row's command, when the selection is a row.
void StorageRunSelection(AppView* view, vorn::Ctx* ctx) {
  int rows[kStorageBackendsMax];
  int count = MatchingBackends(view, rows);
  int at = view->storageSelected;
  if (at < 0 || at >= count) return;
  CmdId cmd = gBackends[rows[at]].cmd;
  StorageClose(view, ctx);
  if (ctx) CmdRun(view, ctx, cmd);
  StorageRepaint(ctx);
}

vorn::El* StorageRow(AppView* view, vorn::Ctx* ctx, const vorn::Theme& t, const StorageBackend& row, int at) {
  base::Arena* arena = ctx->arena;
  vorn::El* el = vorn::Div(arena)
                     ->FlexRow()
                     ->WFrac(1)
                     ->H(kStorageRowH)
                     ->Shrink0()
                     ->PadX(8)
                     ->Radius(4)
                     ->ItemsCenter()
                     ->JustifyBetween()
                     ->Id(base::StrDup(arena, base::fmt("storage-row-%d", at)))
                     ->HoverBg(vorn::BackgroundSolidOf(t.secondary_hover_background));
  if (at == view->storageSelected) el->Bg(vorn::BackgroundSolidOf(t.list_active_background));
  el->OnClick(vorn::ListenWithArg(StorageSelf(view), &StorageOnRow, (u64)at));
  el->Child(vorn::TextEl(arena, row.title)->Font(13)->Fg(t.foreground)->Truncate()->MinW(0));
  el->Child(vorn::TextEl(arena, row.kind)->Font(11)->Fg(t.muted_foreground)->Shrink0());
  return el;
}

}  // namespace

bool ConnectionNameOk(base::Str name) {
  if (name.len < 1 || name.len > 200) return false;
  if (base::StrEq(name, ".") || base::StrEq(name, "..")) return false;
  for (int i = 0; i < name.len; i++) {
    unsigned char c = (unsigned char)name.s[i];
    if (c < 32 || c == '/' || c == ':' || c == '\\') return false;
  }
  return true;
}

const StorageBackend* StorageBackends(int* count) {
  BuildBackends();
  if (count) *count = gBackendCount;
  return gBackends;
}

int MatchingBackends(AppView* view, int* out) {
  BuildBackends();
  base::Str filter = view ? vorn::InputValue(&view->storageFilter) : base::Str();
  int n = 0;
  for (int i = 0; i < gBackendCount && n < kStorageBackendsMax; i++) {
    const StorageBackend& row = gBackends[i];
    if (filter.len == 0 || base::StrFindI(row.title, filter) >= 0 || base::StrFindI(row.kind, filter) >= 0) {
      out[n++] = i;
    }
  }
  return n;
}

void AppOpenStorageDialog(AppView* view, vorn::Ctx* ctx) {
  if (!view || !ctx) return;
  vorn::InputSetValue(&view->storageFilter, base::Str());
  vorn::InputSetPlaceholder(&view->storageFilter, base::Str("Filter"));
  view->storageSelected = 0;
  view->storageScroll = 0;
  view->storageOpen = true;
  if (ctx->window) vorn::InputFocus(&view->storageFilter, ctx->app, ctx->window);
  StorageRepaint(ctx);
}

vorn::El* RenderStorageDialog(AppView* view, vorn::Ctx* ctx) {
  if (!view || !ctx || !view->storageOpen) return nullptr;
  const vorn::Theme& t = *vorn::ThemeNow(ctx->app);
  base::Arena* arena = ctx->arena;
  view->storageFilter.onEvent = vorn::Listen(StorageSelf(view), &StorageOnFilter);
  int rows[kStorageBackendsMax];
  int count = MatchingBackends(view, rows);
  if (view->storageSelected >= count) view->storageSelected = count - 1;
  if (view->storageScrollToSelection && view->storageSelected >= 0) {
    float top = view->storageSelected * kStorageRowH;
    if (top < view->storageScroll) view->storageScroll = top;
    if (top + kStorageRowH > view->storageScroll + kStorageVisibleH) {
      view->storageScroll = top + kStorageRowH - kStorageVisibleH;
    }
  }
  view->storageScrollToSelection = false;

  vorn::El* list = vorn::Div(arena)
                       ->FlexCol()
                       ->WFrac(1)
                       ->H(kStorageListH)
                       ->Shrink0()
                       ->Pad(kStorageListPad)
                       ->Bg(vorn::BackgroundSolidOf(t.background))
                       ->Border(1, t.border)
                       ->Radius(t.radius)
                       ->ScrollY(view->storageScroll)
                       ->ScrollId(kStorageScrollId)
                       ->OnScroll(vorn::Listen(StorageSelf(view), &StorageOnScroll));
  for (int i = 0; i < count; i++) list->Child(StorageRow(view, ctx, t, gBackends[rows[i]], i));
  if (count == 0) {
    list->Child(vorn::TextEl(arena, base::Str("Nothing matches the filter"))
                    ->Font(13)
                    ->Fg(t.muted_foreground)
                    ->PadX(8)
                    ->PadY(6));
  }
  vorn::El* field = AppSearchFieldEl(ctx, base::Str("storage-filter"), &view->storageFilter);
  field->OnKeyDown(vorn::Listen(StorageSelf(view), &StorageOnKey));
  vorn::El* body = vorn::Div(arena)->FlexCol()->WFrac(1)->Gap(8)->Child(field)->Child(list);

  AppDialogSpec spec;
  spec.id = base::Str("storage");
  spec.open = true;
  spec.title = base::Str("Add online storage");
  spec.message = base::Str("Choose the kind of storage to connect to.");
  spec.body = body;
  spec.okLabel = base::Str("Configure");
  spec.okDisabled = count == 0;
  spec.onOk = vorn::Listen(StorageSelf(view), &StorageOnConfigure);
  spec.onCancel = vorn::Listen(StorageSelf(view), &StorageOnCancel);
  return AppDialogEl(view, ctx, spec);
}

void StorageOnFilter(AppView* view, vorn::Ctx* ctx, const vorn::InputEvent* event) {
  if (!view || !event) return;
  if (event->kind == vorn::InputEventChange) {
    view->storageSelected = 0;
    view->storageScroll = 0;
  }
  StorageRepaint(ctx);
}

void StorageOnScroll(AppView* view, vorn::Ctx* ctx, const vorn::ScrollEvent* event) {
  if (!view || !event) return;
  view->storageScroll = event->offsetY;
  StorageRepaint(ctx);
}

void StorageOnRow(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent* click, u64 row) {
  if (!view || !view->storageOpen) return;
  view->storageSelected = (int)row;
  if (click && click->clickCount >= 2) {
    StorageRunSelection(view, ctx);
    return;
  }
  if (ctx && ctx->window) vorn::InputFocus(&view->storageFilter, ctx->app, ctx->window);
  StorageRepaint(ctx);
}

void StorageOnKey(AppView* view, vorn::Ctx* ctx, const vorn::KeyEvent* event) {
  if (!view || !event || !event->down || event->ctrl || event->alt || !view->storageOpen) return;
  int move = 0;
  switch (event->key) {
    case kStorageKeyEnter:
      StorageRunSelection(view, ctx);
      const_cast<vorn::KeyEvent*>(event)->propagate = false;
      return;
    case kStorageKeyUp:
      move = -1;
      break;
    case kStorageKeyDown:
      move = 1;
      break;
    case kStorageKeyPageUp:
      move = -kStoragePageRows;
      break;
    case kStorageKeyPageDown:
      move = kStoragePageRows;
      break;
    default:
      return;
  }
  int rows[kStorageBackendsMax];
  int count = MatchingBackends(view, rows);
  int at = view->storageSelected + move;
  if (at < 0) at = 0;
  if (at > count - 1) at = count - 1;
  view->storageSelected = at;
  view->storageScrollToSelection = true;
  const_cast<vorn::KeyEvent*>(event)->propagate = false;
  StorageRepaint(ctx);
}

void StorageOnConfigure(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent*) {
  if (view && view->storageOpen) StorageRunSelection(view, ctx);
}

void StorageOnCancel(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent*) {
  if (!view || !view->storageOpen) return;
  StorageClose(view, ctx);
  StorageRepaint(ctx);
}

// --- Registration ---

namespace {

void RunAddOnlineStorage(AppView* view, vorn::Ctx* ctx, CmdId) { AppOpenStorageDialog(view, ctx); }

const bool kStorageRegistered = CmdRegisterOperation(kCmdAddOnlineStorage, 0, &RunAddOnlineStorage);

}  // namespace
