#pragma once
// The processes place: the machine's processes in a tab, with a summary, sortable columns, pinned
// names on top, a filter with clauses, a preview of every figure and commands that end, suspend
// and resume what the user chose; and the process monitors above the status bar.
//
//   ProcessesOnTick ── ProcessesWant / ProcessesGeneration ── ProcessesUpdate ── ProcInfosSync
//   RenderProcessesPanel ── LoadProcRows (filter, order) ── ProcColumnLayout ── visible rows
//   ProcessesRunCommand ── ProcessEnd / ProcessSuspend / ProcessesKillByName / monitors
//
// The figures come from a back end behind a small table of operations (ProcBackend): this
// platform's reads the proc tree on a sampling thread; a test installs a scripted one. Everything
// else runs on the main thread, over the one list every window shares.

#include "settings/command_ids.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"

struct AppView;
namespace vorn {
struct Ctx;
struct El;
struct TickEvent;
struct KeyEvent;
}  // namespace vorn
namespace base {
struct Arena;
}
struct FileList;
struct ProcViewState;
struct KeyValue;

// --- Data model ---

// One process. A kept record is one heap block: the fixed part, then its name and image path,
// each NUL-terminated; the architecture points to text that outlives it.
struct ProcInfo {
  u32 pid = 0;   // 0 never names a process
  u32 ppid = 0;  // 0: no parent
  base::Str name;
  base::Str imagePath;  // empty when unknown
  base::Str architecture;
  u64 startTime = 0;  // file time (100 ns since 1601); with the pid it names a process
  u64 kernelTime = 0, userTime = 0;
  f32 cpu = 0;            // percent of all CPUs since the previous sample
  u64 activePrivate = 0;  // the Memory column
  u64 privateWorkingSet = 0, sharedWorkingSet = 0, workingSet = 0, peakWorkingSet = 0;
  i64 workingSetDelta = 0;
  u64 commitSize = 0, pagedPool = 0, nonPagedPool = 0;
  u32 pageFaults = 0;
  u64 pageFaultsDelta = 0;
  u64 ioReadBytes = 0, ioWriteBytes = 0, ioOtherBytes = 0, ioReadOps = 0, ioWriteOps = 0;
  f64 diskReadRate = 0, diskWriteRate = 0;  // bytes per second
  i32 threads = 0;
  u32 handles = 0;
  u32 session = 0;
  i32 basePriority = 0;
  u8 accessDenied = 0;  // several figures are unknown
  u8 seen = 0;          // used only while merging
};

struct ProcTotals {
  f32 cpu = 0;  // percent of the whole machine
  u64 memoryUsed = 0;
  u64 memoryTotal = 0;
};

// A kept copy of a value (one block); null when it cannot be allocated. Freed with free().
ProcInfo* ProcInfoAlloc(const ProcInfo& value);
// Brings the kept list to a new snapshot: records of the same process (pid, start time and name)
// take the new figures and keep their place and strings, new ones are appended as copies, the
// others are freed.
void ProcInfosSync(base::Vec<ProcInfo*>* list, const ProcInfo* values, int count);

// --- Back end ---

struct ProcBackend {
  bool (*supported)();
  void (*want)(int intervalMs);  // called on every tick while the list is wanted
  u64 (*generation)();           // moves whenever a newer snapshot is ready
  void (*update)(base::Vec<ProcInfo*>* list, ProcTotals* totals);
  base::Str (*userTemp)(u32 pid);
  base::Str (*commandLineTemp)(u32 pid);
  // Ends the processes of that name; *found and the result count them, *error (temp) says why
  // some were not ended.
  int (*endNamed)(base::Str name, int* found, base::Str* error);
  u32 (*selfId)();
  bool (*end)(u32 pid, u64 startTime, base::Str* error);  // start time 0: any
  bool (*suspend)(u32 pid, u64 startTime, bool suspend, base::Str* error);
  void (*shutdown)();
};

// This platform's back end, reading the proc tree.
const ProcBackend* ProcessesPosixBackend();
// Takes one sample of the proc tree as the sampling thread does, on the calling thread, and gives
// the number of processes it read; for measuring the sampler beside the system's tools.
int ProcessesSampleOnce();
// Installs the back end the place uses; null puts this platform's back. Tests script the place
// with one of their own.
void ProcessesSetBackend(const ProcBackend* backend);

bool ProcessesSupported();
void ProcessesWant(int intervalMs);
u64 ProcessesGeneration();
void ProcessesUpdate(base::Vec<ProcInfo*>* list, ProcTotals* totals);
base::Str ProcessUserTemp(u32 pid);
base::Str ProcessCommandLineTemp(u32 pid);
int ProcessesEndNamed(base::Str name, int* found, base::Str* error);
u32 ProcessSelfId();
bool ProcessEnd(u32 pid, u64 startTime, base::Str* error);
bool ProcessSuspend(u32 pid, u64 startTime, bool suspend, base::Str* error);
// Stops the sampler and frees the shared list at shut-down.
void ProcessesShutdown();

// The shared list, its generation and totals, as the last tick applied them.
const base::Vec<ProcInfo*>& ProcessesList();
ProcTotals ProcessesTotals();

// --- Rows ---

// The ordered, filtered rows of a tab: indexes into the shared list, in the arena.
struct ProcRows {
  ProcInfo* const* records = nullptr;
  int recordCount = 0;
  ProcTotals totals;
  int* order = nullptr;
  int count = 0;
};

