// Store scans seeded with their saved index (read on the listing thread up to 16 MiB, on the
// size worker above), the index kept, replaced or deleted by the scan's answer, and the stale
// marks that refuse listings from the index until a later scan has finished.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "fs/dir_sizes_test_util.h"
#include "fs/fs_test_util.h"
#include "fs/remote/remote_index.h"

namespace {

std::string gIndexPath;
// Written by the scan on its worker and read by the test thread, hence atomic: -1 not run yet, 0
// no sizes at entry, 1 already seeded.
std::atomic<int> gSeededAtEntry{-1};

// A whole-store scan as the stores have it: RemoteIndexScan around the gate.
int IndexedScan(base::Str root, DirSizeAcc* acc, base::Str pending) {
  // Must come before RemoteIndexScan, which may itself read a large index and so hide whether the
  // listing thread had already seeded the root.
  bool ok = DirSizesList(
      root, [](base::Str, u64, u64, bool, void*) {}, nullptr);
  gSeededAtEntry = ok ? 1 : 0;
  return RemoteIndexScan(root, acc, pending, S(gIndexPath), GateScan);
}

// The result alone matters, so the callback drops the children.
bool Listable(const std::string& folder) {
  return RemoteIndexList(
      S(folder), [](base::Str, u64, u64, bool, void*) {}, nullptr);
}

struct RemoteIndexStale : ::testing::Test {
  TestDir dir;
  void SetUp() override {
    GateReset();
    gIndexPath = dir / "index.txt";
    gSeededAtEntry = -1;
  }
  // Opens the gate even when an ASSERT left the test early, so that no scan stays blocked in it.
  void TearDown() override { GateSetOpen(true); }
};

// An index holding a.txt (5 bytes), padded with ignored lines to exactly size bytes.
std::string IndexOfSize(long long size) {
  std::string text = "# mvx remote index 1\n:a.txt\n  size 5\n";
  // One byte is kept back for the closing line feed. The head is 37 bytes, so a size of 16777216
  // takes 16777178 pad bytes.
  std::string pad(size - (long long)text.size() - 1, 'x');
  return text + pad + "\n";
}

TEST_F(RemoteIndexStale, SeedsFromTheIndexOnTheListingThreadUpTo16MiB) {
  struct Case {
    const char* root;
    long long size;
    int seededAtEntry;
  };
  // 16 * 1024 * 1024 = 16777216 still counts as small; one byte more leaves the reading to the
  // worker.
  const Case cases[] = {{"s3://seed-16m", 16777216, 1}, {"s3://seed-16m-plus", 16777217, 0}};
  for (const Case& c : cases) {
    std::string text = IndexOfSize(c.size);
    ASSERT_EQ((long long)text.size(), c.size);
    ASSERT_TRUE(WriteText(gIndexPath, text));
    // Shut before the scan starts, or it could finish before the checks below.
    GateSetOpen(false);
    RemoteIndexEnsure(S(c.root), S(gIndexPath), IndexedScan);
    // Once the walk is inside the gate, both ways of seeding are over, so a.txt can be listed in
    // either case.
    ASSERT_TRUE(GateWaitInside()) << c.root;
    EXPECT_EQ(gSeededAtEntry.load(), c.seededAtEntry) << c.root;
    std::vector<std::string> children;
    EXPECT_TRUE(DirSizesList(S(c.root), CollectChild, &children)) << c.root;  // known sizes meanwhile
    EXPECT_EQ(children, (std::vector<std::string>{"a.txt 5 f"})) << c.root;
    GateSetOpen(true);
    EXPECT_EQ(WaitJobSettled(c.root), SizeJobDone) << c.root;
  }
}

TEST_F(RemoteIndexStale, AnswersDecideWhatHappensToTheIndex) {
  struct Case {
    const char* root;
    int answer;
    std::string after;  // the index file afterwards
  };
  // Answer 0 writes the scanned tree over the index, 1 leaves the old bytes alone, and 2 removes
  // the file and marks the root too big.
  const Case cases[] = {
      {"s3://idx-done", 0, "# mvx remote index 1\n:b/c\n  size 4\n"},
      {"s3://idx-failed", 1, "old"},
      {"s3://idx-big", 2, "<missing>"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(WriteText(gIndexPath, "old"));
    Gate().answer = c.answer;
    Gate().files = {{"b/c", 4}};
    RemoteIndexEnsure(S(c.root), S(gIndexPath), IndexedScan);
    // The file may change until the job has settled, so reading it earlier would race with the
    // worker.
    WaitJobSettled(c.root);
    EXPECT_EQ(ReadText(gIndexPath), c.after) << c.root;
  }
  EXPECT_TRUE(DirSizesTooBig(S("s3://idx-big")));
}

TEST_F(RemoteIndexStale, EnsureLeavesARootThatHasSizesAlone) {
  DirSizesKeep(S("s3://idx-has"), AccOf({{"a", 1}}), S(""), GateScan, false);
  RemoteIndexEnsure(S("s3://idx-has"), S(gIndexPath), IndexedScan);
  EXPECT_EQ(JobState("s3://idx-has"), SizeJobDone);
  EXPECT_TRUE(Gate().roots.empty());
}

TEST_F(RemoteIndexStale, ChangesRefuseListingsUntilTheNextFinishedScan) {
  Gate().files = {{"a/b/d/x", 1}, {"c/y", 2}};
  RemoteIndexEnsure(S("s3://acct"), S(gIndexPath), IndexedScan);
  ASSERT_EQ(WaitJobSettled("s3://acct"), SizeJobDone);
  RemoteIndexTouched(S("s3://acct/a/b/"), true);
  struct Case {
    const char* folder;
    bool listable;
  };
  // A change in a/b spoils the folder itself, what lies below it and the folders above it up to
  // the root; the sibling c can still be listed.
  const Case afterWrite[] = {{"s3://acct/a/b", false},
                             {"s3://acct/a/b/d", false},
                             {"s3://acct/a", false},
                             {"s3://acct/", false},
                             {"s3://acct/c", true}};
  for (const Case& c : afterWrite) EXPECT_EQ(Listable(c.folder), c.listable) << c.folder;

  // A change made while the next scan runs stays marked after it.
  DirSizesForget(S("s3://acct"));
  GateSetOpen(false);
  RemoteIndexEnsure(S("s3://acct"), S(gIndexPath), IndexedScan);
  ASSERT_TRUE(GateWaitInside());
  // The running scan may already have passed c, so its result cannot vouch for this change.
  RemoteIndexTouched(S("s3://acct/c/y"), false);
  GateSetOpen(true);
  ASSERT_EQ(WaitJobSettled("s3://acct"), SizeJobDone);
  // The finished scan cleared the older mark on a/b, while the one made during it still refuses c
  // and the root above it.
  const Case afterScan[] = {{"s3://acct/a/b", true},
                            {"s3://acct/a/b/d", true},
                            {"s3://acct/a", true},
                            {"s3://acct", false},
                            {"s3://acct/c", false}};
  for (const Case& c : afterScan) EXPECT_EQ(Listable(c.folder), c.listable) << c.folder;
}

TEST_F(RemoteIndexStale, TouchIgnoresLocalPaths) {
  DirSizesKeep(S("/tmp/idx-local"), AccOf({{"a/x", 1}}), S(""), GateScan, false);
  RemoteIndexTouched(S("/tmp/idx-local/a"), true);
  EXPECT_TRUE(Listable("/tmp/idx-local/a"));
}

TEST_F(RemoteIndexStale, ForgetMarksThePathAndForgetsTheStore) {
  DirSizesKeep(S("s3://fgt"), AccOf({{"a/x", 1}}), S(""), GateScan, false);
  RemoteIndexForget(S("s3://fgt/a/"));
  EXPECT_FALSE(Listable("s3://fgt/a"));
  EXPECT_EQ(JobState("s3://fgt"), SizeJobIdle);

  // A store known to be too big keeps that state when a path inside it is forgotten.
  Gate().answer = 2;
  DirSizesStart(S("pixeldrain://big"), nullptr, GateScan);
  ASSERT_EQ(WaitJobSettled("pixeldrain://big"), SizeJobTooBig);
  RemoteIndexForget(S("pixeldrain://big/a"));
  EXPECT_EQ(JobState("pixeldrain://big"), SizeJobTooBig);
  EXPECT_EQ(JobState("pixeldrain://big/a"), SizeJobIdle);

  // For this putio store, forgetting a folder leaves the root's sizes in place and listable,
  // unlike the s3 store above, whose job went back to idle.
  DirSizesKeep(S("putio://p"), AccOf({{"a/x", 1}}), S(""), GateScan, false);
  RemoteIndexForget(S("putio://p/a"));
  EXPECT_EQ(JobState("putio://p"), SizeJobDone);
  EXPECT_EQ(JobState("putio://p/a"), SizeJobIdle);
  EXPECT_TRUE(Listable("putio://p"));
}

}  // namespace
