// The processes place: the list every window shares (merged from the back end's snapshots on the
// main thread), the rows of a tab (filter, pinned names first, sort with the pid as the tie), the
// columns that drop from the right when the panel narrows, the panel with its virtual rows and
// keys, the preview of every figure, and the commands over the selected process. A selection is
// a pid, never a row position; every command acts only on the process as found in the list, with
// its start time, so the back end never signals a process that replaced the one shown.

#include "places/processes/processes.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include "base/str_util.h"
#include "base/temp_arena_scope.h"
#include "base/time_format.h"
#include "commands/command_args.h"
#include "commands/command_palette_ctx.h"
#include "commands/commands.h"
#include "commands/file_menu.h"
#include "file_list/file_filter.h"
#include "file_list/file_list.h"
#include "file_list/file_list_sort.h"
#include "file_list/filter.h"
#include "file_list/path_names.h"
#include "places/place_list.h"
#include "places/place_records.h"
#include "places/processes/processes_internal.h"
#include "settings/embedded_assets.h"
#include "settings/settings.h"
#include "tools/preview/file_preview.h"
#include "tools/preview/preview.h"
#include "vorn/base/fmt.h"
#include "vorn/elements/element.h"
#include "vorn/runtime/app.h"
#include "vorn/runtime/hit_records.h"
#include "vorn/runtime/input_records.h"
#include "vorn/runtime/key_records.h"
#include "vorn/runtime/window.h"
#include "vorn/theme/theme.h"
#include "vorn/theme/theme_state.h"
#include "window/app_view.h"
#include "window/file_list_keys.h"
#include "window/file_list_pane.h"
#include "window/notifications.h"
#include "window/ui_style.h"
#include "window/view_rows.h"
#include "window/window_hooks.h"

namespace {

// --- Shared state ---

base::Vec<ProcInfo*> gProcView;  // in the order records were first seen
// The generation last merged into gProcView. The windows share it, so the first one to tick after
// a new snapshot merges it and the others find it done.
u64 gProcViewGen = 0;
ProcTotals gProcTotalsView;

// The user and command line of the process previewed last, fetched once per process.
struct ProcExtra {
  // PID and start time together are the key, so a reused PID does not show the user and command
  // line of the process before it.
  u32 pid = 0;
  u64 startTime = 0;
  base::Str user;         // heap
  base::Str commandLine;  // heap
};
ProcExtra gProcExtra;

const ProcBackend* gProcBackend = nullptr;

// The back end in use: the one given to ProcessesSetBackend, or the POSIX one while none is set.
// The calls below go through here, so a change takes effect at the next call.
const ProcBackend* ProcActiveBackend() { return gProcBackend ? gProcBackend : ProcessesPosixBackend(); }

struct ProcColumnDef {
  u8 id;
  const char* title;
  // The direction a column starts with when it is chosen: figures begin with the largest, name and
  // PID ascend.
  bool descending;
};
// The table is indexed by column number, so the order of the entries has to follow the kProcCol
// constants. The titles are also the names ProcessesSetSort accepts.
constexpr ProcColumnDef kProcColumns[kProcColumnCount] = {
    {0, "", false},      {1, "Name", false},     {2, "PID", false},       {3, "CPU", true},
    {4, "Memory", true}, {5, "Disk read", true}, {6, "Disk write", true}, {7, "Threads", true},
};

constexpr int kProcScrollIdBase = 971;  // plus the pane index
constexpr float kProcBytePoints = 7;    // a byte's width without a window to measure in

}  // namespace

// --- Back end ---

void ProcessesSetBackend(const ProcBackend* backend) { gProcBackend = backend; }

bool ProcessesSupported() { return ProcActiveBackend()->supported(); }
void ProcessesWant(int intervalMs) { ProcActiveBackend()->want(intervalMs); }
u64 ProcessesGeneration() { return ProcActiveBackend()->generation(); }
void ProcessesUpdate(base::Vec<ProcInfo*>* list, ProcTotals* totals) { ProcActiveBackend()->update(list, totals); }
base::Str ProcessUserTemp(u32 pid) { return ProcActiveBackend()->userTemp(pid); }
base::Str ProcessCommandLineTemp(u32 pid) { return ProcActiveBackend()->commandLineTemp(pid); }
int ProcessesEndNamed(base::Str name, int* found, base::Str* error) {
  return ProcActiveBackend()->endNamed(name, found, error);
}
u32 ProcessSelfId() { return ProcActiveBackend()->selfId(); }
bool ProcessEnd(u32 pid, u64 startTime, base::Str* error) { return ProcActiveBackend()->end(pid, startTime, error); }
bool ProcessSuspend(u32 pid, u64 startTime, bool suspend, base::Str* error) {
  return ProcActiveBackend()->suspend(pid, startTime, suspend, error);
}

void ProcessesShutdown() {
  // The back end stops first, then the records go. Each record is one allocation with its strings
  // behind it, so a single free releases it whole.
  ProcActiveBackend()->shutdown();
  for (ProcInfo* p : gProcView) free(p);
  gProcView.Free();
  // Resetting the generation and the cached extras leaves nothing that refers to the freed records
  // or strings, so a later tick starts with an empty list and merges afresh.
  gProcViewGen = 0;
  gProcTotalsView = ProcTotals{};
  str::Free(gProcExtra.user);
  str::Free(gProcExtra.commandLine);
  gProcExtra = ProcExtra{};
}

const base::Vec<ProcInfo*>& ProcessesList() { return gProcView; }
ProcTotals ProcessesTotals() { return gProcTotalsView; }

// --- Merging ---

ProcInfo* ProcInfoAlloc(const ProcInfo& value) {
  // The strings that are copied into the record. A string member left out of this list keeps
  // pointing where the snapshot pointed, so it must refer to text that outlives the snapshot. One
  // added here must also be kept by the update step in ProcInfosSync.
  static base::Str ProcInfo::*const kStrings[] = {&ProcInfo::name, &ProcInfo::imagePath};
  return PlaceRecordAlloc(value, kStrings);
}

