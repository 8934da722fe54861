// The connections place: the machine's sockets in a tab, from a back end behind a small table
// of operations (this system's reads the kernel's socket tables on a sampling thread). The hidden
// sets (whole protocols, programs by name) are shared by every window and live for the run only.
// Rows come from four cached orders, each rebuilt only when a generation, the filter text or the
// sort it was built for changes. Reverse names are asked of the back end, which looks them up on
// a worker, never here.

#include "places/connections.h"
#include "places/place_list.h"
#include "places/place_records.h"

#include <stdlib.h>
#include <string.h>

#include <math.h>

#include "base/str_util.h"
#include "base/temp_arena_scope.h"
#include "base/time_format.h"
#include "commands/commands.h"
#include "commands/file_menu.h"
#include "file_list/file_list.h"
#include "file_list/file_list_sort.h"
#include "file_list/filter.h"
#include "places/processes/processes.h"
#include "settings/embedded_assets.h"
#include "tools/preview/file_preview.h"
#include "tools/preview/preview.h"
#include "vorn/base/fmt.h"
#include "vorn/base/vec.h"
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

namespace {

// Keeps one list of connection records shared by all windows and turns it into sorted, filtered
// rows for each view. The tick polls the back end and refreshes gConnView when its generation
// moves; rendering, keys and the menu then ask LoadConnRows for an order, which is a list of
// indexes into gConnView. Selection is held in the view as a connection id, so it survives
// re-sorting, and the preview and commands look the record up again from that id. The state here
// has no lock of its own.
bool gHideTcp = false;
bool gHideUdp = false;
// Holds no two names that str::EqI calls equal, which ConnectionsHideApp ensures before it
// appends.
base::Vec<base::Str> gHiddenApps;  // heap names, in the order they were hidden
// Part of each cached order's key. Any change to the hidden sets must raise it, or the old rows
// would go on being shown.
u64 gConnHiddenGen = 0;

// The sets are shared, so a change made in one window has to reach the others as well. The tick
// doesn't watch this generation, hence the direct invalidation.
void ConnHiddenChanged() {
  gConnHiddenGen++;
  AppInvalidateFmWindows();
}

}  // namespace

bool ConnectionsTcpHidden() { return gHideTcp; }
bool ConnectionsUdpHidden() { return gHideUdp; }
// The generation rises even when the value is unchanged, which costs one rebuild of the order.
void ConnectionsSetTcpHidden(bool hidden) {
  gHideTcp = hidden;
  ConnHiddenChanged();
}
void ConnectionsSetUdpHidden(bool hidden) {
  gHideUdp = hidden;
  ConnHiddenChanged();
}

void ConnectionsHideApp(base::Str name) {
  if (name.len <= 0) return;
  for (const base::Str& hidden : gHiddenApps) {
    // A name already hidden changes nothing, so no generation is raised and no window repaints.
    if (str::EqI(hidden, name)) return;
  }
  base::Str copy = str::Dup(name);
  if (!copy.s) return;
  // The list takes ownership of the copy only when the append succeeds; otherwise it is freed
  // here.
  if (!gHiddenApps.Append(copy)) {
    str::Free(copy);
    return;
  }
  ConnHiddenChanged();
}

// Lends the list's own array: the pointer and the indexes hold until the next hide or unhide.
int ConnectionsHiddenApps(const base::Str** names) {
  if (names) *names = gHiddenApps.els;
  return gHiddenApps.len;
}

// The index is a position in the list ConnectionsHiddenApps lends. Removing one moves the later
// ones down, so with three hidden names, unhiding index 0 turns index 1 into 0. Fetch the list
// again before a second call.
void ConnectionsUnhideApp(int index) {
  if (index < 0 || index >= gHiddenApps.len) return;
  str::Free(gHiddenApps[index]);
  gHiddenApps.RemoveAt(index);
  ConnHiddenChanged();
}

u64 ConnectionsHiddenGeneration() { return gConnHiddenGen; }

// --- Shared state ---

namespace {

// Owns its records, each released with free. The tick refreshes it in place, so a ConnInfo pointer
// shouldn't be kept from one tick to the next; keep the id.
base::Vec<ConnInfo*> gConnView;
// The back end generation that gConnView was last refreshed for.
u64 gConnViewGen = 0;

// Process details of the connection last previewed, kept so that a repaint doesn't look them up
// again. An id of 0 means nothing is held.
struct ConnExtra {
  u64 id = 0;
  base::Str user, commandLine, service;  // heap
};
ConnExtra gConnExtra;

// One cached order: what it was built for and what it holds.
struct ConnOrder {
  // False until the slot is first filled. Without it an empty slot could match a request whose
  // generations are all 0 and whose filter is empty.
  bool valid = false;
  u64 connGen = 0, dnsGen = 0, hiddenGen = 0;
  base::Str filter;  // heap
  u8 column = 0;
  u8 descending = 0;
  // Indexes into gConnView, meaningful only while connGen equals gConnViewGen.
  base::Vec<int> order;
  // Counts records left out by the hidden sets, not those the filter dropped.
  int hidden = 0;
  // For each column the gConnView index of the row with the longest text, or -1 when there are no
  // rows. The initialiser spells out one -1 per column, so a new column needs another.
  int widest[kConnColumnCount] = {-1, -1, -1, -1, -1};
};
// Several slots let windows with different filters or sorts alternate without rebuilding each
// other's order.
ConnOrder gConnOrders[4];
int gConnOrderNext = 0;
u64 gConnOrdersBuilt = 0;
// Hands the sort settings to CmpConnOrder, which receives just two indexes. Set only while
// BuildConnOrder sorts, so two sorts can't overlap.
const ConnOrder* gSortingOrder = nullptr;

const ConnBackend* gConnBackend = nullptr;
const ConnBackend* ConnActiveBackend() { return gConnBackend ? gConnBackend : ConnectionsPosixBackend(); }

// The position is the column number used by the switches over columns. ConnectionsSetSort also
// matches these titles, so renaming one changes the name a sort is chosen by.
const char* const kConnColumnTitles[kConnColumnCount] = {"Name", "Local", "Remote", "Protocol", "State"};
constexpr int kConnScrollIdBase = 1001;
// Assumed width of one byte of text when there is no window to measure with: 12 bytes count as 84
// points.
constexpr float kConnBytePoints = 7;

}  // namespace

