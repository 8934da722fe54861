// Arena-or-heap allocation helpers and savepoints.
#include "base/mem_util.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>

namespace {

// Pins down the allocation helpers on both kinds of memory: with a null arena the block comes from
// the heap and the test frees it, with an arena it goes back through a savepoint or ArenaDelete. A
// refused request gives null.
TEST(MemUtil, AllocRefusesZeroAndHugeSizes) {
  EXPECT_EQ(Alloc(nullptr, 0), nullptr);
  EXPECT_EQ(Alloc(nullptr, (size_t)1 << 31), nullptr);
  void* p = Alloc(nullptr, 16);
  ASSERT_NE(p, nullptr);
  free(p);
  EXPECT_EQ(AllocZero(nullptr, 0), nullptr);
}

TEST(MemUtil, MemDupAddsZeroBytes) {
  void* p = MemDup(nullptr, "abc", 3, 2);
  ASSERT_NE(p, nullptr);
  // Five bytes are compared: the three copied and the two zeros added.
  EXPECT_EQ(memcmp(p, "abc\0\0", 5), 0);
  free(p);
  base::Arena* temp = base::GetTempArena();
  // A null source is fine with length 0 as long as extra zero bytes are asked for; 0 plus 0 is
  // refused below.
  unsigned char* zeros = (unsigned char*)MemDup(temp, nullptr, 0, 4);
  ASSERT_NE(zeros, nullptr);
  for (int i = 0; i < 4; i++) EXPECT_EQ(zeros[i], 0);
  EXPECT_EQ(MemDup(nullptr, "x", 0, 0), nullptr);
  EXPECT_EQ(MemDup(nullptr, "x", (size_t)1 << 31, 0), nullptr);
}

TEST(MemUtil, AllocZeroClearsReusedArenaMemoryAndSavepointsRestore) {
  base::Arena* arena = base::ArenaNew();
  ASSERT_NE(arena, nullptr);
  ArenaSavepoint sp = GetArenaSavepoint(arena);
  char* dirty = (char*)Alloc(arena, 64);
  // Dirties the bytes before they are given back, so the zeros checked later must come from
  // AllocZero and not from fresh memory.
  memset(dirty, 0xAB, 64);
  RestoreArenaSavepoint(sp);
  EXPECT_EQ(base::ArenaUsed(arena), sp.used);
  unsigned char* clean = (unsigned char*)AllocZero(arena, 64);
  EXPECT_EQ((uintptr_t)clean % 8, 0u);
  for (int i = 0; i < 64; i++) EXPECT_EQ(clean[i], 0) << i;
  base::ArenaDelete(arena);

  ArenaSavepoint none = GetArenaSavepoint(nullptr);
  RestoreArenaSavepoint(none);  // restores nothing
  EXPECT_EQ(none.arena, nullptr);
}

TEST(MemUtil, TempAllocationsAreAligned) {
  void* p = AllocTemp(10, 64);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ((uintptr_t)p % 64, 0u);
  EXPECT_EQ(AllocTemp(0, 8), nullptr);
}

TEST(MemUtil, RoundUpAndMemEq) {
  const struct {
    // A multiple of 0 or 1 leaves the number unchanged.
    int n, m, out;
  } cases[] = {{13, 8, 16}, {16, 8, 16}, {13, 1, 13}, {13, 0, 13}, {0, 4, 0}, {1, 4096, 4096}};
  for (auto& c : cases) EXPECT_EQ(RoundUp(c.n, c.m), c.out) << c.n << " " << c.m;
  EXPECT_TRUE(MemEq("abc", "abd", 2));
  EXPECT_FALSE(MemEq("abc", "abd", 3));
  EXPECT_TRUE(MemEq(nullptr, nullptr, 0));
}

}  // namespace