void ProcInfosSync(base::Vec<ProcInfo*>* list, const ProcInfo* values, int count) {
  PlaceRecordsSync(
      list, values, count,
      [](const ProcInfo& p, const ProcInfo& value) {
        // The name counts as part of the identity because a process can replace its program and
        // keep its PID and start time. It then gets a new record, with a new name and path,
        // instead of the old strings under new figures.
        return p.pid == value.pid && p.startTime == value.startTime && str::Eq(p.name, value.name);
      },
      [](ProcInfo* p, const ProcInfo& value) {
        // The figures change; the strings, which matched or live in the record, stay.
        base::Str name = p->name, path = p->imagePath;
        *p = value;
        // The assignment has just pointed both strings into the snapshot, which does not last;
        // these lines point them back into the record's own allocation. It has overwritten the
        // seen mark as well, which PlaceRecordsSync sets after this step.
        p->name = name;
        p->imagePath = path;
      },
      &ProcInfoAlloc);
}

// --- Lookups and texts ---

const ProcInfo* ProcFind(u32 pid, u64 startTime) {
  // Both keys must match, so a process that reused the PID is not returned. The pointer is into
  // the shared list and holds until a merge drops the record or ProcessesShutdown frees it; do not
  // keep it across ticks.
  for (const ProcInfo* p : gProcView) {
    if (p->pid == pid && p->startTime == startTime) return p;
  }
  return nullptr;
}

const ProcInfo* ProcFindPid(u32 pid) {
  // PID 0 stands for no selection and no parent, so it finds nothing even if the list has a record
  // with that PID.
  if (pid == 0) return nullptr;
  for (const ProcInfo* p : gProcView) {
    if (p->pid == pid) return p;
  }
  return nullptr;
}

base::Str ProcSizeTemp(u64 bytes) { return FileSizeTemp(bytes); }
base::Str ProcCountTemp(i64 n) { return FormatCountTemp(n); }
// Adding 0.5 before the cast rounds to the nearest byte: 1535.7 becomes 1536. The rate must not be
// negative, as the cast is to an unsigned number.
base::Str ProcRateTemp(f64 rate) { return base::fmt("%s/s", FileSizeTemp((u64)(rate + 0.5))); }

// The text of one cell, used both to measure the columns and to draw the rows, so the two agree.
// Disk rates are left blank when access was denied, where a monitor shows "-". The icon and name
// columns have no text here; ProcRowEl draws them itself.
base::Str ProcColumnTextTemp(const ProcInfo* p, int column) {
  switch (column) {
    case kProcColPid:
      return base::fmt("%u", p->pid);
    case kProcColCpu:
      return base::fmt("%.1f%%", (double)p->cpu);
    case kProcColMemory:
      return FileSizeTemp(p->activePrivate);
    case kProcColDiskRead:
      return p->accessDenied ? base::Str() : ProcRateTemp(p->diskReadRate);
    case kProcColDiskWrite:
      return p->accessDenied ? base::Str() : ProcRateTemp(p->diskWriteRate);
    case kProcColThreads:
      return FormatCountTemp(p->threads);
    default:
      return base::Str();
  }
}

// --- Rows ---

namespace {

// What the comparison needs besides two indexes. Both arrays are indexed by position in the shared
// list, not by row.
struct ProcSortContext {
  ProcInfo* const* records;
  const u8* pinned;
  int column;
  bool descending;
};
// PlaceListSort takes a plain function without a context argument, so LoadProcRows leaves the
// context here for the length of one sort. Being per thread, it cannot be mixed up with a sort on
// another thread.
thread_local const ProcSortContext* tProcSort = nullptr;

template <class T>
int ProcCmp3(T a, T b) {
  return a < b ? -1 : a > b ? 1 : 0;
}

int ProcCompareRows(int ia, int ib) {
  const ProcSortContext& c = *tProcSort;
  // Pinned rows are settled before the direction is applied, so they stay on top in a descending
  // sort too.
  if (c.pinned[ia] != c.pinned[ib]) return c.pinned[ia] ? -1 : 1;
  const ProcInfo* a = c.records[ia];
  const ProcInfo* b = c.records[ib];
  int r = 0;
  switch (c.column) {
    case kProcColName:
      r = str::CmpI(a->name, b->name);
      break;
    case kProcColCpu:
      r = ProcCmp3(a->cpu, b->cpu);
      break;
    case kProcColMemory:
      // Byte counts convert to double exactly up to 2^53, far above any memory size, so no two
      // sizes are confused.
      r = ProcCmp3((double)a->activePrivate, (double)b->activePrivate);
      break;
    case kProcColDiskRead:
      r = ProcCmp3(a->diskReadRate, b->diskReadRate);
      break;
    case kProcColDiskWrite:
      r = ProcCmp3(a->diskWriteRate, b->diskWriteRate);
      break;
    case kProcColThreads:
      r = ProcCmp3(a->threads, b->threads);
      break;
    // Column 0, the state before a column is chosen, sorts by PID like the PID column itself.
    default:
      r = ProcCmp3(a->pid, b->pid);
      break;
  }
  if (r != 0) return c.descending ? -r : r;
  // Equal figures fall back to the PID, ascending in either direction. Without that, idle
  // processes that all show 0% CPU could trade places from one snapshot to the next.
  return ProcCmp3(a->pid, b->pid);
}

const base::Str kProcClauses[] = {base::Str("cpu"), base::Str("mem"), base::Str("pid")};

// A process stays only if it passes every clause. A clause drops it when its result equals the
// negation flag: at 3% CPU, a clause asking for more than 5 gives false and drops it, while the
// same clause negated keeps it. The memory clause compares the active private bytes, the figure
// the Memory column shows.
bool ProcClausesKeep(const PanelFilter& filter, const ProcInfo* p) {
  for (int k = 0; k < filter.clauseCount; k++) {
    const PanelFilterClause& c = filter.clauses[k];
    bool result = true;
    if (str::Eq(c.name, kProcClauses[0])) {
      result = FilterArgCompare(c.arg, (double)p->cpu, false);
    } else if (str::Eq(c.name, kProcClauses[1])) {
      result = FilterArgCompare(c.arg, (double)p->activePrivate, true);
    } else if (str::Eq(c.name, kProcClauses[2])) {
      result = FilterArgCompare(c.arg, (double)p->pid, false);
    }
    if (result == c.negated) return false;
  }
  return true;
}

}  // namespace

