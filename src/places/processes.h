#pragma once
// The processes place.

#include "vorn/base/str.h"
#include "vorn/base/types.h"

struct AppView;
namespace vorn {
struct Ctx;
struct El;
struct TickEvent;
struct KeyEvent;
}  // namespace vorn
struct FileList;
// Stops the process sampler at shut-down.
void ProcessesShutdown();

// Fills a list with the place; false when it cannot be loaded.
bool FileListLoadProcesses(FileList* list);
// Shows the place in the active tab, with the navigation of every location change; false when
// it cannot be loaded.
bool AppShowProcesses(AppView* view);

// Sorts the place by a named column; false for a column it does not know, which is every column
// while the place has no columns.
bool ProcessesSetSort(AppView* view, base::Str column, int direction);

// The place's panel takes a key; true when it did. The panel has no keys yet: false.
bool ProcessesPanelOnKey(AppView* view, vorn::Ctx* ctx, const vorn::KeyEvent* event);
// The processes panel a pane shows in place of a file list; null while it has nothing to show (never yet).
vorn::El* RenderProcessesPanel(AppView* view, vorn::Ctx* ctx);
// Where the keyboard opens the place's context menu; false when the place has no point of
// its own (the cursor row is used then). No point yet: false.
bool ProcessesMenuPoint(AppView* view, vorn::Ctx* ctx, float* x, float* y);

// --- Selection ---
// The tab's selected process: its id (0 when none), whether it is pinned and monitored in this
// window, and how many other running processes share its name (with that name, in the arena).
u32 ProcessSelectedPid(AppView* view);
bool ProcessSelectedPinned(AppView* view);
bool ProcessSelectedMonitored(AppView* view);
int ProcessSelectedSameNameCount(AppView* view, base::Arena* arena, base::Str* name);

// --- Feature timer ---

// The processes place's and the process monitors' tick.
void ProcessesOnTick(AppView* view, vorn::Ctx* ctx, const vorn::TickEvent* tick);
// The height of the view's process monitors; 0 when it has none.
float ProcMonitorsH(AppView* view);
// The process monitors' strip above the status bar; null when there is none.
vorn::El* RenderProcMonitors(AppView* view, vorn::Ctx* ctx);
