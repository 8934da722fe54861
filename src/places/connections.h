#pragma once
// The connections place.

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
struct FileList;
struct KeyValue;
namespace base {
struct Arena;
}

// --- Data model ---

// One connection or listening socket. A kept record is one heap block: the fixed part, then the
// name, image path, local and remote addresses, each NUL-terminated.
struct ConnInfo {
  u64 id = 0;  // 0 never names one
  u32 pid = 0;
  base::Str name;
  base::Str imagePath;
  u8 protocol = 0;  // 0 TCP, 1 TCPv6, 2 UDP, 3 UDPv6
  base::Str localAddress;
  u16 localPort = 0;
  base::Str remoteAddress;  // empty when none
  u16 remotePort = 0;
  i32 state = 0;  // TCP state 1 to 12
  u64 opened = 0;
  u8 seen = 0;
};

// A kept copy of a value (one block, freed with free()); null when it cannot be allocated.
ConnInfo* ConnInfoAlloc(const ConnInfo& value);
// Brings the kept list to a snapshot: a connection is matched by its id and takes only the new
// state; new ones are appended as copies, unseen ones freed.
void ConnInfosSync(base::Vec<ConnInfo*>* list, const ConnInfo* values, int count);
// "Closed" ... "Delete TCB" for 1 to 12, else "%d" (temp); the protocol's name, empty when unknown.
base::Str ConnStateNameTemp(i32 state);
base::Str ConnProtocolName(u8 protocol);
// The text of a column (0 Name, 1 Local, 2 Remote, 3 Protocol, 4 State), in the temp arena.
base::Str ConnColumnTextTemp(const ConnInfo* c, int column);

// --- Back end ---

struct ConnBackend {
  bool (*supported)();
  void (*want)();
  u64 (*generation)();
  void (*update)(base::Vec<ConnInfo*>* list);
  base::Str (*ownerModuleTemp)(u64 id);
  base::Str (*reverseDnsHost)(base::Str address);  // temp; empty while unknown
  u64 (*reverseDnsGeneration)();
  void (*shutdown)();
};
const ConnBackend* ConnectionsPosixBackend();
// Takes one sample of the socket tables and their owners on the calling thread; the number of
// sockets read. For measuring the sampler beside the system's tools.
int ConnectionsSampleOnce();
// Takes one sample on the calling thread into a kept list, as the place's sampler hands it over
// (ConnInfosSync): for reading a proc tree other than the machine's.
void ConnectionsSampleInto(base::Vec<ConnInfo*>* list);
// Installs the back end the place uses; null puts this platform's back.
void ConnectionsSetBackend(const ConnBackend* backend);

bool ConnectionsSupported();
void ConnectionsWant();
u64 ConnectionsGeneration();
void ConnectionsUpdate(base::Vec<ConnInfo*>* list);
base::Str ConnectionOwnerModuleTemp(u64 id);
base::Str ReverseDnsHost(base::Str address);
u64 ReverseDnsGeneration();
// Stops the sampler, frees the shared list and clears the hidden sets at shut-down.
void ConnectionsShutdown();
const base::Vec<ConnInfo*>& ConnectionsList();

// --- Rows ---

constexpr int kConnColumnCount = 5;
// The ordered, filtered rows of a tab, from one of four cached orders: indexes into the list, the
// number hidden by the hidden sets, and each column's longest listed text (-1 none).
struct ConnRows {
  ConnInfo* const* records = nullptr;
  int recordCount = 0;
  const int* order = nullptr;
  int count = 0;
  int hidden = 0;
  int widest[kConnColumnCount] = {-1, -1, -1, -1, -1};
};
ConnRows LoadConnRows(AppView* view);
// How many orders have been built since the start (a cache hit builds none).
u64 ConnOrdersBuilt();
// The widths of the five columns for a panel width, without a window when ctx is null.
void ConnComputeColumns(vorn::Ctx* ctx, const ConnRows& rows, float panelWidth, float widths[kConnColumnCount]);
// The preview's key and value pairs of a connection (temp); at most 16.
int ConnPreviewPairs(const ConnInfo* c, KeyValue* out);
vorn::El* RenderConnectionPreview(AppView* view, vorn::Ctx* ctx);
void ConnectionsRunCommand(AppView* view, vorn::Ctx* ctx, CmdId id);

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
