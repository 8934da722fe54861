// The id of a script action name. Computed, never stored: the same name gives the same id in
// every render, so a key binding made for one frame's listener still reaches the next frame's.

#include "vorn/shell/shell_action.h"

#include "vorn/base/hash.h"

namespace vorn::shell {

u32 ShellActionOf(base::Str name) {
  static constexpr char kPrefix[] = "shell::";
  if (name.len <= 0) return 0;
  u32 h = base::Fnv1a32(base::kFnv32Offset, kPrefix, sizeof(kPrefix) - 1);
  h = base::Fnv1a32(h, name.s, (size_t)name.len);
  return h < 2 ? 1 : h;
}

}  // namespace vorn::shell
