// Arenas and the per-thread temp arena. Invariants: allocation happens only in the first block's
// `current` block; a chained block's base position is its older block's base plus that block's
// length, so positions grow monotonically along the chain; pages are never decommitted, so memory
// below a block's `committed` end may hold old data and is cleared on request, while memory committed
// for the first time is already zero.
#include "vorn/base/arena.h"

#include <cstdlib>
#include <cstring>

#include "vorn/base/platform.h"

namespace base {

namespace {

u64 RoundUp(u64 v, u64 to) { return to <= 1 ? v : (v + to - 1) / to * to; }

struct BlockSpec {
  u64 flags;
  u64 reserve;  // already rounded
  u64 commitStep;
};

// Maps a block (steps 3 and 4 of creation) and fills its header except links and base position.
Arena* MapBlock(BlockSpec spec) {
  u64 page = PlatPageSize();
  if (spec.flags & kArenaLargePages) {
    u64 large = PlatLargePageSize();
    u64 len = RoundUp(spec.reserve, large);
    if (void* p = PlatMemReserveCommitLarge(len)) {
      Arena* b = (Arena*)p;
      std::memset((void*)b, 0, kArenaHeaderSize);
      b->flags = spec.flags;
      b->commitStep = len;
      b->reserveSize = spec.reserve;
      b->committed = len;
      b->length = len;
      b->used = kArenaHeaderSize;
      return b;
    }
    // No large pages to be had: go on with ordinary ones.
    spec.flags &= ~kArenaLargePages;
    spec.reserve = RoundUp(spec.reserve, page);
    spec.commitStep = RoundUp(spec.commitStep, page);
  }
  u64 firstCommit = spec.commitStep < spec.reserve ? spec.commitStep : spec.reserve;
  void* p = PlatMemReserve(spec.reserve);
  if (!p) return nullptr;
  if (!PlatMemCommit(p, firstCommit, false)) {
    PlatMemRelease(p, spec.reserve);
    return nullptr;
  }
  Arena* b = (Arena*)p;
  std::memset((void*)b, 0, kArenaHeaderSize);
  b->flags = spec.flags;
  b->commitStep = spec.commitStep;
  b->reserveSize = spec.reserve;
  b->committed = firstCommit;
  b->length = spec.reserve;
  b->used = kArenaHeaderSize;
  return b;
}

// A plain mutex: the owner mark makes the lock recursive at the price of a compare, where a
// recursive mutex cost a pair of library calls several times dearer on every push of a frame.
void InitMutex(Arena* a) {
  pthread_mutex_init(&a->mutex, nullptr);
  a->lockOwner = 0;
  a->lockDepth = 0;
}

// What tells one live thread from another: the address of a thread-local byte.
thread_local char tThreadMark;
inline u64 ThisThreadMark() { return (u64)(uintptr_t)&tThreadMark; }

void ReleaseBlock(Arena* b) {
  if (!b->callerBuffer) PlatMemRelease(b, b->length);
}

// Chains a block able to hold size bytes at align (step 2 of allocation).
Arena* ChainBlock(Arena* arena, u64 size, u64 align) {
  Arena* cur = arena->current;
  u64 need = RoundUp(kArenaHeaderSize, align) + size;
  if (need < size) return nullptr;  // wrapped: no block can hold it
  BlockSpec spec{cur->flags, arena->reserveSize, arena->commitStep};
  if (spec.flags & kArenaLargePages) spec.commitStep = arena->reserveSize;
  if (need > arena->reserveSize) {
    u64 page = PlatPageSize();
    u64 to = align > page ? align : page;
    spec.reserve = RoundUp(need, to);
    spec.commitStep = spec.reserve;
  }
  Arena* b = MapBlock(spec);
  if (!b) return nullptr;
  b->older = cur;
  b->basePos = cur->basePos + cur->length;
  arena->current = b;
  return b;
}

// A block that has committed this much commits on up to whole 2 MiB pages of the address space
// and asks for large pages there: the first touch of every 4 KiB page is a fault that costs tens
// of microseconds on some machines, so an arena that grows to tens of megabytes paid most of its
// filling time in faults. Small arenas keep the fine commit step.
constexpr u64 kLargeCommitFrom = 4ull << 20;

// Makes [committed, end) of a block readable and writable (step 3 of allocation).
bool CommitUpTo(Arena* b, u64 end) {
  if (end <= b->committed) return true;
  if (b->flags & kArenaLargePages) return false;
  u64 target = RoundUp(end, b->commitStep);
  bool large = target > kLargeCommitFrom;
  if (large) target = RoundUp((u64)(uintptr_t)b + target, PlatLargePageSize()) - (u64)(uintptr_t)b;
  if (target > b->length) target = b->length;
  if (target > b->committed) {
    if (!PlatMemCommit((char*)b + b->committed, target - b->committed, large)) return false;
    b->committed = target;
  }
  return end <= b->committed;
}

// The block holding a position: the newest whose base position is not above it.
Arena* BlockOfPos(Arena* arena, u64 pos) {
  Arena* b = arena->current;
  while (b->older && b->basePos > pos) b = b->older;
  return b;
}

}  // namespace

// --- Creation and destruction ---

Arena* ArenaAlloc(const ArenaParams& params) {
  u64 page = PlatPageSize();
  u64 reserve = params.reserveSize ? params.reserveSize : kArenaDefaultReserve;
  if (reserve < kArenaHeaderSize) reserve = kArenaHeaderSize;
  u64 step = params.commitStep ? params.commitStep : kArenaDefaultCommitStep;
  if (step < kArenaHeaderSize) step = kArenaHeaderSize;
  Arena* a = nullptr;
  if (params.buffer) {
    // Caller memory is exactly reserveSize bytes: rounding it up would run past the buffer.
    a = (Arena*)params.buffer;
    std::memset((void*)a, 0, kArenaHeaderSize);
    a->flags = params.flags & ~kArenaLargePages;
    a->commitStep = RoundUp(step, page);
    a->reserveSize = reserve;
    a->committed = reserve;
    a->length = reserve;
    a->used = kArenaHeaderSize;
    a->callerBuffer = 1;
  } else {
    a = MapBlock(BlockSpec{params.flags, RoundUp(reserve, page), RoundUp(step, page)});
    if (!a) return nullptr;
  }
  // Chained blocks take their size from the first block; a caller buffer's own size is not rounded,
  // so blocks chained after it are.
  a->reserveSize = RoundUp(a->reserveSize, page);
  a->current = a;
  InitMutex(a);
  return a;
}

Arena* ArenaNew() { return ArenaAlloc(ArenaParams{}); }

void ArenaDelete(Arena* arena) {
  if (!arena) return;
  Arena* b = arena->current;
  while (b && b != arena) {
    Arena* older = b->older;
    ReleaseBlock(b);
    b = older;
  }
  pthread_mutex_destroy(&arena->mutex);
  ReleaseBlock(arena);
}

// Only the holder writes the owner mark, and it clears the mark before it lets the mutex go, so
// a thread reads its own mark there exactly while it holds the lock.
void Arena::Lock() {
  u64 self = ThisThreadMark();
  if (__atomic_load_n(&lockOwner, __ATOMIC_RELAXED) == self) {
    lockDepth++;
    return;
  }
  pthread_mutex_lock(&mutex);
  __atomic_store_n(&lockOwner, self, __ATOMIC_RELAXED);
  lockDepth = 1;
}

void Arena::Unlock() {
  if (--lockDepth > 0) return;
  __atomic_store_n(&lockOwner, 0, __ATOMIC_RELAXED);
  pthread_mutex_unlock(&mutex);
}

// --- Allocation ---

void* ArenaPushLocked(Arena* arena, u64 size, u64 align, bool zero) {
  if (!arena) return nullptr;
  if (align == 0) align = 1;
  Arena* b = arena->current;
  u64 start = RoundUp(b->used, align);
  u64 end = start + size;
  bool fits = end >= start && end <= b->length;
  bool chained = false;
  if (!fits) {
    if (arena->flags & kArenaNeverChain) return nullptr;
    b = ChainBlock(arena, size, align);
    if (!b) return nullptr;
    chained = true;
    start = RoundUp(b->used, align);
    end = start + size;
  }
  u64 oldCommitted = b->committed;
  if (!CommitUpTo(b, end)) {
    if (chained) {  // leave the arena as it was
      arena->current = b->older;
      ReleaseBlock(b);
    }
    return nullptr;
  }
  b->used = end;
  arena->allocCount++;
  char* p = (char*)b + start;
  if (zero && !chained && start < oldCommitted) {
    u64 clearEnd = end < oldCommitted ? end : oldCommitted;
    std::memset(p, 0, clearEnd - start);
  }
  return p;
}

bool ArenaPrefault(Arena* arena, u64 bytes) {
  if (!arena || bytes == 0) return false;
  ArenaLockScope lock(arena);
  Arena* b = arena->current;
  if (b->callerBuffer) return false;
  u64 end = b->used + bytes;
  if (end < b->used || end > b->length) end = b->length;
  if (!CommitUpTo(b, end)) return false;
  u64 page = PlatPageSize();
  u64 from = b->used / page * page;
  if (end <= from) return false;
  return PlatMemPopulate((char*)b + from, end - from);
}

void* Arena::Push(u64 size, u64 align, bool zero) {
  ArenaLockScope lock(this);
  return ArenaPushLockedInline(this, size, align, zero);
}

void* Arena::Alloc(int n) {
  if (n <= 0) return nullptr;
  return Push((u64)n, 8, false);
}

void* Alloc(Arena* arena, int n) {
  if (n <= 0) return nullptr;
  if (!arena) return std::malloc((size_t)n);
  return arena->Alloc(n);
}

void Free(Arena* arena, void* p) {
  if (!arena) std::free(p);
}

void* AllocZero(int count, int size) {
  if (count <= 0 || size <= 0) return nullptr;
  return std::calloc((size_t)count, (size_t)size);
}

Str AllocStrTemp(int n) {
  if (n <= 0) return Str();
  Arena* temp = GetTempArena();
  char* p = temp ? (char*)temp->Push((u64)n + 1, 1, false) : nullptr;
  if (!p) return Str();
  p[n] = 0;
  return Str(p, n);
}

// --- Positions ---

void Arena::PopTo(u64 pos) {
  ArenaLockScope lock(this);
  u64 t = pos < kArenaHeaderSize ? kArenaHeaderSize : pos;
  Arena* b = current;
  while (b->older && b->basePos >= t) {
    Arena* older = b->older;
    if (b->callerBuffer) {
      b->used = kArenaHeaderSize;
    } else {
      ReleaseBlock(b);
    }
    b = older;
  }
  current = b;
  // A position beyond what is allocated is not a savepoint: popping never moves forward.
  u64 offset = t - b->basePos;
  if (offset < b->used) b->used = offset;
}

void Arena::Reset() {
  ArenaLockScope lock(this);
  PopTo(0);
  allocCount = 0;
}

u64 ArenaUsed(Arena* arena) {
  if (!arena) return 0;
  Arena* b = arena->current;
  return b->basePos + b->used;
}

u32 ArenaOffsetOf(Arena* arena, const void* p) {
  if (!arena || !p) return 0;
  const char* q = (const char*)p;
  for (Arena* b = arena->current; b; b = b->older) {
    const char* lo = (const char*)b + kArenaHeaderSize;
    const char* hi = (const char*)b + b->used;
    if (q >= lo && q < hi) {
      u64 pos = b->basePos + (u64)(q - (const char*)b);
      return pos > 0xFFFFFFFFull ? 0 : (u32)pos;
    }
  }
  return 0;
}

void* ArenaPtrFromPos(Arena* arena, u64 pos) {
  if (!arena || pos == 0) return nullptr;
  Arena* b = BlockOfPos(arena, pos);
  return (char*)b + (pos - b->basePos);
}

// --- Temp arena ---

namespace {

thread_local Arena* tTempArena = nullptr;

// Deletes the thread's temp arena when the thread ends, so threads that are not started through the
// base thread entry do not leave their reservation behind. Only the pointer above is read after this
// guard is gone, so a late temp use makes a fresh arena instead of touching a dead object.
struct TempArenaGuard {
  bool armed = false;  // set on first use, which registers the destructor for this thread
  ~TempArenaGuard() { DestroyTempArena(); }
};
thread_local TempArenaGuard tTempGuard;

}  // namespace

namespace {

// Enough for every cell of a large table's viewport, each holding a spec arena and the
// materializer's cache until the next frame gives them back; the memory bound keeps an arena
// that once grew large from staying resident for good.
constexpr int kSpareArenaCount = 512;
constexpr u64 kSpareArenaBytes = 32ull << 20;

struct SpareArenas {
  Arena* arenas[kSpareArenaCount] = {};
  int count = 0;
  u64 bytes = 0;  // committed bytes of the arenas held
  ~SpareArenas();
};

thread_local SpareArenas tSpareArenas;
// Set once the thread's spares are gone: an arena given back later on (at exit) is deleted.
thread_local bool tSpareArenasGone = false;

SpareArenas::~SpareArenas() {
  for (int i = 0; i < count; i++) ArenaDelete(arenas[i]);
  count = 0;
  bytes = 0;
  tSpareArenasGone = true;
}

}  // namespace

Arena* ArenaTakeSpare() {
  if (tSpareArenasGone) return ArenaNew();
  SpareArenas& spare = tSpareArenas;
  if (spare.count == 0) return ArenaNew();
  Arena* a = spare.arenas[--spare.count];
  spare.arenas[spare.count] = nullptr;
  spare.bytes -= a->committed;
  return a;
}

void ArenaGiveBack(Arena* arena) {
  if (!arena) return;
  // Another shape of arena would be handed out where a default one is asked for.
  u64 page = PlatPageSize();
  bool standard = arena->flags == 0 && !arena->callerBuffer &&
                  arena->reserveSize == RoundUp(kArenaDefaultReserve, page) &&
                  arena->commitStep == RoundUp(kArenaDefaultCommitStep, page);
  if (tSpareArenasGone || !standard) {
    ArenaDelete(arena);
    return;
  }
  // Chained blocks go back to the system here; the first block keeps what it has committed.
  arena->Reset();
  SpareArenas& spare = tSpareArenas;
  if (spare.count >= kSpareArenaCount || spare.bytes + arena->committed > kSpareArenaBytes) {
    ArenaDelete(arena);
    return;
  }
  spare.bytes += arena->committed;
  spare.arenas[spare.count++] = arena;
}

Arena* GetTempArena() {
  if (!tTempArena) {
    tTempArena = ArenaNew();
    tTempGuard.armed = true;
  }
  return tTempArena;
}

void ResetTempArena() {
  if (tTempArena) tTempArena->Reset();
}

void DestroyTempArena() {
  Arena* a = tTempArena;
  tTempArena = nullptr;
  ArenaDelete(a);
}

// --- Arena strings ---

namespace {

u32 PosOf(Arena* b, const char* p) {
  u64 pos = b->basePos + (u64)(p - (const char*)b);
  return pos > 0xFFFFFFFFull ? 0 : (u32)pos;
}

// Allocates and fills a string of head + tail bytes (the caller holds the mutex).
u32 StoreLocked(Arena* arena, Str head, Str tail) {
  u64 total = (u64)head.len + (u64)tail.len;
  if (total > 0x7FFFFFFFull) return 0;
  int vs = VarintSize((u32)total);
  char* p = (char*)ArenaPushLocked(arena, (u64)vs + total + 1, 1, false);
  if (!p) return 0;
  char* q = p + VarintPut(p, (u32)total);
  if (head.len > 0) std::memcpy(q, head.s, (size_t)head.len);
  if (tail.len > 0) std::memcpy(q + head.len, tail.s, (size_t)tail.len);
  q[total] = 0;
  return PosOf(arena->current, p);
}

}  // namespace

u32 ArenaStrDup(Arena* arena, Str s) {
  if (!arena || !s.s || s.len <= 0) return 0;
  ArenaLockScope lock(arena);
  return StoreLocked(arena, s, Str());
}

Str ArenaStrGet(Arena* arena, u32 pos) {
  if (!arena || pos == 0) return Str();
  const char* p = (const char*)ArenaPtrFromPos(arena, pos);
  u32 n = 0;
  int vs = VarintGet(p, &n);
  return Str(p + vs, (int)n);
}

u32 ArenaStrLen(Arena* arena, u32 pos) {
  if (!arena || pos == 0) return 0;
  u32 n = 0;
  VarintGet((const char*)ArenaPtrFromPos(arena, pos), &n);
  return n;
}

u32 ArenaStrAppend(Arena* arena, u32 pos, Str s) {
  if (!arena || !s.s || s.len <= 0) return pos;
  if (pos == 0) {
    u32 r = ArenaStrDup(arena, s);
    return r ? r : pos;
  }
  ArenaLockScope lock(arena);
  char* p = (char*)ArenaPtrFromPos(arena, pos);
  u32 oldLen = 0;
  int oldVs = VarintGet(p, &oldLen);
  u64 newLen = (u64)oldLen + (u64)s.len;
  if (newLen > 0x7FFFFFFFull) return pos;
  int newVs = VarintSize((u32)newLen);
  u64 extra = (u64)(newVs - oldVs) + (u64)s.len;
  Arena* cur = arena->current;
  bool isLast = p + oldVs + oldLen + 1 == (char*)cur + cur->used;
  bool inPlace = isLast && ((arena->flags & kArenaNeverChain) || cur->used + extra <= cur->length);
  if (!inPlace) {
    u32 r = StoreLocked(arena, Str(p + oldVs, (int)oldLen), s);
    return r ? r : pos;
  }
  if (!ArenaPushLocked(arena, extra, 1, false)) return pos;
  char* body = p + newVs;
  if (newVs != oldVs) std::memmove(body, p + oldVs, oldLen);
  VarintPut(p, (u32)newLen);
  std::memcpy(body + oldLen, s.s, (size_t)s.len);
  body[newLen] = 0;
  return pos;
}

}  // namespace base