// The view's record: the generations it last repainted for.
struct ConnViewState {
  // The largest value stands for nothing drawn yet, so the first tick repaints even when the back
  // end is still at generation 0.
  u64 drawnGeneration = ~0ull;
  u64 drawnDnsGeneration = ~0ull;
};

// --- Back end ---

void ConnectionsSetBackend(const ConnBackend* backend) { gConnBackend = backend; }
bool ConnectionsSupported() { return ConnActiveBackend()->supported(); }
void ConnectionsWant() { ConnActiveBackend()->want(); }
u64 ConnectionsGeneration() { return ConnActiveBackend()->generation(); }
void ConnectionsUpdate(base::Vec<ConnInfo*>* list) { ConnActiveBackend()->update(list); }
base::Str ConnectionOwnerModuleTemp(u64 id) { return ConnActiveBackend()->ownerModuleTemp(id); }
base::Str ReverseDnsHost(base::Str address) { return ConnActiveBackend()->reverseDnsHost(address); }
u64 ReverseDnsGeneration() { return ConnActiveBackend()->reverseDnsGeneration(); }
const base::Vec<ConnInfo*>& ConnectionsList() { return gConnView; }
u64 ConnOrdersBuilt() { return gConnOrdersBuilt; }

void ConnectionsShutdown() {
  // The back end is shut down before the shared records are freed.
  ConnActiveBackend()->shutdown();
  for (ConnInfo* c : gConnView) free(c);
  gConnView.Free();
  gConnViewGen = 0;
  for (ConnOrder& o : gConnOrders) {
    str::Free(o.filter);
    o.order.Free();
    // Resetting the slot clears valid, so no order of indexes into the freed list can be matched
    // later.
    o = ConnOrder{};
  }
  gConnOrderNext = 0;
  str::Free(gConnExtra.user);
  str::Free(gConnExtra.commandLine);
  str::Free(gConnExtra.service);
  gConnExtra = ConnExtra{};
  for (base::Str& name : gHiddenApps) str::Free(name);
  gHiddenApps.Free();
  gHideTcp = gHideUdp = false;
}

// --- Records ---

ConnInfo* ConnInfoAlloc(const ConnInfo& value) {
  // Names the string fields that PlaceRecordAlloc has to handle along with the plain ones. A
  // string added to ConnInfo belongs here too.
  static base::Str ConnInfo::*const kStrings[] = {&ConnInfo::name, &ConnInfo::imagePath, &ConnInfo::localAddress,
                                                  &ConnInfo::remoteAddress};
  return PlaceRecordAlloc(value, kStrings);
}

// Records are matched by id, and a match takes only the new state. The other fields stay as they
// were when the record was made, so an id must stand for one set of endpoints and one process.
void ConnInfosSync(base::Vec<ConnInfo*>* list, const ConnInfo* values, int count) {
  PlaceRecordsSync(
      list, values, count, [](const ConnInfo& c, const ConnInfo& value) { return c.id == value.id; },
      [](ConnInfo* c, const ConnInfo& value) { c->state = value.state; }, &ConnInfoAlloc);
}

base::Str ConnStateNameTemp(i32 state) {
  // The empty first name lines the indexes up with the state numbers: 2 gives "Listening" and 5
  // "Established", the two values ConnSummaryTemp counts. A number outside 1 to 12, such as 13, is
  // shown as itself.
  static const char* const kNames[13] = {
      "",           "Closed",     "Listening", "SYN sent", "SYN received", "Established", "FIN wait 1",
      "FIN wait 2", "Close wait", "Closing",   "Last ACK", "Time wait",    "Delete TCB"};
  return state >= 1 && state <= 12 ? base::Str(kNames[state]) : base::fmt("%d", state);
}

base::Str ConnProtocolName(u8 protocol) {
  // ConnIsUdp, ConnIsV6 and ConnProtoHolds rely on these numbers: 2 and 3 are UDP, 1 and 3 are
  // IPv6. A number past the table gives an empty name.
  static const char* const kNames[4] = {"TCP", "TCPv6", "UDP", "UDPv6"};
  return protocol < 4 ? base::Str(kNames[protocol]) : base::Str();
}

namespace {

bool ConnIsUdp(const ConnInfo* c) { return c->protocol == 2 || c->protocol == 3; }
bool ConnIsV6(const ConnInfo* c) { return c->protocol == 1 || c->protocol == 3; }

base::Str ConnStateTextTemp(const ConnInfo* c) {
  // UDP has no connection state, so the record's number is ignored and a fixed word stands in. The
  // state filter and the sort see the same word.
  return ConnIsUdp(c) ? base::Str("Datagram") : ConnStateNameTemp(c->state);
}

base::Str ConnEndpointTemp(const ConnInfo* c, base::Str address, u16 port) {
  if (address.len <= 0) return base::Str();
  return ConnIsV6(c) ? base::fmt("[%s]:%d", address, (int)port) : base::fmt("%s:%d", address, (int)port);
}

}  // namespace

