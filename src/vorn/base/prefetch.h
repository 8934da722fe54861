// Fetching records ahead of a walk. The kit's per-frame records (elements above all) are made one
// after another in the order the frame's walks visit them, so the record a few places further on
// is the one a walk needs soon; fetching it while the current one is worked on keeps a walk over
// more records than the processor's caches hold from waiting on memory for each. A guess that
// misses (the next records lie elsewhere) costs only the unused fetch: a prefetch never faults.

#pragma once

#include <cstddef>
#include <cstdint>

namespace base {

constexpr size_t kCacheLineBytes = 64;

// What the fetched lines are for: a record about to be written is fetched for writing, so the
// stores that fill it later find its lines held already instead of each waiting to take ownership.
enum class PrefetchFor { Read = 0, Write = 1 };

// Fetches every cache line of the record `ahead` records of `size` bytes past `record`.
template <PrefetchFor kFor = PrefetchFor::Read>
inline void PrefetchRecordAhead(const void* record, size_t size, size_t ahead) {
  uintptr_t at = reinterpret_cast<uintptr_t>(record) + ahead * size;
  for (size_t line = 0; line < size; line += kCacheLineBytes)
    __builtin_prefetch(reinterpret_cast<const void*>(at + line), static_cast<int>(kFor));
}

}  // namespace base
