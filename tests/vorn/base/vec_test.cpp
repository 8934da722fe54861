// Vectors: first capacities and doubling, the zeroed tail, buffers the vector does not own, and the
// typed wrappers; segmented arena vectors: segment sizes, stable addresses, flattening, truncation
// with segment reuse.
#include "vorn/base/vec.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace base;

namespace {

// Every byte from element len to the end of the buffer (|cap| + 1 elements) is zero.
bool TailIsZero(const VecNonTemplated& v, int elem) {
  if (!v.els) return true;
  int cap = v.cap < 0 ? -v.cap : v.cap;
  const unsigned char* p = (const unsigned char*)v.els;
  for (size_t i = (size_t)v.len * elem; i < (size_t)(cap + 1) * elem; i++) {
    if (p[i] != 0) return false;
  }
  return true;
}

template <int N>
struct Blob {
  unsigned char bytes[N];
};

}  // namespace

TEST(Vec, FirstCapacityByElementSizeThenDoubling) {
  struct Case {
    int elem;
    int first;
  } cases[] = {{1, 8}, {16, 4}, {1024, 4}, {1025, 1}, {2000, 1}};
  for (const Case& c : cases) {
    VecNonTemplated v;
    ASSERT_NE(VecInsertSpaceNT(&v, c.elem, 0, 1), nullptr);
    EXPECT_EQ(v.cap, c.first) << c.elem;
    while (v.len < v.cap) VecInsertSpaceNT(&v, c.elem, v.len, 1);
    VecInsertSpaceNT(&v, c.elem, v.len, 1);
    EXPECT_EQ(v.cap, 2 * c.first) << c.elem;
    EXPECT_TRUE(TailIsZero(v, c.elem));
    VecFreeElementsNT(&v);
  }
}

TEST(Vec, ByteVectorStaysNulTerminated) {
  Vec<char> v;
  for (const char* p = "hello"; *p; p++) v.Append(*p);
  EXPECT_EQ(v.len, 5);
  EXPECT_STREQ(v.els, "hello");
  v.RemoveAt(3, 2);
  EXPECT_STREQ(v.els, "hel");
  EXPECT_TRUE(TailIsZero(*v.NT(), 1));
}

TEST(Vec, RemovingZeroesTheFreedSlots) {
  Vec<int> v;
  for (int i = 1; i <= 5; i++) v.Append(i);
  v.RemoveAt(3, 2);
  EXPECT_EQ(v.len, 3);
  EXPECT_EQ(v.els[3], 0);
  EXPECT_EQ(v.els[4], 0);
  EXPECT_TRUE(TailIsZero(*v.NT(), sizeof(int)));

  v.RemoveAt(0, 1);  // from the front: the tail moves down
  EXPECT_EQ(v.len, 2);
  EXPECT_EQ(v[0], 2);
  EXPECT_EQ(v[1], 3);
  EXPECT_TRUE(TailIsZero(*v.NT(), sizeof(int)));
  v.RemoveAt(1, 100);  // the count is cut at the end
  EXPECT_EQ(v.len, 1);
  v.RemoveAt(5, 1);  // past the end: nothing
  EXPECT_EQ(v.len, 1);

  Vec<int> f;
  for (int i = 0; i < 4; i++) f.Append(i * 10);
  f.RemoveAtFast(1);
  EXPECT_EQ(f.len, 3);
  EXPECT_EQ(f[1], 30);
  EXPECT_EQ(f.els[3], 0);
  f.RemoveAtFast(3);
  EXPECT_EQ(f.len, 3);
  f.Clear();
  EXPECT_EQ(f.len, 0);
  EXPECT_TRUE(TailIsZero(*f.NT(), sizeof(int)));
  EXPECT_NE(f.els, nullptr);  // the buffer is kept
}

