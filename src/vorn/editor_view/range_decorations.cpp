// Range-decoration collections, the per-input record with its counted handles, and the decoration
// owner. Ids are never reused within one input. Every change made through a handle or an
// input-level create notifies the owner; a change made before any owner was bound is picked up by
// the next render of the view, which binds it.

#include "vorn/editor_view/range_decorations.h"

#include <new>

#include "vorn/text/input_state.h"

namespace vorn {

// --- Values ---

RangeDecoration RangeDecoration::New(Selection range) {
  RangeDecoration d;
  d.range = range;
  return d;
}

RangeDecoration RangeDecoration::WithStyle(RangeDecorationStyle s) const {
  RangeDecoration d = *this;
  d.style = s;
  return d;
}

// The flag, not the colour's value, says that a colour was chosen, so any value can be set
// explicitly.
RangeDecoration RangeDecoration::WithColor(Rgba c) const {
  RangeDecoration d = *this;
  d.color = c;
  d.has_color = true;
  return d;
}

// Leaves *out untouched when no colour was set; a null out just asks whether there is one.
bool RangeDecoration::Color(Rgba* out) const {
  if (has_color && out) *out = color;
  return has_color;
}

// The index refers to items by position, so it must be rebuilt after items are added or replaced,
// before the next query.
void RangeDecorationEntries::Reindex() { index.Rebuild(items.els, items.len); }

int RangeDecorationsNormalize(base::Str text, const RangeDecoration* decorations, int count,
                              base::Vec<RangeDecoration>* out) {
  // Works on copies, so the caller's array keeps its unsnapped ranges. out is appended to, and a
  // decoration whose range is refused by the snapping is left out.
  if (!decorations || count <= 0 || !out) return 0;
  int accepted = 0;
  for (int i = 0; i < count; i++) {
    RangeDecoration d = decorations[i];
    if (!DecorationSnapRange(text, &d.range, false)) continue;
    accepted++;
    out->Append(d);  // a slot that cannot be allocated is skipped
  }
  return accepted;
}

// --- Container ---

namespace {

// Returns a position, which holds only until a collection is removed; the id is what callers keep.
int RdFind(const RangeDecorationCollections* c, u64 id) {
  for (int i = 0; i < c->entries.len; i++)
    if (c->entries[i]->id == id) return i;
  return -1;
}

// Appends without touching the index, so each caller reindexes afterwards. Null or zero input adds
// nothing, which is what makes Set with no decorations a clear.
void RdCopyInto(RangeDecorationEntries* e, const RangeDecoration* decorations, int count) {
  if (!decorations || count <= 0) return;
  e->items.Reserve(e->items.len + count);
  for (int i = 0; i < count; i++) e->items.Append(decorations[i]);
}

// Shifts one collection. When nothing comes out empty (typing, most deletions) the order stands
// and max_end moves with the ends in one pass; otherwise the survivors are compacted in order, the
// index's order is remapped (not re-sorted: shifting keeps start order) and max_end rebuilt.
void RdShift(RangeDecorationEntries* e, const DecorationEdit& edit) {
  base::Vec<RangeDecoration>& items = e->items;
  // The largest end in the collection lies at or before the edit's start, so no range can move.
  // This relies on max_end being current.
  if (items.len == 0 || IntervalRootEnd(e->index.max_end) <= edit.s) return;
  int removed = 0;
  for (RangeDecoration& d : items) removed += DecorationShiftRange(edit, &d.range) ? 0 : 1;
  base::Vec<int>& order = e->index.order;
  if (order.len != items.len || e->index.max_end.len != items.len) return e->Reindex();
  if (removed == 0) return IntervalShiftMaxEnd(&e->index.max_end, edit);
  // Maps old positions to new ones, -1 for a dropped item. If item 1 of 4 comes out empty, newPos
  // is 0, -1, 1, 2 and an order of 2, 0, 1, 3 becomes 1, 0, 2.
  base::Vec<int> newPos;
  if (!newPos.Resize(items.len)) return e->Reindex();
  int kept = 0;
  for (int i = 0; i < items.len; i++) {
    newPos[i] = -1;
    if (items[i].range.start >= items[i].range.end) continue;
    newPos[i] = kept;
    // kept never exceeds i, so moving items down in place overwrites no item still to be read.
    items[kept++] = items[i];
  }
  items.len = kept;
  int n = 0;
  for (int i = 0; i < order.len; i++)
    if (newPos[order[i]] >= 0) order[n++] = newPos[order[i]];
  order.len = n;
  // The old ends belong to the old positions, so max_end is rebuilt over the n survivors, using
  // the order remapped above.
  e->index.max_end.len = 0;
  if (!e->index.max_end.Resize(n)) return e->Reindex();
  e->index.Build(items.els, 0, n);
}

}  // namespace

// The entries are owned through raw pointers; Remove deletes a single one, this the rest.
RangeDecorationCollections::~RangeDecorationCollections() {
  for (RangeDecorationEntries* e : entries) delete e;
}

// The id is used up even when memory runs out. It then names no collection: Get returns null for
// it and a handle on it reports itself invalid.
u64 RangeDecorationCollections::Create(const RangeDecoration* decorations, int count) {
  u64 id = next_id++;
  auto* e = new (std::nothrow) RangeDecorationEntries();
  if (!e) return id;
  e->id = id;
  RdCopyInto(e, decorations, count);
  e->Reindex();
  if (!entries.Append(e)) delete e;
  return id;
}

// The pointer is owned by the container and dies when the collection is removed.
RangeDecorationEntries* RangeDecorationCollections::Get(u64 id) const {
  int i = RdFind(this, id);
  return i >= 0 ? entries[i] : nullptr;
}

// Keeps the id and the entry, so handles stay valid across a replacement. Ranges are stored as
// given; snapping to the text is done by the callers in this file beforehand.
bool RangeDecorationCollections::Set(u64 id, const RangeDecoration* decorations, int count) {
  RangeDecorationEntries* e = Get(id);
  if (!e) return false;
  e->items.len = 0;
  RdCopyInto(e, decorations, count);
  e->Reindex();
  return true;
}

bool RangeDecorationCollections::Append(u64 id, const RangeDecoration* decorations, int count) {
  RangeDecorationEntries* e = Get(id);
  if (!e) return false;
  RdCopyInto(e, decorations, count);
  e->Reindex();
  return true;
}

bool RangeDecorationCollections::Remove(u64 id) {
  int i = RdFind(this, id);
  if (i < 0) return false;
  delete entries[i];
  entries.RemoveAt(i);
  return true;
}

// The edit is described once and applied to every collection. The owner is not notified from here.
void RangeDecorationCollections::AdjustForEdit(Selection replaced, int newLength, int textLength) {
  DecorationEdit edit = DecorationEditOf(replaced, newLength, textLength);
  for (RangeDecorationEntries* e : entries) RdShift(e, edit);
}

// Empties the collections but keeps them and their ids, so existing handles can still add
// decorations, unlike after Remove.
void RangeDecorationCollections::Clear() {
  for (RangeDecorationEntries* e : entries) {
    e->items.len = 0;
    e->Reindex();
  }
}

int RangeDecorationCollections::Intersecting(const Selection* ranges, int count, const RangeDecoration** out,
                                             int capacity) const {
  if (!ranges || count <= 0) return 0;
  base::Vec<int> scratch;
  int total = 0;
  // Hits of all ranges are gathered per collection and then made unique, so a decoration touched
  // by two ranges is reported once: hits 3, 1 and 1, 4 give 1, 3, 4. The pointers lead into the
  // collection's own items, so they must not be kept across a change.
  for (const RangeDecorationEntries* e : entries) {
    scratch.len = 0;
    for (int r = 0; r < count; r++) e->index.Query(e->items.els, 0, e->index.order.len, ranges[r], &scratch);
    DecorationSortUnique(&scratch);
    for (int i : scratch) {
      // total goes on past the capacity, so the result is the full count even when the array is
      // too small or null.
      if (out && total < capacity) out[total] = &e->items[i];
      total++;
    }
  }
  return total;
}

// --- The shared application record and the owner ---

namespace {

// The key of the shared record among the application's globals.
const void* RdAppKey() { return AppGlobalKey<DecorationAppRef>(); }

// The record is shared by the application's globals and by each input state bound to it; whoever
// lets go last deletes it.
void RdAppRefRelease(DecorationAppRef* ref) {
  if (ref && --ref->refs <= 0) delete ref;
}

// The generation must match as well as the index, since a slot may by now hold another entity.
// Generation 0 means no owner.
bool RdOwnerLive(const App* app, EntityId id) {
  if (!app || id.gen == 0 || id.index < 0 || id.index >= app->slots.len) return false;
  const EntitySlot& slot = app->slots[id.index];
  return slot.data && slot.gen == id.gen;
}

}  // namespace

// Registered as the release function of the application's global. Input states may still hold the
// record, so app is nulled first: they then find no application instead of a dangling pointer.
// After that the global's own reference is dropped.
void DetachInputDecorationApp(void* record) {
  auto* ref = static_cast<DecorationAppRef*>(record);
  if (!ref) return;
  ref->app = nullptr;
  RdAppRefRelease(ref);
}

// The record is created on first use, so an input without decorations carries none. Returns null
// when there is no input or no memory.
RangeDecorationsState* RangeDecorationsEnsure(InputState* input) {
  if (!input) return nullptr;
  if (!input->rangeDecorations) {
    auto* st = new (std::nothrow) RangeDecorationsState();
    if (!st) return nullptr;
    st->input = input;
    input->rangeDecorations = st;
  }
  return input->rangeDecorations;
}

void RangeDecorationsRetain(RangeDecorationsState* st) {
  if (st) st->refs++;
}

// The last release also gives back the reference on the application record and, by deleting the
// state, frees its collections.
void RangeDecorationsRelease(RangeDecorationsState* st) {
  if (!st || --st->refs > 0) return;
  RdAppRefRelease(st->app_ref);
  st->app_ref = nullptr;
  delete st;
}

// Does nothing when no owner was bound, the application is gone or the owning entity no longer
// exists.
void DecorationNotifyOwner(const InputState* input) {
  const RangeDecorationsState* st = input ? input->rangeDecorations : nullptr;
  App* app = st && st->app_ref ? st->app_ref->app : nullptr;
  if (RdOwnerLive(app, st ? st->owner : kNoEntity)) NotifyEntity(app, st->owner, nullptr);
}

void InputBindDecorationOwner(InputState* input, Ctx* ctx) {
  if (!input || !ctx || !ctx->app || ctx->self.index < 0 || ctx->self.gen == 0) return;
  RangeDecorationsState* st = RangeDecorationsEnsure(input);
  if (!st) return;
  auto* ref = static_cast<DecorationAppRef*>(AppGlobalGetRaw(ctx->app, RdAppKey()));
  if (!ref) {
    ref = new (std::nothrow) DecorationAppRef();
    if (!ref) return;
    ref->app = ctx->app;
    // This first reference belongs to the application's globals; the input state takes its own
    // below.
    ref->refs = 1;
    AppGlobalSetRaw(ctx->app, RdAppKey(), ref, &DetachInputDecorationApp);
    // The slot could not be stored (it released the record): bind nothing this time.
    if (AppGlobalGetRaw(ctx->app, RdAppKey()) != ref) return;
  }
  // Binding again with the same record, as on a later render, must not count twice. For a
  // different record, the new one is retained before the old one is released.
  if (st->app_ref != ref) {
    ref->refs++;
    RdAppRefRelease(st->app_ref);
    st->app_ref = ref;
  }
  // Set on every bind, so the last view to bind the input is the one notified.
  st->owner = ctx->self;
}

// --- Handles ---

namespace {

// Handles can outlive the input they were made for; the counted record then stays, and this test
// is what makes their operations fail quietly.
bool RdLive(const RangeDecorationsState* st) { return st && st->alive && st->input; }

base::Str RdText(const RangeDecorationsState* st) { return InputValue(st->input); }

// Ranges are snapped against the text as it is now. The result is false, and nobody is notified,
// when the record is no longer live or the id was removed.
bool RdChange(RangeDecorationsState* st, u64 id, const RangeDecoration* decorations, int count, bool replace) {
  if (!RdLive(st)) return false;
  base::Vec<RangeDecoration> snapped;
  RangeDecorationsNormalize(RdText(st), decorations, count, &snapped);
  bool done = replace ? st->collections.Set(id, snapped.els, snapped.len)
                      : st->collections.Append(id, snapped.els, snapped.len);
  if (done) DecorationNotifyOwner(st->input);
  return done;
}

}  // namespace

// state may be null, as the retain and release functions ignore null.
RangeDecorationCollection::RangeDecorationCollection(RangeDecorationsState* s, u64 i) : state(s), id(i) {
  RangeDecorationsRetain(state);
}

RangeDecorationCollection::RangeDecorationCollection(const RangeDecorationCollection& o) : state(o.state), id(o.id) {
  RangeDecorationsRetain(state);
}

RangeDecorationCollection& RangeDecorationCollection::operator=(const RangeDecorationCollection& o) {
  RangeDecorationsRetain(o.state);  // first, so that assigning a handle to itself keeps the record
  RangeDecorationsRelease(state);
  state = o.state;
  id = o.id;
  return *this;
}

RangeDecorationCollection::~RangeDecorationCollection() { RangeDecorationsRelease(state); }

bool RangeDecorationCollection::Set(const RangeDecoration* d, int n) { return RdChange(state, id, d, n, true); }

bool RangeDecorationCollection::Append(const RangeDecoration* d, int n) { return RdChange(state, id, d, n, false); }

// Leaves an empty collection behind, so the handle remains usable; Dispose is what ends it.
bool RangeDecorationCollection::Clear() { return Set(nullptr, 0); }

// Removes the collection for every copy of the handle, since they share the id. A second call
// finds nothing, returns false and notifies nobody.
bool RangeDecorationCollection::Dispose() {
  if (!RdLive(state) || !state->collections.Remove(id)) return false;
  DecorationNotifyOwner(state->input);
  return true;
}

// Returns the full count whatever the capacity, so a call with a null array gives the size to
// allocate.
int RangeDecorationCollection::GetRanges(Selection* out, int capacity) const {
  const RangeDecorationEntries* e = RdLive(state) ? state->collections.Get(id) : nullptr;
  if (!e) return 0;
  for (int i = 0; out && i < capacity && i < e->items.len; i++) out[i] = e->items[i].range;
  return e->items.len;
}

bool RangeDecorationCollection::IsValid() const { return RdLive(state) && state->collections.Get(id); }

RangeDecorationCollection InputCreateRangeDecorationsCollection(InputState* input, const RangeDecoration* decorations,
                                                                int count) {
  if (!input) return RangeDecorationCollection();
  base::Vec<RangeDecoration> snapped;
  RangeDecorationsNormalize(InputValue(input), decorations, count, &snapped);
  RangeDecorationsState* st = RangeDecorationsEnsure(input);
  if (!st) return RangeDecorationCollection();
  u64 id = st->collections.Create(snapped.els, snapped.len);
  // The handle takes its own reference on the record before the owner is told of the change.
  RangeDecorationCollection handle(st, id);
  DecorationNotifyOwner(input);
  return handle;
}

int InputRangeDecorations(const InputState* input, const Selection* ranges, int count, const RangeDecoration** out,
                          int capacity) {
  const RangeDecorationsState* st = input ? input->rangeDecorations : nullptr;
  return st ? st->collections.Intersecting(ranges, count, out, capacity) : 0;
}

}  // namespace vorn
