// Arenas: blocks, chaining, positions, popping, zeroing, the never-chain flag, caller memory,
// arena strings, heap pairing with a null arena, and the per-thread temp arena.
#include "vorn/base/arena.h"
#include "test_str.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

using namespace base;

namespace {

u64 Page() { return (u64)sysconf(_SC_PAGESIZE); }
u64 RoundToPage(u64 v) { return (v + Page() - 1) / Page() * Page(); }

// True when the page holding p is still mapped in this process.
bool IsMapped(const void* p) {
  void* page = (void*)((uintptr_t)p & ~(uintptr_t)(Page() - 1));
  return msync(page, Page(), MS_ASYNC) == 0 || errno != ENOMEM;
}

Arena* SmallArena(u64 reserve, u64 flags = 0) {
  ArenaParams params;
  params.reserveSize = reserve;
  params.commitStep = Page();
  params.flags = flags;
  return ArenaAlloc(params);
}

// Whether every page of [p, p + size) is resident.
bool ArenaPagesResident(const void* p, u64 size) {
  uintptr_t start = (uintptr_t)p & ~(uintptr_t)(Page() - 1);
  u64 pages = ((uintptr_t)p + size - start + Page() - 1) / Page();
  std::vector<unsigned char> in(pages);
  if (mincore((void*)start, pages * Page(), in.data()) != 0) return false;
  for (unsigned char b : in) {
    if (!(b & 1)) return false;
  }
  return true;
}

}  // namespace

TEST(Arena, FreshArenaStartsAfterItsHeader) {
  Arena* a = ArenaNew();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(ArenaUsed(a), 256u);
  EXPECT_EQ(a->length, 64u << 20);
  char* p = (char*)a->Push(10, 1, false);
  EXPECT_EQ(p, (char*)a + 256);
  char* q = (char*)a->Push(8, 64, false);
  EXPECT_EQ((uintptr_t)q % 64, 0u);
  EXPECT_EQ(ArenaUsed(a), (u64)(q + 8 - (char*)a));
  EXPECT_EQ(ArenaUsed(nullptr), 0u);
  ArenaDelete(a);
  ArenaDelete(nullptr);
}

TEST(Arena, OversizedRequestGetsItsOwnBlockThenReserveSizedBlocks) {
  const u64 reserve = 64 * 1024;
  Arena* a = SmallArena(reserve);
  ASSERT_NE(a, nullptr);
  a->Push(100, 8, false);
  u64 before = ArenaUsed(a);

  const u64 big = 100000;
  char* p = (char*)a->Push(big, 8, true);
  ASSERT_NE(p, nullptr);
  Arena* own = a->current;
  ASSERT_NE(own, a);
  EXPECT_EQ(own->length, RoundToPage(big + 256));
  EXPECT_EQ(own->basePos, reserve);
  EXPECT_EQ(p, (char*)own + 256);
  std::memset(p, 0x5A, big);  // all of it is writable

  // What is left of that block cannot hold this: a block of the reserve size follows.
  u64 rest = own->length - own->used;
  char* q = (char*)a->Push(rest + 1, 8, false);
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(a->current->length, reserve);
  EXPECT_EQ(a->current->basePos, reserve + own->length);
  EXPECT_EQ(a->current->older, own);

  // Popping to a position in the first block gives both newer blocks back.
  a->PopTo(before);
  EXPECT_EQ(a->current, a);
  EXPECT_EQ(ArenaUsed(a), before);
  EXPECT_FALSE(IsMapped(p));
  EXPECT_FALSE(IsMapped(q));
  ArenaDelete(a);
}

TEST(Arena, PopBelowTheHeaderResets) {
  for (u64 pos : {0ull, 1ull, 100ull, 255ull}) {
    Arena* a = SmallArena(64 * 1024);
    a->Push(1000, 8, false);
    a->PopTo(pos);
    EXPECT_EQ(ArenaUsed(a), 256u) << pos;
    ArenaDelete(a);
  }
}

TEST(Arena, PopToALaterPositionDoesNotMoveForward) {
  Arena* a = SmallArena(64 * 1024);
  a->Push(100, 1, false);
  u64 used = ArenaUsed(a);
  a->PopTo(used + 5000);
  EXPECT_EQ(ArenaUsed(a), used);
  ArenaDelete(a);
}

