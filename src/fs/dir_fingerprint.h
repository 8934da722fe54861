// The fingerprint of a folder's entries that directory polling compares between polls.
#pragma once

#include "vorn/base/str.h"
#include "vorn/base/types.h"

// The sum of DirEntryHash over every entry of the folder ("." and ".." left out), each hashed
// with its size and its modification time in nanoseconds from lstat (0 and 0 when lstat fails),
// so the order of the listing does not matter and a same-size rewrite within one second shows.
// *ok tells whether the folder could be read; the result is 0 when not.
u64 DirFingerprint(base::Str path, bool* ok);
