#pragma once
// What registered components keep across renders and events: the store of retained component
// states behind the numeric handles scripts hold (kind checked on every use, 4,096 live at most,
// handles never reused), the once-per-event guard of window effects and the queue of
// application effects waiting to be installed. One store and one queue per script runtime.
//
//   state constructor ── Insert ── handle ── Get(kind) / Remove(kind) / ReleaseApplication(owner)
//   event ── ComponentEventEffects::RunOnce(name) ── effect (once, never from inside itself)
//   binding ── QueueComponentAppEffect(key, value) ── pending ── runtime installs

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"

namespace vorn {
struct App;
struct Window;
}  // namespace vorn

namespace vorn::shell {

constexpr int kComponentStateLimit = 4096;

using ComponentStateDrop = void (*)(void* object);

struct ComponentStateEntry {
  u64 handle = 0;
  const char* kind = nullptr;  // static text of the state's descriptor
  void* owner = nullptr;       // the script application that made it
  void* object = nullptr;
  ComponentStateDrop drop = nullptr;
};

// Error texts are NUL-terminated copies in the given arena (the heap, freed with base::StrFree,
// when it is null).
// A slot of the store's index: a handle (0 for a free slot) and its entry's position.
struct ComponentStateSlot {
  u64 handle = 0;
  i32 at = 0;
};

struct ComponentStateStore {
  u64 next_handle = 1;                     // 0 is no handle
  base::Vec<ComponentStateEntry> entries;  // insertion order, so ascending handles
  // Handle -> position, open addressing over twice the limit of slots; made with the first entry
  // and rebuilt whenever removals move entries. Without it (no memory) lookups search the entries.
  base::Vec<ComponentStateSlot> index;

  ComponentStateStore() = default;
  ComponentStateStore(const ComponentStateStore&) = delete;
  ComponentStateStore& operator=(const ComponentStateStore&) = delete;
  ~ComponentStateStore() { Clear(); }

  // Takes the object; at the limit, or with the handle space used up, drops it and fails.
  bool Insert(const char* kind, void* owner, void* object, ComponentStateDrop drop, u64* handle, base::Str* error,
              base::Arena* arena);
  // The kind of the live entry, or null.
  const char* Kind(u64 handle) const;
  // The object of a live entry of that kind; null with the reason otherwise.
  void* Get(u64 handle, const char* kind, base::Str* error, base::Arena* arena) const;
  // Drops a live entry of that kind; false (and nothing changed) for any other.
  bool Remove(u64 handle, const char* kind);
  // Drops every object the application made, in entry order; the others stay in order.
  void ReleaseApplication(void* owner);
  // Drops every object in entry order; handles already given stay used.
  void Clear();
};

using ComponentWindowEffect = bool (*)(void* data, Window* window, App* app, base::Str* error, base::Arena* arena);

// The window effects of one dispatched event: each named effect runs at most once in it.
struct ComponentEventEffects {
  Window* window = nullptr;
  App* app = nullptr;
  base::Arena* arena = nullptr;
  base::Vec<base::Str> completed;  // copies in the arena (the heap without one)
  base::Vec<base::Str> running;

  ComponentEventEffects() = default;
  ComponentEventEffects(const ComponentEventEffects&) = delete;
  ComponentEventEffects& operator=(const ComponentEventEffects&) = delete;
  ~ComponentEventEffects();

  // True when the effect ran now or already ran in this event; false with a message when it is
  // running (asked for from inside itself) or failed.
  bool RunOnce(const char* name, ComponentWindowEffect effect, void* data, bool* ran, base::Str* error);
};

struct ComponentAppEffect {
  base::Str key, value;  // heap copies
};

struct ComponentInstalledEffect {
  base::Str key, value;  // heap copies
  void (*uninstall)(App* app, void* handle) = nullptr;
  void (*release)(void* handle) = nullptr;
  void* handle = nullptr;
};

struct ComponentAppEffectQueue {
  base::Vec<ComponentAppEffect> pending;  // queue order
  base::Vec<ComponentInstalledEffect> installed;

  ComponentAppEffectQueue() = default;
  ComponentAppEffectQueue(const ComponentAppEffectQueue&) = delete;
  ComponentAppEffectQueue& operator=(const ComponentAppEffectQueue&) = delete;
  // Frees the pending entries, then each installed one after calling its release function (the
  // runtime uninstalls them first while their App is there).
  ~ComponentAppEffectQueue();

  const base::Str* Pending(base::Str key) const;
  const ComponentInstalledEffect* Installed(base::Str key) const;
  void RemovePending(base::Str key);
};

// Queues value under key unless it is already pending or installed (then any pending value of
// the key is withdrawn); true when something was queued.
bool QueueComponentAppEffect(ComponentAppEffectQueue* queue, base::Str key, base::Str value);

}  // namespace vorn::shell
