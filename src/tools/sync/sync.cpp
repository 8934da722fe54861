// The Compare And Sync Folders dialog: the tool a window view owns while it is open, its scan's
// hand-over on the feature timer, the directions and per-row actions, and the step list handed to
// the transfer engine. An action that would write into an archive side is never proposed nor
// offered.

#include "tools/sync/sync.h"

#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>

#include "base/temp_arena_scope.h"
#include "base/time_format.h"
#include "commands/commands.h"
#include "file_list/file_filter.h"
#include "file_list/file_list.h"
#include "file_list/path_names.h"
#include "fs/archive/archive_path.h"
#include "fs/remote_path.h"
#include "settings/command_ids.h"
#include "transfer/file_transfer.h"
#include "vorn/base/exec.h"
#include "vorn/base/fmt.h"
#include "vorn/base/hash.h"
#include "vorn/component/builder.h"
#include "vorn/component/button.h"
#include "vorn/component/check_box.h"
#include "vorn/component/virtual_list.h"
#include "vorn/elements/element.h"
#include "vorn/runtime/input_records.h"
#include "vorn/runtime/window.h"
#include "vorn/theme/theme_state.h"
#include "window/app_view.h"
#include "window/dialog.h"
#include "window/file_list_keys.h"
#include "window/notifications.h"
#include "window/tabs.h"

namespace vc = vorn::component;

namespace {

constexpr float kSyncRowH = 24;
constexpr float kStatusW = 92, kSideW = 190, kActionW = 92;

SyncThreadStarter gSyncStart = &base::PlatThreadRun;

SyncTool* SyncToolOf(AppView* view) { return view ? view->syncTool : nullptr; }

const char* StatusText(u8 status) {
  static const char* const kTexts[] = {"same",        "only left", "only right",      "left newer",
                                       "right newer", "differ",    "file and folder", "name case differs"};
  return status < 8 ? kTexts[status] : "";
}

const char* ActionLabel(u8 action) {
  static const char* const kLabels[] = {"Skip", "Copy →", "← Copy", "← Delete", "Delete →"};
  return action < 5 ? kLabels[action] : "";
}

// Actions 2 and 3 write to the left side, 1 and 4 to the right.
bool Allowed(const SyncTool* tool, u8 action) {
  if (action == SyncCopyLeft || action == SyncDeleteLeft) return !tool->leftIsArchive;
  if (action == SyncCopyRight || action == SyncDeleteRight) return !tool->rightIsArchive;
  return true;
}

// Lets go of the scan: a done one is freed here, a running one is told to stop and freed by its
// thread.
void ReleaseScan(SyncScan* scan) {
  if (!scan) return;
  pthread_mutex_lock(&scan->mutex);
  scan->stop = true;
  bool done = scan->done;
  if (!done) scan->abandoned = true;
  pthread_mutex_unlock(&scan->mutex);
  if (done) SyncScanFree(scan);
}

void FreeEntries(SyncTool* tool) {
  for (SyncEntry* e : tool->entries) free(e);
  tool->entries.Clear();
  tool->visible.Clear();
}

void RebuildRows(SyncTool* tool) {
  tool->visible.Clear();
  for (int i = 0; i < tool->entries.len; i++) {
    if (tool->showSame || tool->entries[i]->status != SyncSame) tool->visible.Append(i);
  }
}

void SetDefaultActions(SyncTool* tool) {
  for (SyncEntry* e : tool->entries) {
    u8 action = SyncDefaultAction(e->status, tool->direction);
    e->action = Allowed(tool, action) ? action : SyncSkip;
  }
}

void SyncStartScan(SyncTool* tool) {
  ReleaseScan(tool->scan);
  tool->scan = nullptr;
  FreeEntries(tool);
  StrSetOwned(&tool->error, base::Str());
  auto* scan = new SyncScan;
  scan->leftRoot = base::StrDup(tool->leftRoot);
  scan->rightRoot = base::StrDup(tool->rightRoot);
  scan->compare = tool->compare;
  tool->scan = scan;
  if (!gSyncStart(base::MakeFunc0(&SyncThread, scan))) {
    scan->error = base::StrDup(base::Str("Could not start comparing."));
    scan->stop = true;
    scan->done = true;
  }
}

void ToolFree(SyncTool* tool) {
  if (!tool) return;
  ReleaseScan(tool->scan);
  FreeEntries(tool);
  tool->entries.Free();
  tool->visible.Free();
  base::StrFree(tool->leftRoot);
  base::StrFree(tool->rightRoot);
  base::StrFree(tool->error);
  delete tool;
}

void CloseTool(AppView* view, vorn::Ctx* ctx) {
  SyncFreeView(view);
  AppFocusFileList(view, ctx);
  AppSyncFeatureTimers(view);
  if (ctx) vorn::Notify(ctx);
}

}  // namespace

