// Several threads listing large folders of one file system at once before its look-up way was
// chosen: each first listing measures, the choices are remembered while others read them, and
// every listing has every entry's own record whichever way its parts went.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "fs/list_look_up.h"
#include "fs/statx_ring.h"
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

}  // namespace
