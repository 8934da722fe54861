// Arenas: reserve address space once, commit it in steps as allocations advance, chain a further
// block when the range is used up, and give memory back only as a whole (reset, pop to a saved
// position, delete). Every thread has its own temp arena, created on first use, behind every
// function whose name ends in `Temp`. Wherever an `Arena*` is accepted, null means the C heap.
//
// Positions are 64-bit arena-wide offsets (a block's base position plus an offset inside it);
// positions below 256 do not exist (the first block's header). As 32-bit handles, 0 means none.
#pragma once

#include <pthread.h>

#include <new>

#include "vorn/base/str.h"
#include "vorn/base/types.h"

namespace base {

// ArenaParams::flags
constexpr u64 kArenaNeverChain = 1;  // allocation fails instead of chaining a further block
constexpr u64 kArenaLargePages = 2;  // map the whole reservation at once with 2 MiB pages

constexpr u64 kArenaHeaderSize = 256;
constexpr u64 kArenaDefaultReserve = 64ull << 20;
constexpr u64 kArenaDefaultCommitStep = 64ull << 10;

struct ArenaParams {
  u64 flags = 0;
  u64 reserveSize = 0;     // per block; 0 means 64 MiB
  u64 commitStep = 0;      // 0 means 64 KiB
  void* buffer = nullptr;  // caller memory of reserveSize bytes: the arena lives in it, never unmaps it
};

// Every block begins with this header; the first block is the arena itself. The lock and the
// allocation counter are used in the first block only. The lock is recursive, so a holder may call
// the locking functions too: the mutex is taken once per outermost hold, and a nested hold only
// counts, as the holding thread knows itself by the owner mark.
struct Arena {
  Arena* older;    // block chained before this one; null in the first block
  Arena* current;  // first block only: the newest block, where allocation happens
  u64 flags;
  u64 commitStep;  // a large-page block records its whole length here
  u64 reserveSize;
  u64 basePos;            // arena-wide position of this block's first byte
  u64 used;               // offset of the first free byte in this block
  u64 committed;          // bytes from the block start that are readable and writable
  u64 length;             // reserved length of the block
  u64 callerBuffer;       // non-zero when the block lies in caller memory
  u64 allocCount;         // allocations since the last reset
  pthread_mutex_t mutex;  // taken by the outermost hold
  u64 lockOwner;          // the holding thread's mark (0: none), written only by the holder
  u64 lockDepth;          // holds of the owner, nested ones included

  void* Push(u64 size, u64 align, bool zero);  // takes the mutex
  void* Alloc(int n);                          // n bytes aligned to 8; null for n <= 0
  void PopTo(u64 pos);                         // frees everything allocated after pos
  void Reset();                                // frees everything, allocation counter to 0
  void Lock();
  void Unlock();
};
static_assert(sizeof(Arena) <= kArenaHeaderSize, "arena header must fit its 256 bytes");

// Holds an arena's mutex for a scope; a null arena holds nothing.
struct ArenaLockScope {
  Arena* arena;
  explicit ArenaLockScope(Arena* a) : arena(a) {
    if (arena) arena->Lock();
  }
  ~ArenaLockScope() {
    if (arena) arena->Unlock();
  }
  ArenaLockScope(const ArenaLockScope&) = delete;
  ArenaLockScope& operator=(const ArenaLockScope&) = delete;
};

// --- Creation and destruction ---
Arena* ArenaNew();
Arena* ArenaAlloc(const ArenaParams& params);
void ArenaDelete(Arena* arena);

// A default arena from this thread's spares (emptied when they were given back), else a new one.
// Arenas made and dropped many times a frame (one per script callback or list row) would otherwise
// each map fresh address space and fault its first pages in. Give it back with ArenaGiveBack.
Arena* ArenaTakeSpare();
// Empties the arena and keeps it for this thread's next ArenaTakeSpare while the thread's spares
// stay under their count and memory bounds; deletes it otherwise. Only arenas of default
// parameters may be given back. Null does nothing.
void ArenaGiveBack(Arena* arena);

// A default T in zeroed arena memory, or on the heap (the caller's to delete) when the arena is
// null; null when memory runs out. Arena records are never destroyed, so T keeps no resources.
template <class T>
T* ArenaNew(Arena* arena) {
  void* p = arena ? arena->Push(sizeof(T), alignof(T), true) : ::operator new(sizeof(T), std::nothrow);
  return p ? new (p) T() : nullptr;
}

// --- Allocation (align is a power of two; 0 and 1 mean byte alignment) ---
void* ArenaPushLocked(Arena* arena, u64 size, u64 align, bool zero);  // caller holds the mutex
// ArenaPushLocked inline for a push that fits the memory the newest block has committed, the case
// of nearly every small record; any other goes through ArenaPushLocked. The caller holds the mutex.
inline void* ArenaPushLockedInline(Arena* arena, u64 size, u64 align, bool zero) {
  Arena* b = arena ? arena->current : nullptr;
  if (b && align > 0 && (align & (align - 1)) == 0) {
    u64 start = (b->used + align - 1) & ~(align - 1);
    u64 end = start + size;
    if (start >= b->used && end >= start && end <= b->committed) {
      b->used = end;
      arena->allocCount++;
      char* p = (char*)b + start;
      if (zero) __builtin_memset(p, 0, size);
      return p;
    }
  }
  return ArenaPushLocked(arena, size, align, zero);
}
// Commits the newest block for the next `bytes` past its used end (within its reservation) and has
// the system fill those pages at once, for a writer about to fill them: a first write to a fresh
// page otherwise takes a fault that costs tens of microseconds on some machines. Allocation is
// unchanged. False when nothing was committed and filled (caller memory is the caller's own).
bool ArenaPrefault(Arena* arena, u64 bytes);
void* Alloc(Arena* arena, int n);
void Free(Arena* arena, void* p);
void* AllocZero(int count, int size);
Str AllocStrTemp(int n);

// --- Positions ---
u64 ArenaUsed(Arena* arena);
u32 ArenaOffsetOf(Arena* arena, const void* p);
// The pointer at a position, found by walking the blocks from the newest to the first one whose base
// position is not above it; null for position 0 or a null arena.
void* ArenaPtrFromPos(Arena* arena, u64 pos);
// The two above inline for the newest block, where a writer's latest records lie (a tree compiler
// links and reads them once per node); anything else goes through the out-of-line walk.
inline u32 ArenaOffsetOfInline(Arena* arena, const void* p) {
  Arena* b = arena ? arena->current : nullptr;
  const char* q = (const char*)p;
  if (b && q >= (const char*)b + kArenaHeaderSize && q < (const char*)b + b->used) {
    u64 pos = b->basePos + (u64)(q - (const char*)b);
    return pos > 0xFFFFFFFFull ? 0 : (u32)pos;
  }
  return ArenaOffsetOf(arena, p);
}
inline void* ArenaPtrFromPosInline(Arena* arena, u64 pos) {
  Arena* b = arena ? arena->current : nullptr;
  if (b && pos != 0 && pos >= b->basePos) return (char*)b + (pos - b->basePos);
  return ArenaPtrFromPos(arena, pos);
}

// --- Temp arena of the calling thread ---
Arena* GetTempArena();
void ResetTempArena();
void DestroyTempArena();

// --- Arena strings: varint length, bytes, NUL; named by the 32-bit position of the varint ---
u32 ArenaStrDup(Arena* arena, Str s);
Str ArenaStrGet(Arena* arena, u32 pos);
u32 ArenaStrLen(Arena* arena, u32 pos);
u32 ArenaStrAppend(Arena* arena, u32 pos, Str s);

}  // namespace base