// Builds the tab's rows afresh from the shared list: filter, mark pinned names, sort. The order
// array lives in the given arena and records points straight at the shared list, so the result is
// for immediate use and must not be held over a merge. A null view gives an unfiltered list sorted
// by PID.
ProcRows LoadProcRows(AppView* view, base::Arena* arena) {
  ProcRows rows;
  rows.records = gProcView.els;
  rows.recordCount = gProcView.len;
  rows.totals = gProcTotalsView;
  int n = gProcView.len;
  // At least one element is asked for, so that an empty list does not look like a failed
  // allocation below.
  rows.order = (int*)arena->Push(sizeof(int) * (u64)(n > 0 ? n : 1), alignof(int), false);
  u8* pinned = (u8*)arena->Push((u64)(n > 0 ? n : 1), 1, true);
  if (!rows.order || !pinned) return rows;
  PanelFilter filter;
  ParsePanelFilter(view ? AppFilterText(view) : base::Str(), kProcClauses, 3, &filter);
  for (int i = 0; i < n; i++) {
    const ProcInfo* p = gProcView[i];
    if (!PanelFilterWordsMatch(&filter, p->name) || !ProcClausesKeep(filter, p)) continue;
    // Stored under the record's index i, not the row's, because the comparison looks pins up by
    // record.
    pinned[i] = SettingsProcessPinned(p->name) ? 1 : 0;
    // Rows hold record indexes: if records 0 and 3 pass the filter, order is {0, 3} and count is
    // 2.
    rows.order[rows.count++] = i;
  }
  if (rows.count > 1) {
    ProcSortContext context{gProcView.els, pinned, view ? view->placeList.procSortColumn : 0,
                            view && view->placeList.procSortDesc};
    tProcSort = &context;
    PlaceListSort(rows.order, rows.count, &ProcCompareRows);
    tProcSort = nullptr;
  }
  return rows;
}

// --- Columns ---

namespace {

float ProcTextW(vorn::Ctx* ctx, base::Str text, float size) {
  if (text.len <= 0) return 0;
  vorn::PaintCtx* pc = ctx && ctx->window ? &ctx->window->paint : nullptr;
  return pc ? UiMeasureText(pc, text, size, false).w : kProcBytePoints * (float)text.len;
}

}  // namespace

// Gives each column its width and decides which are shown. PID, CPU and Memory always are, the
// disk and thread columns as far as they fit, and the name takes what is left. Without a window,
// at 7 a byte and with short values, PID and CPU are 37 wide and Memory 58, so the fixed part is
// 56 + 26 + 47 + 47 + 68 = 244.
ProcColumnLayout ProcComputeColumns(vorn::Ctx* ctx, const ProcRows& rows, float panelWidth) {
  ProcColumnLayout out;
  const float font = (float)UiFont();
  for (int c = kProcColPid; c < kProcColumnCount; c++) {
    base::Str widest;
    for (int i = 0; i < rows.count; i++) {
      base::Str text = ProcColumnTextTemp(rows.records[rows.order[i]], c);
      // The longest text in bytes stands for the widest, so each column is measured once and not
      // once a row.
      if (text.len > widest.len) widest = text;
    }
    float textW = ProcTextW(ctx, widest, font);
    base::Str title(kProcColumns[c].title);
    float titleW = ctx && ctx->window ? ProcTextW(ctx, title, font - 1) : kProcBytePoints * (float)title.len;
    // The 14 beside the title makes room for the sort arrow, 11 wide, and the gap of 2 before it,
    // so a column does not change width when it becomes the sorted one.
    out.widths[c] = (textW > titleW + 14 ? textW : titleW + 14) + 2;
  }
  out.widths[kProcColIcon] = 16;
  float nameMin = ctx && ctx->window ? ProcTextW(ctx, base::Str("00000000"), font) : 56;
  // The 20 is the row's padding of 10 on each side. In the next sum, 26 is the icon cell and its
  // gap, and each 10 is the gap before a column; ProcHeaderRow and ProcRowEl use the same numbers.
  float avail = panelWidth - 20;
  float fixed = nameMin + 26 + (out.widths[kProcColPid] + 10) + (out.widths[kProcColCpu] + 10) +
                (out.widths[kProcColMemory] + 10);
  out.shown[kProcColIcon] = out.shown[kProcColName] = true;
  out.shown[kProcColPid] = out.shown[kProcColCpu] = out.shown[kProcColMemory] = true;
  // Disk read, then Disk write, then Threads: each only when the ones before it fit.
  for (int c = kProcColDiskRead; c <= kProcColThreads; c++) {
    // Stops at the first column that does not fit, so a narrower one behind it is not shown in its
    // place. A panel 400 wide has 380 to give: with the 244 above, Disk read (79) brings it to
    // 333, and Disk write (86) would reach 429, so both it and Threads are left out.
    if (fixed + 10 + out.widths[c] > avail) break;
    out.shown[c] = true;
    fixed += out.widths[c] + 10;
  }
  float slack = avail - fixed;
  // Continuing that example, the name gets 56 + 47 = 103. When even the fixed part is too wide,
  // the name keeps its minimum and the row is clipped.
  out.widths[kProcColName] = nameMin + (slack > 0 ? slack : 0);
  return out;
}

// --- Selection ---

namespace {

ProcViewState* ProcStateOf(AppView* view) { return ProcViewOf(view); }

bool ProcShowsPlace(AppView* view) { return view && view->list.placeKind == kPlaceKindProcesses; }

}  // namespace

// Makes the state on first use, so a view that never needs it carries none. The result is null
// only for a null view, and it belongs to the view until ProcViewFree.
ProcViewState* ProcViewOf(AppView* view) {
  if (!view) return nullptr;
  if (!view->procState) view->procState = new ProcViewState;
  return view->procState;
}

