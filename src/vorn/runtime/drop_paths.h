#pragma once
// Dropped URI lists (text/uri-list) turned into local file paths, one per line.

#include "vorn/base/arena.h"
#include "vorn/base/str.h"

namespace vorn {

// The local paths of a URI list, separated by line feeds, in the arena (the heap when null,
// freed with StrFree). Comment lines and anything not local are skipped: a file URI counts only
// with an empty authority or "localhost", a bare line only when it is an absolute path. A path
// whose percent escapes decode to a line feed or NUL is refused whole. A failed allocation, or a
// list with no local path, gives the null string.
base::Str FileUriListToPaths(base::Arena* arena, base::Str list);

}  // namespace vorn
