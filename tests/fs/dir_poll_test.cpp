// Directory polling on the pinned kit clock: the baseline poll, one report per change, the
// 3-second spacing, forgetting a folder while its poll runs, shut-down, a refused thread, and
// the fingerprint's entry hash (a same-size rewrite within one second, order independence).
#include "fs/dir_poll.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "fs/dir_fingerprint.h"
#include "test_files.h"
#include "test_str.h"
#include "vorn/base/kit_clock.h"

namespace dir_poll_test {

// Writes a file and sets its modification time to sec seconds and nsec nanoseconds.
void WriteAt(const std::string& path, const std::string& text, time_t sec, long nsec) {
  FILE* f = fopen(path.c_str(), "w");
  ASSERT_NE(f, nullptr);
  fputs(text.c_str(), f);
  fclose(f);
  struct timespec times[2] = {{sec, nsec}, {sec, nsec}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// Poll threads are held back here until the test runs them, on its own thread.
std::vector<base::Func0> gHeld;
int gStarts = 0;
bool HoldThread(base::Func0 fn) {
  gStarts++;
  gHeld.push_back(fn);
  return true;
}
bool RefuseThread(base::Func0) {
  gStarts++;
  return false;
}
void RunHeld() {
  std::vector<base::Func0> held;
  held.swap(gHeld);
  for (base::Func0& fn : held) fn.Call();
}

class DirPollTest : public ::testing::Test {
 protected:
  TestDir dir;
  DirPollThreadStarter old = nullptr;
  void SetUp() override {
    gHeld.clear();
    gStarts = 0;
    old = DirPollSetThreadStarter(&HoldThread);
    vorn::TimeNowPin(1000.0);
  }
  void TearDown() override {
    DirPollShutdown();
    RunHeld();  // polls still held end now and free what was forgotten
    DirPollSetThreadStarter(old);
    vorn::TimeNowUnpin();
  }
  // A poll step at the kit clock's time.
  bool Step(double at) {
    vorn::TimeNowPin(at);
    return DirPollChanged(S(dir.path), at);
  }
};

TEST_F(DirPollTest, ChangeIsReportedOnceAfterTheBaseline) {
  WriteAt(dir / "a", "abc", 1600000000, 0);
  EXPECT_FALSE(Step(1000));
  EXPECT_EQ(gStarts, 1);
  EXPECT_FALSE(Step(1000.5));  // the poll still runs: no second one
  EXPECT_EQ(gStarts, 1);
  RunHeld();  // the baseline, finished at 1000.5: next poll at 1003.5
  EXPECT_FALSE(Step(1001));
  EXPECT_FALSE(Step(1003.4));
  EXPECT_EQ(gStarts, 1);
  WriteAt(dir / "b", "new", 1600000000, 0);
  EXPECT_FALSE(Step(1003.5));
  EXPECT_EQ(gStarts, 2);
  RunHeld();
  EXPECT_TRUE(Step(1004));
  EXPECT_FALSE(Step(1005));
  EXPECT_EQ(gStarts, 2);
  // A poll that finds nothing new reports nothing.
  EXPECT_FALSE(Step(1006.5));
  EXPECT_EQ(gStarts, 3);
  RunHeld();
  EXPECT_FALSE(Step(1007));
}

TEST_F(DirPollTest, SameSizeRewriteWithinOneSecondIsReported) {
  WriteAt(dir / "a", "abc", 1600000000, 100);
  Step(1000);
  RunHeld();
  WriteAt(dir / "a", "xyz", 1600000000, 200);
  Step(1003);
  RunHeld();
  EXPECT_TRUE(Step(1003));
}

TEST_F(DirPollTest, UnreadableFolderKeepsItsFingerprintAndReportsNothing) {
  WriteAt(dir / "a", "abc", 1600000000, 0);
  std::string moved = dir.path + "-away";
  Step(1000);
  RunHeld();
  ASSERT_EQ(rename(dir.path.c_str(), moved.c_str()), 0);
  Step(1003);
  RunHeld();
  EXPECT_FALSE(Step(1003));
  // Back unchanged: the old fingerprint still holds, so nothing is reported.
  ASSERT_EQ(rename(moved.c_str(), dir.path.c_str()), 0);
  Step(1006);
  RunHeld();
  EXPECT_FALSE(Step(1006));
  EXPECT_EQ(gStarts, 3);
}

TEST_F(DirPollTest, ForgettingDuringAPollLeavesTheEntryToThePollThread) {
  EXPECT_FALSE(Step(1000));
  ASSERT_EQ(gHeld.size(), 1u);
  DirPollForget(S(dir.path));
  // A new step makes a new entry with a poll of its own, while the old poll still runs.
  EXPECT_FALSE(Step(1000));
  EXPECT_EQ(gStarts, 2);
  WriteAt(dir / "late", "x", 1600000000, 0);
  RunHeld();  // the first poll frees its forgotten entry (a second free or a leak fails here)
  EXPECT_FALSE(Step(1000));
  DirPollForget(S(dir.path));  // an idle entry is freed at once
  DirPollForget(S(dir.path));  // unknown: nothing
  EXPECT_FALSE(Step(1000));
  EXPECT_EQ(gStarts, 3);
}

TEST_F(DirPollTest, ShutdownFreesIdleEntriesAndLeavesRunningOnes) {
  TestDir other;
  EXPECT_FALSE(Step(1000));
  RunHeld();
  EXPECT_FALSE(DirPollChanged(S(other.path), 1000));  // running at shut-down
  DirPollShutdown();
  RunHeld();
  EXPECT_FALSE(Step(1000));  // a fresh entry
  EXPECT_EQ(gStarts, 3);
}

TEST_F(DirPollTest, RefusedThreadWaitsThreeSeconds) {
  DirPollSetThreadStarter(&RefuseThread);
  EXPECT_FALSE(Step(1000));
  EXPECT_EQ(gStarts, 1);
  EXPECT_FALSE(Step(1002.9));
  EXPECT_EQ(gStarts, 1);
  EXPECT_FALSE(Step(1003));
  EXPECT_EQ(gStarts, 2);
}

// FNV-1a 64 written out byte by byte, as the fingerprint's definition states it.
u64 Fnv(const std::string& bytes) {
  u64 h = 14695981039346656037ull;
  for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
  return h;
}
std::string Le(u64 v) {
  std::string s;
  for (int i = 0; i < 8; i++) s.push_back((char)(v >> (8 * i)));
  return s;
}

TEST(DirEntryHash, NameThenBothWordsLeastSignificantFirst) {
  struct {
    const char* name;
    u64 a, b;
  } cases[] = {{"x", 0, 0}, {"report.txt", 3, 1700000000123456789ull}, {"", ~0ull, 1}};
  for (auto& c : cases) {
    EXPECT_EQ(DirEntryHash(base::Str(c.name), c.a, c.b), Fnv(c.name + Le(c.a) + Le(c.b))) << c.name;
  }
  EXPECT_NE(DirEntryHash(base::Str("f"), 3, 5), DirEntryHash(base::Str("f"), 5, 3));
}

TEST(DirFingerprint, SumOfEntryHashesWhateverTheListingOrder) {
  TestDir one, two;
  const char* names[] = {"zeta", "alpha", "mid", "b"};
  for (int i = 0; i < 4; i++) WriteAt(one / names[i], names[i], 1600000000 + i, 7);
  for (int i = 3; i >= 0; i--) WriteAt(two / names[i], names[i], 1600000000 + i, 7);
  bool ok1 = false, ok2 = false;
  u64 f1 = DirFingerprint(S(one.path), &ok1);
  u64 f2 = DirFingerprint(S(two.path), &ok2);
  ASSERT_TRUE(ok1 && ok2);
  EXPECT_EQ(f1, f2);
  u64 sum = 0;
  for (int i = 0; i < 4; i++) {
    u64 ns = (u64)(1600000000 + i) * 1000000000ull + 7;
    sum += DirEntryHash(base::Str(names[i]), strlen(names[i]), ns);
  }
  EXPECT_EQ(f1, sum);
  bool ok = true;
  EXPECT_EQ(DirFingerprint(S(one / "missing"), &ok), 0u);
  EXPECT_FALSE(ok);
}

}  // namespace dir_poll_test
