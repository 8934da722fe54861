// The window key of a binding's keyed host record.

#include "component_shell/support/keyed_state.h"

#include "vorn/base/hash.h"

namespace vorn::component_shell {

namespace {

u32 Hash30(base::Str text) {
  u32 h = base::Fnv1a32(base::kFnv32Offset, text.s, text.len > 0 ? (size_t)text.len : 0) & 0x3fffffffu;
  return h < 2 ? 1 : h;
}

}  // namespace

u32 UseKeyedStateKey(base::Str key, base::Str kind) {
  u32 a = Hash30(key);
  u32 b = Hash30(kind);
  u32 seed = a * 0x9e3779b1u;
  u32 mixed = seed ^ (b + 0x9e3779b9u + (seed << 6) + (seed >> 2));
  return mixed == 0 ? 1 : mixed;
}

}  // namespace vorn::component_shell