// One source for the cells, the word filter and the column widths, so all three agree. The text
// may belong to the record or to the temp arena, so copy it to keep it past either.
base::Str ConnColumnTextTemp(const ConnInfo* c, int column) {
  switch (column) {
    case 0:
      return c->name;
    case 1:
      return ConnEndpointTemp(c, c->localAddress, c->localPort);
    case 2: {
      // A known host name replaces the address, so this text can change with no new sample. That
      // is why the reverse name generation is part of an order's key.
      base::Str host = c->remoteAddress.len > 0 ? ReverseDnsHost(c->remoteAddress) : base::Str();
      if (host.len > 0) return base::fmt("%s:%d", host, (int)c->remotePort);
      return ConnEndpointTemp(c, c->remoteAddress, c->remotePort);
    }
    case 3:
      return ConnProtocolName(c->protocol);
    case 4:
      return ConnStateTextTemp(c);
    default:
      return base::Str();
  }
}

// --- Orders ---

namespace {

// Compares instead of subtracting, since the difference of two unsigned pids would wrap: 1 - 2 is
// a huge number.
template <class T>
int ConnCmp3(T a, T b) {
  return a < b ? -1 : a > b ? 1 : 0;
}

int CmpConnOrder(int ia, int ib) {
  const ConnOrder& o = *gSortingOrder;
  const ConnInfo* a = gConnView[ia];
  const ConnInfo* b = gConnView[ib];
  int r = 0;
  switch (o.column) {
    case 0:
      r = str::CmpI(a->name, b->name);
      break;
    case 1:
      r = str::CmpI(a->localAddress, b->localAddress);
      if (r == 0) r = ConnCmp3(a->localPort, b->localPort);
      break;
    case 2:
      // Sorts by the address even where the cell shows a host name.
      r = str::CmpI(a->remoteAddress, b->remoteAddress);
      if (r == 0) r = ConnCmp3(a->remotePort, b->remotePort);
      break;
    case 3:
      r = ConnCmp3(a->protocol, b->protocol);
      break;
    case 4:
      // Frees any text formatted for this comparison, which would otherwise pile up over the whole
      // sort. The declaration sits in the last case; a case added after it would jump over its
      // initialisation and not compile, unless this one gets braces.
      TempArenaScope scope;
      r = str::CmpI(ConnStateTextTemp(a), ConnStateTextTemp(b));
      break;
  }
  // Only the chosen column is reversed. The tie-breaks below stay ascending, so among equal names
  // in a descending sort the lower pid still comes first.
  if (r != 0) return o.descending ? -r : r;
  if ((r = str::CmpI(a->name, b->name)) != 0) return r;
  if ((r = ConnCmp3(a->pid, b->pid)) != 0) return r;
  if ((r = ConnCmp3(a->localPort, b->localPort)) != 0) return r;
  if ((r = ConnCmp3(a->remotePort, b->remotePort)) != 0) return r;
  // The id settles what is left, so rows with different ids never compare equal and don't swap
  // places between rebuilds.
  return ConnCmp3((i64)a->id, (i64)b->id);
}

// ConnClausesKeep picks clauses by position here, and BuildConnOrder passes the count as 4, so an
// addition has to be made in all three places.
const base::Str kConnClauses[] = {base::Str("proto"), base::Str("state"), base::Str("port"), base::Str("pid")};

bool ConnHiddenByApp(const ConnInfo* c) {
  for (const base::Str& name : gHiddenApps) {
    if (str::EqI(name, c->name)) return true;
  }
  return false;
}

bool ConnProtoHolds(const ConnInfo* c, base::Str arg) {
  bool udp = ConnIsUdp(c), v6 = ConnIsV6(c);
  // "tcp" and "udp" take both address families, so "tcp" holds for protocols 0 and 1, while
  // "tcpv6" holds for 1 alone.
  if (str::EqI(arg, base::Str("tcp"))) return !udp;
  if (str::EqI(arg, base::Str("udp"))) return udp;
  if (str::EqI(arg, base::Str("v6"))) return v6;
  if (str::EqI(arg, base::Str("tcpv6"))) return c->protocol == 1;
  if (str::EqI(arg, base::Str("udpv6"))) return c->protocol == 3;
  if (str::EqI(arg, base::Str("v4"))) return !v6;
  // An unknown word, such as a half-typed "tc", holds for every connection.
  return true;
}

// The text without spaces (temp).
base::Str ConnNoSpacesTemp(base::Str s) {
  // The result can't be longer than the input, so one allocation is enough. If it fails, the loop
  // is skipped and the result is empty.
  base::Str out = base::AllocStrTemp(s.len > 0 ? s.len : 0);
  int n = 0;
  for (int i = 0; out.s && i < s.len; i++) {
    if (s.s[i] != ' ') out.s[n++] = s.s[i];
  }
  return base::Str(out.s, n);
}

bool ConnStateHolds(const ConnInfo* c, base::Str arg) {
  if (arg.len == 0) return true;
  base::Str want = ConnNoSpacesTemp(arg);
  if (want.len == 0) return false;  // only spaces
  // Both sides lose their spaces and the argument only has to begin the state, so "finwait" holds
  // for "FIN wait 1" and "FIN wait 2", and "est" for "Established".
  return str::StartsWithI(ConnNoSpacesTemp(ConnStateTextTemp(c)), want);
}

bool ConnClausesKeep(const PanelFilter& f, const ConnInfo* c) {
  for (int k = 0; k < f.clauseCount; k++) {
    const PanelFilterClause& cl = f.clauses[k];
    bool result = true;
    if (str::Eq(cl.name, kConnClauses[0])) {
      result = ConnProtoHolds(c, cl.arg);
    } else if (str::Eq(cl.name, kConnClauses[1])) {
      result = ConnStateHolds(c, cl.arg);
    } else if (str::Eq(cl.name, kConnClauses[2])) {
      // Either end may match. The remote port counts only when there is a remote address, so the
      // unused field of a listening socket can't satisfy the clause.
      result = FilterArgCompare(cl.arg, (double)c->localPort, false) ||
               (c->remoteAddress.len > 0 && FilterArgCompare(cl.arg, (double)c->remotePort, false));
    } else if (str::Eq(cl.name, kConnClauses[3])) {
      result = FilterArgCompare(cl.arg, (double)c->pid, false);
    }
    // A plain clause drops the record when it doesn't hold, a negated one when it does. The first
    // such clause decides, so a record has to pass them all.
    if (result == cl.negated) return false;
  }
  return true;
}

bool ConnWordsKeep(const PanelFilter& f, const ConnInfo* c) {
  // Leaves before the texts are built, which would mean formatting six strings per record for
  // nothing.
  if (f.wordCount == 0) return true;
  base::Str texts[kConnColumnCount + 1];
  texts[0] = base::fmt("%u", c->pid);
  for (int col = 0; col < kConnColumnCount; col++) texts[col + 1] = ConnColumnTextTemp(c, col);
  for (int w = 0; w < f.wordCount; w++) {
    bool found = false;
    // A word may be found in the pid or in any column, so "44" finds both pid 1440 and port 443.
    // Different words may be found in different columns.
    for (const base::Str& t : texts) found = found || str::ContainsI(t, f.words[w].text);
    if (found == f.words[w].excluded) return false;
  }
  return true;
}

void BuildConnOrder(ConnOrder* o, base::Str filterText) {
  gConnOrdersBuilt++;
  o->order.Clear();
  o->hidden = 0;
  PanelFilter filter;
  // Parsed once, outside the per-record scopes below, so that what it holds isn't released with
  // the first record.
  ParsePanelFilter(filterText, kConnClauses, 4, &filter);
  for (int i = 0; i < gConnView.len; i++) {
    const ConnInfo* c = gConnView[i];
    bool protoHidden = ConnIsUdp(c) ? gHideUdp : gHideTcp;
    // The hidden sets come before the filter, so the hidden count doesn't change while the user
    // types.
    if (protoHidden || ConnHiddenByApp(c)) {
      o->hidden++;
      continue;
    }
    // Releases the texts built for this record before the next one, also when the loop continues
    // early.
    TempArenaScope scope;
    if (!ConnClausesKeep(filter, c) || !ConnWordsKeep(filter, c)) continue;
    o->order.Append(i);
  }
  if (o->order.len > 1) {
    gSortingOrder = o;
    PlaceListSort(o->order.els, o->order.len, &CmpConnOrder);
    gSortingOrder = nullptr;
  }
  for (int col = 0; col < kConnColumnCount; col++) {
    o->widest[col] = -1;
    // Starting at -1 lets even an empty text choose a row, so a column of empty cells still gets
    // an index. The first of equally long texts is kept.
    int best = -1;
    for (int i : o->order) {
      TempArenaScope scope;
      // Length in bytes stands in for width, so ConnComputeColumns has to measure just one text
      // per column instead of every row.
      int len = ConnColumnTextTemp(gConnView[i], col).len;
      if (len > best) {
        best = len;
        o->widest[col] = i;
      }
    }
  }
}

}  // namespace