TEST(Arena, MemoryIsZeroedAfterAReset) {
  Arena* a = SmallArena(64 * 1024);
  unsigned char* p = (unsigned char*)a->Push(4096, 8, false);
  std::memset(p, 0xAB, 4096);
  a->Reset();
  EXPECT_EQ(ArenaUsed(a), 256u);
  EXPECT_EQ(a->allocCount, 0u);
  unsigned char* z = (unsigned char*)a->Push(8, 8, true);
  EXPECT_EQ(z, p);
  for (int i = 0; i < 8; i++) EXPECT_EQ(z[i], 0) << i;
  // A larger zeroed request over old data and fresh pages alike.
  unsigned char* w = (unsigned char*)a->Push(20000, 8, true);
  for (int i = 0; i < 20000; i++) ASSERT_EQ(w[i], 0) << i;
  ArenaDelete(a);
}

// The inline push hands out the same places as the out-of-line one, zeroes what it is asked to over
// old data, and past the committed memory or the block's end still commits and chains.
TEST(Arena, InlinePushMatchesThePushItStandsFor) {
  Arena* inline_arena = SmallArena(64 * 1024);
  Arena* plain_arena = SmallArena(64 * 1024);
  unsigned char* old = (unsigned char*)inline_arena->Push(30000, 8, false);
  std::memset(old, 0xCD, 30000);
  inline_arena->Reset();
  struct Step {
    u64 size;
    u64 align;
  };
  // Odd sizes and alignments, a run past the first commit step and past the 64 KiB block.
  std::vector<Step> steps = {{16, 4}, {5, 1}, {3, 0}, {24, 8}, {1, 16}, {7000, 8}, {13, 2}};
  for (int i = 0; i < 40; i++) steps.push_back(Step{(u64)(1000 + i * 37), (u64)(1u << (i % 4))});
  for (size_t i = 0; i < steps.size(); i++) {
    inline_arena->Lock();
    unsigned char* p = (unsigned char*)ArenaPushLockedInline(inline_arena, steps[i].size, steps[i].align, true);
    inline_arena->Unlock();
    unsigned char* q = (unsigned char*)plain_arena->Push(steps[i].size, steps[i].align, true);
    ASSERT_NE(p, nullptr) << i;
    ASSERT_NE(q, nullptr) << i;
    EXPECT_EQ(ArenaOffsetOf(inline_arena, p), ArenaOffsetOf(plain_arena, q)) << i;
    if (steps[i].align > 1) {
      EXPECT_EQ((uintptr_t)p % steps[i].align, 0u) << i;
    }
    for (u64 k = 0; k < steps[i].size; k++) ASSERT_EQ(p[k], 0) << i << " byte " << k;
  }
  EXPECT_EQ(ArenaUsed(inline_arena), ArenaUsed(plain_arena));
  EXPECT_EQ(inline_arena->allocCount, plain_arena->allocCount);
  EXPECT_NE(inline_arena->current, inline_arena);  // the run went on into a chained block
  ArenaDelete(inline_arena);
  ArenaDelete(plain_arena);
}

TEST(Arena, NeverChainRefusesOnceFullAndKeepsServingWhatFits) {
  const u64 reserve = 2 * Page();
  Arena* a = SmallArena(reserve, kArenaNeverChain);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(a->Push(Page(), 1, false), nullptr);
  u64 used = ArenaUsed(a);
  u64 left = reserve - used;
  EXPECT_EQ(a->Push(left + 1, 1, false), nullptr);
  EXPECT_EQ(ArenaUsed(a), used);
  EXPECT_EQ(a->current, a);
  EXPECT_NE(a->Push(left, 1, false), nullptr);
  EXPECT_EQ(a->Push(1, 1, false), nullptr);
  ArenaDelete(a);
}

TEST(Arena, OffsetOfPointers) {
  Arena* a = SmallArena(64 * 1024);
  char* p = (char*)a->Push(16, 8, false);
  EXPECT_EQ(ArenaOffsetOf(a, p), 256u);
  EXPECT_EQ(ArenaOffsetOf(a, p + 15), 271u);
  EXPECT_EQ(ArenaOffsetOf(a, p + 16), 0u);  // just past the last allocation
  char* big = (char*)a->Push(100000, 8, false);
  EXPECT_EQ(ArenaOffsetOf(a, big + 10), (u32)(a->current->basePos + 256 + 10));
  EXPECT_EQ(ArenaPtrFromPos(a, ArenaOffsetOf(a, big + 10)), big + 10);
  EXPECT_EQ(ArenaPtrFromPos(a, 256), p);
  int local = 0;
  EXPECT_EQ(ArenaOffsetOf(a, &local), 0u);
  EXPECT_EQ(ArenaOffsetOf(a, nullptr), 0u);
  EXPECT_EQ(ArenaOffsetOf(nullptr, p), 0u);
  ArenaDelete(a);
}