// --- Actions ---

u8 SyncDefaultAction(u8 status, u8 direction) {
  // Rows: statuses 1 to 5; columns: the five directions.
  static const u8 kTable[5][5] = {
      {1, 1, 0, 1, 3},  // only left
      {2, 0, 2, 4, 2},  // only right
      {1, 1, 0, 1, 2},  // left newer
      {2, 0, 2, 1, 2},  // right newer
      {0, 0, 0, 1, 2},  // differ
  };
  if (status < SyncOnlyLeft || status > SyncDiffer || direction > SyncMirrorLeft) return SyncSkip;
  return kTable[status - 1][direction];
}

u8 SyncNextAction(const SyncTool* tool, const SyncEntry* entry) {
  static const u8 kCycles[5][3] = {{1, 0, 3}, {2, 0, 4}, {1, 0, 2}, {2, 0, 1}, {0, 1, 2}};
  u8 status = entry->status;
  if (status < SyncOnlyLeft || status > SyncDiffer) return SyncSkip;
  const u8* cycle = kCycles[status - 1];
  u8 current = entry->action;
  int at = cycle[2] == current ? 2 : cycle[1] == current ? 1 : 0;
  u8 next = cycle[(at + 1) % 3];
  if (Allowed(tool, next)) return next;
  next = cycle[(at + 2) % 3];
  if (Allowed(tool, next)) return next;
  return Allowed(tool, current) ? current : SyncSkip;
}

// --- Opening ---

namespace {

bool NestedByName(base::Str a, base::Str b) {
  auto isSep = [](char c) { return c == '/' || c == '\\'; };
  while (a.len > 0 && isSep(a.s[a.len - 1])) a.len--;
  while (b.len > 0 && isSep(b.s[b.len - 1])) b.len--;
  int i = 0;
  // Local names compare exactly here; a separator of either kind stands for any other.
  while (i < a.len && i < b.len) {
    bool sepA = isSep(a.s[i]), sepB = isSep(b.s[i]);
    if (sepA != sepB || (!sepA && a.s[i] != b.s[i])) return false;
    i++;
  }
  if (i == a.len) return i == b.len || isSep(b.s[i]);
  return isSep(a.s[i]);
}

// Whether the local folder inner is outer or lies below it on disk, whatever names lead there (a
// symbolic link on the way, another mount of the same folder): inner's real path is walked up
// and each folder on it compared with outer by device and inode.
bool InsideOnDisk(base::Str inner, base::Str outer) {
  TempArenaScope scope;
  base::Str o = base::StrDupTemp(outer), in = base::StrDupTemp(inner);
  struct stat top;
  char real[PATH_MAX];
  if (!o.s || !in.s || stat(o.s, &top) != 0 || !realpath(in.s, real)) return false;
  for (;;) {
    struct stat st;
    if (stat(real, &st) == 0 && st.st_dev == top.st_dev && st.st_ino == top.st_ino) return true;
    char* slash = strrchr(real, '/');
    if (!slash || real[1] == 0) return false;
    slash[slash == real ? 1 : 0] = 0;
  }
}

bool IsLocalFolderPath(base::Str path) { return !RemoteIsPath(path) && !ArchiveIsPath(path); }

}  // namespace

bool SyncFoldersNested(base::Str a, base::Str b) {
  if (NestedByName(a, b)) return true;
  if (!IsLocalFolderPath(a) || !IsLocalFolderPath(b)) return false;
  return InsideOnDisk(a, b) || InsideOnDisk(b, a);
}

SyncThreadStarter SyncSetThreadStarter(SyncThreadStarter start) {
  SyncThreadStarter old = gSyncStart;
  gSyncStart = start ? start : &base::PlatThreadRun;
  return old;
}