void ProcViewFree(AppView* view) {
  if (!view || !view->procState) return;
  view->procState->monitors.Free();
  delete view->procState;
  view->procState = nullptr;
}

// The selection counts only while the tab shows this place; elsewhere the stored PID is ignored,
// which keeps the commands and menu answers from acting on a process out of sight. It also gives
// null once the process has left the list.
const ProcInfo* ProcessSelected(AppView* view) {
  return view && ProcShowsPlace(view) ? ProcFindPid(view->placeList.procSelected) : nullptr;
}

u32 ProcessSelectedPid(AppView* view) {
  const ProcInfo* p = ProcessSelected(view);
  return p ? p->pid : 0;
}

bool ProcessSelectedPinned(AppView* view) {
  const ProcInfo* p = ProcessSelected(view);
  return p && SettingsProcessPinned(p->name);
}

bool ProcessSelectedMonitored(AppView* view) {
  const ProcInfo* p = ProcessSelected(view);
  return p && ProcMonitored(view, p->pid, p->startTime);
}

int ProcessSelectedSameNameCount(AppView* view, base::Arena* arena, base::Str* name) {
  if (name) *name = base::Str();
  const ProcInfo* sel = ProcessSelected(view);
  if (!sel) return 0;
  u32 self = ProcessSelfId();
  int count = 0;
  for (const ProcInfo* p : gProcView) {
    // The selected process counts itself, while this program's own process is left out: three
    // processes of one name, none of them this program, give 3.
    if (p->pid != self && str::EqI(p->name, sel->name)) count++;
  }
  // Copied into the arena because the record may be freed by the next merge.
  if (name) *name = base::StrDup(arena, sel->name);
  return count;
}

// --- Sorting ---

bool ProcessesSetSort(AppView* view, base::Str column, int direction) {
  if (!view) return false;
  // Starts at 1 because column 0 is the icon, which has no title to match.
  for (int c = 1; c < kProcColumnCount; c++) {
    if (!AppColumnNameEq(column, base::Str(kProcColumns[c].title))) continue;
    view->placeList.procSortColumn = (u8)c;
    // A negative direction means descending, a positive one ascending, and 0 the column's own
    // default, so "CPU" with 0 puts the busiest first.
    view->placeList.procSortDesc = direction < 0 ? 1 : direction > 0 ? 0 : kProcColumns[c].descending;
    return true;
  }
  return false;
}

// --- The list mechanics shared by the place lists ---

namespace {

void ProcRedraw(vorn::Ctx* ctx) {
  if (ctx) vorn::Notify(ctx);
}

// Goes through the order array, as an index here is a row on screen and not a place in the shared
// list.
u32 ProcPidAt(const ProcRows& rows, int index) { return rows.records[rows.order[index]]->pid; }

}  // namespace

bool ProcessesPanelOnKey(AppView* view, vorn::Ctx* ctx, const vorn::KeyEvent* event) {
  if (!ProcShowsPlace(view)) return false;
  // The rows are loaded by the callback, so a key that does not move the selection costs no
  // filtering or sorting. The callback uses the temporary arena, for which PlaceListStepSelection
  // has a scope open by then.
  return PlaceListStepSelection(
      view, ctx, event, &view->placeList.procSelected, [view] { return LoadProcRows(view, base::GetTempArena()); },
      &ProcPidAt);
}

bool ProcessesMenuPoint(AppView* view, vorn::Ctx*, float* x, float* y) {
  if (!ProcShowsPlace(view) || !x || !y) return false;
  TempArenaScope scope;
  ProcRows rows = LoadProcRows(view, base::GetTempArena());
  // The index is -1 when nothing is selected or the filter hides the selected row;
  // PlaceListMenuPoint is called with it all the same.
  PlaceListMenuPoint(view, PlaceListIndexOf(rows, view->placeList.procSelected, &ProcPidAt), x, y);
  return true;
}

// --- Listeners ---

namespace {

// Listeners carry the PID and not the row index, because a new snapshot or sort can move rows
// between drawing and the click.
void ProcOnRow(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent*, u64 pid) {
  if (!view) return;
  view->placeList.procSelected = (u32)pid;
  ProcRedraw(ctx);
}

void ProcOnMouseDown(AppView* view, vorn::Ctx* ctx, const vorn::MouseDownEvent* e, u64 pid) {
  // Goes on only for a right press, so that the menu opened on release acts on the row under the
  // pointer. A left press is selected by ProcOnRow when the click completes.
  if (!view || !e || !PlaceListRowPress(view, ctx, e)) return;
  view->placeList.procSelected = (u32)pid;
  ProcRedraw(ctx);
}

void ProcOnPin(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent*, u64 pid) {
  if (!view) return;
  view->placeList.procSelected = (u32)pid;
  // Pins are kept by name, so this pins or unpins every process with that name. They belong to the
  // settings and not to this view, hence the redraw of the other windows below.
  if (const ProcInfo* p = ProcFindPid((u32)pid)) SettingsToggleProcessPinned(p->name);
  AppInvalidateFmWindows();
  ProcRedraw(ctx);
}

void ProcOnHeader(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent*, u64 column) {
  // The column arrives as a plain number, so it is checked before it indexes the table.
  if (!view || column >= kProcColumnCount) return;
  AppPlaceListState& s = view->placeList;
  // Clicking the sorted column turns its direction round; another column starts with its own
  // default.
  if (s.procSortColumn == column) {
    s.procSortDesc = !s.procSortDesc;
  } else {
    s.procSortColumn = (u8)column;
    s.procSortDesc = kProcColumns[column].descending;
  }
  ProcRedraw(ctx);
}

}  // namespace

// --- The panel ---

