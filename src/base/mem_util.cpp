// Arena-or-heap allocation helpers and arena savepoints. Invariants: sizes are checked before
// any arithmetic that could wrap; a null arena always means the C heap (free with free()).
#include "base/mem_util.h"

#include <limits.h>
#include <stdlib.h>
#include <string.h>

void* Alloc(base::Arena* arena, size_t n) {
  // Checked before the cast below, which would otherwise turn a large size into a wrong or
  // negative int.
  if (n == 0 || n > (size_t)INT_MAX) return nullptr;
  return base::Alloc(arena, (int)n);
}

void* AllocZero(base::Arena* arena, size_t n) {
  if (n == 0 || n > (size_t)INT_MAX) return nullptr;
  if (!arena) return calloc(1, n);
  return arena->Push(n, 8, true);
}

void* MemDup(base::Arena* arena, const void* src, size_t n, size_t extraZero) {
  // Each part is bounded on its own first, so the sum cannot wrap and the test on total can be
  // relied on.
  if (n > (size_t)INT_MAX || extraZero > (size_t)INT_MAX) return nullptr;
  size_t total = n + extraZero;
  if (total == 0 || total > (size_t)INT_MAX) return nullptr;
  char* out = (char*)base::Alloc(arena, (int)total);
  if (!out) return nullptr;
  if (src && n) {
    memcpy(out, src, n);
  } else {
    memset(out, 0, n);
  }
  memset(out + n, 0, extraZero);
  return out;
}

void* AllocTemp(int size, uint64_t align) {
  if (size <= 0) return nullptr;
  return base::GetTempArena()->Push((uint64_t)size, align, false);
}

ArenaSavepoint GetArenaSavepoint(base::Arena* arena) {
  return ArenaSavepoint{arena, arena ? base::ArenaUsed(arena) : 0};
}

void RestoreArenaSavepoint(ArenaSavepoint savepoint) {
  // Everything allocated since the savepoint is given up, so pointers into it must not be used
  // afterwards.
  if (savepoint.arena) savepoint.arena->PopTo(savepoint.used);
}

bool MemEq(const void* a, const void* b, int n) {
  // No bytes to compare counts as equal, even with a null pointer, and memcmp is not reached.
  if (n <= 0 || a == b) return true;
  return memcmp(a, b, (size_t)n) == 0;
}

int RoundUp(int n, int m) {
  if (m < 2) return n;
  // For 13 and 8 the rest is 5, so 3 is added to give 16; 16 itself stays.
  int rest = n % m;
  return rest == 0 ? n : n + (m - rest);
}