void SyncOpen(AppView* view, vorn::Ctx* ctx) {
  if (!view || view->syncTool) return;
  base::Str dests[2];
  int n = AppDestDirs(view, dests, 2);
  if (n != 1 || !FileListIsRealDir(&view->list)) {
    if (ctx)
      AppNotify(ctx, base::Str("Compare Folders needs one other pane with a folder"), vc::NotificationWarning, 4000);
    return;
  }
  if (SyncFoldersNested(view->list.dir, dests[0])) {
    if (ctx) {
      AppNotify(ctx, base::Str("The folders to compare must not be the same, or one inside the other"),
                vc::NotificationWarning, 4000);
    }
    return;
  }
  auto* tool = new SyncTool;
  tool->leftRoot = base::StrDup(view->list.dir);
  tool->rightRoot = base::StrDup(dests[0]);
  tool->leftIsArchive = ArchiveIsPath(tool->leftRoot);
  tool->rightIsArchive = ArchiveIsPath(tool->rightRoot);
  view->syncTool = tool;
  SyncStartScan(tool);
  AppSyncFeatureTimers(view);
  if (ctx) vorn::Notify(ctx);
}

void SyncFreeView(AppView* view) {
  if (!view || !view->syncTool) return;
  ToolFree(view->syncTool);
  view->syncTool = nullptr;
}

// --- Feature timer ---

bool SyncTickWanted(AppView* view) {
  SyncTool* tool = SyncToolOf(view);
  return tool && tool->scan;
}

void SyncOnTick(AppView* view, vorn::Ctx* ctx, const vorn::TickEvent*) {
  SyncTool* tool = SyncToolOf(view);
  if (!tool || !tool->scan) return;
  SyncScan* scan = tool->scan;
  pthread_mutex_lock(&scan->mutex);
  bool done = scan->done;
  pthread_mutex_unlock(&scan->mutex);
  if (!done) return;
  // The thread has finished with the scan: nothing else touches it now.
  tool->scan = nullptr;
  if (scan->error.len > 0) {
    StrSetOwned(&tool->error, scan->error);
  } else {
    for (SyncEntry* e : scan->entries) tool->entries.Append(e);
    scan->entries.Clear();
    SetDefaultActions(tool);
    RebuildRows(tool);
  }
  SyncScanFree(scan);
  AppSyncFeatureTimers(view);
  if (ctx) vorn::Notify(ctx);
}

// --- Listeners ---

void SyncOnMode(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent*, u64 direction) {
  SyncTool* tool = SyncToolOf(view);
  if (!tool || direction > SyncMirrorLeft) return;
  tool->direction = (u8)direction;
  SetDefaultActions(tool);
  if (ctx) vorn::Notify(ctx);
}

void SyncOnShowSame(AppView* view, vorn::Ctx* ctx, const void*) {
  SyncTool* tool = SyncToolOf(view);
  if (!tool) return;
  tool->showSame = !tool->showSame;
  RebuildRows(tool);
  if (ctx) vorn::Notify(ctx);
}

void SyncOnCompareMode(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent*) {
  SyncTool* tool = SyncToolOf(view);
  if (!tool) return;
  tool->compare = (u8)((tool->compare + 1) % 3);
  SyncStartScan(tool);
  AppSyncFeatureTimers(view);
  if (ctx) vorn::Notify(ctx);
}

void SyncOnRowAction(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent*, u64 index) {
  SyncTool* tool = SyncToolOf(view);
  if (!tool || tool->scan || index >= (u64)tool->entries.len) return;
  SyncEntry* e = tool->entries[(int)index];
  e->action = SyncNextAction(tool, e);
  if (ctx) vorn::Notify(ctx);
}

void SyncOnCancel(AppView* view, vorn::Ctx* ctx, const void*) {
  if (view) CloseTool(view, ctx);
}