namespace {

base::Str ProcSummaryTemp(const ProcRows& rows) {
  // No records at all means the first snapshot has not arrived. The test is on the record count,
  // so a filter that hides every row still shows the totals, and the number given is the one
  // before filtering.
  if (rows.recordCount == 0) return base::Str("Loading...");
  return base::fmt("%s processes    CPU %.0f%%    Memory %s / %s", FormatCountTemp(rows.recordCount),
                   (double)rows.totals.cpu, FileSizeTemp(rows.totals.memoryUsed),
                   FileSizeTemp(rows.totals.memoryTotal));
}

vorn::El* ProcHeaderRow(AppView* view, vorn::Ctx* ctx, const vorn::Theme& t, const ProcColumnLayout& cols) {
  base::Arena* arena = ctx->arena;
  float font = (float)UiFont();
  vorn::El* header = vorn::Div(arena)->FlexRow()->W(vorn::kSizeFull)->H((float)UiRowH())->Shrink0()->PadX(10)->Gap(10);
  header->ItemsCenter()->ClipX()->BorderB(1, t.border);
  for (int c = 0; c < kProcColumnCount; c++) {
    if (!cols.shown[c]) continue;
    vorn::El* cell =
        vorn::Div(arena)->FlexRow()->H(vorn::kSizeFull)->W(cols.widths[c])->Shrink0()->ItemsCenter()->Gap(2);
    // The icon column keeps an empty cell so the titles line up with the rows; it gets no
    // listener, as it cannot be sorted by.
    if (c == kProcColIcon) {
      header->Child(cell);
      continue;
    }
    if (c == kProcColName) {
      cell->ClipX();
    } else {
      cell->JustifyEnd();
    }
    cell->Child(PlaceListMutedText(arena, t, base::Str(kProcColumns[c].title), font - 1));
    if (view->placeList.procSortColumn == c) {
      cell->Child(vorn::IconEl(arena, view->placeList.procSortDesc ? vorn::IconChevronDown : vorn::IconChevronUp, 11)
                      ->Fg(t.muted_foreground));
    }
    cell->Id(base::fmt("proc-sort-%d", c))->Cursor(vorn::CursorPointingHand);
    cell->HoverBg(vorn::BackgroundSolidOf(t.secondary_hover_background));
    cell->OnClick(vorn::ListenWithArg(PlaceListSelf(view, ctx), &ProcOnHeader, (u64)c));
    header->Child(cell);
  }
  return header;
}

vorn::El* ProcPinBadge(base::Arena* arena, const vorn::Theme& t, bool selected) {
  float rowH = (float)UiRowH();
  // Offsets place the badge over the icon's upper right corner, 6 beyond its right edge. With rows
  // 24 high the top is (24 - 16) / 2 - 5 = -1.
  vorn::El* badge = vorn::Div(arena)->Absolute()->Top((rowH - 16) / 2 - 5)->Right(-6)->W(14)->H(14)->Radius(7);
  // Filled with the row's own colour, so the pin stands out from the file icon behind it.
  badge->Bg(vorn::BackgroundSolidOf(selected ? t.list_active_background : t.list_background));
  badge->FlexRow()->ItemsCenter()->JustifyCenter();
  if (vorn::El* pin = AppIconEl(arena, base::Str("icons/pin.svg"), 11)) badge->Child(pin->Fg(t.primary_background));
  return badge;
}

vorn::El* ProcRowEl(AppView* view, vorn::Ctx* ctx, const vorn::Theme& t, const ProcColumnLayout& cols,
                    const ProcInfo* p, bool pinned, float top) {
  base::Arena* arena = ctx->arena;
  float rowH = (float)UiRowH(), font = (float)UiFont();
  bool selected = p->pid == view->placeList.procSelected;
  vorn::El* row = vorn::Div(arena)->FlexRow()->Absolute()->Top(top)->Left(0)->Right(0)->H(rowH)->PadX(10)->Gap(10);
  // The id comes from the PID, so it stays with the process when the row moves.
  row->ItemsCenter()->ClipX()->Id(base::fmt("proc-%u", p->pid));
  if (selected) row->Bg(vorn::BackgroundSolidOf(t.list_active_background));
  row->HoverBg(vorn::BackgroundSolidOf(selected ? t.list_active_background : t.secondary_hover_background));
  row->OnClick(vorn::ListenWithArg(PlaceListSelf(view, ctx), &ProcOnRow, (u64)p->pid));
  row->OnMouseDown(vorn::ListenWithArg(PlaceListSelf(view, ctx), &ProcOnMouseDown, (u64)p->pid));

  // The icon cell: no program icons on this system, so the file icon; a pinned name wears a badge.
  vorn::El* icon = vorn::Div(arena)->W(16)->H(16)->Shrink0()->Cursor(vorn::CursorPointingHand);
  icon->Id(base::fmt("proc-pin-%u", p->pid))->StopClick();
  icon->OnClick(vorn::ListenWithArg(PlaceListSelf(view, ctx), &ProcOnPin, (u64)p->pid));
  if (vorn::El* file = AppIconEl(arena, base::Str("icons/file.svg"), 16)) icon->Child(file->Fg(t.muted_foreground));
  if (pinned) icon->Child(ProcPinBadge(arena, t, selected));
  row->Child(icon);

  vorn::El* name = vorn::Div(arena)->FlexRow()->W(cols.widths[kProcColName])->Shrink0()->ClipX()->ItemsCenter();
  // The name is copied into the frame arena because the element must not depend on a record that a
  // merge may free.
  name->Child(vorn::TextEl(arena, base::StrDup(arena, p->name))->Font(font)->Fg(t.foreground)->Truncate()->MinW(0));
  row->Child(name);
  for (int c = kProcColPid; c < kProcColumnCount; c++) {
    if (!cols.shown[c]) continue;
    vorn::El* cell = vorn::Div(arena)->FlexRow()->W(cols.widths[c])->Shrink0()->JustifyEnd()->ItemsCenter();
    base::Str text = base::StrDup(arena, ProcColumnTextTemp(p, c));
    cell->Child(vorn::TextEl(arena, text)->Font(font)->Fg(c == kProcColPid ? t.muted_foreground : t.foreground));
    row->Child(cell);
  }
  return row;
}

// Working out the columns formats a text for each row and column, so the layout is kept in the
// view's state until the snapshot, the number of rows, the width, the font or the presence of a
// window changes. The view must not be null. The reference points into that state and the next
// call may overwrite it.
const ProcColumnLayout& ProcLayoutFor(AppView* view, vorn::Ctx* ctx, const ProcRows& rows, float width) {
  ProcViewState* s = ProcStateOf(view);
  bool measured = ctx && ctx->window;
  if (s->layoutGeneration != gProcViewGen || s->layoutRows != rows.count || s->layoutWidth != width ||
      s->layoutFont != UiFont() || s->layoutMeasured != measured) {
    s->layout = ProcComputeColumns(ctx, rows, width);
    s->layoutGeneration = gProcViewGen;
    s->layoutRows = rows.count;
    s->layoutWidth = width;
    s->layoutFont = UiFont();
    s->layoutMeasured = measured;
  }
  return s->layout;
}

}  // namespace

