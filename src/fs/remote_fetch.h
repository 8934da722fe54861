// The download cache of files from online stores and archives: cache file paths keyed by a
// file's path, size and time, and the name rules for local copies. A changed size or time gives
// a new key, so a stale cache file is never found for a newer version.
#pragma once

#include "vorn/base/str.h"
#include "vorn/base/types.h"

// Not empty, not "." or "..", and no byte below 0x20, no "/" and no "\".
bool LocalNameOk(base::Str name);
// The name when it passes LocalNameOk; else without its trailing "." and " ", with control
// bytes, "/" and "\" replaced by "_"; "_" when nothing is left. Temp arena.
base::Str LocalSafeNameTemp(base::Str name);
// The cache folder: the data root (fs/data_root.h; "." without one) / "MorvaneFileManager" /
// "cache" (temp arena).
base::Str RemoteCacheDirTemp();
// cache / 16 hex digits of the key of (path, size, time) / safe last component of path; heap,
// freed with str::Free.
base::Str RemoteCachePathDup(base::Str path, u64 size, u64 time);
