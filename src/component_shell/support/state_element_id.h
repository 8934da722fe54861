#pragma once
// The element id of a field bound to a retained state: the same state always gives the same id,
// so the kit's per-element state (focus, scrolling, hover) stays with the control across renders
// and across the components of a window that show that state.

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/runtime/app.h"

namespace vorn::component_shell::retained_forms {

// "vorn-component-<name>-<handle>" (the handle in unsigned decimal), NUL-terminated in the
// context's frame arena; empty when it cannot be made.
base::Str StateElementId(Ctx* ctx, const char* name, u64 handle);

}  // namespace vorn::component_shell::retained_forms