vorn::El* RenderProcessesPanel(AppView* view, vorn::Ctx* ctx) {
  if (!view || !ctx) return nullptr;
  const vorn::Theme& t = *vorn::ThemeNow(ctx->app);
  base::Arena* arena = ctx->arena;
  float rowH = (float)UiRowH();
  vorn::El* panel = PlaceListPanel(arena, t);
  if (!ProcessesSupported()) {
    return panel->Child(PlaceListNotice(arena, t, base::Str("Not available on this system")));
  }
  ProcRows rows = LoadProcRows(view, arena);
  panel->Child(PlaceListSummary(arena, t, ProcSummaryTemp(rows)));

  vorn::Bounds vp = PlaceListViewport(view);
  // The viewport comes from the last frame. Before the first one its width is 0, so the window's
  // width stands in, or 800 without a window.
  float width = vp.w > 0 ? vp.w : ctx->window ? vorn::WindowSize(ctx->window).width : 800;
  const ProcColumnLayout& cols = ProcLayoutFor(view, ctx, rows, width);
  panel->Child(ProcHeaderRow(view, ctx, t, cols));

  AppPlaceListState& s = view->placeList;
  // A request to bring the selected row into view, answered once. It waits while there are no
  // rows, so a request made before the first snapshot is not lost. The scroll has to come before
  // PlaceListRows, which works out the rows in view.
  if (s.procReveal && rows.count > 0) {
    s.procReveal = 0;
    int index = PlaceListIndexOf(rows, s.procSelected, &ProcPidAt);
    if (index >= 0) PlaceListScrollTo(view, index, vp.h);
  }
  PlaceListRowsArea area = PlaceListRows(view, ctx, rows.count, kProcScrollIdBase);
  for (int i = area.first; i <= area.last; i++) {
    const ProcInfo* p = rows.records[rows.order[i]];
    // Rows are placed by index times height, so only those in view need elements: row 100 at a
    // height of 24 sits at 2400.
    area.body->Child(ProcRowEl(view, ctx, t, cols, p, SettingsProcessPinned(p->name), (float)i * rowH));
  }
  return panel->Child(area.area);
}

// --- The preview ---

namespace {

// Ticks are 100 nanoseconds, ten million to a second: 37,250,000,000 ticks give 1:02:05. Hours are
// not folded into days, so a long-running process can show 30:00:00.
base::Str ProcDurationTemp(u64 ticks) {
  return base::fmt("%d:%02d:%02d", (int)(ticks / 36000000000ull), (int)(ticks / 600000000ull % 60),
                   (int)(ticks / 10000000ull % 60));
}

base::Str ProcUnknownTemp(const ProcInfo* p) { return base::Str(p->accessDenied ? "Access denied" : "Unavailable"); }

base::Str ProcOrUnknown(const ProcInfo* p, base::Str text) { return text.len > 0 ? text : ProcUnknownTemp(p); }

// Only the exact values below have a name: 8 gives "8 (Normal)", while 9 gives just "9".
base::Str ProcPriorityTemp(i32 priority) {
  const char* name = priority == 4    ? "Idle"
                     : priority == 6  ? "Below normal"
                     : priority == 8  ? "Normal"
                     : priority == 10 ? "Above normal"
                     : priority == 13 ? "High"
                     : priority == 24 ? "Realtime"
                                      : nullptr;
  return name ? base::fmt("%d (%s)", priority, name) : base::fmt("%d", priority);
}

void ProcFetchExtra(const ProcInfo* p) {
  // The preview is drawn again with each snapshot, so the back end is asked only when another
  // process is previewed. An empty answer is kept too and not asked for again while the same
  // process stays selected.
  if (gProcExtra.pid == p->pid && gProcExtra.startTime == p->startTime) return;
  str::Free(gProcExtra.user);
  str::Free(gProcExtra.commandLine);
  gProcExtra.pid = p->pid;
  gProcExtra.startTime = p->startTime;
  // The back end's answers are temporary, so they are copied to the heap and freed above when the
  // next process takes their place.
  gProcExtra.user = str::Dup(ProcessUserTemp(p->pid));
  gProcExtra.commandLine = str::Dup(ProcessCommandLineTemp(p->pid));
}

}  // namespace

