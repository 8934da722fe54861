// Directory watching against real folders: path limits, the create flag, coalesced delivery on
// the main thread, the shallow filter, the folder's own rename and deletion, silence after stop,
// shared kernel watches, the system's watch limit and the error names.
#include "vorn/base/dir_watch.h"

#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "test_files.h"
#include "test_str.h"
#include "vorn/base/dir_watch_internal.h"
#include "vorn/base/exec.h"

namespace dir_watch_test {

void Touch(const std::string& path) {
  FILE* f = fopen(path.c_str(), "w");
  ASSERT_NE(f, nullptr) << path;
  fclose(f);
}

// Counts deliveries and where they ran.
struct Calls {
  int count = 0;
  bool offMain = false;
};
void Count(Calls* c) {
  c->count++;
  if (!vorn::ExecOnMainThread()) c->offMain = true;
}

// Waits (without draining) until the main queue holds n tasks; false after 10 s.
bool WaitQueued(int n) {
  for (int i = 0; i < 10000; i++) {
    if (vorn::ExecQueued() >= n) return true;
    base::PlatSleepMs(1);
  }
  return false;
}

class DirWatchTest : public ::testing::Test {
 protected:
  TestDir dir;
  // A second watched folder: events are read in order from one inotify instance, so once the
  // delivery of a change made here is queued, every earlier change has been looked at.
  TestDir fence;
  Calls fenceCalls;
  int fenceId = 0;

