#pragma once
// The connections place.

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
// Stops the connection sampler at shut-down.
void ConnectionsShutdown();

// Fills a list with the place; false when it cannot be loaded.
bool FileListLoadConnections(FileList* list);
// Shows the place in the active tab, with the navigation of every location change; false when
// it cannot be loaded.
bool AppShowConnections(AppView* view);

// Sorts the place by a named column; false for a column it does not know, which is every column
// while the place has no columns.
bool ConnectionsSetSort(AppView* view, base::Str column, int direction);

// The place's panel takes a key; true when it did. The panel has no keys yet: false.
bool ConnectionsPanelOnKey(AppView* view, vorn::Ctx* ctx, const vorn::KeyEvent* event);
// The connections panel a pane shows in place of a file list; null while it has nothing to show (never yet).
vorn::El* RenderConnectionsPanel(AppView* view, vorn::Ctx* ctx);
// Where the keyboard opens the place's context menu; false when the place has no point of
// its own (the cursor row is used then). No point yet: false.
bool ConnectionsMenuPoint(AppView* view, vorn::Ctx* ctx, float* x, float* y);

// --- Selection and hidden sets ---
// The hidden sets (whole protocols and programs by name) are shared by every window and live for
// the run only; every change repaints the file-manager windows.

// Whether the tab's selected connection is one of the listed connections.
bool ConnectionSelected(AppView* view);
// The selected connection's program name; empty when none is selected.
base::Str ConnectionSelectedAppTemp(AppView* view);
bool ConnectionsTcpHidden();
bool ConnectionsUdpHidden();
void ConnectionsSetTcpHidden(bool hidden);
void ConnectionsSetUdpHidden(bool hidden);
// Hides a program's connections; nothing when the name is empty or hidden already (ASCII case
// ignored).
void ConnectionsHideApp(base::Str name);
// The hidden program names in the order they were hidden, and their count.
int ConnectionsHiddenApps(const base::Str** names);
// Shows a hidden program's connections again; an index out of range does nothing.
void ConnectionsUnhideApp(int index);
// Grows by one on every change of the hidden sets.
u64 ConnectionsHiddenGeneration();

// --- Feature timer ---

// The connections place's tick.
void ConnectionsOnTick(AppView* view, vorn::Ctx* ctx, const vorn::TickEvent* tick);