// Writes 32 pairs without checking the room, so out must hold that many; RenderProcessPreview
// gives an array of kProcPreviewRows, which has to grow with any row added. The values point into
// the record, the cached extras and temporary memory, so they are to be used before the next merge
// or preview.
int ProcPreviewPairs(const ProcInfo* p, KeyValue* out) {
  ProcFetchExtra(p);
  int n = 0;
  auto add = [&](const char* key, base::Str value) { out[n++] = KeyValue{base::Str(key), value}; };
  add("Name", p->name);
  add("PID", base::fmt("%u", p->pid));
  const ProcInfo* parent = ProcFindPid(p->ppid);
  // A parent PID of 0 reads "None"; one that is not in the list is given as a bare number marked
  // as not running.
  add("Parent", p->ppid == 0 ? base::Str("None")
                : parent     ? base::fmt("%s (%u)", parent->name, parent->pid)
                             : base::fmt("%u (not running)", p->ppid));
  add("User", ProcOrUnknown(p, gProcExtra.user));
  add("Session", base::fmt("%u", p->session));
  add("Architecture", ProcOrUnknown(p, p->architecture));
  add("Started",
      p->startTime ? FormatGoFileTimeTemp(base::Str("2006-01-02 15:04:05"), p->startTime) : ProcUnknownTemp(p));
  add("CPU", base::fmt("%.1f%%", (double)p->cpu));
  add("CPU time", ProcDurationTemp(p->kernelTime + p->userTime));
  add("Kernel time", ProcDurationTemp(p->kernelTime));
  add("User time", ProcDurationTemp(p->userTime));
  add("Threads", FormatCountTemp(p->threads));
  add("Handles", FormatCountTemp(p->handles));
  add("Active private memory", FileSizeTemp(p->activePrivate));
  add("Private working set", FileSizeTemp(p->privateWorkingSet));
  add("Shared working set", FileSizeTemp(p->sharedWorkingSet));
  add("Working set", FileSizeTemp(p->workingSet));
  add("Peak working set", FileSizeTemp(p->peakWorkingSet));
  // The size of the change, taken in unsigned arithmetic because negating the smallest signed
  // value would overflow. A delta of -4096 becomes 4096 and gets its minus sign back in the text.
  u64 delta = p->workingSetDelta < 0 ? (u64)0 - (u64)p->workingSetDelta : (u64)p->workingSetDelta;
  add("Working set delta", p->workingSetDelta < 0 ? base::fmt("-%s", FileSizeTemp(delta)) : FileSizeTemp(delta));
  add("Commit size", FileSizeTemp(p->commitSize));
  add("Paged pool", FileSizeTemp(p->pagedPool));
  add("Non-paged pool", FileSizeTemp(p->nonPagedPool));
  add("Page faults", FormatCountTemp(p->pageFaults));
  add("Page faults delta", FormatCountTemp((i64)p->pageFaultsDelta));
  add("Disk read", ProcRateTemp(p->diskReadRate));
  add("Disk write", ProcRateTemp(p->diskWriteRate));
  add("I/O read", base::fmt("%s (%s ops)", FileSizeTemp(p->ioReadBytes), FormatCountTemp((i64)p->ioReadOps)));
  add("I/O write", base::fmt("%s (%s ops)", FileSizeTemp(p->ioWriteBytes), FormatCountTemp((i64)p->ioWriteOps)));
  add("I/O other", FileSizeTemp(p->ioOtherBytes));
  add("Base priority", ProcPriorityTemp(p->basePriority));
  add("Image path", ProcOrUnknown(p, p->imagePath));
  add("Command line", ProcOrUnknown(p, gProcExtra.commandLine));
  return n;
}

vorn::El* RenderProcessPreview(AppView* view, vorn::Ctx* ctx) {
  if (!view || !ctx) return nullptr;
  const ProcInfo* p = ProcessSelected(view);
  if (!p) {
    const vorn::Theme& t = *vorn::ThemeNow(ctx->app);
    vorn::El* body = vorn::TextEl(ctx->arena, base::Str("Select a process"))->Font((float)UiFont() - 1);
    return PreviewPanelFrame(view, ctx, body->Fg(t.muted_foreground), base::Str());
  }
  KeyValue pairs[kProcPreviewRows];
  int n = ProcPreviewPairs(p, pairs);
  base::Str copy;
  vorn::El* body = PreviewKeyValuesEl(view, ctx, pairs, n, &copy, 0);
  return PreviewPanelFrame(view, ctx, body, copy);
}

// --- Commands ---

void ProcessesKillByName(AppView* view, vorn::Ctx* ctx, base::Str name) {
  // An empty name means the selected process's name, and nothing happens when there is no
  // selection either.
  if (name.len <= 0) {
    const ProcInfo* p = ProcessSelected(view);
    if (!p) return;
    name = str::DupTemp(p->name);
  }
  int found = 0;
  base::Str error;
  int ended = ProcessesEndNamed(name, &found, &error);
  if (found == 0) {
    // Success is silent; the rows go when a later snapshot no longer holds the processes. With 3
    // found and 2 ended the notice reads "Ended 2 of 3", followed by the name and the error.
    AppNotify(ctx, base::fmt("There is no process named %s", name), vorn::component::NotificationWarning, 4000);
  } else if (ended < found) {
    AppNotify(ctx, base::fmt("Ended %d of %d %s: %s", ended, found, name, error), vorn::component::NotificationError,
              4000);
  }
  ProcRedraw(ctx);
}

void ProcessesRunCommand(AppView* view, vorn::Ctx* ctx, CmdId id) {
  // The command works on the record as it is now. The start time goes along with the PID to the
  // back end, so a process that has since taken over the PID can be told apart.
  const ProcInfo* p = ProcessSelected(view);
  if (!p) return;
  base::Str error;
  bool ok = true;
  switch (id) {
    case kCmdProcessPin:
      SettingsToggleProcessPinned(p->name);
      AppInvalidateFmWindows();
      break;
    case kCmdMonitorProcess:
      ProcMonitorToggle(view, p->pid, p->startTime);
      // The tick may be wanted for the first time, or no longer, after a monitor is added or
      // removed.
      AppSyncFeatureTimers(view);
      break;
    case kCmdProcessEnd:
      ok = ProcessEnd(p->pid, p->startTime, &error);
      break;
    case kCmdProcessSuspend:
      ok = ProcessSuspend(p->pid, p->startTime, true, &error);
      break;
    case kCmdProcessResume:
      ok = ProcessSuspend(p->pid, p->startTime, false, &error);
      break;
    case kCmdProcessOpenFileLocation: {
      if (p->imagePath.len <= 0) {
        AppNotify(ctx, base::Str("The location of this process is not known"), vorn::component::NotificationError,
                  4000);
        break;
      }
      // Copied because the path is still needed after AppGoPath has taken the view to another
      // place.
      base::Str path = str::DupTemp(p->imagePath);
      int slash = path.len - 1;
      while (slash > 0 && path.s[slash] != '/') slash--;
      // For /usr/bin/node the last slash is at 8, so the folder is /usr/bin and the row to select
      // is node. For /init the slash is at 0, and a length of 1 keeps the root as the folder.
      base::Str folder(path.s, slash > 0 ? slash : 1);
      if (AppGoPath(view, folder)) AppSelectRowNamed(view, base::Str(path.s + slash + 1, path.len - slash - 1));
      break;
    }
    default:
      break;
  }
  if (!ok) AppNotify(ctx, base::fmt("%s: %s", p->name, error), vorn::component::NotificationError, 4000);
  ProcRedraw(ctx);
}

