// Several threads listing large folders of one file system at once before its look-up way was
// chosen: each first listing measures, the choices are remembered while others read them, and
// every listing has every entry's own record whichever way its parts went; and the records of
// look-ups spread over threads are those of one thread.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "base/threads.h"
#include "fs/local/list_look_up.h"
#include "fs/local/statx_ring.h"
#include "listing_threads.h"

namespace {

TEST(ListLookUpTsanTest, FirstListingsAtOnceMeasureAndChooseWhileOthersList) {
  constexpr int kFolders = 2;
  constexpr int kFiles = 20000;
  constexpr int kListers = 4;
  TestDir dir;
  std::vector<std::string> folders = MakeSizedFolders(dir.path, kFolders, kFiles, 7);
  ASSERT_EQ((int)folders.size(), kFolders);
  ListLookUpForget();
  u64 made = ListLookUpChoicesMade();
  std::vector<int> wrong = ListFoldersAtOnce(folders, kFiles, 7, kListers, 3);
  for (int t = 0; t < kListers; t++) EXPECT_EQ(wrong[(size_t)t], 0) << "lister " << t;
  int err = 0;
  StatxRing* probe = StatxRingNew(8, &err);
  if (probe) {
    struct stat st;
    ASSERT_EQ(stat(folders[0].c_str(), &st), 0);
    EXPECT_NE(ListLookUpPathFor((u64)st.st_dev, true), kLookUpUnknown);
    // At least one listing measured, and at most the first one of each lister.
    EXPECT_GE(ListLookUpChoicesMade() - made, 1u);
    EXPECT_LE(ListLookUpChoicesMade() - made, (u64)kListers);
  }
  StatxRingFree(probe);
  ListLookUpForget();
}

// Every entry's record of a two-step listing of folder, by name ("" when the listing failed).
std::map<std::string, std::string> RecordsOf(const std::string& folder) {
  std::map<std::string, std::string> out;
  int err = 0;
  FolderNames* f = FolderNamesRead(S(folder), &err);
  if (!f) return out;
  FolderLookUp(f, nullptr);
  for (int i = 0; f->lookedUp && i < f->count; i++) {
    const ScanEntry& r = f->records.els[i + 1];
    out[f->Name(i)] = std::to_string(r.kind) + " " + std::to_string(r.flags) + " " + std::to_string(r.size) + " " +
                      std::to_string(r.time) + (f->gone.els[i] ? " gone" : "");
  }
  FolderNamesFree(f);
  return out;
}

// The look-ups of a large folder spread over several threads give every entry the record one
// thread gives it, through rings, by calls, and while the first listing measures both ways. One
// thread: the listing thread is held to one processor, and the threads it starts follow it.
TEST(ListLookUpTsanTest, SpreadLookUpsGiveTheRecordsOfOneThread) {
  cpu_set_t all;
  ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
  if (CPU_COUNT(&all) < 2) GTEST_SKIP() << "one processor: nothing to spread over";
  cpu_set_t one;
  CPU_ZERO(&one);
  for (int c = 0; c < CPU_SETSIZE; c++) {
    if (CPU_ISSET(c, &all)) {
      CPU_SET(c, &one);
      break;
    }
  }
  constexpr int kFiles = 20000;
  TestDir dir;
  std::vector<std::string> folders = MakeSizedFolders(dir.path, 1, kFiles, 11);
  ASSERT_EQ(folders.size(), 1u);
  const std::string& folder = folders[0];
  ASSERT_EQ(mkdir((folder + "/sub").c_str(), 0755), 0);
  ASSERT_EQ(symlink("sub", (folder + "/to-sub").c_str()), 0);
  ASSERT_EQ(symlink("f3", (folder + "/to-f3").c_str()), 0);
  for (ListLookUpPath way : {kLookUpRing, kLookUpByCall, kLookUpUnknown}) {
    SCOPED_TRACE(way);
    ListLookUpPath saved = ListLookUpForce(way);
    ListLookUpForget();
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    ASSERT_EQ(UsableCoreCount(), 1);
    std::map<std::string, std::string> alone = RecordsOf(folder);
    ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
    ListLookUpForget();
    std::map<std::string, std::string> spread = RecordsOf(folder);
    ListLookUpForce(saved);
    ASSERT_EQ(alone.size(), (size_t)kFiles + 3);
    EXPECT_EQ(alone["f5"].rfind("0 0 5 ", 0), 0u) << alone["f5"];  // a file of its own size
    EXPECT_TRUE(alone == spread);
    int differing = 0;
    for (auto& [name, record] : alone) differing += spread[name] != record;
    EXPECT_EQ(differing, 0);
  }
  ListLookUpForget();
}

}  // namespace