// A buffer kept for reuse holds many more slots than the few cleared: every one of them, and the
// terminator, reads zero afterwards, whether it was ever used or not.
TEST(Vec, ClearingAFewOfManySlotsLeavesTheWholeBufferZero) {
  Vec<int> v;
  ASSERT_TRUE(v.Reserve(1000));
  for (int round = 0; round < 3; round++) {
    for (int i = 1; i <= 3 + round * 200; i++) ASSERT_TRUE(v.Append(i));
    v.Clear();
    EXPECT_EQ(v.len, 0);
    EXPECT_TRUE(TailIsZero(*v.NT(), sizeof(int))) << round;
  }
  int* blanks = v.AppendBlanks(1000);
  ASSERT_NE(blanks, nullptr);
  for (int i = 0; i < 1000; i++) ASSERT_EQ(blanks[i], 0) << i;
}

TEST(Vec, InsertSpacePastTheEndLeavesZeroSlots) {
  Vec<int> v;
  for (int i = 1; i <= 3; i++) v.Append(i);
  int* slots = (int*)VecInsertSpaceNT(v.NT(), sizeof(int), 10, 2);
  ASSERT_NE(slots, nullptr);
  EXPECT_EQ(v.len, 12);
  EXPECT_EQ(slots, v.els + 10);
  for (int i = 3; i < 12; i++) EXPECT_EQ(v.els[i], 0) << i;
  EXPECT_TRUE(TailIsZero(*v.NT(), sizeof(int)));

  // In the middle the tail moves up.
  int* mid = (int*)VecInsertSpaceNT(v.NT(), sizeof(int), 1, 2);
  mid[0] = 7;
  mid[1] = 8;
  EXPECT_EQ(v.len, 14);
  EXPECT_EQ(v[0], 1);
  EXPECT_EQ(v[1], 7);
  EXPECT_EQ(v[2], 8);
  EXPECT_EQ(v[3], 2);
  EXPECT_EQ(v[4], 3);
  EXPECT_TRUE(TailIsZero(*v.NT(), sizeof(int)));
  EXPECT_EQ(VecInsertSpaceNT(v.NT(), sizeof(int), -1, 1), nullptr);
}

TEST(Vec, BorrowedBufferGrowsIntoANewOneAndIsNeverFreed) {
  int stack[5] = {1, 2, 3, 4, 0};  // capacity 4 plus the zero element
  Vec<int> v;
  v.els = stack;
  v.len = 4;
  v.cap = -4;
  ASSERT_TRUE(v.Append(5));
  EXPECT_NE(v.els, stack);
  EXPECT_GT(v.cap, 0);
  for (int i = 0; i < 5; i++) EXPECT_EQ(v[i], i + 1);
  EXPECT_TRUE(TailIsZero(*v.NT(), sizeof(int)));
  EXPECT_EQ(stack[3], 4);  // untouched
  v.Free();

  Vec<int> borrowed;
  borrowed.els = stack;
  borrowed.len = 4;
  borrowed.cap = -4;
  VecFreeElementsNT(borrowed.NT());  // freeing a stack buffer would be reported by ASan
  EXPECT_EQ(borrowed.els, nullptr);
  EXPECT_EQ(borrowed.cap, 0);
}

