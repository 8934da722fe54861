// The way a file system's large folders have their entries looked up: the first large folder of
// each file system looks half its entries up each way, the faster way is kept for that file
// system, and the listings after it take that way alone. What the machine shows is stood in for
// by a measure of the test's (a cost per entry for each way), so the choice is the test's to set.
#include "fs/local/list_look_up.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <map>
#include <string>
#include <vector>

#include "base/threads.h"
#include "fs/fs_test_util.h"
#include "fs/local/fs_posix.h"
#include "fs/local/statx_ring.h"

namespace {

constexpr int kFiles = 20000;  // large enough for rings and several threads

u64 gRingCost = 1, gCallCost = 1;
// The entries each side measured last.
u64 gRingMeasured = 0, gCallMeasured = 0;
u64 StoodInMeasure(ListLookUpPath path, u64 entries, u64) {
  (path == kLookUpRing ? gRingMeasured : gCallMeasured) = entries;
  return entries * (path == kLookUpRing ? gRingCost : gCallCost);
}

u64 DeviceOf(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? (u64)st.st_dev : 0;
}

// Every test starts as a new process would, with the test's measure in place, and leaves the
// measure and the choices as it found no test's.
class ListLookUpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ListLookUpForget();
    before = ListLookUpSetMeasure(StoodInMeasure);
  }
  void TearDown() override {
    ListLookUpSetMeasure(before);
    ListLookUpForget();
  }
  ListLookUpMeasure before = nullptr;
};

// A listing in two steps of a folder whose file f<i> holds i % 13 bytes (all empty when
// `empty`): how many records are wrong, and how many answers rings gave meanwhile.
struct Listed {
  int wrong = -1;
  u64 ringAnswers = 0;
};
Listed ListTwoSteps(const std::string& folder, int files, bool empty = false) {
  Listed out;
  u64 before = StatxRingAnswersGiven();
  int err = 0;
  FolderNames* f = FolderNamesRead(S(folder), &err);
  if (!f) return out;
  FolderLookUp(f, nullptr);
  out.ringAnswers = StatxRingAnswersGiven() - before;
  out.wrong = f->lookedUp && f->count == files ? 0 : files;
  for (int i = 0; f->lookedUp && i < f->count; i++) {
    u64 size = empty ? 0 : (u64)(atoi(f->Name(i) + 1) % 13);
    const ScanEntry& r = f->records.els[i + 1];
    if (f->gone.els[i] || r.kind != kScanFile || r.flags != 0 || r.size != size) out.wrong++;
  }
  FolderNamesFree(f);
  return out;
}

// The scan tree's one step of the same folder: whether every file has its own size.
Listed ListOneStep(const std::string& folder, int files) {
  Listed out;
  u64 before = StatxRingAnswersGiven();
  base::Arena* arena = ScanArenaNew();
  FSPosix* fs = CreateFSPosix(arena, arena, nullptr, nullptr);
  u32 l = fs->ListDir(S(folder), FSListForDisplay);
  out.ringAnswers = StatxRingAnswersGiven() - before;
  out.wrong = fs->ChildCount(l) == files + 1 ? 0 : files;
  for (int i = 0; i < fs->ChildCount(l); i++) {
    u32 e = fs->ChildAt(l, i);
    std::string name = Text(fs->Name(e));
    if (name != ".." && fs->Size(e) != (u64)(atoi(name.c_str() + 1) % 13)) out.wrong++;
  }
  fs->Quit();
  base::ArenaDelete(arena);
  return out;
}

const std::string& SharedFolder() {
  static TestDir dir;
  static std::string folder = [] {
    std::vector<std::string> made =
        MakeNumberedFolders(dir.path, 1, kFiles, [](int, int i) { return std::string((size_t)(i % 13), 'x'); });
    return made.empty() ? std::string() : made[0];
  }();
  return folder;
}

