// Linux bodies of the platform helpers: page size and the reserve/commit/release of address space
// behind the arenas. Reserved ranges are mapped without access and without backing store; commits
// make pages readable and writable in place, so a committed range stays where it was reserved.
#include "vorn/base/platform.h"

#include <sys/mman.h>
#include <unistd.h>

#include <atomic>

namespace base {

size_t PlatPageSize() {
  // Written once; every thread computes the same value, so a race only repeats the query.
  static std::atomic<size_t> cached{0};
  size_t v = cached.load(std::memory_order_relaxed);
  if (v == 0) {
    long n = sysconf(_SC_PAGESIZE);
    v = n > 0 ? (size_t)n : 4096;
    cached.store(v, std::memory_order_relaxed);
  }
  return v;
}

void* PlatMemReserve(size_t size) {
  if (size == 0) return nullptr;
  void* p = mmap(nullptr, size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  return p == MAP_FAILED ? nullptr : p;
}

void* PlatMemReserveCommit(size_t size) {
  if (size == 0) return nullptr;
  void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return p == MAP_FAILED ? nullptr : p;
}

void* PlatMemReserveCommitLarge(size_t size) {
  if (size == 0) return nullptr;
  void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_HUGETLB, -1, 0);
  return p == MAP_FAILED ? nullptr : p;
}

bool PlatMemCommitPages(void* p, size_t size, bool largePages) {
  (void)largePages;  // no effect here: large-page blocks are mapped whole at creation
  size_t page = PlatPageSize();
  uintptr_t start = (uintptr_t)p & ~(uintptr_t)(page - 1);
  uintptr_t end = ((uintptr_t)p + size + page - 1) & ~(uintptr_t)(page - 1);
  return mprotect((void*)start, end - start, PROT_READ | PROT_WRITE) == 0;
}

bool PlatMemCommit(void* p, size_t size, bool largePages) {
  if (size == 0) return true;
  if (!p) return false;
  return PlatMemCommitPages(p, size, largePages);
}

void PlatMemRelease(void* p, size_t size) {
  if (p && size) munmap(p, size);
}

}  // namespace base