void SyncOnOk(AppView* view, vorn::Ctx* ctx, const void*) {
  SyncTool* tool = SyncToolOf(view);
  if (!tool || tool->scan) return;
  base::Vec<SyncOp> ops;
  for (SyncEntry* e : tool->entries) {
    if (e->action != SyncCopyRight && e->action != SyncCopyLeft) continue;
    TempArenaScope scope;
    bool toRight = e->action == SyncCopyRight;
    SyncOp op;
    op.op = e->isDir ? 1 : 0;
    op.src = base::StrDup(FsChildPathTemp(toRight ? tool->leftRoot : tool->rightRoot, e->path));
    op.dst = base::StrDup(FsChildPathTemp(toRight ? tool->rightRoot : tool->leftRoot, e->path));
    op.size = toRight ? e->leftSize : e->rightSize;
    op.mtime = toRight ? e->leftTime : e->rightTime;
    op.replace = e->presentLeft && e->presentRight;
    op.dstSize = toRight ? e->rightSize : e->leftSize;
    op.dstTime = toRight ? e->rightTime : e->leftTime;
    if (!ops.Append(op)) {
      base::StrFree(op.src);
      base::StrFree(op.dst);
    }
  }
  // Deletions deepest first: a folder's contents follow it in entry order.
  for (int i = tool->entries.len - 1; i >= 0; i--) {
    SyncEntry* e = tool->entries[i];
    if (e->action != SyncDeleteLeft && e->action != SyncDeleteRight) continue;
    TempArenaScope scope;
    SyncOp op;
    op.op = e->isDir ? 3 : 2;
    op.dst = base::StrDup(FsChildPathTemp(e->action == SyncDeleteLeft ? tool->leftRoot : tool->rightRoot, e->path));
    if (!ops.Append(op)) base::StrFree(op.dst);
  }
  if (ops.len > 0) AppStartSync(view, ops, tool->leftRoot, tool->rightRoot, false);
  for (SyncOp& op : ops) {
    base::StrFree(op.src);
    base::StrFree(op.dst);
  }
  CloseTool(view, ctx);
}

// --- The dialog ---

