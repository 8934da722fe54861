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

KeyedEntry* FindKeyed(Window* w, u32 key) {
  for (KeyedEntry& e : w->keyed) {
    if (e.key == key) return &e;
  }
  return nullptr;
}

// Frame-scoped entries are the newest ones, so the mark searches from the end.
KeyedEntry* FindKeyedFromEnd(Window* w, u32 key) {
  for (int i = w->keyed.len - 1; i >= 0; i--) {
    if (w->keyed[i].key == key) return &w->keyed[i];
  }
  return nullptr;
}

EntityId NewStateEntity(App* app, void* candidate, DropFn drop) {
  if (!candidate) return kNoEntity;
  EntityId id = EntityNewRaw(app, candidate, nullptr, drop);
  if (!id.Valid()) DropValue(candidate, drop);
  return id;
}

}  // namespace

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
  return candidate;
}

void* WindowKeyedStateFind(Window* w, u32 key) {
  KeyedEntry* e = w ? FindKeyed(w, key) : nullptr;
  return e ? e->value : nullptr;
}

void* WindowFrameKeyedState(Window* w, u32 key, void* candidate, DropFn drop) {
  void* value = WindowKeyedState(w, key, candidate, drop);
  if (!w) return value;
  if (KeyedEntry* e = FindKeyedFromEnd(w, key)) {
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
  return id;
}

void WindowKeyedSweep(Window* w) {
  if (!w) return;
  for (int i = w->keyed.len - 1; i >= 0; i--) {
    KeyedEntry e = w->keyed[i];
    if (!e.frameScoped || e.lastFrame == w->frame) continue;
    w->keyed.RemoveAt(i);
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
    w->keyed.RemoveAt(w->keyed.len - 1);
    FreeValue(e.value, e.drop);
  }
  w->keyed.Free();
}

}  // namespace vorn
