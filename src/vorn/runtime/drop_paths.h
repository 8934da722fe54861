#pragma once
// Dropped URI lists (text/uri-list) turned into local file paths, one per line, and paths
// turned into file URIs for the lists this process offers.

#include "vorn/base/arena.h"
#include "vorn/base/str.h"

namespace vorn {

// The local paths of a URI list, separated by line feeds, in the arena (the heap when null,
// freed with StrFree). Comment lines and anything not local are skipped: a file URI counts only
// with an empty authority or "localhost", a bare line only when it is an absolute path. A path
// whose percent escapes decode to a line feed or NUL is refused whole. A failed allocation, or a
// list with no local path, gives the null string.
base::Str FileUriListToPaths(base::Arena* arena, base::Str list);

// The file URIs of line-feed separated paths, each followed by `eol` ("\r\n" for a URI list),
// in the arena (the heap when null). Every byte outside the unreserved set and "/" is
// percent-encoded, so no URI carries a space, a line break or a "%" of its own. Empty lines and
// paths that are not absolute are skipped; *count (when given) gets the number of URIs. The
// null string when none is left.
base::Str PathsToFileUriList(base::Arena* arena, base::Str paths, const char* eol, int* count = nullptr);

}  // namespace vorn
