#pragma once
// What the materializer reads of the script runtime: its frozen component registry, its retained
// store, its token frame number, its materialize counters and its last materialize failure. The
// script runtime itself (engine, callbacks, applications) extends this record under the same name;
// until it does, the retained store resolves no handle.

#include "vorn/base/types.h"
#include "vorn/runtime/app.h"
#include "vorn/shell/shell_error.h"

namespace vorn {
struct InputState;
}  // namespace vorn

namespace vorn::shell {

struct FrozenComponentRegistry;

enum RetainedKind : u8 { RetainedInput = 0, RetainedOtp = 3, RetainedFocusHandle = 5 };

struct RetainedEntry {
  u32 id = 0;
  u8 kind = RetainedInput;
  i32 focus_id = 0;             // a focus handle's kit focus id
  EntityId otp;                 // an OTP entry's OtpState entity
  InputState* input = nullptr;  // an input entry's state
};

// Retained script objects behind 64-bit handles: the entry id in the low 32 bits, the store's
// generation in the high 32 bits.
struct RetainedStore {
  u32 generation = 1;

  // The live entry of a handle; null for a stale generation or an unknown id (this store holds
  // none yet).
  const RetainedEntry* Find(u64 handle) const;
};

}  // namespace vorn::shell

namespace vorn {

struct ShellRuntime {
  const shell::FrozenComponentRegistry* registry = nullptr;
  shell::RetainedStore retained;
  u32 token_frame = 0;
  u64 materialize_count = 0;
  u64 materialize_ns = 0;  // saturating
  ShellError last_failure;
  u64 failure_count = 0;

  ShellRuntime() = default;
  ShellRuntime(const ShellRuntime&) = delete;
  ShellRuntime& operator=(const ShellRuntime&) = delete;
  ~ShellRuntime() { ShellErrorClear(&last_failure); }

  // Starts the next frame of short-lived callbacks (inline tokens and the like).
  void BeginTokenFrame();
  // Counts one materialize of the given duration; both counters saturate.
  void RecordMaterialize(i64 nanoseconds);
};

}  // namespace vorn