// Gives the rows for a view, building an order only when no slot matches. The arrays are borrowed
// from gConnView and the slot, so use them before the next tick or further builds. Without a view
// the filter is empty and the sort is by name, ascending.
ConnRows LoadConnRows(AppView* view) {
  ConnRows rows;
  rows.records = gConnView.els;
  rows.recordCount = gConnView.len;
  base::Str filterText = view ? AppFilterText(view) : base::Str();
  u64 dnsGen = ReverseDnsGeneration();
  u8 column = view ? view->placeList.connSortColumn : 0, descending = view ? view->placeList.connSortDesc : 0;
  ConnOrder* hit = nullptr;
  for (ConnOrder& o : gConnOrders) {
    if (o.valid && o.connGen == gConnViewGen && o.dnsGen == dnsGen && o.hiddenGen == gConnHiddenGen &&
        o.column == column && o.descending == descending && str::Eq(o.filter, filterText)) {
      hit = &o;
      break;
    }
  }
  if (!hit) {
    hit = &gConnOrders[gConnOrderNext];
    // Slots are reused in turn, so the one replaced is the one built longest ago, even if it was
    // used a moment before.
    gConnOrderNext = (gConnOrderNext + 1) % 4;
    hit->valid = true;
    hit->connGen = gConnViewGen;
    hit->dnsGen = dnsGen;
    hit->hiddenGen = gConnHiddenGen;
    hit->column = column;
    hit->descending = descending;
    str::Free(hit->filter);
    // The slot needs its own copy, because the view's filter text can change while the order stays
    // cached.
    hit->filter = str::Dup(filterText);
    BuildConnOrder(hit, filterText);
  }
  rows.order = hit->order.els;
  rows.count = hit->order.len;
  rows.hidden = hit->hidden;
  for (int col = 0; col < kConnColumnCount; col++) rows.widest[col] = hit->widest[col];
  return rows;
}

