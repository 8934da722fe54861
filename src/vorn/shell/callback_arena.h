#pragma once
// The runtime's callback arena: every script function the shell may call later (an element's
// handler, a component callback, a retained state's `on` handler) is entered here and named by a
// 64-bit id that element descriptions and kit listeners carry instead of the function. The arena
// also decides how long each stays callable:
//
//   snapshot build ── BeginBuild ── Push (not live) ── SealBuild (live) │ Abort (freed)
//     snapshot released ── RetireOwner(its frame number)
//   materialization ── BeginTokenFrame(key) ── Push in token mode (live, dies with the next key)
//   retained states ── PushPersistent (live until RetireId, its application's unload or teardown)
//
// Ids are never reused within one runtime; only live entries are found. Main thread only.

#include <quickjs.h>

#include "vorn/base/types.h"
#include "vorn/base/vec.h"
#include "vorn/runtime/app.h"

namespace vorn {

struct AppModule;
struct Policy;
struct ShellRuntimeImpl;

inline constexpr u64 kNoCallback = ~0ull;

struct CallbackEntry {
  u64 id = 0;
  u64 owner = 0;  // frame number of its build or token frame; kNoCallback when persistent
  JSValue function = JS_UNDEFINED;
  EntityId view = kNoEntity;
  Policy* policy = nullptr;  // one reference; may be null
  AppModule* application = nullptr;
  u64 generation = 0;
  bool live = false;
};

struct CallbackArena {
  base::Vec<CallbackEntry*> entries;  // registration order: the build mark depends on it
  // Where entries come from: blocks kept until the arena goes, and the entries of them not in use.
  base::Vec<CallbackEntry*> blocks;
  base::Vec<CallbackEntry*> spare_entries;
  u64 frame_counter = 0;
  u64 next_id = 1;
  u64 build_owner = 0;
  u32 build_mark = 0;
  bool building = false;
  bool token_mode = false;
  bool list_build = false;
  u64 token_frame = 0;  // 0: none open
  u32 token_key = 0;
  i32 token_pins = 0;

  CallbackArena() = default;
  CallbackArena(const CallbackArena&) = delete;
  CallbackArena& operator=(const CallbackArena&) = delete;
  // Entries left at destruction are freed without their functions (the context is gone by then);
  // the runtime calls FreeAll with its context first.
  ~CallbackArena();

  // The new id, or kNoCallback when neither building nor in token mode, or when ids ran out. The
  // entry takes its own references to function and policy.
  u64 Push(JSContext* cx, JSValueConst function, EntityId view, Policy* policy, u64 generation, AppModule* application);
  // Live at once, owned by nobody; the generation is the current scope's.
  u64 PushPersistent(JSContext* cx, JSValueConst function, EntityId view, Policy* policy, AppModule* application);
  void RetireId(JSContext* cx, u64 id);
  void Abort(JSContext* cx);
  void BeginTokenFrame(JSContext* cx, u32 key);
  void BeginBuild(JSContext* cx);
  void SealBuild();
  void RetireOwner(JSContext* cx, u64 frame);
  void TruncateTo(JSContext* cx, u32 count);
  // Frees every entry registered under the application, live or not.
  void RetireApplication(JSContext* cx, const AppModule* application);
  void FreeAll(JSContext* cx);
  // The first live entry with the id; null when none.
  const CallbackEntry* Find(u64 id) const;
  u32 Count() const { return (u32)entries.len; }

 private:
  // The position of the entry with the id; -1 when none.
  int IndexOf(u64 id) const;
  // Frees entries whose position passes keep(entry) == false, keeping the others in order, and
  // lowers the mark to the new count when it lay above it.
  template <typename Drop>
  void Compact(JSContext* cx, Drop drop);
  // An entry as new, from the spares; null when memory runs out.
  CallbackEntry* TakeEntry();
  // Frees what the entry holds (its function only with a context) and keeps it as a spare.
  void FreeEntry(JSContext* cx, CallbackEntry* entry);
  void FreeTail(JSContext* cx, u32 count);
  u64 Append(JSContext* cx, JSValueConst function, EntityId view, Policy* policy, u64 generation,
             AppModule* application, u64 owner, bool live);
};

// A layout-time callback's lifetime: pins the token frame to a snapshot's frame number (when not
// 0) or opens the materialization's own, and sets token mode, for as long as it lives.
struct TokenModeScope {
  CallbackArena* arena = nullptr;
  bool previous_mode = false;
  bool pinned = false;
  u64 saved_frame = 0;
  TokenModeScope(ShellRuntimeImpl* impl, u64 snapshot_frame);
  ~TokenModeScope();
  TokenModeScope(const TokenModeScope&) = delete;
  TokenModeScope& operator=(const TokenModeScope&) = delete;
};

// Pushes function with the current scope's view, policy, generation and application. On refusal
// throws the InternalError "a callback was registered outside a snapshot build" and returns false.
// The caller keeps its reference to function.
bool RegisterCallback(JSContext* cx, ShellRuntimeImpl* impl, JSValueConst function, u64* id);
// The same, but frees the caller's reference to function afterwards, whether it succeeded or not.
bool RegisterOwnedCallback(JSContext* cx, ShellRuntimeImpl* impl, JSValue function, u64* id);

}  // namespace vorn
