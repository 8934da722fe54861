// Copies and moves between two file systems (a memory file system mounted by the test, when
// it may mount one): a move deletes its source only once the target is complete, and copies
// into a volume that fills up report it, leave nothing half written under a final name and
// leave the source as it was; a copy from a store that sends more than it listed stops past the
// listed size and its allowance.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "fs/data_root.h"
#include "fs/fs_factory.h"
#include "fs/s3/s3_test_stores.h"
#include "fs_test_util.h"
#include "http_test_server.h"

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

// An S3 stand-in lists x.bin with one size and sends a body of another, as a server that lies
// about its file (or whose file grew since) does. The copy takes the listed size, as a transfer
// does; past a quarter more (1 MiB at least) it fails, and nothing is left at the target.
TEST(StoreCopyTest, ABodyLargerThanListedStopsPastItsAllowance) {
  struct Case {
    const char* what;
    size_t listed, sent;
    bool ok;
  } cases[] = {
      {"as listed", 10, 10, true},
      {"grown within the allowance", 2 << 20, (2 << 20) + 500000, true},
      {"ten bytes listed, megabytes sent", 10, 3 << 20, false},
      {"a quarter more and then some", 4 << 20, (5 << 20) + 100, false},
  };
  TestDir dir;
  FsSetDataRoot(S(dir / "data"));  // where the bucket's index goes
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string body = PatternBytes(c.sent);
    TestHttpServer server([&](const TestHttpRequest& r, TestHttpConn& conn) {
      if (r.target.find("list-type=2") == std::string::npos) {
        conn.Respond(200, body);
        return;
      }
      conn.Respond(200, "<ListBucketResult><IsTruncated>false</IsTruncated><Contents><Key>x.bin</Key><Size>" +
                            std::to_string(c.listed) + "</Size></Contents></ListBucketResult>");
    });
    TestS3Stores stores{{{"liar", TestS3Store{"AK", "SK", "b", server.Url("")}}}};
    u64 size = 0;
    ASSERT_TRUE(RemoteStat(S("s3://liar/x.bin"), nullptr, &size, nullptr, nullptr));
    ASSERT_EQ(size, c.listed);
    std::string dst = dir / "copy.bin";
    char err[256] = "";
    EXPECT_EQ(FsxCopyFile(S("s3://liar/x.bin"), S(dst), size, 0, nullptr, nullptr, err, sizeof err, FsxCopyExactSize),
              c.ok)
        << err;
    if (c.ok) {
      EXPECT_EQ(ReadText(dst), body);
    } else {
      EXPECT_STREQ(err, "The file on the server is larger than it was listed; refresh the folder and copy it again.");
      EXPECT_FALSE(PathExists(dst));
    }
    unlink(dst.c_str());
  }
  FsSetDataRoot(base::Str());
}

}  // namespace