// The column ids; 0 is the icon and pin cell.
enum ProcColumn : u8 {
  kProcColIcon = 0,
  kProcColName = 1,
  kProcColPid = 2,
  kProcColCpu = 3,
  kProcColMemory = 4,
  kProcColDiskRead = 5,
  kProcColDiskWrite = 6,
  kProcColThreads = 7,
};
constexpr int kProcColumnCount = 8;

// The rows of the view's current tab: its filter text, its sort, pinned names first.
ProcRows LoadProcRows(AppView* view, base::Arena* arena);
// The text of a column of a record (empty for the icon and name cells), in the temp arena.
base::Str ProcColumnTextTemp(const ProcInfo* p, int column);

// The widths and visibility of the eight columns for a panel width, without a window to measure in
// when ctx is null (7 points per byte).
struct ProcColumnLayout {
  float widths[kProcColumnCount] = {};
  bool shown[kProcColumnCount] = {};
};
ProcColumnLayout ProcComputeColumns(vorn::Ctx* ctx, const ProcRows& rows, float panelWidth);

// --- Place operations ---

// Fills a list with the place (kind 9, "Processes", no file rows); false when it cannot.
bool FileListLoadProcesses(FileList* list);
// Shows the place in the active tab, with the navigation of every location change; false when
// it cannot be loaded.
bool AppShowProcesses(AppView* view);

// Sorts by a named column ("Name", "PID", "CPU", "Memory", "Disk read", "Disk write",
// "Threads"): direction below 0 descending, above 0 ascending, 0 the column's default; false for a
// column it does not know.
bool ProcessesSetSort(AppView* view, base::Str column, int direction);

// The panel takes a key while the tab shows the place; true when it did.
bool ProcessesPanelOnKey(AppView* view, vorn::Ctx* ctx, const vorn::KeyEvent* event);
// The panel a pane shows in place of a file list.
vorn::El* RenderProcessesPanel(AppView* view, vorn::Ctx* ctx);
// The preview's 32 key and value pairs of a process, in the temp arena (its user and command line
// are fetched once per process).
constexpr int kProcPreviewRows = 32;
int ProcPreviewPairs(const ProcInfo* p, KeyValue* out);
// The preview panel's content for the selected process.
vorn::El* RenderProcessPreview(AppView* view, vorn::Ctx* ctx);
// Where the keyboard opens the place's context menu; false when the tab does not show the place.
bool ProcessesMenuPoint(AppView* view, vorn::Ctx* ctx, float* x, float* y);

// --- Selection ---
// The tab's selected process as found in the list: its id (0 when none is listed), whether its
// name is pinned and whether it is monitored in this window, and how many listed processes share
// its name (ASCII case ignored, this program not counted; the name is copied into the arena).
u32 ProcessSelectedPid(AppView* view);
const ProcInfo* ProcessSelected(AppView* view);
bool ProcessSelectedPinned(AppView* view);
bool ProcessSelectedMonitored(AppView* view);
int ProcessSelectedSameNameCount(AppView* view, base::Arena* arena, base::Str* name);

// --- Commands ---

// Ends every process of the name (empty: the selected process's name) and says how it went.
void ProcessesKillByName(AppView* view, vorn::Ctx* ctx, base::Str name);
// Pin, monitor, end, suspend, resume and open the file location of the selected process.
void ProcessesRunCommand(AppView* view, vorn::Ctx* ctx, CmdId id);

// --- Feature timer ---

// The processes place's and the process monitors' tick.
void ProcessesOnTick(AppView* view, vorn::Ctx* ctx, const vorn::TickEvent* tick);

// --- Process monitors (process_monitors.cpp) ---

// One monitored process of a window, with the widths its fields keep from frame to frame.
struct ProcMonitor {
  u32 pid = 0;
  u64 startTime = 0;
  f32 nameWidth = 0;
  f32 pidWidth = 0;
  f32 fieldWidths[12] = {};  // fields 2 to 13
};
constexpr int kProcMonitorFields = 14;
constexpr float kProcMonitorLineH = 22;

// The window's monitors, in the order they were added; null for a null view.
base::Vec<ProcMonitor>* ProcMonitorsOf(AppView* view);
// Adds the process, or removes it when it is monitored already.
void ProcMonitorToggle(AppView* view, u32 pid, u64 startTime);
// Whether the process is monitored in the view.
bool ProcMonitored(AppView* view, u32 pid, u64 startTime);
// Drops the monitors whose process left the list; nothing while the list is empty.
void ProcMonitorsPrune(AppView* view);
// The fourteen texts of a monitored process's fields, in the temp arena.
void ProcMonitorTexts(const ProcInfo* p, base::Str out[kProcMonitorFields]);
// The label and tooltip of a field (empty where it has none).
base::Str ProcMonitorLabel(int field);
base::Str ProcMonitorTip(int field);
// Settles a figure field's kept width against the width its label and text need now (both
// without the pad): grows at once, shrinks only when more than two digit pairs too wide.
float ProcMonitorSettleWidth(float kept, float needed, float digitPair);
// How many lines the fields of the widths take in a strip of the available width.
int ProcMonitorLineCount(const float* widths, int count, float available, float separator);

// The height the strips need; 0 without monitors.
float ProcMonitorsH(AppView* view);
// The strips above the status bar; null when there is none to show.
vorn::El* RenderProcMonitors(AppView* view, vorn::Ctx* ctx);

// The view's record of the processes place (created on first use); frees it with the view.
ProcViewState* ProcViewOf(AppView* view);
void ProcViewFree(AppView* view);
