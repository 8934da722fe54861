// Looking a large folder's entries up through a statx ring (smaller ones are looked up by calls): the ring's own
// answers, and listings (in two steps and in the scan tree's one step) whose records are those the plain calls make,
// with the ring, with the ring refused, and with a test's own look-up call in place; entries
// removed after the names were read, entries that cannot be looked at, and a cancel part of the
// way.
#include "fs/local/statx_ring.h"

#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <set>
#include <string>
#include <thread>

#include "base/threads.h"
#include "fs/fs_test_util.h"
#include "fs/local/fs_posix.h"
#include "fs/local/list_look_up.h"

namespace {

TEST(StatxRingTest, AnswersEachRequestInItsSlot) {
  int err = 0;
  StatxRing* ring = StatxRingNew(8, &err);
  if (!ring) GTEST_SKIP() << "no statx ring here: " << strerror(err);
  TestDir dir;
  ASSERT_TRUE(WriteText(dir / "five", "12345"));
  ASSERT_EQ(mkdir((dir / "sub").c_str(), 0755), 0);
  ASSERT_EQ(symlink("five", (dir / "to-five").c_str()), 0);
  int fd = open(dir.path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  unsigned depth = StatxRingDepth(ring);
  ASSERT_GE(depth, 8u);
  struct Ask {
    const char* name;
    int flags;
    int result;
    mode_t type;
    u64 size;
  } asks[] = {{"five", AT_SYMLINK_NOFOLLOW, 0, S_IFREG, 5},
              {"sub", AT_SYMLINK_NOFOLLOW, 0, S_IFDIR, 0},
              {"to-five", AT_SYMLINK_NOFOLLOW, 0, S_IFLNK, 4},
              {"to-five", 0, 0, S_IFREG, 5},
              {"missing", AT_SYMLINK_NOFOLLOW, -ENOENT, 0, 0}};
  int n = (int)(sizeof asks / sizeof asks[0]);
  // Slots from the top down, so that a slot mixed up with a request's position shows.
  for (int a = 0; a < n; a++)
    ASSERT_TRUE(StatxRingQueue(ring, depth - 1 - (u32)a, fd, asks[a].name, asks[a].flags, STATX_TYPE | STATX_SIZE));
  EXPECT_EQ(StatxRingInFlight(ring), (unsigned)n);
  ASSERT_EQ(StatxRingEnter(ring, (unsigned)n), 0);
  StatxAnswer answers[8];
  std::set<u32> seen;
  int got = StatxRingReap(ring, answers, 8);
  ASSERT_EQ(got, n);
  EXPECT_EQ(StatxRingInFlight(ring), 0u);
  for (int g = 0; g < got; g++) {
    int a = (int)(depth - 1 - answers[g].slot);
    ASSERT_TRUE(a >= 0 && a < n) << answers[g].slot;
    EXPECT_TRUE(seen.insert(answers[g].slot).second);
    SCOPED_TRACE(std::string(asks[a].name) + (asks[a].flags ? " not followed" : " followed"));
    EXPECT_EQ(answers[g].result, asks[a].result);
    if (asks[a].result != 0) continue;
    const struct statx* st = StatxRingOut(ring, answers[g].slot);
    EXPECT_EQ(st->stx_mode & S_IFMT, asks[a].type);
    if (asks[a].type != S_IFDIR) {
      EXPECT_EQ(st->stx_size, asks[a].size);
    }
  }
  // Full: no request past the depth.
  for (u32 slot = 0; slot < depth; slot++) ASSERT_TRUE(StatxRingQueue(ring, slot, fd, "five", 0, STATX_SIZE));
  EXPECT_FALSE(StatxRingQueue(ring, 0, fd, "five", 0, STATX_SIZE));
  ASSERT_EQ(StatxRingEnter(ring, depth), 0);
  int total = 0;
  while (total < (int)depth) {
    int more = StatxRingReap(ring, answers, 8);
    if (more == 0) {
      ASSERT_EQ(StatxRingEnter(ring, 1), 0);
    }
    total += more;
  }
  EXPECT_EQ(total, (int)depth);
  close(fd);
  StatxRingFree(ring);
}

TEST(StatxRingTest, RefusedAsTheSystemWouldRefuseIt) {
  for (int err : {ENOSYS, EPERM, ENOMEM}) {
    int before = StatxRingSetRefusal(err);
    int got = 0;
    EXPECT_EQ(StatxRingNew(8, &got), nullptr);
    EXPECT_EQ(got, err);
    StatxRingSetRefusal(before);
  }
}

// One entry's record, as either listing gives it.
struct Rec {
  u32 kind = 0;
  u64 size = 0;
  u32 time = 0;
  u32 flags = 0;
  bool operator==(const Rec& o) const { return kind == o.kind && size == o.size && time == o.time && flags == o.flags; }
};
std::ostream& operator<<(std::ostream& os, const Rec& r) {
  return os << "{kind " << r.kind << " size " << r.size << " time " << r.time << " flags " << r.flags << "}";
}

// The two steps' records by name (removed entries left out).
std::map<std::string, Rec> LookedUp(FolderNames* f) {
  std::map<std::string, Rec> out;
  for (int i = 0; i < f->count; i++) {
    const ScanEntry& e = f->records.els[i + 1];
    if (!f->gone.els[i]) out[f->Name(i)] = Rec{e.kind, e.size, e.time, e.flags};
  }
  return out;
}

std::map<std::string, Rec> TwoSteps(const std::string& path) {
  int err = 0;
  FolderNames* f = FolderNamesRead(S(path), &err);
  if (!f) return {};
  FolderLookUp(f, nullptr);
  std::map<std::string, Rec> out = f->lookedUp ? LookedUp(f) : std::map<std::string, Rec>{};
  FolderNamesFree(f);
  return out;
}

// The scan tree's one step, as its readers see it: the kind (a folder not to be descended into
// apart), size, time, link flag and whether the look-up worked.
struct StatxSeen {
  bool dir, link, known;
  u64 size, time;
  bool operator==(const StatxSeen& o) const {
    return dir == o.dir && link == o.link && known == o.known && size == o.size && time == o.time;
  }
};
std::ostream& operator<<(std::ostream& os, const StatxSeen& s) {
  return os << "{dir " << s.dir << " link " << s.link << " known " << s.known << " size " << s.size << " time "
            << s.time << "}";
}

std::map<std::string, StatxSeen> OneStep(const std::string& path) {
  base::Arena* arena = ScanArenaNew();
  FSPosix* fs = CreateFSPosix(arena, arena, nullptr, nullptr);
  std::map<std::string, StatxSeen> out;
  u32 l = fs->ListDir(S(path), FSListForDisplay);
  for (int i = 0; i < fs->ChildCount(l); i++) {
    u32 e = fs->ChildAt(l, i);
    out[Text(fs->Name(e))] = StatxSeen{fs->IsDir(e), fs->IsLink(e), fs->StatKnown(e), fs->Size(e), fs->ModTime(e)};
  }
  fs->Quit();
  base::ArenaDelete(arena);
  return out;
}

// A folder of every kind of entry, `files` files among them (sizes and times of their own).
void MakeMixedFolder(const TestDir& folder, int files) {
  for (int i = 0; i < files; i++) {
    std::string p = folder / ("f" + std::to_string(i));
    ASSERT_TRUE(WriteText(p, std::string((size_t)(i % 53), 'x')));
    struct timespec t[2] = {{0, UTIME_OMIT}, {1500000000 + i, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, p.c_str(), t, 0), 0);
  }
  for (int i = 0; i < 5; i++) ASSERT_EQ(mkdir((folder / ("d" + std::to_string(i))).c_str(), 0755), 0);
  ASSERT_EQ(symlink("f7", (folder / "to-file").c_str()), 0);
  ASSERT_EQ(symlink("d1", (folder / "to-folder").c_str()), 0);
  ASSERT_EQ(symlink("nowhere", (folder / "dangling").c_str()), 0);
  ASSERT_EQ(symlink("loop", (folder / "loop").c_str()), 0);
  ASSERT_EQ(mkfifo((folder / "pipe").c_str(), 0644), 0);
}

// The listings below are about the ring's own answers: they take it whatever way this machine
// would choose for the file system.
class StatxRingListingTest : public ::testing::Test {
 protected:
  void SetUp() override { saved = ListLookUpForce(kLookUpRing); }
  void TearDown() override { ListLookUpForce(saved); }
  ListLookUpPath saved = kLookUpUnknown;
};

// Through the ring, with the ring refused, and with a test's call in place (the plain loop):
// the same records, in two steps and in one; the ring answered
// every entry where the system gives one, and nothing when refused or replaced.
TEST_F(StatxRingListingTest, RecordsThroughTheRingAreThoseOfTheCalls) {
  bool ring = StatxRingGiven();
  constexpr int kFiles = 20000;  // looked up on several threads
  TestDir folder;
  MakeMixedFolder(folder, kFiles);
  TestMount mounted(folder / "mnt", "1m");
  u64 before = StatxRingAnswersGiven();
  std::map<std::string, Rec> viaRing = TwoSteps(folder.path);
  std::map<std::string, StatxSeen> viaRingOne = OneStep(folder.path);
  u64 answered = StatxRingAnswersGiven() - before;
  if (ring) {
    EXPECT_GE(answered, 2u * (u64)(kFiles + 10));
  }
  before = StatxRingAnswersGiven();
  int saved = StatxRingSetRefusal(EPERM);
  std::map<std::string, Rec> refused = TwoSteps(folder.path);
  std::map<std::string, StatxSeen> refusedOne = OneStep(folder.path);
  StatxRingSetRefusal(saved);
  ListStatCall call = ReadDirectorySetStatCall(PassThroughStat);
  std::map<std::string, Rec> byCall = TwoSteps(folder.path);
  std::map<std::string, StatxSeen> byCallOne = OneStep(folder.path);
  ReadDirectorySetStatCall(call);
  EXPECT_EQ(StatxRingAnswersGiven() - before, 0u);
  ASSERT_EQ(viaRing.size(), (size_t)kFiles + 10 + mounted.mounted);
  ASSERT_EQ(viaRingOne.size(), viaRing.size() + 1);  // and ".."
  EXPECT_EQ(viaRing, refused);
  EXPECT_EQ(viaRing, byCall);
  EXPECT_EQ(viaRingOne, refusedOne);
  EXPECT_EQ(viaRingOne, byCallOne);
  // And what they are, from what was made.
  EXPECT_EQ(viaRing["f12"], (Rec{kScanFile, 12, 1500000012, 0}));
  EXPECT_EQ(viaRing["to-file"].size, 7u);
  EXPECT_EQ(viaRing["to-file"].flags, kScanFlagLink);
  EXPECT_EQ(viaRing["to-folder"].kind, kScanDirNoDescend);
  EXPECT_EQ(viaRing["dangling"].kind, kScanFile);
  EXPECT_EQ(viaRing["dangling"].flags, kScanFlagLink);
  EXPECT_EQ(viaRing["loop"].flags, kScanFlagLink);
  EXPECT_EQ(viaRing["d3"].kind, kScanDir);
  EXPECT_EQ(viaRing["pipe"], (Rec{kScanFile, 0, viaRing["pipe"].time, 0}));
  if (mounted.mounted) {
    EXPECT_EQ(viaRing["mnt"].kind, kScanDirNoDescend);
  }
  EXPECT_TRUE(viaRingOne["d3"].dir && viaRingOne["d3"].known);
}

// Entries removed after the names were read: through the ring, exactly those are gone, and the
// rest keep their own records.
TEST_F(StatxRingListingTest, EntriesRemovedAfterTheNamesAreGone) {
  TestDir folder;
  constexpr int kFiles = 20000;
  for (int i = 0; i < kFiles; i++)
    ASSERT_TRUE(WriteText(folder / ("f" + std::to_string(i)), std::string((size_t)(i % 41), 'y')));
  int err = 0;
  FolderNames* f = FolderNamesRead(S(folder.path), &err);
  ASSERT_NE(f, nullptr);
  for (int i = 0; i < kFiles; i += 7) ASSERT_EQ(unlink((folder / ("f" + std::to_string(i))).c_str()), 0);
  FolderLookUp(f, nullptr);
  ASSERT_TRUE(f->lookedUp);
  ASSERT_EQ(f->count, kFiles);
  int gone = 0;
  for (int i = 0; i < f->count; i++) {
    int number = atoi(f->Name(i) + 1);
    const ScanEntry& r = f->records.els[i + 1];
    EXPECT_EQ(f->gone.els[i], number % 7 == 0) << f->Name(i);
    gone += f->gone.els[i];
    if (f->gone.els[i]) continue;
    EXPECT_EQ(r.size, (u64)(number % 41)) << f->Name(i);
    EXPECT_EQ(r.flags, 0u) << f->Name(i);
  }
  EXPECT_EQ(gone, (kFiles + 6) / 7);
  FolderNamesFree(f);
}

// A folder read but not searched (as an unprivileged user): no entry can be looked at, through
// the ring or the calls, so each keeps its name and the kind the folder gives, size and time
// unknown, none gone.
TEST_F(StatxRingListingTest, EntriesThatCannotBeLookedAtKeepTheirNames) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to become another user";
  TestDir top;
  ASSERT_EQ(chmod(top.path.c_str(), 0755), 0);
  std::string folder = top / "unsearchable";
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  for (int i = 0; i < 20000; i++) ASSERT_TRUE(WriteText(folder + "/f" + std::to_string(i), "abc"));
  ASSERT_EQ(mkdir((folder + "/sub").c_str(), 0755), 0);
  ASSERT_EQ(symlink("f1", (folder + "/link").c_str()), 0);
  ASSERT_EQ(chmod(folder.c_str(), 0744), 0);
  auto check = [&]() -> int {
    for (int refused : {0, EPERM}) {
      StatxRingSetRefusal(refused);
      int err = 0;
      FolderNames* f = FolderNamesRead(S(folder), &err);
      if (!f) return 1;
      FolderLookUp(f, nullptr);
      if (!f->lookedUp || f->count != 20002) return 2;
      for (int i = 0; i < f->count; i++) {
        std::string name = f->Name(i);
        const ScanEntry& r = f->records.els[i + 1];
        u32 flags = kScanFlagNoStat | (name == "link" ? kScanFlagLink : 0);
        if (f->gone.els[i] || r.flags != flags || r.size != 0 || r.time != 0) return 3;
        if (r.kind != (name == "sub" ? kScanDir : kScanFile)) return 4;
      }
      FolderNamesFree(f);
    }
    return 0;
  };
  EXPECT_EQ(RunUnprivileged(check), 0);
}

// A cancel part of the way stops the ring's look-ups short of the folder and leaves it not
// looked up; a later look-up fills every record. A cancel before the start asks nothing.
TEST_F(StatxRingListingTest, CancelPartOfTheWay) {
  if (!StatxRingGiven()) GTEST_SKIP() << "no statx ring here";
  TestDir folder;
  constexpr int kFiles = 40000;
  for (int i = 0; i < kFiles; i++)
    ASSERT_TRUE(WriteText(folder / ("f" + std::to_string(i)), std::string((size_t)(i % 3), 'z')));
  int err = 0;
  FolderNames* f = FolderNamesRead(S(folder.path), &err);
  ASSERT_NE(f, nullptr);
  volatile int cancel = 1;
  u64 before = StatxRingAnswersGiven();
  FolderLookUp(f, &cancel);
  EXPECT_FALSE(f->lookedUp);
  EXPECT_EQ(StatxRingAnswersGiven(), before);
  AtomicBoolSet(&cancel, false);
  std::thread canceller([&] {
    while (StatxRingAnswersGiven() - before < 2000) std::this_thread::yield();
    AtomicBoolSet(&cancel, true);
  });
  FolderLookUp(f, &cancel);
  canceller.join();
  EXPECT_FALSE(f->lookedUp);
  EXPECT_LT(StatxRingAnswersGiven() - before, (u64)kFiles);
  FolderLookUp(f, nullptr);
  ASSERT_TRUE(f->lookedUp);
  for (int i = 0; i < f->count; i++) {
    ASSERT_FALSE(f->gone.els[i]);
    ASSERT_EQ(f->records.els[i + 1].size, (u64)(atoi(f->Name(i) + 1) % 3)) << f->Name(i);
  }
  FolderNamesFree(f);
}

}  // namespace
