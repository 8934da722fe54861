// Paths into archives: "archive://" + the archive file + "!" + an optional "/inner/path".
// Only the tests the remote-path grammar needs live here; the archive file system keeps the
// rest of its path functions beside it.
#pragma once

#include "vorn/base/str.h"

// Starts with "archive://" and names a non-empty archive file (before the first "!/", or the
// whole rest minus one trailing "!").
bool ArchiveIsPath(base::Str path);
// Splits into the archive file and the inner path (trailing "/" dropped), both views into
// path; false when the path is not an archive path.
bool SplitArchive(base::Str path, base::Str* file, base::Str* inner);
// An archive path whose inner path is empty once trailing "/" are dropped.
bool ArchiveIsRoot(base::Str path);
// "archive://" + file + "!" + ("/" + inner when not empty) + "/" + name, in the temp arena;
// empty when the path is not an archive path or the name is empty.
base::Str ArchiveChildTemp(base::Str path, base::Str name);