TEST(Vec, ReserveUnzeroedDoublesKeepsTheElementsAndZeroesOnlyTheSlotAtLen) {
  Vec<char> v;
  ASSERT_TRUE(v.ReserveUnzeroed(3));
  EXPECT_EQ(v.cap, 8);  // the first capacity of a byte vector
  std::memcpy(v.els, "abcdefgh", 8);
  v.len = 8;
  v.els[8] = 'z';  // the slot past the capacity, overwritten by a careless owner
  ASSERT_TRUE(v.ReserveUnzeroed(9));
  EXPECT_EQ(v.cap, 16);  // doubled, not grown to the asked size
  EXPECT_EQ(std::string(v.els, 8), "abcdefgh");
  EXPECT_EQ(v.els[8], 0);
  ASSERT_TRUE(v.ReserveUnzeroed(5));  // enough room already: nothing moves
  EXPECT_EQ(v.cap, 16);

  VecFailGrowthAfter(0);
  char* before = v.els;
  EXPECT_FALSE(v.ReserveUnzeroed(17));
  VecFailGrowthAfter(-1);
  EXPECT_EQ(v.els, before);
  EXPECT_EQ(v.cap, 16);
  EXPECT_EQ(std::string(v.els, 8), "abcdefgh");
  v.Free();

  char stack[5] = {'w', 'x', 'y', 'z', 0};  // a borrowed buffer is copied, never freed
  Vec<char> borrowed;
  borrowed.els = stack;
  borrowed.len = 4;
  borrowed.cap = -4;
  ASSERT_TRUE(borrowed.ReserveUnzeroed(5));
  EXPECT_NE(borrowed.els, stack);
  EXPECT_STREQ(borrowed.els, "wxyz");
  borrowed.Free();
}

// Above 2 MiB the two kinds of page take new buffers from different allocators; either way the
// elements move over, the slot at len is zero, growth doubles, and the buffer is the heap's to free
// (ASan reports a mismatched free).
TEST(Vec, ReserveUnzeroedKeepsItsContractInLargeAndOrdinaryPages) {
  constexpr int kMany = 600000;  // 4.8 MB of u64: large-page advice applies
  std::vector<u64> seed(64);
  for (size_t i = 0; i < seed.size(); i++) seed[i] = 0x9E3779B97F4A7C15ull * (i + 1);
  for (bool large : {true, false}) {
    SCOPED_TRACE(large ? "large pages" : "ordinary pages");
    Vec<u64> v;
    v.els = seed.data();  // borrowed: copied over, never freed
    v.len = 63;
    v.cap = -63;
    ASSERT_TRUE(v.ReserveUnzeroed(kMany, large));
    EXPECT_NE(v.els, seed.data());
    EXPECT_GE(v.cap, kMany);
    EXPECT_EQ(std::memcmp(v.els, seed.data(), 63 * sizeof(u64)), 0);
    EXPECT_EQ(v.els[63], 0u);
    for (int i = 63; i < kMany; i++) v.els[i] = u64(i) * 3;  // every record is writable
    v.len = kMany;
    int cap = v.cap;
    ASSERT_TRUE(v.ReserveUnzeroed(cap + 1, large));  // an owned buffer grows in place or moves
    EXPECT_EQ(v.cap, cap * 2);
    EXPECT_EQ(std::memcmp(v.els, seed.data(), 63 * sizeof(u64)), 0);
    EXPECT_EQ(v.els[kMany - 1], u64(kMany - 1) * 3);
    EXPECT_EQ(v.els[kMany], 0u);
    v.Free();

    Vec<u64> empty;  // no buffer at all
    ASSERT_TRUE(empty.ReserveUnzeroed(kMany, large));
    EXPECT_GE(empty.cap, kMany);
    EXPECT_EQ(empty.els[0], 0u);
    empty.Free();
  }
}

TEST(Vec, TakeHandsOverOrCopiesABorrowedBuffer) {
  char stack[4] = {0};
  VecNonTemplated v{0, -3, stack};
  EXPECT_EQ(VecTakeNT(&v, 1), nullptr);
  EXPECT_EQ(v.els, nullptr);
  EXPECT_EQ(v.cap, 0);

  char text[4] = {'a', 'b', 0, 0};
  VecNonTemplated w{2, -3, text};
  char* copy = (char*)VecTakeNT(&w, 1);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, text);
  EXPECT_STREQ(copy, "ab");
  EXPECT_EQ(w.len, 0);
  free(copy);

  Vec<int> owned;
  owned.Append(9);
  int* els = owned.els;
  int* taken = owned.Take();
  EXPECT_EQ(taken, els);
  EXPECT_EQ(owned.els, nullptr);
  free(taken);
}

