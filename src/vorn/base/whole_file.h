// Reading and writing whole files with an English error sentence for the user. Writes replace
// the file atomically: the bytes go to a temporary sibling that is renamed over the target, so
// a failed write never leaves a half-written file under the final name.
#pragma once

#include <cstdint>

#include "vorn/base/str.h"

namespace vorn::shell {

// The whole file as a heap string with a NUL after it (freed with base::StrFree); out is set
// to the null Str first, and when out is null the content is read and dropped. Fails for a path
// not within 1 to 1023 bytes, a file that cannot be opened or read, or one larger than maxBytes.
bool ReadWholeFile(base::Str path, int maxBytes, base::Str* out, base::Str* err);

// Creates or replaces the file with the bytes (see the header note); the path must be within
// 1 to 1023 bytes.
bool WriteWholeFile(base::Str path, base::Str data, base::Str* err);

// The replacement itself, for callers with their own error reporting: writes n bytes to a new
// temporary file beside cpath (a NUL-terminated path), flushes it to the device and renames it
// over cpath. A symbolic link at cpath is written through to its target; a device or pipe is
// written in place (it cannot be replaced), a folder is refused. The new file keeps the
// permission bits of the file it replaces, else 0666 less the umask. On failure the temporary
// file is removed, cpath is untouched, and errno tells why; *opened (when given) tells whether
// the temporary file could be created at all.
bool WriteFileAtomic(const char* cpath, const void* data, int64_t n, bool* opened = nullptr);

}  // namespace vorn::shell