// --- Columns ---

namespace {

float ConnTextW(vorn::Ctx* ctx, base::Str text, float size) {
  if (text.len <= 0) return 0;
  // Without a window there is nothing to measure with, so widths come from the byte count and are
  // the same on every run.
  if (!ctx || !ctx->window) return kConnBytePoints * (float)text.len;
  return UiMeasureText(&ctx->window->paint, text, size, false).w;
}

}  // namespace

void ConnComputeColumns(vorn::Ctx* ctx, const ConnRows& rows, float panelWidth, float widths[kConnColumnCount]) {
  TempArenaScope scope;
  const float font = (float)UiFont();
  const bool measured = ctx && ctx->window;
  for (int col = 0; col < kConnColumnCount; col++) {
    base::Str text = rows.widest[col] >= 0 ? ConnColumnTextTemp(gConnView[rows.widest[col]], col) : base::Str();
    float textW = ConnTextW(ctx, text, font);
    base::Str title(kConnColumnTitles[col]);
    // Titles are drawn one point smaller than the rows. The 14 added below leaves room for the
    // sort arrow, 11 wide with a gap of 2.
    float titleW = measured ? ConnTextW(ctx, title, font - 1) : col == 0 ? 42 : kConnBytePoints * (float)title.len;
    if (col == 0) textW += 22;  // the icon and its gap
    widths[col] = (textW > titleW + 14 ? textW : titleW + 14) + 2;
  }
  // The 20 is the padding of 10 on both sides, and the 10 per later column is the gap, both as set
  // in ConnHeaderRow and ConnRowEl. Change them together.
  float avail = panelWidth - 20;
  float total = widths[0];
  for (int col = 1; col < kConnColumnCount; col++) total += widths[col] + 10;
  if (total <= avail) {
    // Spare width all goes to the name column, so the rows fill the panel.
    widths[0] += avail - total;
    return;
  }
  float excess = total - avail;
  float addressMin = measured ? ConnTextW(ctx, base::Str("000.000.000.000"), font) : 105;
  float nameMin = measured ? ConnTextW(ctx, base::Str("00000000"), font) + 22 : 78;
  // The remote column gives way first, then the local one, then the name; Protocol and State keep
  // their width. With 50 too many and columns of 130, 120 and 100, remote gives 25 down to 105,
  // local 15 down to 105, and the name the last 10, ending at 90. If all three reach their
  // minimum, the rest is clipped.
  const int shrink[3] = {2, 1, 0};
  for (int col : shrink) {
    float least = col == 0 ? nameMin : addressMin;
    float room = widths[col] - least;
    if (room <= 0) continue;
    float take = room < excess ? room : excess;
    widths[col] -= take;
    excess -= take;
    if (excess <= 0) break;
  }
}

// --- Selection ---

namespace {

bool ConnShowsPlace(AppView* view) { return view && view->list.placeKind == kPlaceKindConnections; }

// Searches all records, not only the visible rows, so a connection that the filter or a hidden set
// removes from view still counts as selected. Id 0 means no selection.
const ConnInfo* ConnFind(u64 id) {
  if (id == 0) return nullptr;
  for (const ConnInfo* c : gConnView) {
    if (c->id == id) return c;
  }
  return nullptr;
}

const ConnInfo* ConnSelected(AppView* view) {
  // Null also when the selected connection has gone from the list, so callers must check even
  // though an id is set.
  return ConnShowsPlace(view) ? ConnFind(view->placeList.connSelected) : nullptr;
}

ConnViewState* ConnViewOf(AppView* view) {
  if (!view) return nullptr;
  // Created on the first tick that needs it and released by ConnViewFree, which is registered as
  // the view's cleanup.
  if (!view->connState) view->connState = new ConnViewState;
  return view->connState;
}

void ConnViewFree(AppView* view) {
  if (!view) return;
  delete view->connState;
  view->connState = nullptr;
}

}  // namespace

bool ConnectionSelected(AppView* view) { return ConnSelected(view) != nullptr; }

base::Str ConnectionSelectedAppTemp(AppView* view) {
  const ConnInfo* c = ConnSelected(view);
  // Copied, so the name stays usable after a tick has refreshed the records.
  return c ? str::DupTemp(c->name) : base::Str();
}

bool ConnectionsSetSort(AppView* view, base::Str column, int direction) {
  if (!view) return false;
  for (int col = 0; col < kConnColumnCount; col++) {
    if (!AppColumnNameEq(column, base::Str(kConnColumnTitles[col]))) continue;
    view->placeList.connSortColumn = (u8)col;
    // Only a negative direction means descending; zero counts as ascending. An unknown column name
    // leaves the current sort alone.
    view->placeList.connSortDesc = direction < 0 ? 1 : 0;
    return true;
  }
  return false;
}

// --- List mechanics ---

namespace {

void ConnRedraw(vorn::Ctx* ctx) {
  if (ctx) vorn::Notify(ctx);
}

// The index is a row's position on screen, turned into a record through the order. It must be
// below rows.count, and rows must be newer than the last refresh of gConnView.
u64 ConnIdAt(const ConnRows& rows, int index) { return gConnView[rows.order[index]]->id; }

}  // namespace

bool ConnectionsPanelOnKey(AppView* view, vorn::Ctx* ctx, const vorn::KeyEvent* event) {
  if (!ConnShowsPlace(view)) return false;
  // The rows are passed as a function instead of being loaded up front, so the shared helper can
  // ask for them when it needs them.
  return PlaceListStepSelection(
      view, ctx, event, &view->placeList.connSelected, [view] { return LoadConnRows(view); }, &ConnIdAt);
}

