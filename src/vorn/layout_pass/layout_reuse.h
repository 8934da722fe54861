#pragma once
// The process-wide layout reuse switch: off makes every layout pass rebuild its tree from
// nothing (a diagnostic). Decided by "__layout_reuse=" or, failing that, VORN_LAYOUT_REUSE.

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/layout_pass/runtime_services.h"

namespace vorn {

// -1 not decided yet, 0 off, 1 on.
extern i32 gLayoutReuse;

bool LayoutReuseOn();

}  // namespace vorn