// The inline position lookups give what the block walks give, for pointers and positions in the
// newest block, in older chained blocks, just past the last allocation, outside the arena, and for
// null and position 0.
TEST(Arena, InlinePositionLookupsMatchTheWalks) {
  Arena* a = SmallArena(16 * 1024);
  std::vector<char*> pieces;
  for (int i = 0; i < 60; i++) pieces.push_back((char*)a->Push((u64)(500 + i * 29), 1u << (i % 4), false));
  ASSERT_NE(a->current, a);
  ASSERT_NE(a->current->older, a);  // three blocks at least: the walk has older blocks to reach
  for (size_t i = 0; i < pieces.size(); i++) {
    ASSERT_NE(pieces[i], nullptr) << i;
    for (char* p : {pieces[i], pieces[i] + 1, pieces[i] + 499}) {
      u32 pos = ArenaOffsetOf(a, p);
      ASSERT_NE(pos, 0u) << i;
      EXPECT_EQ(ArenaOffsetOfInline(a, p), pos) << i;
      EXPECT_EQ(ArenaPtrFromPosInline(a, pos), ArenaPtrFromPos(a, pos)) << i;
      EXPECT_EQ(ArenaPtrFromPosInline(a, pos), (void*)p) << i;
    }
  }
  char* past = (char*)a->current + a->current->used;
  EXPECT_EQ(ArenaOffsetOfInline(a, past), 0u);
  int local = 0;
  EXPECT_EQ(ArenaOffsetOfInline(a, &local), 0u);
  EXPECT_EQ(ArenaOffsetOfInline(a, nullptr), 0u);
  EXPECT_EQ(ArenaOffsetOfInline(nullptr, pieces[0]), 0u);
  EXPECT_EQ(ArenaPtrFromPosInline(a, 0), nullptr);
  EXPECT_EQ(ArenaPtrFromPosInline(nullptr, 300), nullptr);
  ArenaDelete(a);
}

// Prefaulting commits and fills the pages ahead of the used end, bounded by the block's reservation,
// and leaves allocation as it was: the pushes after it land where they land in an arena without it,
// zeroed. Caller memory, a null arena and zero bytes are refused.
TEST(Arena, PrefaultFillsThePagesAheadAndLeavesAllocationAlone) {
  const u64 reserve = 64 * Page();
  Arena* a = SmallArena(reserve);
  Arena* plain = SmallArena(reserve);
  ASSERT_NE(a->Push(100, 8, false), nullptr);
  ASSERT_NE(plain->Push(100, 8, false), nullptr);
  u64 used = a->current->used;
  u64 count = a->allocCount;
  bool filled = ArenaPrefault(a, 10 * Page());
  EXPECT_EQ(a->current->used, used);
  EXPECT_EQ(a->allocCount, count);
  EXPECT_GE(a->current->committed, used + 10 * Page());
  if (filled) {
    EXPECT_TRUE(ArenaPagesResident((char*)a->current + used, 10 * Page()));
  }
  for (int i = 0; i < 30; i++) {
    u64 size = 700 + (u64)i * 131;
    unsigned char* p = (unsigned char*)a->Push(size, 8, true);
    unsigned char* q = (unsigned char*)plain->Push(size, 8, true);
    ASSERT_NE(p, nullptr) << i;
    ASSERT_NE(q, nullptr) << i;
    EXPECT_EQ(ArenaOffsetOf(a, p), ArenaOffsetOf(plain, q)) << i;
    for (u64 k = 0; k < size; k++) ASSERT_EQ(p[k], 0) << i << " byte " << k;
    std::memset(p, 0xAB, size);
  }
  // More than the block holds is bounded by its reservation.
  ArenaPrefault(a, 1000 * Page());
  EXPECT_EQ(a->current->committed, a->current->length);
  EXPECT_EQ(ArenaUsed(a), ArenaUsed(plain));
  ArenaDelete(a);
  ArenaDelete(plain);

  EXPECT_FALSE(ArenaPrefault(nullptr, Page()));
  Arena* b = SmallArena(reserve);
  EXPECT_FALSE(ArenaPrefault(b, 0));
  ArenaDelete(b);
  alignas(64) static unsigned char buffer[8192];
  ArenaParams params;
  params.buffer = buffer;
  params.reserveSize = sizeof buffer;
  Arena* c = ArenaAlloc(params);
  EXPECT_FALSE(ArenaPrefault(c, 1024));
  EXPECT_EQ(ArenaUsed(c), 256u);
  ArenaDelete(c);
}