TEST_F(ListLookUpTest, TheFasterWayIsMeasuredOnceThenTakenByEveryListing) {
  const std::string& folder = SharedFolder();
  ASSERT_FALSE(folder.empty());
  u64 dev = DeviceOf(folder);
  bool ring = StatxRingGiven();
  struct Case {
    const char* name;
    u64 ringCost, callCost;
    ListLookUpPath faster;
  } cases[] = {{"the ring is faster", 1, 5, kLookUpRing}, {"calls are faster", 5, 1, kLookUpByCall}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ListLookUpForget();
    gRingCost = c.ringCost;
    gCallCost = c.callCost;
    u64 made = ListLookUpChoicesMade();
    ASSERT_EQ(ListLookUpPathFor(dev, true), kLookUpUnknown);
    Listed first = ListTwoSteps(folder, kFiles);
    EXPECT_EQ(first.wrong, 0);
    if (!ring) {
      // Without rings there is nothing to choose between, and every listing takes calls.
      EXPECT_EQ(first.ringAnswers, 0u);
      EXPECT_EQ(ListLookUpChoicesMade(), made);
      EXPECT_EQ(ListLookUpPathFor(dev, true), kLookUpUnknown);
      continue;
    }
    // Both ways took part of the first listing.
    EXPECT_GT(first.ringAnswers, 0u);
    EXPECT_LT(first.ringAnswers, (u64)kFiles);
    // A quarter each way was measured, an eighth at a time, and the faster way took the rest of
    // the listing.
    EXPECT_EQ(gRingMeasured, (u64)kFiles / 8);
    EXPECT_EQ(gCallMeasured, (u64)kFiles / 8);
    EXPECT_EQ(first.ringAnswers, c.faster == kLookUpRing ? (u64)kFiles - kFiles / 4 : (u64)kFiles / 4);
    EXPECT_EQ(ListLookUpChoicesMade(), made + 1);
    EXPECT_EQ(ListLookUpPathFor(dev, true), c.faster);
    // The listings after it take the way chosen alone, measure nothing more, and make the same
    // records; a device not known takes the ring, as before any choice.
    u64 whole = c.faster == kLookUpRing ? (u64)kFiles : 0;
    Listed second = ListTwoSteps(folder, kFiles);
    EXPECT_EQ(second.wrong, 0);
    EXPECT_EQ(second.ringAnswers, whole);
    Listed oneStep = ListOneStep(folder, kFiles);
    EXPECT_EQ(oneStep.wrong, 0);
    EXPECT_EQ(oneStep.ringAnswers, whole);
    EXPECT_EQ(ListLookUpChoicesMade(), made + 1);
    EXPECT_EQ(ListLookUpPathFor(dev, false), kLookUpRing);
  }
}

TEST_F(ListLookUpTest, EachFileSystemHasAWayOfItsOwn) {
  if (!StatxRingGiven()) GTEST_SKIP() << "no statx ring here: nothing to choose";
  const std::string& folder = SharedFolder();
  ASSERT_FALSE(folder.empty());
  TestDir top;
  TestMount other(top / "mnt", "16m");
  if (!other.mounted) GTEST_SKIP() << "needs root to mount a second file system";
  // Empty files: a tmpfs file of a few bytes would take a page each.
  std::vector<std::string> made = MakeNumberedFolders(other.path, 1, kFiles, [](int, int) { return std::string(); });
  ASSERT_EQ(made.size(), 1u);
  ASSERT_NE(DeviceOf(made[0]), DeviceOf(folder));
  gRingCost = 1;
  gCallCost = 5;
  EXPECT_EQ(ListTwoSteps(folder, kFiles).wrong, 0);
  gRingCost = 5;
  gCallCost = 1;
  u64 made0 = ListLookUpChoicesMade();
  EXPECT_EQ(ListTwoSteps(made[0], kFiles, true).wrong, 0);
  EXPECT_EQ(ListLookUpChoicesMade(), made0 + 1);  // the second file system was measured anew
  EXPECT_EQ(ListLookUpPathFor(DeviceOf(folder), true), kLookUpRing);
  EXPECT_EQ(ListLookUpPathFor(DeviceOf(made[0]), true), kLookUpByCall);
  Listed disk = ListTwoSteps(folder, kFiles);
  Listed memory = ListTwoSteps(made[0], kFiles, true);
  EXPECT_EQ(disk.wrong, 0);
  EXPECT_EQ(memory.wrong, 0);
  EXPECT_EQ(disk.ringAnswers, (u64)kFiles);
  EXPECT_EQ(memory.ringAnswers, 0u);
  EXPECT_EQ(ListLookUpChoicesMade(), made0 + 1);
}