TEST(Vec, ReserveInAnArenaCopiesAndReleasesTheHeapBuffer) {
  Arena* a = ArenaNew();
  Vec<int> v;
  for (int i = 0; i < 3; i++) v.Append(i);
  ASSERT_TRUE(v.Reserve(100, a));
  EXPECT_GE(v.cap, 100);
  EXPECT_NE(ArenaOffsetOf(a, v.els), 0u);
  for (int i = 0; i < 3; i++) EXPECT_EQ(v[i], i);
  EXPECT_TRUE(TailIsZero(*v.NT(), sizeof(int)));
  v.cap = -v.cap;                  // the arena owns it now
  ASSERT_TRUE(v.Reserve(300, a));  // a buffer not owned grows into a new arena block
  EXPECT_NE(ArenaOffsetOf(a, v.els), 0u);
  for (int i = 0; i < 3; i++) EXPECT_EQ(v[i], i);
  v.cap = -v.cap;
  v.Free();  // forgets the arena buffer
  ArenaDelete(a);
}

TEST(Vec, ReallocRefusesImpossibleSizes) {
  void* els = nullptr;
  int cap = 0;
  EXPECT_FALSE(VecRealloc(nullptr, &els, 0, &cap, 2147483647, 1));
  EXPECT_FALSE(VecRealloc(nullptr, &els, 0, &cap, 10, 0));
  EXPECT_FALSE(VecRealloc(nullptr, &els, 0, &cap, 2147483647 / 16, 16));
  EXPECT_EQ(els, nullptr);
  EXPECT_EQ(cap, 0);
  ASSERT_TRUE(VecRealloc(nullptr, &els, 0, &cap, 2, 4));
  EXPECT_EQ(cap, 2);
  free(els);
}

TEST(Vec, ResizeAndCopyFromKeepTheTailZero) {
  Vec<int> v;
  ASSERT_TRUE(v.Resize(6));
  for (int i = 0; i < 6; i++) v[i] = i + 1;
  ASSERT_TRUE(v.Resize(2));
  EXPECT_TRUE(TailIsZero(*v.NT(), sizeof(int)));
  EXPECT_FALSE(v.Resize(-1));
  EXPECT_EQ(v.len, 2);

  int src[3] = {7, 8, 9};
  VecCopyFromNT(v.NT(), sizeof(int), 3, src, true);
  EXPECT_EQ(v.len, 3);
  EXPECT_EQ(v[2], 9);
  VecCopyFromNT(v.NT(), sizeof(int), 1, src, false);  // shrinking still restores the zero tail
  EXPECT_EQ(v.len, 1);
  EXPECT_TRUE(TailIsZero(*v.NT(), sizeof(int)));
  VecCopyFromNT(v.NT(), sizeof(int), 0, nullptr, true);
  EXPECT_EQ(v.len, 0);
}

TEST(Vec, InsertAtCopiesNestedVectorsDeeply) {
  struct Rec {
    int id;
    Vec<int> items;
  };
  Vec<Rec> v;
  Rec a;
  a.id = 1;
  a.items.Append(10);
  Rec b;
  b.id = 2;
  b.items.Append(20);
  ASSERT_TRUE(v.Append(a));
  ASSERT_TRUE(v.Append(b));
  Rec c;
  c.id = 3;
  c.items.Append(30);
  ASSERT_TRUE(v.InsertAt(1, c));  // the slot held the moved bytes of b
  ASSERT_EQ(v.len, 3);
  EXPECT_EQ(v[1].id, 3);
  EXPECT_EQ(v[2].id, 2);
  EXPECT_NE(v[1].items.els, v[2].items.els);
  EXPECT_NE(v[1].items.els, c.items.els);
  EXPECT_EQ(v[1].items[0], 30);
  EXPECT_EQ(v[2].items[0], 20);
  // Inserting an element of the vector itself survives the buffer moving.
  for (int i = 0; i < 10; i++) ASSERT_TRUE(v.InsertAt(0, v[v.len - 1]));
  EXPECT_EQ(v[0].items[0], 20);
  Vec<Rec> copy = v;  // element-wise: every nested vector gets its own buffer
  ASSERT_EQ(copy.len, v.len);
  for (int i = 0; i < v.len; i++) {
    EXPECT_NE(copy[i].items.els, v[i].items.els);
    EXPECT_EQ(copy[i].items[0], v[i].items[0]);
  }
  for (Rec& r : v) r.items.Free();
  for (Rec& r : copy) r.items.Free();
}

