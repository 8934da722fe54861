// The element id of a retained state's field.

#include "component_shell/support/state_element_id.h"

#include "vorn/base/fmt.h"

namespace vorn::component_shell::retained_forms {

// A null name leaves its place empty: handle 7 then gives "vorn-component--7".
base::Str StateElementId(Ctx* ctx, const char* name, u64 handle) {
  if (!ctx || !ctx->arena) return base::Str();
  base::Str id = base::fmt("vorn-component-%s-%llu", name ? name : "", (unsigned long long)handle);
  if (!id.s || id.len <= 0) return base::Str();
  // The formatted text lies in the thread's temporary arena, so the copy keeps it past that
  // arena's next reset.
  base::Str copy = base::StrDup(ctx->arena, id);
  return copy.s ? copy : base::Str();
}

}  // namespace vorn::component_shell::retained_forms
