#pragma once
// Window-keyed host records of the bindings: one entity per key text and kind text in the
// context's window, made from a default record on first use and kept until the window drops it.
// The window key mixes the 30-bit FNV-1a hashes of both texts, so a key never collides with one
// of another kind by construction of the texts alone.
//
//   UseKeyedState<T>(ctx, key, kind) ── UseKeyedStateKey ── KeyedEntity ── Entity<T>

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/runtime/app.h"
#include "vorn/runtime/window.h"

namespace vorn::component_shell {

// a = the key's hash, b = the kind's (each FNV-1a-32 cut to 30 bits, below 2 taken as 1);
// seed = a * 0x9e3779b1; key = seed ^ (b + 0x9e3779b9 + (seed << 6) + (seed >> 2)); 0 becomes 1.
u32 UseKeyedStateKey(base::Str key, base::Str kind);

// The entity kept for key and kind; kNoEntity without a context, window or App.
template <class T>
Entity<T> UseKeyedState(Ctx* ctx, base::Str key, base::Str kind) {
  return KeyedEntity<T>(ctx, UseKeyedStateKey(key, kind));
}

}  // namespace vorn::component_shell