bool ConnectionsMenuPoint(AppView* view, vorn::Ctx*, float* x, float* y) {
  if (!ConnShowsPlace(view) || !x || !y) return false;
  ConnRows rows = LoadConnRows(view);
  PlaceListMenuPoint(view, PlaceListIndexOf(rows, view->placeList.connSelected, &ConnIdAt), x, y);
  return true;
}

// --- Listeners ---

namespace {

void ConnOnRow(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent*, u64 id) {
  if (!view) return;
  view->placeList.connSelected = id;
  ConnRedraw(ctx);
}

void ConnOnMouseDown(AppView* view, vorn::Ctx* ctx, const vorn::MouseDownEvent* e, u64 id) {
  // PlaceListRowPress decides whether this press selects. When it says no, the selection stays as
  // it is.
  if (!view || !e || !PlaceListRowPress(view, ctx, e)) return;
  view->placeList.connSelected = id;
  ConnRedraw(ctx);
}

void ConnOnHeader(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent*, u64 column) {
  // The column arrives as a plain listener argument, so it is checked before being narrowed to u8.
  if (!view || column >= kConnColumnCount) return;
  AppPlaceListState& s = view->placeList;
  // A second click on the same title turns the direction round, and a click on another title
  // starts ascending.
  if (s.connSortColumn == column) {
    s.connSortDesc = !s.connSortDesc;
  } else {
    s.connSortColumn = (u8)column;
    s.connSortDesc = 0;
  }
  ConnRedraw(ctx);
}

}  // namespace

// --- The panel ---

namespace {

base::Str ConnSummaryTemp(const ConnRows& rows) {
  // Depends on the records and not on the visible rows, so a filter that matches nothing doesn't
  // read as loading.
  if (rows.recordCount == 0) return base::Str("Loading...");
  int established = 0, listening = 0;
  for (const ConnInfo* c : gConnView) {
    // The counts cover all records, hidden and filtered ones included. UDP is skipped because its
    // state number means nothing here.
    if (ConnIsUdp(c)) continue;
    established += c->state == 5;
    listening += c->state == 2;
  }
  base::Str text = base::fmt("%s connections    %s established    %s listening", FormatCountTemp(rows.recordCount),
                             FormatCountTemp(established), FormatCountTemp(listening));
  if (rows.hidden > 0) text = base::fmt("%s    %s hidden", text, FormatCountTemp(rows.hidden));
  return text;
}

vorn::El* ConnHeaderRow(AppView* view, vorn::Ctx* ctx, const vorn::Theme& t, const float* widths) {
  base::Arena* arena = ctx->arena;
  vorn::El* header = vorn::Div(arena)->FlexRow()->W(vorn::kSizeFull)->H((float)UiRowH())->Shrink0()->PadX(10)->Gap(10);
  header->ItemsCenter()->ClipX()->BorderB(1, t.border);
  for (int col = 0; col < kConnColumnCount; col++) {
    vorn::El* cell =
        vorn::Div(arena)->FlexRow()->H(vorn::kSizeFull)->W(widths[col])->Shrink0()->ClipX()->ItemsCenter()->Gap(2);
    cell->Child(PlaceListMutedText(arena, t, base::Str(kConnColumnTitles[col]), (float)UiFont() - 1));
    if (view->placeList.connSortColumn == col) {
      cell->Child(vorn::IconEl(arena, view->placeList.connSortDesc ? vorn::IconChevronDown : vorn::IconChevronUp, 11)
                      ->Fg(t.muted_foreground));
    }
    cell->Id(base::fmt("conn-sort-%d", col))->Cursor(vorn::CursorPointingHand);
    cell->HoverBg(vorn::BackgroundSolidOf(t.secondary_hover_background));
    cell->OnClick(vorn::ListenWithArg(PlaceListSelf(view, ctx), &ConnOnHeader, (u64)col));
    header->Child(cell);
  }
  return header;
}

vorn::El* ConnRowEl(AppView* view, vorn::Ctx* ctx, const vorn::Theme& t, const float* widths, const ConnInfo* c,
                    float top) {
  base::Arena* arena = ctx->arena;
  float rowH = (float)UiRowH(), font = (float)UiFont();
  bool selected = c->id == view->placeList.connSelected;
  vorn::El* row = vorn::Div(arena)->FlexRow()->Absolute()->Top(top)->Left(0)->Right(0)->H(rowH)->PadX(10)->Gap(10);
  // The element id comes from the connection and not from the row's position, so it stays with the
  // connection when the order changes.
  row->ItemsCenter()->ClipX()->Id(base::fmt("conn-%llu", (unsigned long long)c->id));
  if (selected) row->Bg(vorn::BackgroundSolidOf(t.list_active_background));
  // A selected row keeps its colour under the pointer, so hovering doesn't make it look
  // unselected.
  row->HoverBg(vorn::BackgroundSolidOf(selected ? t.list_active_background : t.secondary_hover_background));
  row->OnClick(vorn::ListenWithArg(PlaceListSelf(view, ctx), &ConnOnRow, c->id));
  row->OnMouseDown(vorn::ListenWithArg(PlaceListSelf(view, ctx), &ConnOnMouseDown, c->id));
  vorn::El* name = vorn::Div(arena)->FlexRow()->W(widths[0])->Shrink0()->ClipX()->ItemsCenter()->Gap(6);
  if (vorn::El* icon = AppIconEl(arena, base::Str("icons/file.svg"), 16))
    name->Child(icon->Fg(t.muted_foreground)->Shrink0());
  name->Child(vorn::TextEl(arena, base::StrDup(arena, c->name))->Font(font)->Fg(t.foreground)->Truncate()->MinW(0));
  row->Child(name);
  for (int col = 1; col < kConnColumnCount; col++) {
    vorn::El* cell = vorn::Div(arena)->FlexRow()->W(widths[col])->Shrink0()->ClipX()->ItemsCenter();
    // Copied into the frame's arena, because the column text may be temporary or belong to a
    // record, while the element is drawn later.
    vorn::El* text = vorn::TextEl(arena, base::StrDup(arena, ConnColumnTextTemp(c, col)))->Font(font)->Truncate();
    cell->Child(text->MinW(0)->Fg(col == 3 ? t.muted_foreground : t.foreground));
    row->Child(cell);
  }
  return row;
}

}  // namespace