  void SetUp() override {
    vorn::ExecInit();
    vorn::ExecSetWake(base::Func0{});
    fenceId = vorn::DirWatchStart(S(fence.path), base::MakeFunc0(&Count, &fenceCalls), false, nullptr);
    ASSERT_NE(fenceId, 0);
  }
  void TearDown() override {
    vorn::DirWatchStop(fenceId);
    vorn::ExecShutdown();
  }
  // Makes a change in the fence folder and waits until its delivery and the `pending` others
  // are queued, then drains.
  void SettleAndDrain(int pending) {
    static int n = 0;
    // A folder, not a file: creating a file is two events (create, then close after writing),
    // which may be read apart and give the fence a second, late delivery.
    std::string mark = fence / ("f" + std::to_string(++n));
    ASSERT_EQ(mkdir(mark.c_str(), 0755), 0);
    ASSERT_TRUE(WaitQueued(pending + 1));
    while (vorn::ExecDrain() > 0) {}
  }
  int Watch(const std::string& path, Calls* calls) {
    vorn::DirWatchError err = -1;
    int id = vorn::DirWatchStart(S(path), base::MakeFunc0(&Count, calls), false, &err);
    EXPECT_NE(id, 0) << vorn::DirWatchErrorName(err);
    EXPECT_EQ(err, 0);
    return id;
  }
};

TEST_F(DirWatchTest, PathOf1023BytesIsWatchedAnd1024IsRefused) {
  // Nested folders of 100-byte names until the path is exactly 1023 bytes long.
  std::string path = dir.path;
  while ((int)path.size() + 101 < 1023) {
    path += "/" + std::string(100, 'd');
    ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
  }
  path += "/" + std::string(1023 - path.size() - 1, 'e');
  ASSERT_EQ(path.size(), 1023u);
  ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
  Calls calls;
  int id = Watch(path, &calls);
  vorn::DirWatchStop(id);

  vorn::DirWatchError err = -1;
  std::string longer = path + "/";
  EXPECT_EQ(vorn::DirWatchStart(S(longer), base::MakeFunc0(&Count, &calls), false, &err), 0);
  EXPECT_EQ(err, 2);
  EXPECT_EQ(vorn::DirWatchStart(base::Str("", 0), base::MakeFunc0(&Count, &calls), false, &err), 0);
  EXPECT_EQ(err, 2);
}

TEST_F(DirWatchTest, CreateFlagMakesTheMissingFolder) {
  Calls calls;
  vorn::DirWatchError err = -1;
  std::string missing = dir / "new";
  int before = vorn::DirWatchCount();
  EXPECT_EQ(vorn::DirWatchStart(S(missing), base::MakeFunc0(&Count, &calls), false, &err), 0);
  EXPECT_EQ(err, 2);
  EXPECT_EQ(vorn::DirWatchCount(), before);  // no entry left behind

  int id = vorn::DirWatchStart(S(missing), base::MakeFunc0(&Count, &calls), true, &err);
  ASSERT_NE(id, 0);
  EXPECT_EQ(err, 0);
  struct stat st;
  ASSERT_EQ(stat(missing.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(vorn::DirWatchCount(), before + 1);
  // An existing folder is fine with create as well; a file in the way is not.
  int again = vorn::DirWatchStart(S(missing), base::MakeFunc0(&Count, &calls), true, &err);
  EXPECT_NE(again, 0);
  Touch(dir / "file");
  EXPECT_EQ(vorn::DirWatchStart(S(dir / "file"), base::MakeFunc0(&Count, &calls), true, &err), 0);
  EXPECT_EQ(err, 2);
  vorn::DirWatchStop(again);
  vorn::DirWatchStop(id);
  EXPECT_EQ(vorn::DirWatchCount(), before);
}

TEST_F(DirWatchTest, BurstOfCreatesGivesOneCallbackOnTheMainThread) {
  Calls calls;
  int id = Watch(dir.path, &calls);
  for (int i = 0; i < 1000; i++) Touch(dir / ("n" + std::to_string(i)));
  SettleAndDrain(1);
  EXPECT_EQ(calls.count, 1);
  EXPECT_FALSE(calls.offMain);
  // A later rename and deletion are reported again, once each.
  ASSERT_EQ(rename((dir / "n1").c_str(), (dir / "renamed").c_str()), 0);
  SettleAndDrain(1);
  EXPECT_EQ(calls.count, 2);
  ASSERT_EQ(unlink((dir / "renamed").c_str()), 0);
  SettleAndDrain(1);
  EXPECT_EQ(calls.count, 3);
  EXPECT_EQ(fenceCalls.count, 3);
  vorn::DirWatchStop(id);
}

TEST_F(DirWatchTest, ChangeTwoLevelsDownIsIgnored) {
  std::string sub = dir / "sub";
  ASSERT_EQ(mkdir(sub.c_str(), 0755), 0);
  Calls calls;
  int id = Watch(dir.path, &calls);
  Touch(sub + "/deep");
  std::string deeper = sub + "/deeper";
  ASSERT_EQ(mkdir(deeper.c_str(), 0755), 0);
  SettleAndDrain(0);
  EXPECT_EQ(calls.count, 0);
  Touch(dir / "direct");  // the same watch still reports its own entries
  SettleAndDrain(1);
  EXPECT_EQ(calls.count, 1);
  vorn::DirWatchStop(id);
}

TEST_F(DirWatchTest, RenamingOrDeletingTheFolderItselfIsReported) {
  std::string a = dir / "a";
  ASSERT_EQ(mkdir(a.c_str(), 0755), 0);
  Calls calls;
  int id = Watch(a, &calls);
  ASSERT_EQ(rename(a.c_str(), (dir / "b").c_str()), 0);
  SettleAndDrain(1);
  EXPECT_EQ(calls.count, 1);
  int live = vorn::DirWatchCount();
  ASSERT_EQ(rmdir((dir / "b").c_str()), 0);
  SettleAndDrain(1);
  EXPECT_EQ(calls.count, 2);
  // The kernel dropped the watch with the folder: it no longer counts as live.
  EXPECT_EQ(vorn::DirWatchCount(), live - 1);
  vorn::DirWatchStop(id);
}

TEST_F(DirWatchTest, NothingArrivesAfterStop) {
  Calls calls;
  int id = Watch(dir.path, &calls);
  // A change whose delivery is queued already when the watch stops.
  Touch(dir / "before");
  ASSERT_TRUE(WaitQueued(1));
  vorn::DirWatchStop(id);
  Touch(dir / "after");
  SettleAndDrain(1);
  EXPECT_EQ(calls.count, 0);
  vorn::DirWatchStop(id);  // twice, unknown and 0: ignored
  vorn::DirWatchStop(0);
  vorn::DirWatchStop(987654);
}

TEST_F(DirWatchTest, TwoWatchesOfOneFolderShareItsKernelWatch) {
  Calls first, second;
  int a = Watch(dir.path, &first);
  int b = Watch(dir.path, &second);
  ASSERT_NE(a, b);
  Touch(dir / "x");
  SettleAndDrain(2);
  EXPECT_EQ(first.count, 1);
  EXPECT_EQ(second.count, 1);
  vorn::DirWatchStop(a);
  Touch(dir / "y");
  SettleAndDrain(1);
  EXPECT_EQ(first.count, 1);
  EXPECT_EQ(second.count, 2);
  vorn::DirWatchStop(b);
}

int RefuseWithNoSpace(int, const char*, uint32_t) {
  errno = ENOSPC;
  return -1;
}

TEST_F(DirWatchTest, WatchLimitGivesCode3AndLeavesNothing) {
  int before = vorn::DirWatchCount();
  vorn::DirWatchAddWatchFn old = vorn::DirWatchSetAddWatch(&RefuseWithNoSpace);
  Calls calls;
  vorn::DirWatchError err = -1;
  EXPECT_EQ(vorn::DirWatchStart(S(dir.path), base::MakeFunc0(&Count, &calls), false, &err), 0);
  vorn::DirWatchSetAddWatch(old);
  EXPECT_EQ(err, 3);
  EXPECT_STREQ(vorn::DirWatchErrorName(err), "the file watch limit was reached");
  EXPECT_EQ(vorn::DirWatchCount(), before);
}

TEST_F(DirWatchTest, SignalledWatchWithoutSourceDeliversOnce) {
  Calls calls;
  int id = vorn::DirWatchAdd(base::MakeFunc0(&Count, &calls));
  ASSERT_NE(id, 0);
  vorn::DirWatchSignal(id);
  vorn::DirWatchSignal(id);
  EXPECT_EQ(vorn::ExecQueued(), 1);
  while (vorn::ExecDrain() > 0) {}
  EXPECT_EQ(calls.count, 1);
  int live = vorn::DirWatchCount();
  vorn::DirWatchEnded(id);
  EXPECT_EQ(vorn::DirWatchCount(), live - 1);
  vorn::DirWatchStop(id);
  vorn::DirWatchSignal(id);  // stopped: nothing queued
  EXPECT_EQ(vorn::ExecQueued(), 0);
}

TEST(DirWatchPlatAllocPosix, MakesTheFolderWhenAskedThenAZeroedRecord) {
  TestDir dir;
  struct Case {
    std::string path;
    bool create;
    bool ok;
    bool folderAfter;
  } cases[] = {
      {dir / "made", true, true, true},
      {dir.path, true, true, true},          // an existing folder is accepted
      {dir / "absent", false, true, false},  // without create nothing is made
      {dir / "no/such/parent", true, false, false},
  };
  for (const Case& c : cases) {
    vorn::DirWatchError err = 0;
    auto* plat = (unsigned char*)vorn::DirWatchPlatAllocPosix(c.path.c_str(), c.create, 64, &err);
    struct stat st;
    bool folder = stat(c.path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    EXPECT_EQ(folder, c.folderAfter) << c.path;
    EXPECT_EQ(plat != nullptr, c.ok) << c.path;
    EXPECT_EQ(err, c.ok ? 0 : 2) << c.path;
    for (int i = 0; plat && i < 64; i++) EXPECT_EQ(plat[i], 0) << c.path;
    free(plat);
  }
  EXPECT_EQ(vorn::DirWatchPlatAllocPosix((dir / "x/y").c_str(), true, 8, nullptr), nullptr);
}

TEST(DirWatchErrorName, FixedTexts) {
  struct {
    int code;
    const char* text;
  } cases[] = {{0, "no error"},
               {1, "not supported on this platform"},
               {2, "the folder could not be watched"},
               {3, "the file watch limit was reached"},
               {7, "unknown error"},
               {-1, "unknown error"}};
  for (auto& c : cases) EXPECT_STREQ(vorn::DirWatchErrorName(c.code), c.text) << c.code;
}

}  // namespace dir_watch_test
