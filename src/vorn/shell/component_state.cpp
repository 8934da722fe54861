// The component state store, the window-effect guard of one event and the application-effect
// queue: plain records on the main thread, their messages copied for the caller.

#include "vorn/shell/component_state.h"

#include <cstring>

#include "vorn/base/fmt.h"

namespace vorn::shell {

namespace {

bool Fail(base::Str* error, base::Arena* arena, base::Str message) {
  if (error) *error = base::StrDup(arena, message);
  return false;
}

void DropObject(ComponentStateDrop drop, void* object) {
  if (drop && object) drop(object);
}

bool SameKind(const char* a, const char* b) { return a && b && std::strcmp(a, b) == 0; }

bool SameText(base::Str a, base::Str b) { return a.len == b.len && base::StrEqRest(a, b); }

int Find(const base::Vec<base::Str>& names, base::Str name) {
  for (int i = 0; i < names.len; i++)
    if (SameText(names[i], name)) return i;
  return -1;
}

}  // namespace

// --- Store ---

bool ComponentStateStore::Insert(const char* kind, void* owner, void* object, ComponentStateDrop drop, u64* handle,
                                 base::Str* error, base::Arena* arena) {
  if (entries.len >= kComponentStateLimit) {
    DropObject(drop, object);
    return Fail(error, arena, base::fmt("retained component state limit (%d) reached", kComponentStateLimit));
  }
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
  if (handle) *handle = entry.handle;
  return true;
}

const char* ComponentStateStore::Kind(u64 handle) const {
  for (const ComponentStateEntry& e : entries)
    if (e.handle == handle) return e.kind;
  return nullptr;
}

void* ComponentStateStore::Get(u64 handle, const char* kind, base::Str* error, base::Arena* arena) const {
  for (const ComponentStateEntry& e : entries) {
    if (e.handle != handle) continue;
    if (SameKind(e.kind, kind)) return e.object;
    Fail(error, arena,
         base::fmt("retained state kind mismatch: expected `%s`, found `%s`", kind ? kind : "", e.kind ? e.kind : ""));
    return nullptr;
  }
  Fail(error, arena, base::Str("retained state handle has been released"));
  return nullptr;
}

bool ComponentStateStore::Remove(u64 handle, const char* kind) {
  if (!kind) return false;
  for (int i = 0; i < entries.len; i++) {
    if (entries[i].handle != handle) continue;
    if (!SameKind(entries[i].kind, kind)) return false;
    ComponentStateEntry e = entries[i];
    entries.RemoveAt(i);
    DropObject(e.drop, e.object);
    return true;
  }
  return false;
}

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
}

void ComponentStateStore::Clear() {
  for (const ComponentStateEntry& e : entries) DropObject(e.drop, e.object);
  entries.Free();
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
  if (Find(completed, n) >= 0) return true;
  if (Find(running, n) >= 0) {
    return Fail(error, arena, base::fmt("component window effect `%s` is already running", n));
  }
  base::Str copy = base::StrDup(arena, n);
  if (!running.Append(copy)) return Fail(error, arena, base::Str("out of memory"));
  bool ok = effect && effect(data, window, app, error, arena);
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
  for (const ComponentInstalledEffect& e : installed) {
    base::StrFree(e.key);
    base::StrFree(e.value);
    if (e.uninstall) e.uninstall(e.uninstall_data);
  }
  installed.Free();
}

const base::Str* ComponentAppEffectQueue::Pending(base::Str key) const {
  for (const ComponentAppEffect& p : pending)
    if (SameText(p.key, key)) return &p.value;
  return nullptr;
}

const ComponentInstalledEffect* ComponentAppEffectQueue::Installed(base::Str key) const {
  for (const ComponentInstalledEffect& e : installed)
    if (SameText(e.key, key)) return &e;
  return nullptr;
}

void ComponentAppEffectQueue::RemovePending(base::Str key) {
  for (int i = 0; i < pending.len; i++) {
    if (!SameText(pending[i].key, key)) continue;
    base::StrFree(pending[i].key);
    base::StrFree(pending[i].value);
    pending.RemoveAt(i);
    return;
  }
}

bool QueueComponentAppEffect(ComponentAppEffectQueue* queue, base::Str key, base::Str value) {
  if (!queue) return false;
  const base::Str* waiting = queue->Pending(key);
  if (waiting && SameText(*waiting, value)) return false;
  const ComponentInstalledEffect* on = queue->Installed(key);
  queue->RemovePending(key);
  if (on && SameText(on->value, value)) return false;
  ComponentAppEffect effect{base::StrDup(key), base::StrDup(value)};
  if (!effect.key.s || (value.len > 0 && !effect.value.s) || !queue->pending.Append(effect)) {
    base::StrFree(effect.key);
    base::StrFree(effect.value);
    return false;
  }
  return true;
}

}  // namespace vorn::shell
