// The window key of a binding's keyed host record.

#include "component_shell/support/keyed_state.h"

#include "vorn/runtime/window.h"

namespace vorn::component_shell {

u32 UseKeyedStateKey(base::Str key, base::Str kind) {
  // HashClickId is the 30-bit FNV-1a hash, below 2 taken as 1.
  u32 a = HashClickId(key);
  u32 b = HashClickId(kind);
  u32 seed = a * 0x9e3779b1u;
  u32 mixed = seed ^ (b + 0x9e3779b9u + (seed << 6) + (seed >> 2));
  return mixed == 0 ? 1 : mixed;
}

}  // namespace vorn::component_shell