// Listings that measure nothing: a folder too small for rings, a test's own look-up call in
// place, a listing cancelled before it started.
TEST_F(ListLookUpTest, ListingsThatCannotCompareChooseNothing) {
  const std::string& folder = SharedFolder();
  ASSERT_FALSE(folder.empty());
  TestDir small;
  std::vector<std::string> smallFolder =
      MakeNumberedFolders(small.path, 1, 5000, [](int, int i) { return std::string((size_t)(i % 13), 'x'); });
  ASSERT_EQ(smallFolder.size(), 1u);
  enum How { kSmall, kOwnCall, kCancelled };
  for (How how : {kSmall, kOwnCall, kCancelled}) {
    SCOPED_TRACE(how);
    ListLookUpForget();
    u64 made = ListLookUpChoicesMade();
    u64 answers = StatxRingAnswersGiven();
    if (how == kSmall) {
      EXPECT_EQ(ListTwoSteps(smallFolder[0], 5000).wrong, 0);
    } else if (how == kOwnCall) {
      ListStatCall saved = ReadDirectorySetStatCall(PassThroughStat);
      EXPECT_EQ(ListTwoSteps(folder, kFiles).wrong, 0);
      ReadDirectorySetStatCall(saved);
    } else {
      int err = 0;
      FolderNames* f = FolderNamesRead(S(folder), &err);
      ASSERT_NE(f, nullptr);
      volatile int cancel = 1;
      FolderLookUp(f, &cancel);
      EXPECT_FALSE(f->lookedUp);
      FolderNamesFree(f);
    }
    EXPECT_EQ(StatxRingAnswersGiven(), answers);
    EXPECT_EQ(ListLookUpChoicesMade(), made);
    EXPECT_EQ(ListLookUpPathFor(DeviceOf(folder), true), kLookUpUnknown);
  }
}

// Every entry's record of a two-step listing, by name: the record and whether it went meanwhile.
struct Looked {
  u32 kind, flags, time;
  u64 size;
  bool gone;
  bool operator==(const Looked&) const = default;
};
std::map<std::string, Looked> RecordsByName(const FolderNames* f) {
  std::map<std::string, Looked> out;
  for (int i = 0; f->lookedUp && i < f->count; i++) {
    const ScanEntry& r = f->records.els[i + 1];
    out[f->Name(i)] = Looked{r.kind, r.flags, r.time, r.size, f->gone.els[i]};
  }
  return out;
}

// Looks f up the way forced; the ring answers given meanwhile.
u64 LookUpForced(FolderNames* f, ListLookUpPath way) {
  ListLookUpPath saved = ListLookUpForce(way);
  u64 before = StatxRingAnswersGiven();
  FolderLookUp(f, nullptr);
  ListLookUpForce(saved);
  return StatxRingAnswersGiven() - before;
}