namespace {

base::Str SideTemp(bool present, bool isDir, u64 size, u64 time) {
  if (!present) return base::Str();
  base::Str text = isDir         ? base::Str("folder")
                   : size < 1024 ? base::fmt("%s B", FormatCountTemp((i64)size))
                                 : TransferSizeTemp(size);
  if (time == 0) return text;
  return base::fmt("%s  %s", text, FormatGoFileTimeTemp(base::Str("2006-01-02 15:04"), time));
}

vorn::El* Cell(base::Arena* arena, base::Str text, float width, vorn::Rgba colour) {
  vorn::El* el = vorn::TextEl(arena, base::StrDup(arena, text))->Font(12)->Fg(colour)->Truncate()->MinW(0);
  return width > 0 ? el->W(width)->Shrink0() : el->Grow(1);
}

vorn::El* SyncRenderRow(AppView* view, vorn::Ctx* ctx, const SyncEntry* e, int index) {
  SyncTool* tool = SyncToolOf(view);
  base::Arena* arena = vorn::CtxArena(ctx);
  const vorn::Theme& t = *vorn::ThemeNow(vorn::CtxApp(ctx));
  vorn::El* row = vorn::Div(arena)->FlexRow()->ItemsCenter()->WFrac(1)->H(kSyncRowH)->Gap(8)->PadX(6)->Shrink0();
  base::Str name = e->isDir ? base::fmt("%s/", e->path) : e->path;
  row->Child(Cell(arena, name, 0, t.foreground));
  row->Child(Cell(arena, base::Str(StatusText(e->status)), kStatusW, t.muted_foreground));
  row->Child(Cell(arena, SideTemp(e->presentLeft, e->isDir, e->leftSize, e->leftTime), kSideW, t.muted_foreground));
  base::Str label(ActionLabel(e->action));
  vorn::El* action = vorn::Div(arena)->FlexRow()->ItemsCenter()->W(kActionW)->Shrink0();
  if (SyncNextAction(tool, e) != e->action) {
    vorn::Listener click = vorn::ListenWithArg(vorn::Entity<AppView>{view->entity}, &SyncOnRowAction, (u64)index);
    action->Child(vc::Button::New(ctx, base::fmt("sync-act-%d", index))
                      ->Ghost()
                      ->WithSize(vorn::UiSize::XSmall())
                      ->Label(label)
                      ->OnClick(click)
                      ->IntoEl());
  } else {
    action->Child(Cell(arena, label, kActionW, t.muted_foreground));
  }
  row->Child(action);
  row->Child(Cell(arena, SideTemp(e->presentRight, e->isDir, e->rightSize, e->rightTime), kSideW, t.muted_foreground));
  return row;
}

vorn::El* RowAt(void* data, vorn::Ctx* ctx, int row) {
  auto* view = static_cast<AppView*>(data);
  SyncTool* tool = SyncToolOf(view);
  if (!tool || row < 0 || row >= tool->visible.len) return nullptr;
  int index = tool->visible[row];
  return SyncRenderRow(view, ctx, tool->entries[index], index);
}

void SyncOnScroll(AppView* view, vorn::Ctx* ctx, const vorn::ScrollEvent* e) {
  SyncTool* tool = SyncToolOf(view);
  if (!tool || !e) return;
  tool->scroll.offset = e->offsetY;
  if (ctx) vorn::Notify(ctx);
}

// The list's scroll identity: a hash of its id, far above the small ids the file lists number
// their panes with.
int SyncScrollId() {
  base::Str id("sync-list");
  return int((base::Fnv1a32(base::kFnv32Offset, id.s, size_t(id.len)) & 0x3FFFFFFFu) | 0x40000000u);
}

vorn::El* DirectionButtons(AppView* view, vorn::Ctx* ctx, SyncTool* tool) {
  static const char* const kIds[] = {"sync-both", "sync-right", "sync-left", "sync-mirror-right", "sync-mirror-left"};
  static const char* const kLabels[] = {"Both Ways", "To Right", "To Left", "Make Right The Same",
                                        "Make Left The Same"};
  vorn::El* row = vorn::Div(vorn::CtxArena(ctx))->FlexRow()->ItemsCenter()->Gap(6)->Shrink0();
  for (int d = 0; d <= SyncMirrorLeft; d++) {
    vorn::Listener click = vorn::ListenWithArg(vorn::Entity<AppView>{view->entity}, &SyncOnMode, (u64)d);
    row->Child(AppButtonEl(ctx, base::Str(kIds[d]), base::Str(kLabels[d]),
                           tool->direction == d ? AppButtonPrimary : AppButtonDefault, click, base::Str(), false));
  }
  return row;
}

vorn::El* OptionsRow(AppView* view, vorn::Ctx* ctx, SyncTool* tool) {
  static const char* const kModes[] = {"Compare: size and date", "Compare: size", "Compare: content"};
  vorn::Entity<AppView> self{view->entity};
  vorn::El* row = vorn::Div(vorn::CtxArena(ctx))->FlexRow()->ItemsCenter()->WFrac(1)->Gap(8)->Shrink0();
  row->Child(vc::Checkbox::New(ctx, base::Str("sync-show-same"))
                 ->Label(base::Str("Show identical"))
                 ->Checked(tool->showSame)
                 ->OnChange(vorn::Listen(self, &SyncOnShowSame))
                 ->IntoEl());
  row->Child(vorn::Div(vorn::CtxArena(ctx))->Grow(1));
  row->Child(AppButtonEl(ctx, base::Str("sync-compare"), base::Str(kModes[tool->compare % 3]), AppButtonDefault,
                         vorn::Listen(self, &SyncOnCompareMode), base::Str(), false));
  return row;
}

vorn::El* ListHeader(vorn::Ctx* ctx) {
  base::Arena* arena = vorn::CtxArena(ctx);
  const vorn::Theme& t = *vorn::ThemeNow(vorn::CtxApp(ctx));
  vorn::El* row = vorn::Div(arena)->FlexRow()->ItemsCenter()->WFrac(1)->Gap(8)->PadX(6)->PadY(4)->Shrink0();
  row->BorderB(1, t.border);
  struct {
    const char* text;
    float width;
  } columns[] = {{"Name", 0}, {"Status", kStatusW}, {"Left", kSideW}, {"Action", kActionW}, {"Right", kSideW}};
  for (const auto& c : columns) {
    vorn::El* cell = vorn::TextEl(arena, base::Str(c.text))->Font(11)->Fg(t.muted_foreground)->MinW(0);
    row->Child(c.width > 0 ? cell->W(c.width)->Shrink0() : cell->Grow(1));
  }
  return row;
}

vorn::El* ListBox(AppView* view, vorn::Ctx* ctx, SyncTool* tool) {
  base::Arena* arena = vorn::CtxArena(ctx);
  const vorn::Theme& t = *vorn::ThemeNow(vorn::CtxApp(ctx));
  vorn::El* box = vorn::Div(arena)->FlexCol()->WFrac(1)->Grow(1)->Basis(0)->MinH(0)->Border(1, t.border)->Radius(4);
  box->Child(ListHeader(ctx));
  base::Str message;
  if (tool->scan) {
    message = base::Str("Comparing…");
  } else if (tool->error.len > 0) {
    message = tool->error;
  } else if (tool->visible.len == 0) {
    message = base::Str(tool->showSame ? "Both folders are empty" : "The folders are the same");
  }
  if (message.len > 0) {
    box->Child(vorn::TextEl(arena, base::StrDup(arena, message))->Font(13)->Fg(t.foreground)->Wrap()->Pad(8));
    return box;
  }
  vorn::El* list = vc::VirtualList::New(ctx, tool->visible.len)
                       ->Id(base::Str("sync-list"))
                       ->RowH(kSyncRowH)
                       ->Handle(&tool->scroll)
                       ->Scroll(SyncScrollId(), vorn::Listen(vorn::Entity<AppView>{view->entity}, &SyncOnScroll))
                       ->Row(&RowAt, view)
                       ->IntoEl();
  if (list) box->Child(list->H(vorn::kSizeAuto)->Grow(1)->Shrink(1)->Basis(0)->MinH(0));
  return box;
}

struct SyncPlan {
  int right = 0, left = 0, deletions = 0;
  u64 bytes = 0;
};

SyncPlan PlanOf(const SyncTool* tool) {
  SyncPlan p;
  for (const SyncEntry* e : tool->entries) {
    if (e->action == SyncCopyRight) p.right++, p.bytes += e->leftSize;
    if (e->action == SyncCopyLeft) p.left++, p.bytes += e->rightSize;
    if (e->action == SyncDeleteLeft || e->action == SyncDeleteRight) p.deletions++;
  }
  return p;
}

}  // namespace

