// Copies and moves between two file systems (a memory file system mounted by the test, when
// it may mount one): a move deletes its source only once the target is complete, and copies
// into a volume that fills up report it, leave nothing half written under a final name and
// leave the source as it was.
#include <fcntl.h>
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

// Copies and moves by copy from a local file keep the source's modification time to the
// nanosecond when the caller knows no time of its own (every local source), in one folder and
// onto another volume; a time the caller gives (a remote listing's) still wins.
TEST_F(TwoVolumesTest, CopiesKeepTheSourcesModificationTime) {
  TestMount other(dir / "other", "16m");
  struct timespec old[2] = {{0, UTIME_OMIT}, {1300000000, 123456789}};
  u64 given = 1400000000ull * 10000000ull + kFileTimeUnixEpoch + 5;
  struct Case {
    const char* name;
    bool move, otherVolume;
    u64 time;
    long seconds, nanoseconds;
  } cases[] = {
      {"copy", false, false, 0, 1300000000, 123456789},
      {"copy-given-time", false, false, given, 1400000000, 500},
      {"copy-other-volume", false, true, 0, 1300000000, 123456789},
      {"move-other-volume", true, true, 0, 1300000000, 123456789},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.otherVolume && !other.mounted) continue;
    std::string src = dir / (std::string("src-") + c.name);
    std::string dst = (c.otherVolume ? other.path : dir.path) + "/" + c.name;
    ASSERT_TRUE(WriteText(src, "dated bytes"));
    ASSERT_EQ(utimensat(AT_FDCWD, src.c_str(), old, 0), 0);
    bool ok = c.move ? FsxMoveByCopy(S(src), S(dst), 11, c.time, nullptr, nullptr, err, sizeof err)
                     : FsxCopyFile(S(src), S(dst), 11, c.time, nullptr, nullptr, err, sizeof err);
    ASSERT_TRUE(ok) << err;
    struct stat st;
    ASSERT_EQ(stat(dst.c_str(), &st), 0);
    EXPECT_EQ(st.st_mtim.tv_sec, c.seconds);
    EXPECT_EQ(st.st_mtim.tv_nsec, c.nanoseconds);
    EXPECT_EQ(ReadText(dst), "dated bytes");
  }
}

}  // namespace
