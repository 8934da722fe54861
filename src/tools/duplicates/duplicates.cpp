// The duplicates window: one per folder, its own 100 ms timer taking the scan's results, the
// groups with their marks, and the deletion handed to the owning file-manager window's transfer
// engine after the marked files were read again. Closing the window at any time lets go of the
// scan and the verification; each record is freed by whichever side finishes last.

#include "tools/duplicates/duplicates.h"

#include "base/temp_arena_scope.h"
#include "base/time_format.h"
#include "commands/commands.h"
#include "file_list/file_list.h"
#include "file_list/path_names.h"
#include "fs/remote_path.h"
#include "settings/command_ids.h"
#include "tools/image_view/image_view.h"
#include "transfer/file_transfer.h"
#include "vorn/base/fmt.h"
#include "vorn/base/hash.h"
#include "vorn/component/notification_type.h"
#include "vorn/component/virtual_list.h"
#include "vorn/elements/element.h"
#include "vorn/runtime/app.h"
#include "vorn/runtime/hit_records.h"
#include "vorn/runtime/input_records.h"
#include "vorn/runtime/key_records.h"
#include "vorn/runtime/window.h"
#include "vorn/runtime/window_native.h"
#include "vorn/theme/theme_state.h"
#include "window/app_view.h"
#include "window/chrome/caption_bar.h"
#include "window/dialog.h"
#include "window/notifications.h"

base::Vec<DupView*> gDupViews;

