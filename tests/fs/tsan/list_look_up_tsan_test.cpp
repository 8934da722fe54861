// Several threads listing large folders of one file system at once before its look-up way was
// chosen: each first listing measures, the choices are remembered while others read them, and
// every listing has every entry's own record whichever way its parts went.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <string>
#include <thread>
#include <vector>

#include "fs/fs_posix.h"
#include "fs/fs_test_util.h"
#include "fs/list_look_up.h"
#include "fs/statx_ring.h"

namespace {

TEST(ListLookUpTsanTest, FirstListingsAtOnceMeasureAndChooseWhileOthersList) {
  constexpr int kFolders = 2;
  constexpr int kFiles = 20000;
  constexpr int kListers = 4;
  TestDir dir;
  std::vector<std::string> folders = MakeNumberedFolders(
      dir.path, kFolders, kFiles, [](int d, int i) { return std::string((size_t)((i + d) % 7), 'x'); });
  ASSERT_EQ((int)folders.size(), kFolders);
  ListLookUpForget();
  u64 made = ListLookUpChoicesMade();
  std::vector<int> wrong(kListers, 0);
  std::vector<std::thread> listers;
  for (int t = 0; t < kListers; t++) {
    listers.emplace_back([&, t] {
      for (int round = 0; round < 3; round++) {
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
          if (f->gone.els[i] || r.flags != 0 || r.size != (u64)((atoi(f->Name(i) + 1) + d) % 7)) wrong[(size_t)t]++;
        }
        FolderNamesFree(f);
      }
    });
  }
  for (std::thread& l : listers) l.join();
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
