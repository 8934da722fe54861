// Several threads listing large folders at once, each looking entries up through rings of its
// own (and its look-up threads' own): every listing has every entry's own record, and no data
// race between the threads that fill records and the one that reads them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fs/local/list_look_up.h"
#include "fs/local/statx_ring.h"
#include "listing_threads.h"

namespace {

TEST(StatxRingTsanTest, ThreadsListingAtOnceEachThroughItsOwnRings) {
  constexpr int kFolders = 2;
  constexpr int kFiles = 20000;
  constexpr int kListers = 4;
  TestDir dir;
  std::vector<std::string> folders = MakeSizedFolders(dir.path, kFolders, kFiles, 11);
  ASSERT_EQ((int)folders.size(), kFolders);
  // Every entry through the rings, whatever way this machine would choose.
  ListLookUpPath saved = ListLookUpForce(kLookUpRing);
  u64 before = StatxRingAnswersGiven();
  std::vector<int> wrong = ListFoldersAtOnce(folders, kFiles, 11, kListers, 2);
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