TEST(Vec, AppendVecAndCopies) {
  Vec<int> a, b;
  EXPECT_TRUE(VecAppendVec(a, b));  // empty source
  for (int i = 0; i < 3; i++) a.Append(i);
  ASSERT_TRUE(VecAppendVec(a, a));
  ASSERT_EQ(a.len, 6);
  for (int i = 0; i < 6; i++) EXPECT_EQ(a[i], i % 3);
  Vec<int> c = a;
  EXPECT_NE(c.els, a.els);
  EXPECT_EQ(c.len, 6);
  EXPECT_EQ(c[5], 2);
  Vec<int> d = std::move(c);
  EXPECT_EQ(c.els, nullptr);
  EXPECT_EQ(d.len, 6);
}

TEST(Vec, StrVecFreeReleasesEveryString) {
  Vec<Str> v;
  v.Append(StrDup("one"));
  v.Append(StrDup("two"));
  StrVecFree(&v);  // LSan reports any string left behind
  EXPECT_EQ(v.len, 0);
  EXPECT_EQ(v.els, nullptr);
  StrVecFree(nullptr);
}

// --- Segmented arena vectors ---

namespace {

std::vector<int> SegmentCaps(Arena* a, const ArenaVecNT& v) {
  std::vector<int> caps;
  for (u32 pos = v.first; pos;) {
    ArenaVecSegment* seg = ArenaVecSegmentAt(a, pos);
    caps.push_back(seg->cap);
    pos = seg->next;
  }
  return caps;
}

}  // namespace

TEST(ArenaVec, OneAtATimeGrowsBySteps) {
  Arena* a = ArenaNew();
  ArenaVec<int> v{};
  std::vector<int*> addrs;
  for (int i = 0; i < 100; i++) {
    ASSERT_TRUE(v.Append(a, i));
    addrs.push_back(&v[i]);
  }
  EXPECT_EQ(v.Size(), 100);
  EXPECT_EQ(SegmentCaps(a, v), (std::vector<int>{2, 8, 32, 64}));
  for (int i = 0; i < 100; i++) {
    EXPECT_EQ(&v[i], addrs[i]);  // items never move
    EXPECT_EQ(*addrs[i], i);
  }
  int* flat = v.Flatten(a);
  ASSERT_NE(flat, nullptr);
  EXPECT_NE(flat, &v[0]);
  EXPECT_EQ((uintptr_t)flat % 8, 0u);
  for (int i = 0; i < 100; i++) EXPECT_EQ(flat[i], i);
  int expected = 0;
  for (int x : v) EXPECT_EQ(x, expected++);
  EXPECT_EQ(expected, 100);
  ArenaDelete(a);
}

TEST(ArenaVec, FlattenOfOneSegmentDoesNotCopy) {
  Arena* a = ArenaNew();
  ArenaVec<double> v{};
  EXPECT_EQ(v.Flatten(a), nullptr);
  v.Append(a, 1.5);
  v.Append(a, 2.5);
  u64 used = ArenaUsed(a);
  double* flat = v.Flatten(a);
  EXPECT_EQ(flat, &v[0]);
  EXPECT_EQ(ArenaUsed(a), used);
  EXPECT_EQ(flat[1], 2.5);
  ArenaDelete(a);
}