TEST(Arena, CallerBufferIsUsedAndNeverUnmapped) {
  alignas(64) static unsigned char buffer[8192];
  std::memset(buffer, 0xCD, sizeof buffer);
  ArenaParams params;
  params.buffer = buffer;
  params.reserveSize = sizeof buffer;
  Arena* a = ArenaAlloc(params);
  ASSERT_EQ((void*)a, (void*)buffer);
  unsigned char* p = (unsigned char*)a->Push(100, 8, true);
  EXPECT_EQ(p, buffer + 256);
  for (int i = 0; i < 100; i++) ASSERT_EQ(p[i], 0);  // caller memory is not zero: cleared on request
  // Past the buffer a mapped block is chained; the buffer itself is left alone.
  unsigned char* q = (unsigned char*)a->Push(8000, 8, true);
  ASSERT_NE(q, nullptr);
  EXPECT_TRUE(q < buffer || q >= buffer + sizeof buffer);
  ArenaDelete(a);
  buffer[sizeof buffer - 1] = 1;  // still ours to write
  EXPECT_EQ(buffer[sizeof buffer - 1], 1);
}

TEST(Arena, LargePagesFallBackWhenTheSystemHasNone) {
  ArenaParams params;
  params.flags = kArenaLargePages;
  params.reserveSize = 4 << 20;
  Arena* a = ArenaAlloc(params);
  ASSERT_NE(a, nullptr);
  char* p = (char*)a->Push(1 << 20, 8, true);
  ASSERT_NE(p, nullptr);
  std::memset(p, 1, 1 << 20);
  EXPECT_TRUE(a->length >= (4u << 20));
  ArenaDelete(a);
}

TEST(Arena, HeapPairingWithANullArena) {
  void* p = Alloc(nullptr, 32);
  ASSERT_NE(p, nullptr);
  std::memset(p, 1, 32);
  Free(nullptr, p);  // ASan reports a mismatch or a leak if this is not malloc/free
  EXPECT_EQ(Alloc(nullptr, 0), nullptr);
  Arena* a = ArenaNew();
  void* q = Alloc(a, 24);
  EXPECT_EQ((uintptr_t)q % 8, 0u);
  EXPECT_NE(ArenaOffsetOf(a, q), 0u);
  Free(a, q);  // nothing happens for arena memory
  EXPECT_EQ(Alloc(a, -1), nullptr);
  EXPECT_EQ(a->Alloc(0), nullptr);
  ArenaDelete(a);
  int* z = (int*)AllocZero(4, sizeof(int));
  for (int i = 0; i < 4; i++) EXPECT_EQ(z[i], 0);
  free(z);
  EXPECT_EQ(AllocZero(0, 4), nullptr);
}

TEST(Arena, StringsStoreAndLookUp) {
  Arena* a = ArenaNew();
  EXPECT_EQ(ArenaStrDup(a, ""), 0u);
  EXPECT_EQ(ArenaStrDup(a, Str()), 0u);
  EXPECT_EQ(ArenaStrDup(nullptr, "x"), 0u);
  EXPECT_EQ(ArenaStrGet(a, 0).s, nullptr);
  EXPECT_EQ(ArenaStrGet(nullptr, 256).s, nullptr);
  EXPECT_EQ(ArenaStrLen(a, 0), 0u);

  u32 pos = ArenaStrDup(a, "hello");
  EXPECT_EQ(pos, 256u);
  Str got = ArenaStrGet(a, pos);
  EXPECT_EQ(Text(got), "hello");
  EXPECT_EQ(got.s[5], 0);
  EXPECT_EQ(ArenaStrLen(a, pos), 5u);
  EXPECT_EQ(ArenaUsed(a), 256u + 1 + 5 + 1);  // varint, bytes, NUL
  ArenaDelete(a);
}

