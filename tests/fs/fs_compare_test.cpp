// Comparing two readers: where the first difference lies for sources that deliver whole or
// short reads, ends of different lengths, failing sources and a stopping progress callback;
// and the built-in self-check over 5 MiB patterns.
#include <gtest/gtest.h>

#include <string>

#include "fs/fs_factory.h"

namespace {

// The reader points into the string's own bytes, so s must outlive it; a temporary passed here
// would leave data dangling.
TestCompareReader Over(const std::string& s, int chunk = 0) {
  TestCompareReader r;
  r.data = (const u8*)s.data();
  r.size = s.size();
  r.chunk = chunk;
  return r;
}

TEST(FsCompareTest, FirstDifferenceWhateverTheReadSizes) {
  std::string base(300000, '\0');
  // The pattern repeats every 253 bytes, which divides no power of two: offset 16384 holds 192
  // while offset 0 holds 0, so blocks compared out of step would differ.
  for (size_t i = 0; i < base.size(); i++) base[i] = (char)(i % 253);
  struct Case {
    size_t changeAt;  // npos: no change
    size_t lenB;
    int chunkA, chunkB;
    int result;
    u64 diff;
  } cases[] = {
      {std::string::npos, 300000, 0, 0, 1, 0},
      {std::string::npos, 300000, 333, 4096, 1, 0},
      {0, 300000, 0, 0, 0, 0},
      {16383, 300000, 0, 0, 0, 16383},
      {16384, 300000, 0, 999, 0, 16384},
      {299999, 300000, 7, 0, 0, 299999},
      {std::string::npos, 299999, 0, 0, 0, 299999},
      {std::string::npos, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    // Where b is only a prefix of base, the first difference is the place b ends: 299999 for that
    // length, 0 for an empty b.
    std::string b = base.substr(0, c.lenB);
    if (c.changeAt != std::string::npos) b[c.changeAt] ^= 1;
    TestCompareReader ra = Over(base, c.chunkA), rb = Over(b, c.chunkB);
    // A stale value on purpose: equal inputs expect 0, so diff has to be written even when nothing
    // differs.
    u64 diff = 12345;
    char err[64];
    EXPECT_EQ(FsxCompareReaders(&ra, &rb, &diff, err, sizeof err, nullptr, nullptr), c.result) << c.changeAt;
    EXPECT_EQ(diff, c.diff) << c.changeAt;
  }
}

TEST(FsCompareTest, FailuresAndProgress) {
  std::string data(100000, 'x');
  TestCompareReader ra = Over(data), rb = Over(data);
  // Both sides hold the same bytes, so -1 can come only from the failure, not from a difference.
  rb.failAt = 50000;
  u64 diff;
  char err[64] = "";
  EXPECT_EQ(FsxCompareReaders(&ra, &rb, &diff, err, sizeof err, nullptr, nullptr), -1);
  EXPECT_NE(err[0], 0);

  u64 seen = 0;
  TestCompareReader a2 = Over(data), b2 = Over(data);
  auto count = [](u64 n, void* ctx) {
    *(u64*)ctx += n;
    return true;
  };
  EXPECT_EQ(FsxCompareReaders(&a2, &b2, &diff, err, sizeof err, count, &seen), 1);
  // 100000 and not 200000: progress counts the compared length once, not once per reader.
  EXPECT_EQ(seen, data.size());
}

TEST(FsCompareTest, SelfCheckHolds) { EXPECT_TRUE(TestFsxCompare()); }

}  // namespace
