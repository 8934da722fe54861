// Copies and moves between two file systems (a memory file system mounted by the test, when
// it may mount one): a move deletes its source only once the target is complete, and copies
// into a volume that fills up report it, leave nothing half written under a final name and
// leave the source as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "fs/fs_factory.h"
#include "fs_test_util.h"

namespace {

// Checked at every chunk of the copy: the source is still there and nothing is under the
// target's final name yet.
struct MoveWatch {
  std::string src, dst;
  int chunks = 0;
  int early = 0;  // chunks at which the source was gone or the target already named
};

bool WatchMove(u64, void* ctx) {
  auto* w = (MoveWatch*)ctx;
  w->chunks++;
  if (!PathExists(w->src) || PathExists(w->dst)) w->early++;
  return true;
}

struct TwoVolumesTest : ::testing::Test {
  TestDir dir;
  char err[256] = "";
};

TEST_F(TwoVolumesTest, MoveDeletesTheSourceOnlyAfterTheTargetIsComplete) {
  TestMount other(dir / "other", "16m");
  if (!other.mounted) GTEST_SKIP() << "cannot mount here";
  std::string data = PatternBytes(3 * 1048576 + 99);
  std::string src = dir / "src.bin", dst = other / "moved.bin";
  ASSERT_TRUE(WriteText(src, data));
  EXPECT_EQ(FsxMoveNative(S(src), S(dst), false, err, sizeof err), 2);  // not on one device
  MoveWatch watch{src, dst};
  ASSERT_TRUE(FsxMoveByCopy(S(src), S(dst), data.size(), 0, WatchMove, &watch, err, sizeof err)) << err;
  EXPECT_GE(watch.chunks, 3);
  EXPECT_EQ(watch.early, 0);
  EXPECT_EQ(ReadText(dst), data);
  EXPECT_FALSE(PathExists(src));
  EXPECT_EQ(CountEntries(other.path), 1);  // no temporary left
}

TEST_F(TwoVolumesTest, MoveIntoAFullVolumeKeepsTheSource) {
  TestMount small(dir / "small", "5m");
  if (!small.mounted) GTEST_SKIP() << "cannot mount here";
  std::string data = PatternBytes(6 * 1048576);
  std::string src = dir / "src.bin", dst = small / "moved.bin";
  ASSERT_TRUE(WriteText(src, data));
  EXPECT_FALSE(FsxMoveByCopy(S(src), S(dst), data.size(), 0, nullptr, nullptr, err, sizeof err));
  EXPECT_STREQ(err, "Could not write the file. No space left on device.");
  EXPECT_EQ(ReadText(src), data);
  EXPECT_EQ(CountEntries(small.path), 0);
}

// Copies of one file into a 5 MB volume until it is full: the failing copy says why, its
// target name never appears, the earlier copies are whole and the source is untouched.
TEST_F(TwoVolumesTest, CopiesIntoAVolumeUntilItIsFull) {
  TestMount small(dir / "small", "5m");
  if (!small.mounted) GTEST_SKIP() << "cannot mount here";
  std::string data = PatternBytes(1100000);
  std::string src = dir / "src.bin";
  ASSERT_TRUE(WriteText(src, data));
  int copied = 0;
  for (; copied < 10; copied++) {
    std::string dst = small / ("copy" + std::to_string(copied));
    if (!FsxCopyFile(S(src), S(dst), data.size(), 0, nullptr, nullptr, err, sizeof err)) break;
  }
  ASSERT_GT(copied, 0);
  ASSERT_LT(copied, 10);
  EXPECT_STREQ(err, "Could not write the file. No space left on device.");
  EXPECT_FALSE(PathExists(small / ("copy" + std::to_string(copied))));
  EXPECT_EQ(CountEntries(small.path), copied);
  for (int i = 0; i < copied; i++) EXPECT_EQ(ReadText(small / ("copy" + std::to_string(i))), data) << i;
  EXPECT_EQ(ReadText(src), data);
}

}  // namespace
