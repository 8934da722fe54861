// The runtime's callback arena: registration, sealing and aborting of snapshot builds, token
// frames, and every way an entry dies. Invariants: ids strictly increase and all ones is never
// handed out; frame numbers start at 1, so 0 always means "no frame" (no open token frame, no
// snapshot to pin to); entries keep registration order; the mark never exceeds the entry count.

#include "vorn/shell/callback_arena.h"

#include <quickjs.h>

#include <new>

#include "vorn/shell/call_scope.h"
#include "vorn/shell/policy.h"
#include "vorn/shell/runtime_impl.h"

namespace vorn {

namespace {

// A render enters a handler per row and frees them all with its snapshot: entries are taken from
// blocks of this many, not from the heap one by one, where they came and went among the script
// engine's objects of their size.
constexpr int kEntriesPerBlock = 64;

}  // namespace

CallbackEntry* CallbackArena::TakeEntry() {
  if (spare_entries.len == 0) {
    if (!blocks.Reserve(blocks.len + 1) || !spare_entries.Reserve((blocks.len + 1) * kEntriesPerBlock)) return nullptr;
    CallbackEntry* block = new (std::nothrow) CallbackEntry[kEntriesPerBlock];
    if (!block) return nullptr;
    blocks.Append(block);
    for (int i = kEntriesPerBlock - 1; i >= 0; i--) spare_entries.Append(block + i);
  }
  CallbackEntry* entry = spare_entries[spare_entries.len - 1];
  spare_entries.RemoveAt(spare_entries.len - 1);
  return entry;
}

void CallbackArena::FreeEntry(JSContext* cx, CallbackEntry* entry) {
  if (cx) JS_FreeValue(cx, entry->function);
  PolicyRelease(entry->policy);
  *entry = CallbackEntry();
  // Room for every entry of every block was reserved when the block was made.
  spare_entries.Append(entry);
}

CallbackArena::~CallbackArena() {
  FreeAll(nullptr);
  for (CallbackEntry* block : blocks) delete[] block;
  blocks.Free();
  spare_entries.Free();
}

u64 CallbackArena::Append(JSContext* cx, JSValueConst function, EntityId view, Policy* policy, u64 generation,
                          AppModule* application, u64 owner, bool live) {
  if (next_id == kNoCallback) return kNoCallback;
  CallbackEntry* entry = TakeEntry();
  if (!entry) return kNoCallback;
  entry->id = next_id;
  entry->owner = owner;
  entry->function = cx ? JS_DupValue(cx, function) : JS_UNDEFINED;
  entry->view = view;
  entry->policy = PolicyRetain(policy);
  entry->application = application;
  entry->generation = generation;
  entry->live = live;
  if (!entries.Append(entry)) {
    FreeEntry(cx, entry);
    return kNoCallback;
  }
  return next_id++;
}

u64 CallbackArena::Push(JSContext* cx, JSValueConst function, EntityId view, Policy* policy, u64 generation,
                        AppModule* application) {
  if (!building && !token_mode) return kNoCallback;
  // A token-mode push belongs to the token frame and is callable at once; a build's waits for
  // its seal, so a failed render's handlers can never run.
  if (token_mode) return Append(cx, function, view, policy, generation, application, token_frame, true);
  return Append(cx, function, view, policy, generation, application, build_owner, false);
}

u64 CallbackArena::PushPersistent(JSContext* cx, JSValueConst function, EntityId view, Policy* policy,
                                  AppModule* application) {
  return Append(cx, function, view, policy, shell::ScopeCurrentGeneration(), application, kNoCallback, true);
}

// Ids are handed out in increasing order and entries are only appended, or removed keeping the
// order of the rest, so the ids ascend along the list: a binary search finds one among tens of
// thousands as fast as among a few (a click's dispatch looks its handler up this way).
int CallbackArena::IndexOf(u64 id) const {
  int lo = 0, hi = entries.len - 1;
  while (lo <= hi) {
    int mid = lo + (hi - lo) / 2;
    u64 at = entries.els[mid]->id;
    if (at == id) return mid;
    if (at < id) {
      lo = mid + 1;
    } else {
      hi = mid - 1;
    }
  }
  return -1;
}

void CallbackArena::RetireId(JSContext* cx, u64 id) {
  int i = IndexOf(id);
  if (i < 0) return;
  FreeEntry(cx, entries[i]);
  entries.RemoveAt(i);
  if ((u32)i < build_mark) build_mark--;
}

void CallbackArena::FreeTail(JSContext* cx, u32 count) {
  while ((u32)entries.len > count) {
    FreeEntry(cx, entries[entries.len - 1]);
    entries.RemoveAt(entries.len - 1);
  }
  if (build_mark > count) build_mark = count;
}

void CallbackArena::Abort(JSContext* cx) {
  if (!building) return;
  FreeTail(cx, build_mark);
  building = false;
}

void CallbackArena::BeginBuild(JSContext* cx) {
  // A build still marked as under way never sealed: its entries can never become callable.
  if (building) FreeTail(cx, build_mark);
  building = true;
  build_mark = (u32)entries.len;
  build_owner = ++frame_counter;
}

void CallbackArena::SealBuild() {
  for (int i = (int)build_mark; i < entries.len; i++) entries[i]->live = true;
  building = false;
}

template <typename Drop>
void CallbackArena::Compact(JSContext* cx, Drop drop) {
  int kept = 0;
  for (int i = 0; i < entries.len; i++) {
    CallbackEntry* entry = entries[i];
    if (drop(entry)) {
      FreeEntry(cx, entry);
    } else {
      entries[kept++] = entry;
    }
  }
  entries.len = kept;
  if (build_mark > (u32)kept) build_mark = (u32)kept;
}

void CallbackArena::RetireOwner(JSContext* cx, u64 frame) {
  Compact(cx, [frame](const CallbackEntry* e) { return e->live && e->owner == frame; });
}

void CallbackArena::TruncateTo(JSContext* cx, u32 count) { FreeTail(cx, count); }

void CallbackArena::RetireApplication(JSContext* cx, const AppModule* application) {
  Compact(cx, [application](const CallbackEntry* e) { return e->application == application; });
}

void CallbackArena::FreeAll(JSContext* cx) {
  for (CallbackEntry* entry : entries) FreeEntry(cx, entry);
  entries.Free();
  build_mark = 0;
  building = false;
}

void CallbackArena::BeginTokenFrame(JSContext* cx, u32 key) {
  if (token_pins > 0) return;
  if (token_frame != 0 && key == token_key) return;  // the same materialization
  if (token_frame != 0) RetireOwner(cx, token_frame);
  token_frame = ++frame_counter;
  token_key = key;
}

const CallbackEntry* CallbackArena::Find(u64 id) const {
  int i = IndexOf(id);
  return i >= 0 && entries.els[i]->live ? entries.els[i] : nullptr;
}

TokenModeScope::TokenModeScope(ShellRuntimeImpl* impl, u64 snapshot_frame) {
  if (!impl) return;
  arena = &impl->callbacks;
  previous_mode = arena->token_mode;
  if (snapshot_frame != 0) {
    pinned = true;
    saved_frame = arena->token_frame;
    arena->token_frame = snapshot_frame;
    arena->token_pins++;
  } else if (impl->owner) {
    impl->owner->BeginTokenFrame();
  }
  arena->token_mode = true;
}

TokenModeScope::~TokenModeScope() {
  if (!arena) return;
  arena->token_mode = previous_mode;
  if (pinned) {
    arena->token_frame = saved_frame;
    arena->token_pins--;
  }
}

bool RegisterCallback(JSContext* cx, ShellRuntimeImpl* impl, JSValueConst function, u64* id) {
  u64 pushed = kNoCallback;
  if (impl) {
    pushed = impl->callbacks.Push(cx, function, shell::ScopeCurrentView(), shell::ScopeCurrentPolicy(),
                                  shell::ScopeCurrentGeneration(), shell::ScopeCurrentApplication());
  }
  if (pushed == kNoCallback) {
    JS_ThrowInternalError(cx, "a callback was registered outside a snapshot build");
    return false;
  }
  *id = pushed;
  return true;
}

bool RegisterOwnedCallback(JSContext* cx, ShellRuntimeImpl* impl, JSValue function, u64* id) {
  bool ok = RegisterCallback(cx, impl, function, id);
  JS_FreeValue(cx, function);
  return ok;
}

}  // namespace vorn
