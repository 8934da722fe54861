// Memory helpers of the application's base layer over the kit's arenas: allocation with a
// null arena meaning the heap, zeroed and duplicated blocks, temp allocations, and savepoints
// that scan and snapshot workers take before each item of work and restore afterwards.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "vorn/base/arena.h"

struct ArenaSavepoint {
  base::Arena* arena;
  uint64_t used;
};

// n bytes from the arena (the heap when null) for 1 <= n <= 2147483647; null otherwise.
void* Alloc(base::Arena* arena, size_t n);
// n zeroed bytes aligned to 8 (zeroed heap memory when the arena is null); null for 0.
void* AllocZero(base::Arena* arena, size_t n);
// n bytes of src followed by extraZero zero bytes; only the zeros when src is null; null when
// the total is 0 or above 2147483647, or memory runs out.
void* MemDup(base::Arena* arena, const void* src, size_t n, size_t extraZero);
// Uninitialised memory from the calling thread's temp arena.
void* AllocTemp(int size, uint64_t align);
// A null arena gives a savepoint that restores nothing.
ArenaSavepoint GetArenaSavepoint(base::Arena* arena);
void RestoreArenaSavepoint(ArenaSavepoint savepoint);
bool MemEq(const void* a, const void* b, int n);
// n rounded up to a multiple of m; n unchanged when m is below 2.
int RoundUp(int n, int m);