TEST(Arena, AppendGrowsTheLastStringInPlace) {
  Arena* a = ArenaNew();
  std::string text(127, 'a');
  u32 pos = ArenaStrDup(a, Str(text.data(), 127));
  u64 used = ArenaUsed(a);
  EXPECT_EQ(used, 256u + 1 + 127 + 1);
  u32 grown = ArenaStrAppend(a, pos, "b");
  EXPECT_EQ(grown, pos);
  EXPECT_EQ(ArenaStrLen(a, pos), 128u);
  EXPECT_EQ(Text(ArenaStrGet(a, pos)), text + "b");
  EXPECT_EQ(ArenaStrGet(a, pos).s[128], 0);
  EXPECT_EQ(ArenaUsed(a), used + 2);  // one byte of varint, one of text

  // After another allocation the string moves; the old copy stays as it was.
  a->Push(8, 1, false);
  u32 moved = ArenaStrAppend(a, pos, "cd");
  EXPECT_NE(moved, pos);
  EXPECT_EQ(Text(ArenaStrGet(a, moved)), text + "bcd");
  EXPECT_EQ(Text(ArenaStrGet(a, pos)), text + "b");

  EXPECT_EQ(ArenaStrAppend(a, moved, ""), moved);
  u32 fresh = ArenaStrAppend(a, 0, "new");
  EXPECT_EQ(Text(ArenaStrGet(a, fresh)), "new");
  ArenaDelete(a);
}

TEST(Arena, AppendInANeverChainArenaFailsCleanlyWhenFull) {
  Arena* a = SmallArena(Page(), kArenaNeverChain);
  u32 pos = ArenaStrDup(a, "abc");
  u64 used = ArenaUsed(a);
  std::string huge(Page(), 'x');
  EXPECT_EQ(ArenaStrAppend(a, pos, Str(huge.data(), (int)huge.size())), pos);
  EXPECT_EQ(Text(ArenaStrGet(a, pos)), "abc");
  EXPECT_EQ(ArenaUsed(a), used);
  ArenaDelete(a);
}

TEST(Arena, SharedArenaServesSeveralThreads) {
  Arena* a = ArenaNew();
  const int kThreads = 4, kEach = 2000;
  std::vector<std::vector<int*>> got(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; t++) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kEach; i++) {
        int* p = (int*)a->Push(sizeof(int) * 4, 8, false);
        for (int k = 0; k < 4; k++) p[k] = t * kEach + i;
        got[t].push_back(p);
      }
    });
  }
  for (std::thread& th : threads) th.join();
  for (int t = 0; t < kThreads; t++) {
    for (int i = 0; i < kEach; i++) {
      for (int k = 0; k < 4; k++) ASSERT_EQ(got[t][i][k], t * kEach + i);
    }
  }
  EXPECT_EQ(a->allocCount, (u64)kThreads * kEach);
  ArenaDelete(a);
}

TEST(TempArena, OnePerThreadAndFreshAfterDestroy) {
  Arena* mine = GetTempArena();
  ASSERT_NE(mine, nullptr);
  EXPECT_EQ(GetTempArena(), mine);
  AllocStrTemp(10);
  u64 used = ArenaUsed(mine);
  Arena* other = nullptr;
  u64 otherUsedBefore = 0;
  std::thread th([&] {
    other = GetTempArena();
    otherUsedBefore = ArenaUsed(other);
    AllocStrTemp(1000);
  });
  th.join();
  EXPECT_NE(other, mine);
  EXPECT_EQ(otherUsedBefore, 256u);
  EXPECT_EQ(ArenaUsed(mine), used);

  Str buf = AllocStrTemp(5);
  ASSERT_NE(buf.s, nullptr);
  EXPECT_EQ(buf.len, 5);
  EXPECT_EQ(buf.s[5], 0);
  EXPECT_EQ(AllocStrTemp(0).s, nullptr);

  DestroyTempArena();
  Arena* again = GetTempArena();
  EXPECT_EQ(ArenaUsed(again), 256u);
  ResetTempArena();
  EXPECT_EQ(ArenaUsed(GetTempArena()), 256u);
  DestroyTempArena();
  ResetTempArena();  // nothing to reset: no arena is made
}

