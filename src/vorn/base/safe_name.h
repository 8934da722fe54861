#pragma once
// Names of local files made from names that came from elsewhere (a remote store, an archive, a
// dragged image): one component, no control bytes, never "." or "..".

#include "vorn/base/str.h"

namespace base {

// Not empty, not "." or "..", and no byte below 0x20, no "/" and no "\".
bool LocalNameOk(Str name);
// The name when it passes LocalNameOk; else without its trailing "." and " ", with control
// bytes, "/" and "\" replaced by "_"; "_" when nothing is left. Temp arena.
Str LocalSafeNameTemp(Str name);

}  // namespace base
