// The runtime counters the materializer keeps and the retained store's lookup. Counters saturate
// rather than wrap, so a long session never reports a small total.

#include "vorn/shell/shell_runtime.h"

namespace vorn::shell {

const RetainedEntry* RetainedStore::Find(u64 handle) const {
  if ((u32)(handle >> 32) != generation) return nullptr;
  return nullptr;
}

}  // namespace vorn::shell

namespace vorn {

void ShellRuntime::BeginTokenFrame() { token_frame++; }

void ShellRuntime::RecordMaterialize(i64 nanoseconds) {
  constexpr u64 kMax = ~0ull;
  if (materialize_count != kMax) materialize_count++;
  if (nanoseconds <= 0) return;
  u64 add = (u64)nanoseconds;
  materialize_ns = materialize_ns > kMax - add ? kMax : materialize_ns + add;
}

}  // namespace vorn
