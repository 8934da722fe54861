// Size jobs driven through the real "DirSizes" worker with a scan the test controls: which
// roots want sizes, keeping listings, the queue limit and order, scan answers, forgetting,
// listing children from a finished tree and renaming inside one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fs/dir_sizes_test_util.h"

namespace {

// Drives size jobs from start to settled state while the worker calls GateScan, which the test can
// hold in the middle of a scan. A test that needs a running job closes the gate, starts the job,
// waits with GateWaitInside, makes its checks, then opens the gate and waits for the job to
// settle. Jobs outlive a test, so roots are not shared between tests. Accumulators passed to
// DirSizesKeep, DirSizesStart or DirSizesSetKnown are not freed here.
struct DirSizesJobs : ::testing::Test {
  void SetUp() override { GateReset(); }
  // A failed ASSERT leaves the test with the gate still closed. Opening it here also notifies the
  // waiting scan, which GateReset does not do, so the worker is free for the next test.
  void TearDown() override { GateSetOpen(true); }
};

// Returns the children as text; ok is reported apart from them because a known folder without
// children also gives an empty list.
std::vector<std::string> ListOf(const std::string& folder, bool* ok) {
  std::vector<std::string> out;
  *ok = DirSizesList(S(folder), CollectChild, &out);
  return out;
}

TEST_F(DirSizesJobs, FolderBelowADoneRootWantsSizesOnlyAfterForget) {
  DirSizesKeep(S("s3://wanted"), AccOf({{"a/x", 3}}), S(""), GateScan, false);
  EXPECT_EQ(JobState("s3://wanted/"), SizeJobDone);
  EXPECT_FALSE(DirSizesWanted(S("s3://wanted/a")));
  EXPECT_FALSE(DirSizesWanted(S("s3://wanted/")));
  EXPECT_TRUE(DirSizesWanted(S("s3://other-store/a")));
  // Forgetting a folder below a done root gives that folder an idle job of its own. Its sibling b
  // has none and stays covered by the root, so only a wants sizes again.
  DirSizesForget(S("s3://wanted/a/"));
  EXPECT_EQ(JobState("s3://wanted/a"), SizeJobIdle);
  EXPECT_TRUE(DirSizesWanted(S("s3://wanted/a")));
  EXPECT_FALSE(DirSizesWanted(S("s3://wanted/b")));
  DirSizesForget(S("/tmp/not-a-store"));
  EXPECT_EQ(JobState("/tmp/not-a-store"), -1);
}

TEST_F(DirSizesJobs, KeepWithNothingPendingFinishesAndReplacesJobsBelow) {
  DirSizesKeep(S("s3://keep/sub"), AccOf({{"f", 1}}), S(""), GateScan, false);
  ASSERT_EQ(JobState("s3://keep/sub"), SizeJobDone);
  DirSizesKeep(S("s3://keep/"), AccOf({{"sub/f", 2}}), S(""), GateScan, false);
  EXPECT_EQ(JobState("s3://keep"), SizeJobDone);
  EXPECT_EQ(JobState("s3://keep/sub"), -1);
  // A finished root ignores later listings until it is forgotten.
  DirSizesKeep(S("s3://keep"), AccOf({{"sub/f", 99}}), S(""), GateScan, false);
  bool ok = false;
  EXPECT_EQ(ListOf("s3://keep", &ok), (std::vector<std::string>{"sub 2 d"}));
  EXPECT_TRUE(ok);
}

TEST_F(DirSizesJobs, KeepSparesARunningJobBelow) {
  // The gate has to close before the start, or the scan could finish before the job is seen
  // running.
  GateSetOpen(false);
  DirSizesStart(S("s3://spare/run"), nullptr, GateScan);
  ASSERT_TRUE(GateWaitInside());
  DirSizesKeep(S("s3://spare"), AccOf({{"run/f", 2}}), S(""), GateScan, false);
  EXPECT_EQ(JobState("s3://spare/run"), SizeJobRunning);
  GateSetOpen(true);
  EXPECT_EQ(WaitJobSettled("s3://spare/run"), SizeJobDone);
}

TEST_F(DirSizesJobs, KeepWithPendingFoldersWaitsOrQueues) {
  // The third argument names folders still to be sized, one per line. With the last argument true
  // the job waits; with false, as for pend-run, it is queued and scanned.
  DirSizesKeep(S("s3://pend-wait"), AccOf({}), S("a\nb"), GateScan, true);
  EXPECT_EQ(JobState("s3://pend-wait"), SizeJobWaiting);
  EXPECT_TRUE(DirSizesWanted(S("s3://pend-wait")));
  Gate().files = {{"a/x", 6}};
  DirSizesKeep(S("s3://pend-run"), AccOf({}), S("a"), GateScan, false);
  EXPECT_EQ(WaitJobSettled("s3://pend-run"), SizeJobDone);
  // Only pend-run was scanned, so the waiting job never reached the worker. Its root arrives with
  // a slash at the end.
  EXPECT_EQ(Gate().roots, (std::vector<std::string>{"s3://pend-run/"}));
  bool ok = false;
  EXPECT_EQ(ListOf("s3://pend-run", &ok), (std::vector<std::string>{"a 6 d"}));
}

TEST_F(DirSizesJobs, AtMostFourQueuedAndTheNewestRunsFirst) {
  GateSetOpen(false);
  DirSizesStart(S("s3://six0"), nullptr, GateScan);
  ASSERT_TRUE(GateWaitInside());
  // six0 occupies the worker, so these can only queue. With 1 to 4 queued, adding 5 drops 1 and
  // adding 6 drops 2; the rest run as 6, 5, 4, 3.
  for (int i = 1; i <= 6; i++) DirSizesStart(S("s3://six" + std::to_string(i)), nullptr, GateScan);
  EXPECT_EQ(JobState("s3://six1"), -1);
  EXPECT_EQ(JobState("s3://six2"), -1);
  for (int i = 3; i <= 6; i++) EXPECT_EQ(JobState("s3://six" + std::to_string(i)), SizeJobQueued) << i;
  GateSetOpen(true);
  // Dropped jobs read as -1 and return at once. After this loop no scan is left to append to the
  // recorded roots.
  for (int i = 0; i <= 6; i++) WaitJobSettled("s3://six" + std::to_string(i));
  EXPECT_EQ(Gate().roots,
            (std::vector<std::string>{"s3://six0/", "s3://six6/", "s3://six5/", "s3://six4/", "s3://six3/"}));
}

TEST_F(DirSizesJobs, ScanAnswersSetTheJobState) {
  struct Case {
    const char* root;
    int answer;
    DirSizeScan scan;
    int state;
    bool wanted, tooBig;
  };
  // Answers 0, 1 and 2 mean done, failed and too big; an unknown answer such as 7 or a missing
  // scan counts as failed. A failed root still wants sizes, a too big one does not.
  const Case cases[] = {
      {"s3://ans-done", 0, GateScan, SizeJobDone, false, false},
      {"s3://ans-failed", 1, GateScan, SizeJobFailed, true, false},
      {"s3://ans-big", 2, GateScan, SizeJobTooBig, false, true},
      {"s3://ans-odd", 7, GateScan, SizeJobFailed, true, false},
      {"s3://ans-noscan", 0, nullptr, SizeJobFailed, true, false},
  };
  for (const Case& c : cases) {
    Gate().answer = c.answer;
    DirSizesStart(S(c.root), nullptr, c.scan);
    EXPECT_EQ(WaitJobSettled(c.root), c.state) << c.root;
    EXPECT_EQ(DirSizesWanted(S(c.root)), c.wanted) << c.root;
    EXPECT_EQ(DirSizesTooBig(S(c.root)), c.tooBig) << c.root;
  }
}

TEST_F(DirSizesJobs, ForgetDuringTheScanDropsItsResult) {
  GateSetOpen(false);
  Gate().files = {{"a/x", 1}};
  DirSizesStart(S("s3://forget-run"), AccOf({{"a/x", 9}}), GateScan);
  ASSERT_TRUE(GateWaitInside());
  // The job stays running because its scan is still held; the forgetting shows when the scan
  // returns and the job turns idle instead of done. Neither the scanned 1 nor the known 9 can be
  // listed then.
  DirSizesForget(S("s3://forget-run"));
  EXPECT_EQ(JobState("s3://forget-run"), SizeJobRunning);
  GateSetOpen(true);
  EXPECT_EQ(WaitJobSettled("s3://forget-run"), SizeJobIdle);
  bool ok = true;
  ListOf("s3://forget-run", &ok);
  EXPECT_FALSE(ok);
  EXPECT_TRUE(DirSizesWanted(S("s3://forget-run")));
}

TEST_F(DirSizesJobs, KnownSizesShowWhileRunningAndGoWhenDone) {
  GateSetOpen(false);
  Gate().files = {{"a/x", 2}};
  DirSizesStart(S("s3://known"), AccOf({{"a/x", 40}}), GateScan);
  ASSERT_TRUE(GateWaitInside());
  bool ok = false;
  EXPECT_EQ(ListOf("s3://known", &ok), (std::vector<std::string>{"a 40 d"}));
  // Known sizes can be replaced while the job runs: 40 becomes 50, until the scan's own 2 takes
  // over.
  DirSizesSetKnown(S("s3://known"), AccOf({{"a/x", 50}}));
  EXPECT_EQ(ListOf("s3://known", &ok), (std::vector<std::string>{"a 50 d"}));
  // No job has this root, so the call has nothing to update and only has to return.
  DirSizesSetKnown(S("s3://known-not-running"), AccOf({{"a/x", 50}}));
  GateSetOpen(true);
  WaitJobSettled("s3://known");
  EXPECT_EQ(ListOf("s3://known", &ok), (std::vector<std::string>{"a 2 d"}));
}

TEST_F(DirSizesJobs, ListShowsDirectChildrenFoldersFirst) {
  // a adds up to 3 + 4 + 5 = 12 and a/b to 3 + 5 = 8, because b.c is a sibling of b although it
  // sorts between a/b and a/b/x.
  DirSizeAcc* acc =
      AccOf({{"a/b/x", 3}, {"a/b.c", 4}, {"a/b/y/z", 5}, {"a/e/", 0}, {"top", 6}}, {{"a", 77}, {"a/b", 0}, {"a/e", 0}});
  DirSizesKeep(S("s3://list"), acc, S(""), GateScan, false);
  struct Case {
    const char* folder;
    bool ok;
    std::vector<std::string> children;
  };
  const Case cases[] = {
      {"s3://list", true, {"a 12 d", "top 6 f"}},
      {"s3://list/a/", true, {"b 8 d", "e 0 d", "b.c 4 f"}},
      {"s3://list/a/b", true, {"y 5 d", "x 3 f"}},
      {"s3://list/a/e", true, {}},
      {"s3://list/missing", false, {}},
      {"s3://not-listed", false, {}},
  };
  for (const Case& c : cases) {
    // Starts as the opposite of the expected value, so the check fails if the call leaves ok
    // unwritten.
    bool ok = !c.ok;
    EXPECT_EQ(ListOf(c.folder, &ok), c.children) << c.folder;
    EXPECT_EQ(ok, c.ok) << c.folder;
  }
  std::vector<u64> times;
  // A lambda without captures converts to the plain function pointer, so the vector has to travel
  // through ctx.
  DirSizesList(
      S("s3://list"), [](base::Str, u64, u64 t, bool, void* ctx) { ((std::vector<u64>*)ctx)->push_back(t); }, &times);
  EXPECT_EQ(times, (std::vector<u64>{77, 0}));
}

TEST_F(DirSizesJobs, RenameRewritesTheTreeAndDropsJobsBelow) {
  // a/bc shares the letters of a/b but is not below it, so the rename must leave it alone. The
  // renamed folder keeps 1 + 2 = 3 and now lists after bc.
  DirSizeAcc* acc = AccOf({{"a/b/x", 1}, {"a/b/y/z", 2}, {"a/bc/w", 4}});
  DirSizesKeep(S("s3://ren"), acc, S(""), GateScan, false);
  DirSizesKeep(S("s3://ren/a/b/y"), AccOf({{"z", 2}}), S(""), GateScan, false);
  ASSERT_EQ(JobState("s3://ren/a/b/y"), SizeJobDone);
  DirSizesRenamed(S("s3://ren/a/b/"), S("c"));
  EXPECT_EQ(JobState("s3://ren/a/b/y"), -1);
  bool ok = false;
  EXPECT_EQ(ListOf("s3://ren/a", &ok), (std::vector<std::string>{"bc 4 d", "c 3 d"}));
  EXPECT_EQ(ListOf("s3://ren/a/c", &ok), (std::vector<std::string>{"y 2 d", "x 1 f"}));
  ListOf("s3://ren/a/b", &ok);
  EXPECT_FALSE(ok);
}

}  // namespace