TEST(Arena, LargeArenaCommitsWholeLargePages) {
  Arena* a = ArenaNew();
  ASSERT_NE(a, nullptr);
  const u64 large = 2u << 20;
  // Small: the fine step.
  a->Push(100 << 10, 8, false);
  EXPECT_EQ(a->committed % (64u << 10), 0u);
  EXPECT_LT(a->committed, 1u << 20);
  // Past 4 MiB the committed end is a 2 MiB boundary of the address space, and what was written
  // reads back across the boundaries.
  for (u64 size : {(u64)(5u << 20), (u64)(3u << 20) + 17, (u64)1000}) {
    char* p = (char*)a->Push(size, 8, true);
    ASSERT_NE(p, nullptr) << size;
    EXPECT_EQ(((uintptr_t)a + a->committed) % large, 0u) << size;
    EXPECT_LE(a->committed - ArenaUsed(a), large) << size;
    std::memset(p, 0x5A, size);
    EXPECT_EQ(p[0], 0x5A);
    EXPECT_EQ(p[size - 1], 0x5A);
  }
  ArenaDelete(a);
}

// An arena given back comes out again with nothing of its last user in it: no position, no
// allocation count, no chained blocks, and zeroed pushes over old bytes.
TEST(SpareArena, ComesBackEmptyWhateverItHeld) {
  Arena* a = ArenaTakeSpare();
  ASSERT_NE(a, nullptr);
  u32 word = ArenaStrDup(a, "stale");
  ASSERT_NE(word, 0u);
  unsigned char* p = (unsigned char*)a->Push(4096, 8, false);
  std::memset(p, 0xCD, 4096);
  // More than a block holds chains a second block.
  void* big = a->Push(kArenaDefaultReserve, 8, false);
  ASSERT_NE(big, nullptr);
  ASSERT_NE(a->current, a);
  ArenaGiveBack(a);
  EXPECT_FALSE(IsMapped(big));

  Arena* again = ArenaTakeSpare();
  ASSERT_EQ(again, a);
  EXPECT_EQ(again->current, again);
  EXPECT_EQ(ArenaUsed(again), 256u);
  EXPECT_EQ(again->allocCount, 0u);
  EXPECT_EQ(ArenaOffsetOf(again, p), 0u);
  // The first push after the string lands where the string was: nothing below it is kept.
  unsigned char* z = (unsigned char*)again->Push(4096, 8, true);
  ASSERT_EQ(ArenaOffsetOf(again, z), word);
  for (int i = 0; i < 4096; i++) ASSERT_EQ(z[i], 0) << i;
  ArenaGiveBack(again);
}

// Arenas of other parameters, and one that grew past what the spares may keep resident, are
// deleted: handing them out again would give a caller another shape of arena or pin the memory.
TEST(SpareArena, KeepsOnlyDefaultArenasWithinTheMemoryBound) {
  struct Case {
    const char* name;
    Arena* (*make)();
  };
  const Case cases[] = {
      {"small reserve", [] { return SmallArena(1 << 20); }},
      {"never chain", [] { return SmallArena(1 << 20, kArenaNeverChain); }},
      {"grown large",
       [] {
         Arena* a = ArenaNew();
         if (a) a->Push(40ull << 20, 8, true);
         return a;
       }},
  };
  for (const Case& c : cases) {
    Arena* a = c.make();
    ASSERT_NE(a, nullptr) << c.name;
    ArenaGiveBack(a);
    EXPECT_FALSE(IsMapped(a)) << c.name;
    Arena* next = ArenaTakeSpare();
    ASSERT_NE(next, nullptr) << c.name;
    EXPECT_NE(next, a) << c.name;
    EXPECT_EQ(next->reserveSize, RoundToPage(kArenaDefaultReserve)) << c.name;
    ArenaGiveBack(next);
  }
}

// The spares are the thread's own: another thread never takes an arena this one may still hand
// out, and its spares go when it ends.
TEST(SpareArena, SparesBelongToTheirThread) {
  Arena* mine = ArenaTakeSpare();
  ASSERT_NE(mine, nullptr);
  ArenaGiveBack(mine);
  Arena* theirs = nullptr;
  std::thread th([&] {
    theirs = ArenaTakeSpare();
    ArenaGiveBack(theirs);
  });
  th.join();
  EXPECT_NE(theirs, mine);
  EXPECT_FALSE(IsMapped(theirs));
  EXPECT_EQ(ArenaTakeSpare(), mine);
  ArenaGiveBack(mine);
}
