// The component state store, the window-effect guard of one event and the application-effect
// queue: plain records on the main thread, their messages copied for the caller.

#include "vorn/shell/component_state.h"

#include <cstring>

#include "vorn/base/fmt.h"

namespace vorn::shell {

namespace {

// Keeps retained objects under numeric handles, runs named window effects at most once per event
// when they succeed, and queues keyed application effects. The store holds its entries in handle
// order and a hash index from handle to position; inserting adds one index slot, while removing
// shifts positions and rebuilds the index. When the index has no memory, lookups fall back to a
// binary search, so it affects speed and not results. Failures in the store and in the effect
// guard go through one helper that copies the message into the caller's arena.
bool Fail(base::Str* error, base::Arena* arena, base::Str message) {
  if (error) *error = base::StrDup(arena, message);
  return false;
}

void DropObject(ComponentStateDrop drop, void* object) {
  if (drop && object) drop(object);
}

bool SameKind(const char* a, const char* b) { return a && b && std::strcmp(a, b) == 0; }

// Handles only grow and removals keep the order, so the entries are sorted by handle.
int FindHandle(const base::Vec<ComponentStateEntry>& entries, u64 handle) {
  int lo = 0, hi = entries.len;
  while (lo < hi) {
    int mid = lo + (hi - lo) / 2;
    u64 h = entries.els[mid].handle;
    if (h == handle) return mid;
    if (h < handle) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return -1;
}

// Twice the entry limit, so at least half of the slots stay empty and every probe ends at a free
// slot. The masks below need the power of two.
constexpr int kIndexSlots = 2 * kComponentStateLimit;  // a power of two

// Multiplying spreads consecutive handles over the table. The shift keeps the top 13 bits of the
// product, and the mask brings them into range.
u32 SlotOf(u64 handle) { return (u32)((handle * 0x9E3779B97F4A7C15ull) >> 51) & (kIndexSlots - 1); }

void IndexPut(base::Vec<ComponentStateSlot>* index, u64 handle, i32 at) {
  for (u32 i = SlotOf(handle);; i = (i + 1) & (kIndexSlots - 1)) {
    if (index->els[i].handle == 0 || index->els[i].handle == handle) {
      index->els[i] = ComponentStateSlot{handle, at};
      return;
    }
  }
}

// The position of the handle's entry, or -1.
int IndexFind(const base::Vec<ComponentStateSlot>& index, const base::Vec<ComponentStateEntry>& entries, u64 handle) {
  if (index.len != kIndexSlots) return FindHandle(entries, handle);
  // Zero marks an empty slot, so without this test handle 0 would match the first free slot and
  // return its position.
  if (handle == 0) return -1;
  for (u32 i = SlotOf(handle);; i = (i + 1) & (kIndexSlots - 1)) {
    const ComponentStateSlot& slot = index.els[i];
    if (slot.handle == handle) return slot.at;
    // An empty slot ends the search because slots are never cleared one by one: a removal rebuilds
    // the whole table, which leaves no gaps inside a probe run.
    if (slot.handle == 0) return -1;
  }
}

// Rebuilt after entries moved; dropped (lookups search) when it cannot be made.
void IndexRebuild(base::Vec<ComponentStateSlot>* index, const base::Vec<ComponentStateEntry>& entries) {
  if (index->len != kIndexSlots) {
    index->Clear();
    if (!index->Reserve(kIndexSlots)) return;
    index->len = kIndexSlots;
  }
  for (int i = 0; i < kIndexSlots; i++) index->els[i] = ComponentStateSlot{};
  for (int i = 0; i < entries.len; i++) IndexPut(index, entries.els[i].handle, i);
}

bool SameStateText(base::Str a, base::Str b) { return a.len == b.len && base::StrEqRest(a, b); }

int Find(const base::Vec<base::Str>& names, base::Str name) {
  for (int i = 0; i < names.len; i++)
    if (SameStateText(names[i], name)) return i;
  return -1;
}

}  // namespace

// --- Store ---

bool ComponentStateStore::Insert(const char* kind, void* owner, void* object, ComponentStateDrop drop, u64* handle,
                                 base::Str* error, base::Arena* arena) {
  // The store takes over the object even when it refuses it: each failure path drops it, so the
  // caller must not release it again.
  if (entries.len >= kComponentStateLimit) {
    DropObject(drop, object);
    return Fail(error, arena, base::fmt("retained component state limit (%d) reached", kComponentStateLimit));
  }
  // The largest value is never handed out, so the increment below cannot wrap round to 0, the mark
  // of an empty slot.
  if (next_handle == ~0ull) {
    DropObject(drop, object);
    return Fail(error, arena, base::Str("retained component state handle space exhausted"));
  }
  ComponentStateEntry entry{next_handle, kind, owner, object, drop};
  if (!entries.Append(entry)) {
    DropObject(drop, object);
    return Fail(error, arena, base::Str("out of memory"));
  }
  next_handle++;
  // Appending moves no other entry, so one new slot is enough. Without an index, each insert tries
  // again to build it.
  if (index.len == kIndexSlots) {
    IndexPut(&index, entry.handle, entries.len - 1);
  } else {
    IndexRebuild(&index, entries);
  }
  if (handle) *handle = entry.handle;
  return true;
}

const char* ComponentStateStore::Kind(u64 handle) const {
  int at = IndexFind(index, entries, handle);
  return at >= 0 ? entries.els[at].kind : nullptr;
}

void* ComponentStateStore::Get(u64 handle, const char* kind, base::Str* error, base::Arena* arena) const {
  int at = IndexFind(index, entries, handle);
  if (at < 0) {
    Fail(error, arena, base::Str("retained state handle has been released"));
    return nullptr;
  }
  const ComponentStateEntry& e = entries.els[at];
  // Kinds are static texts: the same pointer is the common case.
  if (e.kind == kind || SameKind(e.kind, kind)) return e.object;
  Fail(error, arena,
       base::fmt("retained state kind mismatch: expected `%s`, found `%s`", kind ? kind : "", e.kind ? e.kind : ""));
  return nullptr;
}

bool ComponentStateStore::Remove(u64 handle, const char* kind) {
  int at = kind ? IndexFind(index, entries, handle) : -1;
  if (at < 0 || !SameKind(entries[at].kind, kind)) return false;
  // Copied first, because the removal overwrites the entry. The drop runs last, when list and
  // index no longer know the handle.
  ComponentStateEntry e = entries[at];
  entries.RemoveAt(at);
  IndexRebuild(&index, entries);
  DropObject(e.drop, e.object);
  return true;
}

// Closes the gaps in one pass and keeps the handle order that the binary search needs. With owners
// A, B, A, C, releasing A leaves B and C at positions 0 and 1. Entries without an owner stay until
// they are removed or the store is cleared.
void ComponentStateStore::ReleaseApplication(void* owner) {
  if (!owner) return;
  int kept = 0;
  for (int i = 0; i < entries.len; i++) {
    ComponentStateEntry e = entries[i];
    if (e.owner == owner) {
      DropObject(e.drop, e.object);
    } else {
      entries[kept++] = e;
    }
  }
  entries.len = kept;
  IndexRebuild(&index, entries);
}

// The next handle is not reset, so a handle from before the call does not come to name a later
// object.
void ComponentStateStore::Clear() {
  for (const ComponentStateEntry& e : entries) DropObject(e.drop, e.object);
  entries.Free();
  index.Free();
}

// --- Window effects of one event ---

ComponentEventEffects::~ComponentEventEffects() {
  if (arena) return;
  for (base::Str n : completed) base::StrFree(n);
  for (base::Str n : running) base::StrFree(n);
}

bool ComponentEventEffects::RunOnce(const char* name, ComponentWindowEffect effect, void* data, bool* ran,
                                    base::Str* error) {
  if (ran) *ran = false;
  base::Str n(name ? name : "");
  // An effect that has already completed counts as success, and only *ran tells the caller that
  // nothing happened this time.
  if (Find(completed, n) >= 0) return true;
  if (Find(running, n) >= 0) {
    return Fail(error, arena, base::fmt("component window effect `%s` is already running", n));
  }
  base::Str copy = base::StrDup(arena, n);
  if (!running.Append(copy)) return Fail(error, arena, base::Str("out of memory"));
  bool ok = effect && effect(data, window, app, error, arena);
  // Looked up again by name, since the effect may itself have run others and changed the list. A
  // failed effect is not recorded as completed and may be tried again.
  int at = Find(running, n);
  if (at >= 0) running.RemoveAt(at);
  if (!ok) {
    if (!arena) base::StrFree(copy);
    return false;
  }
  completed.Append(copy);
  if (ran) *ran = true;
  return true;
}

// --- Application effects ---

ComponentAppEffectQueue::~ComponentAppEffectQueue() {
  for (const ComponentAppEffect& p : pending) {
    base::StrFree(p.key);
    base::StrFree(p.value);
  }
  pending.Free();
  // Installed effects own a handle besides their two texts, and it is given back through their
  // release function.
  for (const ComponentInstalledEffect& e : installed) {
    base::StrFree(e.key);
    base::StrFree(e.value);
    if (e.release) e.release(e.handle);
  }
  installed.Free();
}

const base::Str* ComponentAppEffectQueue::Pending(base::Str key) const {
  for (const ComponentAppEffect& p : pending)
    if (SameStateText(p.key, key)) return &p.value;
  return nullptr;
}

const ComponentInstalledEffect* ComponentAppEffectQueue::Installed(base::Str key) const {
  for (const ComponentInstalledEffect& e : installed)
    if (SameStateText(e.key, key)) return &e;
  return nullptr;
}

void ComponentAppEffectQueue::RemovePending(base::Str key) {
  for (int i = 0; i < pending.len; i++) {
    if (!SameStateText(pending[i].key, key)) continue;
    base::StrFree(pending[i].key);
    base::StrFree(pending[i].value);
    pending.RemoveAt(i);
    return;
  }
}

bool QueueComponentAppEffect(ComponentAppEffectQueue* queue, base::Str key, base::Str value) {
  if (!queue) return false;
  const base::Str* waiting = queue->Pending(key);
  if (waiting && SameStateText(*waiting, value)) return false;
  const ComponentInstalledEffect* on = queue->Installed(key);
  // The older waiting value goes before the installed one is compared. With `a` installed and `b`
  // waiting, asking for `a` cancels `b` and returns false, since nothing is left to apply.
  queue->RemovePending(key);
  if (on && SameStateText(on->value, value)) return false;
  ComponentAppEffect effect{base::StrDup(key), base::StrDup(value)};
  // An empty value may have a null pointer after copying, so that counts as a failure only when
  // there was text to copy.
  if (!effect.key.s || (value.len > 0 && !effect.value.s) || !queue->pending.Append(effect)) {
    base::StrFree(effect.key);
    base::StrFree(effect.value);
    return false;
  }
  return true;
}

}  // namespace vorn::shell