vorn::El* RenderSyncTool(AppView* view, vorn::Ctx* ctx) {
  SyncTool* tool = SyncToolOf(view);
  if (!tool || !ctx) return nullptr;
  base::Arena* arena = vorn::CtxArena(ctx);
  const vorn::Theme& t = *vorn::ThemeNow(vorn::CtxApp(ctx));
  vorn::Entity<AppView> self{view->entity};
  SyncPlan plan = PlanOf(tool);
  vorn::El* body = vorn::Div(arena)->FlexCol()->WFrac(1)->Grow(1)->MinH(0)->Gap(10);
  body->Child(DirectionButtons(view, ctx, tool));
  body->Child(OptionsRow(view, ctx, tool));
  body->Child(ListBox(view, ctx, tool));
  base::Str summary = base::fmt("%s to the right, %s to the left, %s", FormatCountTemp(plan.right),
                                FormatCountTemp(plan.left), TransferSizeTemp(plan.bytes));
  if (plan.deletions > 0) summary = base::fmt("%s, %s to delete", summary, FormatCountTemp(plan.deletions));
  body->Child(vorn::TextEl(arena, base::StrDup(arena, summary))->Font(12)->Fg(t.muted_foreground)->Shrink0());

  vorn::WindowSizeInfo size = vorn::WindowSize(ctx->window);
  AppDialogSpec spec;
  spec.id = base::Str("sync-tool");
  spec.open = true;
  spec.title = base::Str("Compare folders");
  spec.message = base::StrDup(arena, base::fmt("Left: %s    Right: %s", tool->leftRoot, tool->rightRoot));
  spec.body = body;
  bool deletes = plan.deletions > 0;
  spec.okLabel = base::Str(deletes ? "Sync And Delete" : "Sync");
  spec.okKind = deletes ? AppButtonDanger : AppButtonPrimary;
  spec.enterOk = !deletes;
  spec.okDisabled = tool->scan != nullptr || plan.right + plan.left + plan.deletions == 0;
  spec.onOk = vorn::Listen(self, &SyncOnOk);
  spec.onCancel = vorn::Listen(self, &SyncOnCancel);
  spec.width = size.width - 40 < 1000 ? size.width - 40 : 1000;
  spec.height = size.height - 40 < 720 ? size.height - 40 : 720;
  return AppDialogEl(view, ctx, spec);
}

// --- Registration ---

namespace {

void SyncRunCommand(AppView* view, vorn::Ctx* ctx, CmdId) { SyncOpen(view, ctx); }
const bool kSyncCommandRegistered = CmdRegisterOperation(kCmdCompareFolders, 0, &SyncRunCommand);

// The feature's row of the window views' feature table.
const bool kSyncRegistered =
    AppFeatureRegister(AppFeature{kFeatSync, 100, &ScopedTick<SyncOnTick>, &SyncTickWanted, &SyncFreeView});

}  // namespace