// A folder large enough for rings holding files, folders, links of every kind and a pipe, with
// entries removed between the names and the look-ups: through rings and by calls every entry has
// the same record, and the record is the entry's own. Read but not searchable (for an unprivileged
// user), no entry can be looked at: both ways give every name with the kind the folder records and
// no size or time.
TEST_F(ListLookUpTest, BothWaysGiveEveryEntryTheSameRecord) {
  constexpr int kMixedFiles = 17000;
  TestDir top;
  std::vector<std::string> made =
      MakeNumberedFolders(top.path, 1, kMixedFiles, [](int, int i) { return std::string((size_t)(i % 13), 'x'); });
  ASSERT_EQ(made.size(), 1u);
  const std::string& folder = made[0];
  for (int i = 0; i < 20; i++) ASSERT_EQ(mkdir((folder + "/sub" + std::to_string(i)).c_str(), 0755), 0);
  ASSERT_EQ(symlink("sub3", (folder + "/to-sub").c_str()), 0);
  ASSERT_EQ(symlink("f5", (folder + "/to-f5").c_str()), 0);
  ASSERT_EQ(symlink("nowhere", (folder + "/dangling").c_str()), 0);
  ASSERT_EQ(symlink("loop", (folder + "/loop").c_str()), 0);
  ASSERT_EQ(mkfifo((folder + "/pipe").c_str(), 0644), 0);
  struct timespec t[2] = {{0, UTIME_OMIT}, {1600000000, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, (folder + "/f2").c_str(), t, 0), 0);
  const std::vector<std::string> vanishing = {"f7", "f8000", "f16999", "sub19", "to-f5"};
  int err = 0;
  FolderNames* byRing = FolderNamesRead(S(folder), &err);
  FolderNames* byCall = FolderNamesRead(S(folder), &err);
  ASSERT_TRUE(byRing && byCall);
  for (const std::string& name : vanishing) ASSERT_EQ(remove((folder + "/" + name).c_str()), 0) << name;
  u64 ringAnswers = LookUpForced(byRing, kLookUpRing);
  u64 callRingAnswers = LookUpForced(byCall, kLookUpByCall);
  std::map<std::string, Looked> ring = RecordsByName(byRing), call = RecordsByName(byCall);
  FolderNamesFree(byRing);
  FolderNamesFree(byCall);
  if (StatxRingGiven()) {
    EXPECT_GE(ringAnswers, (u64)kMixedFiles);
  }
  EXPECT_EQ(callRingAnswers, 0u);
  ASSERT_EQ(ring.size(), (size_t)kMixedFiles + 20 + 5);
  ASSERT_EQ(call.size(), ring.size());
  for (auto& [name, r] : ring) {
    const Looked& c = call[name];
    EXPECT_TRUE(r == c) << name << ": ring kind " << r.kind << " size " << r.size << " flags " << r.flags
                        << ", calls kind " << c.kind << " size " << c.size << " flags " << c.flags;
  }
  for (const std::string& name : vanishing) EXPECT_TRUE(ring[name].gone) << name;
  int gone = 0;
  for (auto& [name, r] : ring) gone += r.gone;
  EXPECT_EQ(gone, (int)vanishing.size());
  EXPECT_EQ(ring["f12"].size, 12u);
  EXPECT_EQ(ring["f12"].kind, kScanFile);
  EXPECT_EQ(ring["f2"].time, 1600000000u);
  EXPECT_EQ(ring["sub0"].kind, kScanDir);
  EXPECT_EQ(ring["to-sub"].kind, kScanDirNoDescend);
  EXPECT_EQ(ring["to-sub"].flags, kScanFlagLink);
  for (const char* name : {"dangling", "loop"}) {
    EXPECT_EQ(ring[name].kind, kScanFile) << name;
    EXPECT_EQ(ring[name].flags, kScanFlagLink) << name;
    EXPECT_EQ(ring[name].size, 0u) << name;
  }
  EXPECT_EQ(ring["pipe"].kind, kScanFile);
  EXPECT_EQ(ring["pipe"].size, 0u);

  ASSERT_EQ(chmod(top.path.c_str(), 0755), 0);
  ASSERT_EQ(chmod(folder.c_str(), 0444), 0);  // read, no search
  int code = RunUnprivileged([&]() {
    if (access(folder.c_str(), X_OK) == 0) return 99;  // the bits do not hold for this user
    std::map<std::string, Looked> ways[2];
    ListLookUpPath forced[2] = {kLookUpRing, kLookUpByCall};
    for (int w = 0; w < 2; w++) {
      int e = 0;
      FolderNames* f = FolderNamesRead(S(folder), &e);
      if (!f) return 1;
      LookUpForced(f, forced[w]);
      ways[w] = RecordsByName(f);
      FolderNamesFree(f);
    }
    // The files but f7, f8000 and f16999, the folders but sub19, and to-sub, dangling, loop, pipe.
    if (ways[0] != ways[1] || ways[0].size() != (size_t)kMixedFiles - 3 + 19 + 4) return 2;
    for (auto& [name, r] : ways[0]) {
      u32 kind = name.rfind("sub", 0) == 0 ? kScanDir : kScanFile;
      u32 flags = kScanFlagNoStat | (name == "to-sub" || name == "dangling" || name == "loop" ? kScanFlagLink : 0);
      if (r.gone || r.kind != kind || r.flags != flags || r.size != 0 || r.time != 0) return 3;
    }
    return 0;
  });
  chmod(folder.c_str(), 0755);
  if (code == 99) GTEST_SKIP() << "permission bits do not hold for the unprivileged user";
  EXPECT_EQ(code, 0);
}