TEST(ArenaVec, TruncateThenAppendReusesTheFollowingSegments) {
  Arena* a = ArenaNew();
  ArenaVec<int> v{};
  for (int i = 0; i < 100; i++) v.Append(a, i);
  int* fifth = &v[5];
  u32 first = v.first;
  v.Truncate(5);
  EXPECT_EQ(v.Size(), 5);
  ArenaVecSegment* second = ArenaVecSegmentAt(a, ArenaVecSegmentAt(a, first)->next);
  EXPECT_EQ(second->cap, 8);
  EXPECT_EQ(second->count, 3);  // items 2 to 4
  u64 used = ArenaUsed(a);
  for (int i = 0; i < 50; i++) v.Append(a, 1000 + i);
  EXPECT_EQ(&v[5], fifth);        // the next append went into the segment of 8
  EXPECT_EQ(ArenaUsed(a), used);  // the segments of 32 and 64 were reused, nothing new allocated
  EXPECT_EQ(SegmentCaps(a, v), (std::vector<int>{2, 8, 32, 64}));
  EXPECT_EQ(v.Size(), 55);
  for (int i = 0; i < 5; i++) EXPECT_EQ(v[i], i);
  for (int i = 5; i < 55; i++) EXPECT_EQ(v[i], 1000 + i - 5);
  int* flat = v.Flatten(a);
  EXPECT_EQ(flat[54], 1049);
  v.Truncate(200);  // not below the count: nothing
  EXPECT_EQ(v.Size(), 55);
  v.Truncate(-3);
  EXPECT_EQ(v.Size(), 0);
  EXPECT_TRUE(v.begin() == v.end());
  ArenaDelete(a);
}

TEST(ArenaVec, AppendManyFillsAndOpensSegments) {
  Arena* a = ArenaNew();
  ArenaVec<int> v{};
  EXPECT_TRUE(v.AppendMany(a, nullptr, 0));
  EXPECT_EQ(v.Size(), 0);
  EXPECT_EQ(v.first, 0u);
  int items[40];
  for (int i = 0; i < 40; i++) items[i] = i;
  ASSERT_TRUE(v.AppendMany(a, items, 1));
  ASSERT_TRUE(v.AppendMany(a, items + 1, 39));  // one fills the first segment, the rest open one
  EXPECT_EQ(SegmentCaps(a, v), (std::vector<int>{2, 38}));
  for (int i = 0; i < 40; i++) EXPECT_EQ(v[i], i);
  ArenaDelete(a);
}

TEST(ArenaVec, AlignedItemsAndFailures) {
  struct alignas(32) Wide {
    float f[8];
  };
  Arena* a = ArenaNew();
  a->Push(3, 1, false);  // leave the arena at an odd position
  ArenaVec<Wide> v{};
  for (int i = 0; i < 5; i++) {
    Wide w{};
    w.f[0] = (float)i;
    ASSERT_TRUE(v.Append(a, w));
    EXPECT_EQ((uintptr_t)&v[i] % 32, 0u);
  }
  EXPECT_EQ(v[4].f[0], 4.0f);
  ArenaVec<int> none{};
  EXPECT_FALSE(none.Append(nullptr, 1));
  EXPECT_EQ(ArenaVecAlloc(nullptr, 1, 4, 8, 0), nullptr);
  EXPECT_EQ(ArenaVecAlloc(a, 0, 4, 8, 0), nullptr);
  EXPECT_EQ(ArenaVecAlloc(a, 1, 0, 8, 0), nullptr);
  EXPECT_EQ(ArenaVecAlloc(a, 1, 4, 8, -1), nullptr);
  EXPECT_EQ(ArenaVecAlloc(a, 1 << 20, 4096, 8, 0), nullptr);  // would pass 2^31 - 1 bytes
  void* p = ArenaVecAlloc(a, 3, 4, 16, 5);
  EXPECT_EQ((uintptr_t)p % 16, 0u);
  ArenaDelete(a);
}