vorn::El* RenderConnectionsPanel(AppView* view, vorn::Ctx* ctx) {
  if (!view || !ctx) return nullptr;
  const vorn::Theme& t = *vorn::ThemeNow(ctx->app);
  base::Arena* arena = ctx->arena;
  float rowH = (float)UiRowH();
  vorn::El* panel = PlaceListPanel(arena, t);
  // Checked before any rows are loaded, so an unsupported system shows the notice instead of a
  // lasting "Loading...".
  if (!ConnectionsSupported()) {
    return panel->Child(PlaceListNotice(arena, t, base::Str("Not available on this system")));
  }
  ConnRows rows = LoadConnRows(view);
  AppPlaceListState& s = view->placeList;
  // Selects the first row while nothing has been chosen, which gives the preview something to
  // show. A selected connection that closes keeps its id, so the selection doesn't jump to another
  // row.
  if (s.connSelected == 0 && rows.count > 0) s.connSelected = gConnView[rows.order[0]]->id;
  panel->Child(PlaceListSummary(arena, t, ConnSummaryTemp(rows)));

  vorn::Bounds vp = PlaceListViewport(view);
  // The viewport may have no width yet, so the window's width and then 800 stand in for it.
  float width = vp.w > 0 ? vp.w : ctx->window ? vorn::WindowSize(ctx->window).width : 800;
  float widths[kConnColumnCount];
  ConnComputeColumns(ctx, rows, width, widths);
  panel->Child(ConnHeaderRow(view, ctx, t, widths));

  PlaceListRowsArea area = PlaceListRows(view, ctx, rows.count, kConnScrollIdBase);
  // Only the rows in the visible range become elements. Each is placed by its index, so row 100 at
  // a height of 24 sits at 2400 whatever was left out before it.
  for (int i = area.first; i <= area.last; i++) {
    area.body->Child(ConnRowEl(view, ctx, t, widths, gConnView[rows.order[i]], (float)i * rowH));
  }
  return panel->Child(area.area);
}

// --- The preview ---

int ConnPreviewPairs(const ConnInfo* c, KeyValue* out) {
  // Looked up once per selected connection, not on each repaint. Empty answers are kept as well,
  // so a failed lookup isn't tried again until another connection has been previewed.
  if (gConnExtra.id != c->id) {
    str::Free(gConnExtra.user);
    str::Free(gConnExtra.commandLine);
    str::Free(gConnExtra.service);
    gConnExtra.id = c->id;
    gConnExtra.user = str::Dup(ProcessUserTemp(c->pid));
    gConnExtra.commandLine = str::Dup(ProcessCommandLineTemp(c->pid));
    gConnExtra.service = str::Dup(ConnectionOwnerModuleTemp(c->id));
  }
  int n = 0;
  // Nothing checks the room in out. At most 14 pairs are written: six fixed ones, three for the
  // remote end, the service, the opening time and three more. RenderConnectionPreview passes an
  // array of 16.
  auto add = [&](const char* key, base::Str value) { out[n++] = KeyValue{base::Str(key), value}; };
  auto orUnavailable = [](base::Str s) { return s.len > 0 ? s : base::Str("Unavailable"); };
  add("Process", c->name);
  add("PID", base::fmt("%u", c->pid));
  add("Protocol", ConnProtocolName(c->protocol));
  add("State", ConnStateTextTemp(c));
  add("Local address", c->localAddress);
  add("Local port", base::fmt("%d", (int)c->localPort));
  if (c->remoteAddress.len > 0) {
    base::Str host = ReverseDnsHost(c->remoteAddress);
    if (host.len > 0) add("Remote host", host);
    add("Remote address", c->remoteAddress);
    add("Remote port", base::fmt("%d", (int)c->remotePort));
  }
  // Left out when it only repeats the process name.
  if (gConnExtra.service.len > 0 && !str::EqI(gConnExtra.service, c->name)) add("Service", gConnExtra.service);
  // The text is a layout in Go's style, where this particular date and time shows how each part is
  // written. A time of 0 means unknown and adds no line.
  if (c->opened) add("Opened", FormatGoFileTimeTemp(base::Str("2006-01-02 15:04:05"), c->opened));
  add("User", orUnavailable(gConnExtra.user));
  add("Image path", orUnavailable(c->imagePath));
  add("Command line", orUnavailable(gConnExtra.commandLine));
  return n;
}