// The choice from the two measures, per entry: the ring only when clearly faster, since within a
// tenth a busy machine's measures do not tell the ways apart.
TEST(ListLookUpDecideTest, TheRingOnlyWhenItIsClearlyFasterPerEntry) {
  struct Case {
    u64 ringEntries, ringNanos, callEntries, callNanos;
    ListLookUpPath way;
  } cases[] = {
      {1000, 500000, 1000, 1000000, kLookUpRing},     // half the time
      {1000, 880000, 1000, 1000000, kLookUpRing},     // 0.88
      {1000, 950000, 1000, 1000000, kLookUpByCall},   // 0.95: too close to tell
      {1000, 1000000, 1000, 1000000, kLookUpByCall},  // the same
      {1000, 2000000, 1000, 1000000, kLookUpByCall},  // slower
      {2000, 1600000, 1000, 1000000, kLookUpRing},    // per entry 800 against 1000
      {1000, 1600000, 2000, 1000000, kLookUpByCall},  // per entry 1600 against 500
      {0, 0, 1000, 1000000, kLookUpUnknown},          // a side measured nothing
      {1000, 500000, 0, 0, kLookUpUnknown},
  };
  ListLookUpMeasure before = ListLookUpSetMeasure(nullptr);
  for (const Case& c : cases) {
    EXPECT_EQ(ListLookUpDecide(c.ringEntries, c.ringNanos, c.callEntries, c.callNanos), c.way)
        << c.ringEntries << " in " << c.ringNanos << " ns against " << c.callEntries << " in " << c.callNanos;
  }
  ListLookUpSetMeasure(before);
}

// A way forced for tests wins over the one measured, and takes every entry.
TEST_F(ListLookUpTest, AForcedWayWinsOverTheChoice) {
  if (!StatxRingGiven()) GTEST_SKIP() << "no statx ring here";
  const std::string& folder = SharedFolder();
  ASSERT_FALSE(folder.empty());
  gRingCost = 5;
  gCallCost = 1;
  EXPECT_EQ(ListTwoSteps(folder, kFiles).wrong, 0);
  ASSERT_EQ(ListLookUpPathFor(DeviceOf(folder), true), kLookUpByCall);
  ListLookUpPath saved = ListLookUpForce(kLookUpRing);
  Listed forced = ListTwoSteps(folder, kFiles);
  ListLookUpForce(saved);
  EXPECT_EQ(forced.wrong, 0);
  EXPECT_EQ(forced.ringAnswers, (u64)kFiles);
}

}  // namespace