namespace {

constexpr int kDupWindowW = 900, kDupWindowH = 700;
constexpr float kDupRowH = 24;
constexpr int kDupKeyEscape = 27, kDupKeyW = 'W';
constexpr int kDupNotDeletedMs = 8000;

void DupRemoveView(DupView* view) {
  for (int i = 0; i < gDupViews.len; i++) {
    if (gDupViews[i] == view) {
      gDupViews.RemoveAt(i);
      return;
    }
  }
}

// The window open over that folder: compared exactly, as local names are here.
DupView* DupViewOfFolder(base::Str root) {
  for (DupView* v : gDupViews) {
    if (v->tool && v->tool->root.len == root.len && base::StrCmp(v->tool->root, root) == 0) return v;
  }
  return nullptr;
}

bool DupVerifying(const DupView* view) { return view->verify != nullptr; }
bool DupScanning(const DupView* view) { return view->tool && view->tool->scan != nullptr; }

bool DupCanDelete(const DupView* view) {
  const DupTool* tool = view->tool;
  return tool && !DupScanning(view) && !DupVerifying(view) && DupMarkedCount(tool) > 0 && DupFullyMarkedGroup(tool) < 0;
}

// Stops and lets go of the verification; freed now when its thread is done, else by the thread.
void DupVerifyRelease(DupVerify* v) {
  if (!v) return;
  pthread_mutex_lock(&v->mutex);
  v->stop = true;
  v->abandoned = true;
  bool done = v->done;
  pthread_mutex_unlock(&v->mutex);
  if (done) DupVerifyFree(v);
}

void DupCloseNow(DupView* view, vorn::Ctx*, const void*) {
  if (view && view->window && view->window->plat) vorn::AppClose(view->window);
}

// --- Click listeners ---

void DupOnKeepNewest(DupView* view, vorn::Ctx* ctx, const void*) {
  if (!view->tool || DupVerifying(view)) return;
  view->askingDelete = false;  // the question counted other marks
  DupMarkAllBut(view->tool, true);
  vorn::Notify(ctx);
}

void DupOnKeepOldest(DupView* view, vorn::Ctx* ctx, const void*) {
  if (!view->tool || DupVerifying(view)) return;
  view->askingDelete = false;
  DupMarkAllBut(view->tool, false);
  vorn::Notify(ctx);
}

void DupOnClear(DupView* view, vorn::Ctx* ctx, const void*) {
  if (!view->tool || DupVerifying(view)) return;
  view->askingDelete = false;
  DupClearMarks(view->tool);
  vorn::Notify(ctx);
}

void DupOnCancel(DupView* view, vorn::Ctx*, const void*) {
  if (view->window && view->window->plat) vorn::AppClose(view->window);
}

void DupOnToggleGroup(DupView* view, vorn::Ctx* ctx, const void*, u64 id) {
  DupTool* tool = view->tool;
  if (!tool) return;
  bool removed = false;
  for (int i = 0; i < tool->collapsed.len; i++) {
    if (tool->collapsed[i] == int(id)) {
      tool->collapsed.RemoveAt(i);
      removed = true;
      break;
    }
  }
  if (!removed) tool->collapsed.Append(int(id));
  DupToolBuildRows(tool);
  vorn::Notify(ctx);
}

void DupOnToggle(DupView* view, vorn::Ctx* ctx, const void*, u64 index) {
  DupTool* tool = view->tool;
  if (!tool || DupVerifying(view) || index >= u64(tool->files.len)) return;
  view->askingDelete = false;
  tool->files[int(index)]->marked = !tool->files[int(index)]->marked;
  vorn::Notify(ctx);
}

// The files go for good, not to the trash: one click only asks, the answer deletes.
void DupOnDelete(DupView* view, vorn::Ctx* ctx, const void*) {
  if (!DupCanDelete(view)) return;
  view->askingDelete = true;
  vorn::Notify(ctx);
}

void DupOnKeepFiles(DupView* view, vorn::Ctx* ctx, const void*) {
  view->askingDelete = false;
  vorn::Notify(ctx);
}

void DupOnConfirmDelete(DupView* view, vorn::Ctx* ctx, const void*) {
  bool asked = view->askingDelete;
  view->askingDelete = false;
  if (!asked || !DupCanDelete(view)) {
    vorn::Notify(ctx);
    return;
  }
  DupVerify* v = DupVerifyNew(view->tool);
  if (!v) return;
  if (!DupStartThread(base::MakeFunc0(&DupVerifyThread, v))) {
    DupVerifyFree(v);
    return;
  }
  view->verify = v;
  vorn::Notify(ctx);
}

// --- Rendering ---

vorn::El* DupMuted(base::Arena* arena, base::Str text, const vorn::Theme& t) {
  return vorn::TextEl(arena, base::StrDup(arena, text))->Font(12)->Fg(t.muted_foreground);
}

vorn::El* DupHeaderRow(DupView* view, vorn::Ctx* ctx, int group, const vorn::Theme& t) {
  base::Arena* arena = ctx->arena;
  DupTool* tool = view->tool;
  int id = tool->files[tool->groups[group].first]->cls;
  bool collapsed = false;
  for (int c : tool->collapsed) collapsed = collapsed || c == id;
  vorn::Entity<DupView> self{view->entity};
  vorn::El* row = vorn::Div(arena)
                      ->Id(base::fmt("dup-group-%d", id))
                      ->FlexRow()
                      ->ItemsCenter()
                      ->WFrac(1)
                      ->H(kDupRowH)
                      ->PadL(6)
                      ->PadR(14)
                      ->Gap(6)
                      ->Bg(vorn::BackgroundSolidOf(t.muted_background))
                      ->Cursor(vorn::CursorPointingHand)
                      ->OnClick(vorn::ListenWithArg(self, &DupOnToggleGroup, u64(id)));
  row->Child(DupMuted(arena, DupGroupTextTemp(tool, group), t)->Truncate()->Grow(1)->MinW(0));
  row->Child(vorn::IconEl(arena, collapsed ? vorn::IconChevronLeft : vorn::IconChevronDown, 14)
                 ->Fg(t.muted_foreground)
                 ->Shrink0());
  return row;
}

vorn::El* DupMarkBox(DupView* view, vorn::Ctx* ctx, int index, bool marked, const vorn::Theme& t) {
  base::Arena* arena = ctx->arena;
  vorn::Entity<DupView> self{view->entity};
  vorn::El* box = vorn::Div(arena)
                      ->Id(base::fmt("dup-mark-%d", index))
                      ->W(14)
                      ->H(14)
                      ->Shrink0()
                      ->Border(1, t.border)
                      ->Radius(3)
                      ->FlexRow()
                      ->ItemsCenter()
                      ->JustifyCenter()
                      ->OnClick(vorn::ListenWithArg(self, &DupOnToggle, u64(index)))
                      ->StopClick();
  if (marked) {
    box->Bg(vorn::BackgroundSolidOf(t.primary_background));
    box->Child(vorn::IconEl(arena, vorn::IconCheck, 12)->Fg(t.primary_foreground));
  }
  return box;
}

base::Str DupRelativeTemp(base::Str root, base::Str path) {
  base::Str rest = path;
  if (path.len >= root.len && base::StrStartsWith(path, root)) rest = base::Str(path.s + root.len, path.len - root.len);
  while (rest.len > 0 && rest.s[0] == '/') rest = base::Str(rest.s + 1, rest.len - 1);
  return rest;
}

vorn::El* DupFileRow(DupView* view, vorn::Ctx* ctx, int index, const vorn::Theme& t) {
  base::Arena* arena = ctx->arena;
  const DupFile* f = view->tool->files[index];
  vorn::Entity<DupView> self{view->entity};
  vorn::El* row = vorn::Div(arena)
                      ->Id(base::fmt("dup-row-%d", index))
                      ->FlexRow()
                      ->ItemsCenter()
                      ->WFrac(1)
                      ->H(kDupRowH)
                      ->PadL(6)
                      ->PadR(14)
                      ->Gap(8)
                      ->HoverBg(vorn::BackgroundSolidOf(t.muted_background))
                      ->OnClick(vorn::ListenWithArg(self, &DupOnToggle, u64(index)));
  row->Child(DupMarkBox(view, ctx, index, f->marked, t));
  row->Child(vorn::TextEl(arena, base::StrDup(arena, DupRelativeTemp(view->tool->root, f->path)))
                 ->Font(12)
                 ->Fg(t.foreground)
                 ->Truncate()
                 ->Grow(1)
                 ->MinW(0));
  if (f->id.links >= 2) row->Child(DupMuted(arena, base::Str("hard link"), t)->W(60)->Shrink0());
  base::Str when = f->time ? FormatGoFileTimeTemp(base::Str("2006-01-02 15:04"), f->time) : base::Str("");
  row->Child(DupMuted(arena, when, t)->W(110)->Shrink0());
  return row;
}

vorn::El* DupRenderRow(void* data, vorn::Ctx* ctx, int row) {
  auto* view = static_cast<DupView*>(data);
  DupTool* tool = view ? view->tool : nullptr;
  if (!tool || row < 0 || row >= tool->rows.len) return nullptr;
  const vorn::Theme& t = *vorn::ThemeNow(ctx->app);
  int r = tool->rows[row];
  return r < 0 ? DupHeaderRow(view, ctx, -1 - r, t) : DupFileRow(view, ctx, r, t);
}

int DupScrollId() {
  base::Str id("dup-list");
  return int((base::Fnv1a32(base::kFnv32Offset, id.s, size_t(id.len)) & 0x3FFFFFFFu) | 0x40000000u);
}

vorn::El* DupToolbar(DupView* view, vorn::Ctx* ctx, const vorn::Theme& t) {
  base::Arena* arena = ctx->arena;
  vorn::Entity<DupView> self{view->entity};
  bool off = DupVerifying(view);
  vorn::El* bar = vorn::Div(arena)->FlexRow()->ItemsCenter()->WFrac(1)->Gap(8)->Shrink0();
  bar->Child(AppButtonEl(ctx, base::Str("dup-newest"), base::Str("Mark All But Newest"), AppButtonDefault,
                         vorn::Listen(self, &DupOnKeepNewest), base::Str(), off));
  bar->Child(AppButtonEl(ctx, base::Str("dup-oldest"), base::Str("Mark All But Oldest"), AppButtonDefault,
                         vorn::Listen(self, &DupOnKeepOldest), base::Str(), off));
  bar->Child(AppButtonEl(ctx, base::Str("dup-clear"), base::Str("Clear"), AppButtonDefault,
                         vorn::Listen(self, &DupOnClear), base::Str(), off));
  bar->Child(vorn::Div(arena)->Grow(1));
  base::Str status = DupScanStatusTemp(view->tool->scan);
  if (status.len > 0) bar->Child(DupMuted(arena, status, t)->Shrink0());
  return bar;
}

vorn::El* DupListBox(DupView* view, vorn::Ctx* ctx, const vorn::Theme& t) {
  base::Arena* arena = ctx->arena;
  DupTool* tool = view->tool;
  vorn::Entity<DupView> self{view->entity};
  if (tool->rows.len == 0) {
    base::Str empty(DupScanning(view) ? "No duplicates so far" : "No duplicates");
    return vorn::Div(arena)
        ->FlexCol()
        ->ItemsCenter()
        ->JustifyCenter()
        ->WFrac(1)
        ->Grow(1)
        ->MinH(0)
        ->Border(1, t.border)
        ->Radius(4)
        ->Child(vorn::TextEl(arena, empty)->Font(13)->Fg(t.muted_foreground));
  }
  vorn::El* list = vorn::component::VirtualList::New(ctx, tool->rows.len)
                       ->Id(base::Str("dup-list"))
                       ->RowH(kDupRowH)
                       ->Handle(&tool->scroll)
                       ->Scroll(DupScrollId(), vorn::Listen(self, &DupOnScroll))
                       ->Row(&DupRenderRow, view)
                       ->IntoEl();
  if (!list) return vorn::Div(arena)->Grow(1);
  return list->WFrac(1)->H(vorn::kSizeAuto)->Grow(1)->Shrink(1)->Basis(0)->MinH(0)->Border(1, t.border)->Radius(4);
}

vorn::El* DupBottomRow(DupView* view, vorn::Ctx* ctx, const vorn::Theme& t) {
  base::Arena* arena = ctx->arena;
  vorn::Entity<DupView> self{view->entity};
  vorn::El* row = vorn::Div(arena)->FlexRow()->ItemsCenter()->WFrac(1)->Gap(8)->Shrink0();
  int marked = DupMarkedCount(view->tool);
  if (view->askingDelete && DupCanDelete(view)) {
    base::Str question =
        base::fmt("Delete %d file%s for good? They do not go to Trash.", marked, marked == 1 ? "" : "s");
    row->Child(DupMuted(arena, question, t)->Truncate()->Grow(1)->MinW(0));
    row->Child(AppButtonEl(ctx, base::Str("dup-delete-cancel"), base::Str("Keep Files"), AppButtonDefault,
                           vorn::Listen(self, &DupOnKeepFiles), base::Str("Esc"), false));
    row->Child(AppButtonEl(ctx, base::Str("dup-delete-confirm"), base::Str("Delete for Good"), AppButtonDanger,
                           vorn::Listen(self, &DupOnConfirmDelete), base::Str(), false));
    return row;
  }
  row->Child(DupMuted(arena, DupStatusTemp(view), t)->Truncate()->Grow(1)->MinW(0));
  row->Child(AppButtonEl(ctx, base::Str("dup-close"), base::Str(DupScanning(view) ? "Cancel" : "Close"),
                         AppButtonDefault, vorn::Listen(self, &DupOnCancel), base::Str("Esc"), false));
  base::Str label = marked > 0 ? base::fmt("Delete %d", marked) : base::Str("Delete");
  row->Child(AppButtonEl(ctx, base::Str("dup-delete"), label, AppButtonPrimary, vorn::Listen(self, &DupOnDelete),
                         base::Str(), !DupCanDelete(view)));
  return row;
}

// --- Taking the verification's outcome ---

void DupFinishVerify(DupView* view) {
  DupVerify* v = view->verify;
  view->verify = nullptr;
  AppView* owner = AppFmViewAlive(view->owner);
  if (owner) {
    base::Vec<SyncOp> ops;
    for (const DupFile* f : v->files) {
      if (!f->marked) continue;
      SyncOp op;
      op.op = 2;
      op.dst = base::StrDup(f->path);
      ops.Append(op);
    }
    if (ops.len > 0) AppStartSync(owner, ops, view->tool->root, base::Str(), true);
    for (SyncOp& op : ops) base::StrFree(op.dst);  // left only when the start failed
    if (v->notDeleted > 0) {
      TempArenaScope scope;
      AppNotifyWindow(AppWindowForView(owner), DupNotDeletedTemp(v->notDeleted), vorn::component::NotificationWarning,
                      kDupNotDeletedMs);
    }
    vorn::WindowPost(view->window, vorn::Listen(vorn::Entity<DupView>{view->entity}, &DupCloseNow), nullptr);
  }
  DupVerifyFree(v);
}

// The command's operation.
void DupRunCommand(AppView* view, vorn::Ctx* ctx, CmdId) { DuplicatesOpen(view, ctx); }
const bool kDupCommandRegistered = CmdRegisterOperation(kCmdFindDuplicates, 0, &DupRunCommand);

}  // namespace

