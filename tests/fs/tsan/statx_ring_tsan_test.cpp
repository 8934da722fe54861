// Several threads listing large folders at once, each looking entries up through rings of its
// own (and its look-up threads' own): every listing has every entry's own record, and no data
// race between the threads that fill records and the one that reads them.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <thread>
#include <vector>

#include "fs/fs_posix.h"
#include "fs/fs_test_util.h"
#include "fs/list_look_up.h"
#include "fs/statx_ring.h"

namespace {

TEST(StatxRingTsanTest, ThreadsListingAtOnceEachThroughItsOwnRings) {
  constexpr int kFolders = 2;
  constexpr int kFiles = 20000;
  constexpr int kListers = 4;
  TestDir dir;
  std::vector<std::string> folders = MakeNumberedFolders(
      dir.path, kFolders, kFiles, [](int d, int i) { return std::string((size_t)((i + d) % 11), 'x'); });
  ASSERT_EQ((int)folders.size(), kFolders);
  // Every entry through the rings, whatever way this machine would choose.
  ListLookUpPath saved = ListLookUpForce(kLookUpRing);
  u64 before = StatxRingAnswersGiven();
  std::vector<int> wrong(kListers, 0);
  std::vector<std::thread> listers;
  for (int t = 0; t < kListers; t++) {
    listers.emplace_back([&, t] {
      for (int round = 0; round < 2; round++) {
        int d = (t + round) % kFolders;
        int err = 0;
        FolderNames* f = FolderNamesRead(S(folders[(size_t)d]), &err);
        if (!f) {
          wrong[(size_t)t]++;
          continue;
        }
        FolderLookUp(f, nullptr);
        if (!f->lookedUp || f->count != kFiles) wrong[(size_t)t]++;
        for (int i = 0; f->lookedUp && i < f->count; i++) {
          const ScanEntry& r = f->records.els[i + 1];
          if (f->gone.els[i] || r.flags != 0 || r.size != (u64)((atoi(f->Name(i) + 1) + d) % 11)) wrong[(size_t)t]++;
        }
        FolderNamesFree(f);
      }
    });
  }
  for (std::thread& l : listers) l.join();
  ListLookUpForce(saved);
  for (int t = 0; t < kListers; t++) EXPECT_EQ(wrong[(size_t)t], 0) << "lister " << t;
  int err = 0;
  StatxRing* probe = StatxRingNew(8, &err);
  if (probe) {
    EXPECT_EQ(StatxRingAnswersGiven() - before, (u64)kListers * 2 * kFiles);
  }
  StatxRingFree(probe);
}

}  // namespace
