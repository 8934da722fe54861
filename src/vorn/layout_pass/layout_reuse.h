#pragma once
// The process-wide layout reuse switch: off makes every layout pass rebuild its tree from
// nothing (a diagnostic). Decided by "__layout_reuse=" or, failing that, VORN_LAYOUT_REUSE.

#include "vorn/base/str.h"
#include "vorn/base/types.h"

namespace vorn {

// -1 not decided yet, 0 off, 1 on.
extern i32 gLayoutReuse;

bool LayoutReuseOn();
// True when the argument begins "__layout_reuse=" (it is then taken off the command line).
bool LayoutReuseTakeArg(base::Str arg);

}  // namespace vorn
