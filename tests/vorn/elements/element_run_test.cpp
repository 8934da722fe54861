// Element runs: while a scope is open, the elements a thread makes in the scope's arena come from
// runs reserved under one lock each, side by side; the unused rest of a run goes back to the
// arena when nothing came after it; other arenas and other threads allocate as before.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "vorn/elements/element.h"

namespace vorn {
namespace {

constexpr size_t kRunStride = (sizeof(El) + 63) / 64 * 64;

class ElementRunTest : public ::testing::Test {
 protected:
  void SetUp() override { arena = base::ArenaNew(); }
  void TearDown() override { base::ArenaDelete(arena); }
  base::Arena* arena = nullptr;
};

// Made under a scope, the elements of a tree lie one stride apart in the order they were made,
// from a few arena allocations rather than one per element, each with the defaults of a fresh
// element even where the arena's memory held an earlier frame.
TEST_F(ElementRunTest, ElementsOfAScopeLieSideBySideWithFreshDefaults) {
  for (int frame = 0; frame < 2; frame++) {
    arena->Reset();
    if (frame == 1) {
      // The rewound memory is dirty: a fresh element must not show any of it.
      void* dirt = base::Alloc(arena, 1 << 20);
      ASSERT_NE(dirt, nullptr);
      std::memset(dirt, 0xA5, 1 << 20);
      arena->Reset();
    }
    std::vector<El*> made;
    {
      ElRunScope run(arena);
      for (int i = 0; i < 500; i++) made.push_back(i % 3 ? TextEl(arena, "t") : Div(arena));
    }
    EXPECT_LT(arena->allocCount, 20u);  // runs, not one allocation per element
    for (size_t i = 0; i + 1 < made.size(); i++) {
      ptrdiff_t gap = reinterpret_cast<char*>(made[i + 1]) - reinterpret_cast<char*>(made[i]);
      if (gap != ptrdiff_t(kRunStride)) {
        EXPECT_GT(gap, 0) << i;  // a new run begins after the last one
      }
    }
    int adjacent = 0;
    for (size_t i = 0; i + 1 < made.size(); i++)
      adjacent += reinterpret_cast<char*>(made[i + 1]) - reinterpret_cast<char*>(made[i]) == ptrdiff_t(kRunStride);
    EXPECT_GT(adjacent, 480);
    for (El* el : made) {
      EXPECT_EQ(reinterpret_cast<uintptr_t>(el) % 64, 0u);
      EXPECT_EQ(el->arena, arena);
      EXPECT_EQ(el->firstChild, nullptr);
      EXPECT_EQ(el->next, nullptr);
      EXPECT_EQ(el->cold, nullptr);
      EXPECT_EQ(el->style.w, -1);
      EXPECT_EQ(el->style.shrink, 1);
      EXPECT_EQ(el->caret, -1);
      EXPECT_EQ(el->selColor, (Rgba{0x6b, 0xb3, 0xf0, 0x5a}));
      EXPECT_EQ(el->layoutNode, 0u);
    }
  }
}

// Closing a scope gives the unused rest of its run back when the run is the last thing in the
// arena; after anything else was allocated behind it the rest stays, and what came after is kept.
TEST_F(ElementRunTest, TheUnusedRestGoesBackOnlyWhenNothingFollowsIt) {
  El* last = nullptr;
  {
    ElRunScope run(arena);
    for (int i = 0; i < 3; i++) last = Div(arena);
  }
  EXPECT_EQ(base::ArenaUsed(arena), u64(base::ArenaOffsetOf(arena, last)) + kRunStride);
  El* after = Div(arena);  // outside the scope: locked allocation right behind
  EXPECT_EQ(reinterpret_cast<char*>(after), reinterpret_cast<char*>(last) + kRunStride);

  base::Str kept{};
  {
    ElRunScope run(arena);
    last = Div(arena);
    kept = base::StrDup(arena, base::Str("kept text"));  // allocated behind the run
    El* more = Div(arena);
    EXPECT_EQ(reinterpret_cast<char*>(more), reinterpret_cast<char*>(last) + kRunStride);
  }
  EXPECT_EQ(std::string(kept.s, size_t(kept.len)), "kept text");
  EXPECT_GT(base::ArenaUsed(arena), u64(base::ArenaOffsetOf(arena, kept.s)));
  El* later = Div(arena);
  EXPECT_GT(reinterpret_cast<char*>(later), kept.s);  // nothing given back over the text
}

// A scope serves only its own arena; a nested scope of another arena takes over for its length
// and the outer run goes on afterwards where it stopped.
TEST_F(ElementRunTest, ScopesServeTheirOwnArenaAndNest) {
  base::Arena* other = base::ArenaNew();
  El *a1 = nullptr, *a2 = nullptr, *b1 = nullptr, *b2 = nullptr, *plain = nullptr;
  {
    ElRunScope run(arena);
    a1 = Div(arena);
    u64 before = other->allocCount;
    plain = Div(other);  // no scope for it: one locked allocation
    EXPECT_EQ(other->allocCount, before + 1);
    {
      ElRunScope inner(other);
      b1 = Div(other);
      b2 = Div(other);
    }
    a2 = Div(arena);
  }
  EXPECT_EQ(reinterpret_cast<char*>(a2), reinterpret_cast<char*>(a1) + kRunStride);
  EXPECT_EQ(reinterpret_cast<char*>(b2), reinterpret_cast<char*>(b1) + kRunStride);
  EXPECT_EQ(plain->arena, other);
  EXPECT_EQ(b1->arena, other);
  base::ArenaDelete(other);
}

// Another thread making elements in the same arena while this one holds a scope never gets a
// record of this thread's runs: no two elements overlap.
TEST_F(ElementRunTest, AnotherThreadInTheSameArenaGetsItsOwnRecords) {
  constexpr int kEach = 2000;
  std::vector<El*> mine, theirs;
  mine.reserve(kEach), theirs.reserve(kEach);
  {
    ElRunScope run(arena);
    std::thread other([&] {
      for (int i = 0; i < kEach; i++) theirs.push_back(Div(arena));
    });
    for (int i = 0; i < kEach; i++) mine.push_back(TextEl(arena, "x"));
    other.join();
  }
  std::vector<char*> all;
  for (El* el : mine) all.push_back(reinterpret_cast<char*>(el));
  for (El* el : theirs) all.push_back(reinterpret_cast<char*>(el));
  std::sort(all.begin(), all.end());
  for (size_t i = 0; i + 1 < all.size(); i++) ASSERT_GE(size_t(all[i + 1] - all[i]), sizeof(El)) << i;
  for (El* el : mine) EXPECT_EQ(el->kind, ElText);
  for (El* el : theirs) EXPECT_EQ(el->kind, ElDiv);
}

}  // namespace
}  // namespace vorn
