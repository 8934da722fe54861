// Platform constants and operating-system helpers: every difference between operating systems
// lives in a function whose name begins with `Plat`. This build carries the Linux bodies.
#pragma once

#include <cstddef>

#include "vorn/base/types.h"

namespace base {

inline u64 PlatArenaReserveSize() { return 67108864; }  // 64 MiB, the default arena reservation
inline u64 PlatLargePageSize() { return 2097152; }      // 2 MiB

// --- Memory ---
size_t PlatPageSize();
void* PlatMemReserve(size_t size);
void* PlatMemReserveCommit(size_t size);
// Maps size bytes readable and writable with large pages; null when the system has none to give
// (the caller then falls back to ordinary pages). size is a multiple of PlatLargePageSize().
void* PlatMemReserveCommitLarge(size_t size);
bool PlatMemCommit(void* p, size_t size, bool largePages);
bool PlatMemCommitPages(void* p, size_t size, bool largePages);
void PlatMemRelease(void* p, size_t size);

}  // namespace base
