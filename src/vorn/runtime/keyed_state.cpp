// Keyed per-window state: values (or state-only entities) kept under a 32-bit key derived from
// an element id path. Plain entries live until the window's resources are released; frame-scoped
// entries live while every frame touches them and go in the first sweep after a frame that did
// not. A candidate that is not stored is dropped at once, never leaked.

#include <cstdlib>

#include "vorn/base/hash.h"
#include "vorn/runtime/entity_internal.h"
#include "vorn/runtime/window.h"

namespace vorn {

namespace {

constexpr u32 kGoldenRatio32 = 0x9E3779B1u;
constexpr u32 kGoldenMix32 = 0x9E3779B9u;

void DropValue(void* value, DropFn drop) {
  if (value && drop) drop(value);
}

void FreeValue(void* value, DropFn drop) {
  if (!value) return;
  if (drop) {
    drop(value);
  } else {
    free(value);
  }
}

// --- Index ---
// A window's keys are unique (an entry is appended only when its key is not found), so the table
// maps each key to the one position that holds it. Without a table (none made yet, or the heap
// refused one) the entries are searched in order, which finds the same entry.

constexpr u32 kMinIndexSlots = 16;

u32 IndexHome(u32 key, u32 mask) {
  u32 h = key * kGoldenRatio32;
  return (h ^ (h >> 16)) & mask;
}

void IndexPut(KeyedIndex* index, u32 key, i32 pos) {
  u32 at = IndexHome(key, index->mask);
  while (index->slots[at] >= 0) at = (at + 1) & index->mask;
  index->slots[at] = pos;
  index->used++;
}

void IndexFree(KeyedIndex* index) {
  free(index->slots);
  index->slots = nullptr;
  index->mask = 0;
  index->used = 0;
}

// Makes the table anew for every entry, at most half full so a miss ends after a few probes.
void IndexRebuild(Window* w) {
  u32 want = kMinIndexSlots;
  while (want < u32(w->keyed.len) * 2) want *= 2;
  KeyedIndex& index = w->keyedIndex;
  if (index.mask + 1 != want || !index.slots) {
    IndexFree(&index);
    index.slots = static_cast<i32*>(malloc(sizeof(i32) * want));
    if (!index.slots) return;
    index.mask = want - 1;
  }
  for (u32 i = 0; i <= index.mask; i++) index.slots[i] = -1;
  index.used = 0;
  for (int i = 0; i < w->keyed.len; i++) IndexPut(&index, w->keyed[i].key, i);
}

// The entry just appended joins the table, which grows before it passes half full.
void IndexAppended(Window* w) {
  KeyedIndex& index = w->keyedIndex;
  if (!index.slots || u32(index.used + 1) * 2 > index.mask + 1) {
    IndexRebuild(w);
    return;
  }
  IndexPut(&index, w->keyed.Last().key, w->keyed.len - 1);
}

// Takes the last entry's position out of the table, moving back the slots after it that would
// no longer be reached from their home, so no other entry is lost.
void IndexEraseLast(Window* w) {
  KeyedIndex& index = w->keyedIndex;
  if (!index.slots) return;
  const i32 last = w->keyed.len - 1;
  u32 hole = IndexHome(w->keyed[last].key, index.mask);
  while (index.slots[hole] != last) {
    if (index.slots[hole] < 0) return;  // not listed: nothing to take out
    hole = (hole + 1) & index.mask;
  }
  for (u32 at = (hole + 1) & index.mask; index.slots[at] >= 0; at = (at + 1) & index.mask) {
    u32 home = IndexHome(w->keyed[index.slots[at]].key, index.mask);
    // The slot stays unless the hole lies on its way from home (cyclically from home to at).
    bool holeOnWay = ((hole - home) & index.mask) < ((at - home) & index.mask);
    if (!holeOnWay) continue;
    index.slots[hole] = index.slots[at];
    hole = at;
  }
  index.slots[hole] = -1;
  index.used--;
}

KeyedEntry* FindKeyed(Window* w, u32 key) {
  const KeyedIndex& index = w->keyedIndex;
  if (!index.slots) {
    for (KeyedEntry& e : w->keyed) {
      if (e.key == key) return &e;
    }
    return nullptr;
  }
  for (u32 at = IndexHome(key, index.mask);; at = (at + 1) & index.mask) {
    i32 pos = index.slots[at];
    if (pos < 0) return nullptr;
    if (w->keyed[pos].key == key) return &w->keyed[pos];
  }
}

EntityId NewStateEntity(App* app, void* candidate, DropFn drop) {
  if (!candidate) return kNoEntity;
  EntityId id = EntityNewRaw(app, candidate, nullptr, drop);
  if (!id.Valid()) DropValue(candidate, drop);
  return id;
}

}  // namespace

KeyedIndex::~KeyedIndex() { IndexFree(this); }

u32 KeyedStateKey(u32 scope, base::Str id, u32 kind) {
  u32 h = base::Fnv1a32(scope ? scope : base::kFnv32Offset, "/", 1);
  if (id.s && id.len > 0) h = base::Fnv1a32(h, id.s, size_t(id.len));
  // A golden-ratio mix rather than a plain xor: neighbouring ids spread apart, and "a" of kind
  // "b" does not meet "b" of kind "a".
  u32 seed = h * kGoldenRatio32;
  u32 key = seed ^ (kind + kGoldenMix32 + (seed << 6) + (seed >> 2));
  return key ? key : 1;
}

u32 ElementStateKey(u32 scope, base::Str id, base::Str typeName) {
  return KeyedStateKey(scope, id, HashClickId(typeName));
}

void* WindowKeyedState(Window* w, u32 key, void* candidate, DropFn drop) {
  if (!candidate || !drop) return nullptr;
  if (!w) {
    drop(candidate);
    return nullptr;
  }
  if (KeyedEntry* e = FindKeyed(w, key)) {
    drop(candidate);
    return e->value;
  }
  if (!w->keyed.Append(KeyedEntry{key, candidate, drop, kNoEntity, w->frame, false})) {
    drop(candidate);
    return nullptr;
  }
  IndexAppended(w);
  return candidate;
}

void* WindowKeyedStateFind(Window* w, u32 key) {
  KeyedEntry* e = w ? FindKeyed(w, key) : nullptr;
  return e ? e->value : nullptr;
}

void* WindowFrameKeyedState(Window* w, u32 key, void* candidate, DropFn drop) {
  void* value = WindowKeyedState(w, key, candidate, drop);
  if (!w) return value;
  if (KeyedEntry* e = FindKeyed(w, key)) {
    e->frameScoped = true;
    e->lastFrame = w->frame;
  }
  return value;
}

EntityId WindowKeyedEntity(Window* w, App* app, u32 key, void* candidate, DropFn drop) {
  if (!w || !app) {
    DropValue(candidate, drop);
    return kNoEntity;
  }
  if (KeyedEntry* e = FindKeyed(w, key)) {
    if (EntitySlotOf(app, e->entity)) {
      DropValue(candidate, drop);
      return e->entity;
    }
    EntityId id = NewStateEntity(app, candidate, drop);
    e = FindKeyed(w, key);  // entity creation may not move keyed entries, but stay safe
    if (e) e->entity = id;
    return id;
  }
  EntityId id = NewStateEntity(app, candidate, drop);
  if (!w->keyed.Append(KeyedEntry{key, nullptr, nullptr, id, w->frame, false})) {
    EntityDrop(app, id);
    return kNoEntity;
  }
  IndexAppended(w);
  return id;
}

EntityId WindowKeyedEntityFind(Window* w, App* app, u32 key) {
  KeyedEntry* e = w && app ? FindKeyed(w, key) : nullptr;
  return e && EntitySlotOf(app, e->entity) ? e->entity : kNoEntity;
}

void* WindowFrameKeyedStateFind(Window* w, u32 key) {
  KeyedEntry* e = w ? FindKeyed(w, key) : nullptr;
  if (!e || !e->value) return nullptr;
  e->frameScoped = true;
  e->lastFrame = w->frame;
  return e->value;
}

void WindowKeyedSweep(Window* w) {
  if (!w) return;
  for (int i = w->keyed.len - 1; i >= 0; i--) {
    KeyedEntry e = w->keyed[i];
    if (!e.frameScoped || e.lastFrame == w->frame) continue;
    w->keyed.RemoveAt(i);
    // The later entries moved down one, so the table is made anew, before the drop: a drop may
    // make or find keyed state of this window. It costs what the removal's move costs.
    IndexRebuild(w);
    DropValue(e.value, e.drop);
  }
}

void WindowKeyedDropEntities(Window* w) {
  if (!w) return;
  for (int i = 0; i < w->keyed.len; i++) {
    EntityId id = w->keyed[i].entity;
    if (!EntitySlotOf(w->app, id)) continue;
    w->keyed[i].entity = kNoEntity;
    EntityDrop(w->app, id);
  }
}

void WindowKeyedFree(Window* w) {
  if (!w) return;
  while (w->keyed.len > 0) {
    KeyedEntry e = w->keyed.Last();
    IndexEraseLast(w);
    w->keyed.RemoveAt(w->keyed.len - 1);
    FreeValue(e.value, e.drop);
  }
  w->keyed.Free();
  IndexFree(&w->keyedIndex);
}

}  // namespace vorn