vorn::El* RenderConnectionPreview(AppView* view, vorn::Ctx* ctx) {
  if (!view || !ctx) return nullptr;
  const ConnInfo* c = ConnSelected(view);
  // Reached when nothing is selected and also when the selected connection has closed since.
  if (!c) {
    const vorn::Theme& t = *vorn::ThemeNow(ctx->app);
    vorn::El* body = vorn::TextEl(ctx->arena, base::Str("Select a connection"))->Font((float)UiFont() - 1);
    return PreviewPanelFrame(view, ctx, body->Fg(t.muted_foreground), base::Str());
  }
  KeyValue pairs[16];
  int n = ConnPreviewPairs(c, pairs);
  base::Str copy;
  vorn::El* body = PreviewKeyValuesEl(view, ctx, pairs, n, &copy, 0);
  return PreviewPanelFrame(view, ctx, body, copy);
}

// --- Commands ---

void ConnectionsRunCommand(AppView* view, vorn::Ctx* ctx, CmdId id) {
  // May be null. The two protocol toggles work without a selection, so each command that needs one
  // checks for itself.
  const ConnInfo* c = ConnSelected(view);
  switch (id) {
    case kCmdConnectionGoToProcess: {
      if (!c) return;
      // Taken before the view switches to another place, so nothing after the switch depends on
      // the record.
      u32 pid = c->pid;
      if (AppShowProcesses(view)) {
        view->placeList.procSelected = pid;
        view->placeList.procReveal = 1;
      }
      break;
    }
    case kCmdConnectionKillProcess: {
      if (!c) return;
      // Holds the error and the message until the notification has been raised.
      TempArenaScope scope;
      base::Str error;
      if (!ProcessEnd(c->pid, 0, &error)) {
        AppNotify(ctx, base::fmt("%s: %s", c->name, error), vorn::component::NotificationError, 4000);
      }
      break;
    }
    case kCmdConnectionHideApp:
      if (c) ConnectionsHideApp(c->name);
      break;
    case kCmdConnectionToggleTcp:
      ConnectionsSetTcpHidden(!gHideTcp);
      break;
    case kCmdConnectionToggleUdp:
      ConnectionsSetUdpHidden(!gHideUdp);
      break;
    default:
      break;
  }
  ConnRedraw(ctx);
}

// --- Loading and the tick ---

bool FileListLoadConnections(FileList* list) {
  return FileListBeginInfo(list, kPlaceKindConnections, base::Str("Connections"), 0);
}

bool AppShowConnections(AppView* view) { return AppShowSyntheticList(view, FileListLoadConnections); }

// Runs for each view. The first one to see a new generation refreshes the shared list, and the
// others then find it current. Each therefore compares with its own drawn generations, or only
// that first view would repaint.
void ConnectionsOnTick(AppView* view, vorn::Ctx* ctx, const vorn::TickEvent*) {
  if (!view || !ctx || !AppPanelShown(view, ctx, kPlaceKindConnections)) return;
  ConnectionsWant();
  u64 generation = ConnectionsGeneration();
  if (generation != gConnViewGen) {
    // Takes the number read before the update. If another sample arrives in between, the next tick
    // sees a different number and refreshes again, so no sample is missed.
    gConnViewGen = generation;
    ConnectionsUpdate(&gConnView);
  }
  ConnViewState* s = ConnViewOf(view);
  u64 dns = ReverseDnsGeneration();
  // Reverse names arrive apart from the samples, so a new name also has to cause a repaint.
  if (s->drawnGeneration == gConnViewGen && s->drawnDnsGeneration == dns) return;
  s->drawnGeneration = gConnViewGen;
  s->drawnDnsGeneration = dns;
  ConnRedraw(ctx);
}

// --- Registration ---

namespace {

// The initialiser runs before main and its side effect is the registration; the constant itself
// carries no further meaning. The tick period of 500 ms limits each view to two checks a second.
const bool kConnectionsRegistered = AppFeatureRegister(
    AppFeature{.timer = kFeatConnections,
               .periodMs = 500,
               .tick = &ScopedTick<ConnectionsOnTick>,
               .tickWanted = [](AppView* view) { return AppInfoKindShown(view, kPlaceKindConnections); },
               .freeView = &ConnViewFree,
               .placeKind = kPlaceKindConnections,
               .loadPlace = &FileListLoadConnections,
               .showPlace = &AppShowConnections,
               .setSort = &ConnectionsSetSort,
               .renderPanel = &RenderConnectionsPanel,
               .panelOnKey = &ConnectionsPanelOnKey,
               .menuPoint = &ConnectionsMenuPoint,
               .renderPreview = &RenderConnectionPreview});

const bool kConnectionsCommandsRegistered = [] {
  // A command needs an entry here as well as a case in ConnectionsRunCommand; with only the case
  // it would never be called.
  for (CmdId id : {kCmdConnectionGoToProcess, kCmdConnectionKillProcess, kCmdConnectionHideApp, kCmdConnectionToggleTcp,
                   kCmdConnectionToggleUdp}) {
    CmdRegisterOperation(id, kPlaceKindConnections, &ConnectionsRunCommand);
  }
  return true;
}();

// The file menu's answers about the selection and the hidden sets.
const bool kConnectionsFileMenuProbes = [] {
  gFileMenuProbes.connectionSelected = &ConnectionSelected;
  gFileMenuProbes.connectionSelectedAppTemp = &ConnectionSelectedAppTemp;
  gFileMenuProbes.connectionsTcpHidden = &ConnectionsTcpHidden;
  gFileMenuProbes.connectionsUdpHidden = &ConnectionsUdpHidden;
  gFileMenuProbes.connectionsHiddenApps = &ConnectionsHiddenApps;
  gFileMenuProbes.connectionsUnhideApp = &ConnectionsUnhideApp;
  return true;
}();

}  // namespace