vorn::El* DupView::Render(DupView* view, vorn::Ctx* ctx) {
  base::Arena* arena = ctx->arena;
  const vorn::Theme& t = *vorn::ThemeNow(ctx->app);
  vorn::El* root = vorn::Div(arena)->FlexCol()->SizeFull()->Gap(8)->Pad(10)->Bg(vorn::BackgroundSolidOf(t.background));
  if (!view || !view->tool) return root;
  root->Child(DupMuted(arena, view->tool->root, t)->Truncate()->WFrac(1)->MinW(0)->Shrink0());
  root->Child(DupToolbar(view, ctx, t));
  root->Child(DupListBox(view, ctx, t));
  root->Child(DupBottomRow(view, ctx, t));
  return root;
}

void DupOnTick(DupView* view, vorn::Ctx* ctx, const vorn::TickEvent*) {
  if (!view || !view->tool) return;
  // Only a running scan or verification changes what the window shows between inputs.
  bool busy = DupScanning(view) || DupVerifying(view);
  DupToolTakeResults(view->tool);
  if (DupVerify* v = view->verify) {
    pthread_mutex_lock(&v->mutex);
    bool done = v->done;
    pthread_mutex_unlock(&v->mutex);
    if (done) DupFinishVerify(view);
  }
  if (busy) vorn::Notify(ctx);
}