// --- Place loading ---

bool FileListLoadProcesses(FileList* list) {
  // The list gets just the place's kind and title. The rows are not file entries; the panel draws
  // them from the shared list through LoadProcRows.
  return FileListBeginInfo(list, kPlaceKindProcesses, base::Str("Processes"), 0);
}

bool AppShowProcesses(AppView* view) { return AppShowSyntheticList(view, FileListLoadProcesses); }

// --- The tick ---

void ProcessesOnTick(AppView* view, vorn::Ctx* ctx, const vorn::TickEvent*) {
  if (!view || !ctx) return;
  int interval = 0;
  base::Vec<ProcMonitor>* monitors = ProcMonitorsOf(view);
  if (monitors && monitors->len > 0) {
    // Monitors come first: they ask for a snapshot every second even when the window is inactive.
    // A place shown without monitors drops to every two seconds in an inactive window.
    interval = 1000;
  } else if (AppPanelShown(view, ctx, kPlaceKindProcesses)) {
    interval = ctx->window && vorn::WindowIsActive(ctx->window) ? 1000 : 2000;
  } else {
    // Returning without asking is what lets the sampling lapse once no window needs it.
    return;
  }
  ProcessesWant(interval);
  // The generation is read before the data. If a snapshot arrives in between, the next tick sees a
  // higher number and merges once more; read the other way round, that snapshot could be missed.
  u64 generation = ProcessesGeneration();
  if (generation != gProcViewGen) {
    gProcViewGen = generation;
    ProcessesUpdate(&gProcView, &gProcTotalsView);
  }
  ProcViewState* s = ProcStateOf(view);
  // Separate from the merge check because the list is shared: when one window has merged
  // generation 7, another still at 6 skips the merge but must prune and redraw.
  if (s->drawnGeneration == gProcViewGen) return;
  s->drawnGeneration = gProcViewGen;
  // Pruning follows the merge, so it sees the new list, and comes before the timer sync, which has
  // to know whether the last monitor has just gone.
  ProcMonitorsPrune(view);
  AppSyncFeatureTimers(view);
  ProcRedraw(ctx);
}

// --- Registration ---

namespace {

// The name comes from the running custom command's argument. Without such a command or argument it
// is empty, and ProcessesKillByName then takes the selected process.
void ProcessesRunKillByName(AppView* view, vorn::Ctx* ctx, CmdId id) {
  (void)id;
  const CustomCommand* instance = CmdRunningInstance();
  base::Str name = instance ? GetCommandStringArg(instance, base::Str("name"), base::Str()) : base::Str();
  ProcessesKillByName(view, ctx, name);
}

// Registers while the program's statics are set up; the constant exists only to make that call
// happen. The tick runs twice as often as the shortest sampling interval, so a snapshot is picked
// up within about half a second.
const bool kProcessesRegistered =
    AppFeatureRegister(AppFeature{.timer = kFeatProcesses,
                                  .periodMs = 500,
                                  .tick = &ScopedTick<ProcessesOnTick>,
                                  .tickWanted =
                                      [](AppView* view) {
                                        // Looks at the monitors' count and not at the strip's
                                        // height, so a compact window, whose strip has height 0,
                                        // keeps sampling and notices processes that end.
                                        return (view && view->procState && view->procState->monitors.len > 0) ||
                                               AppInfoKindShown(view, kPlaceKindProcesses);
                                      },
                                  .freeView = &ProcViewFree,
                                  .placeKind = kPlaceKindProcesses,
                                  .loadPlace = &FileListLoadProcesses,
                                  .showPlace = &AppShowProcesses,
                                  .setSort = &ProcessesSetSort,
                                  .renderPanel = &RenderProcessesPanel,
                                  .panelOnKey = &ProcessesPanelOnKey,
                                  .menuPoint = &ProcessesMenuPoint,
                                  .stripSlot = 1,
                                  .stripH = [](AppView* view) { return view ? ProcMonitorsH(view) : 0.f; },
                                  .renderStrip = &RenderProcMonitors,
                                  .renderPreview = &RenderProcessPreview});

const bool kProcessesCommandsRegistered = [] {
  for (CmdId id : {kCmdProcessPin, kCmdMonitorProcess, kCmdProcessEnd, kCmdProcessSuspend, kCmdProcessResume,
                   kCmdProcessOpenFileLocation}) {
    // These commands share one function that switches on the id, so a new one needs both an entry
    // here and a case in ProcessesRunCommand.
    CmdRegisterOperation(id, kPlaceKindProcesses, &ProcessesRunCommand);
  }
  CmdRegisterOperation(kCmdKillProcessByName, kPlaceKindProcesses, &ProcessesRunKillByName);
  return true;
}();

// The file menu's answers about the selected process.
const bool kProcessesFileMenuProbes = [] {
  gFileMenuProbes.processSelectedPid = &ProcessSelectedPid;
  gFileMenuProbes.processSelectedPinned = &ProcessSelectedPinned;
  gFileMenuProbes.processSelectedMonitored = &ProcessSelectedMonitored;
  gFileMenuProbes.processSelectedSameNameCount = &ProcessSelectedSameNameCount;
  gPaletteProbes.sameNameProcesses = [](AppView* view) {
    TempArenaScope scope;
    // Only the number leaves the scope, so the copy of the name may go with the temporary arena.
    return ProcessSelectedSameNameCount(view, base::GetTempArena(), nullptr);
  };
  return true;
}();

}  // namespace
