#pragma once
// Action ids of script key actions: a script names an action ("save") and the kit dispatches
// numeric ids, so the shell derives one id per name.

#include "vorn/base/str.h"
#include "vorn/base/types.h"

namespace vorn::shell {

// FNV-1a-32 of "shell::" followed by the name; 0 and 1 (the kit's "no action" values) become 1;
// an empty name is 0. The name is not interned: the id alone comes back.
u32 ShellActionOf(base::Str name);

}  // namespace vorn::shell