void DupOnKey(DupView* view, vorn::Ctx*, const vorn::KeyEvent* e) {
  if (!view || !e || !e->down || !e->propagate) return;
  bool close = e->key == kDupKeyEscape || (e->key == kDupKeyW && e->ctrl && !e->shift && !e->alt);
  if (!close) return;
  const_cast<vorn::KeyEvent*>(e)->propagate = false;
  if (e->key == kDupKeyEscape && view->askingDelete) {
    // Escape answers the question (keep the files); the window stays.
    view->askingDelete = false;
    if (view->window) vorn::AppInvalidate(view->window);
    return;
  }
  if (view->window && view->window->plat) vorn::AppClose(view->window);
}

bool DupOnShouldClose(void* user, vorn::Window*) {
  auto* view = static_cast<DupView*>(user);
  if (!view) return true;
  DupRemoveView(view);
  DupVerifyRelease(view->verify);
  view->verify = nullptr;
  DupToolFree(view->tool);
  view->tool = nullptr;
  return true;
}

void DupOnScroll(DupView* view, vorn::Ctx* ctx, const vorn::ScrollEvent* e) {
  if (!view || !view->tool || !e) return;
  view->tool->scroll.offset = e->offsetY;
  vorn::Notify(ctx);
}

void DuplicatesOpen(AppView* owner, vorn::Ctx* ctx) {
  if (!owner || !ctx || !ctx->app || !FileListIsRealDir(&owner->list)) return;
  base::Str root = owner->list.dir;
  if (DupView* open = DupViewOfFolder(root)) {
    vorn::AppActivate(open->window);
    return;
  }
  vorn::Entity<DupView> e = vorn::EntityNew<DupView>(ctx->app);
  DupView* view = vorn::EntityGet(ctx->app, e);
  if (!view) return;
  vorn::Window* w =
      vorn::WindowOpenView(ctx->app, base::Str("Find duplicates"), kDupWindowW, kDupWindowH, e.id, vorn::WinOpts{});
  if (!w) {
    vorn::EntityDrop(ctx->app, e.id);
    return;
  }
  view->app = ctx->app;
  view->entity = e.id;
  view->window = w;
  view->owner = owner;
  vorn::WindowOnKey(w, vorn::Listen(e, &DupOnKey));
  vorn::WindowOnShouldClose(w, &DupOnShouldClose, view);
  vorn::WindowSetInterval(w, 100, vorn::Listen(e, &DupOnTick));
  CaptionApplyWindowIcon(w);
  {
    TempArenaScope scope;
    vorn::AppSetTitle(w, base::fmt("Find duplicates - %s", root));
  }
  if (vorn::Window* ownerWindow = AppWindowForView(owner)) AppCenterWindowOver(w, ownerWindow);
  gDupViews.Append(view);

  auto* tool = new DupTool;
  tool->root = base::StrDup(root);
  tool->scan = DupScanNew(root);
  view->tool = tool;
  if (!DupStartThread(base::MakeFunc0(&DupThread, tool->scan))) {
    // Without a thread the scan ends at once with nothing found.
    tool->scan->done = true;
    tool->scan->listingDone = true;
  }
  vorn::WindowSetVisible(w, true, true);
  vorn::AppActivate(w);
}

void DupShutdown() {
  while (gDupViews.len > 0) {
    DupView* view = gDupViews.Last();
    vorn::Window* window = view->window;
    // The close hook's own release, called directly: a window already taken down by a quit never
    // asks it, and its scan or verification would outlive the program's records.
    DupOnShouldClose(view, window);
    if (window && window->plat) vorn::AppQuit(window);
  }
  gDupViews.Free();
}
