// The duplicate finder's scan thread and the disk tree's four workers beside a main thread that
// reads what they publish, as the windows' timers and painting do, and lets go of them before they
// end: the scan and the workers stop and free their records, and the thread sanitizer sees no race.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "../test_files.h"
#include "base/op_count.h"
#include "places/disk_tree.h"
#include "tools/duplicates/duplicates.h"
#include "vorn/theme/theme.h"

namespace {

// A tree of folders of small files, many of one content.
void DupTsanMakeTree(const std::string& root, int folders, int files) {
  for (int d = 0; d < folders; d++) {
    std::string dir = root + "/d" + std::to_string(d);
    std::filesystem::create_directories(dir + "/sub");
    for (int f = 0; f < files; f++) {
      std::ofstream(dir + "/f" + std::to_string(f))
          << (f % 3 == 0 ? std::string("shared content") : dir + std::to_string(f));
      std::ofstream(dir + "/sub/g" + std::to_string(f)) << "shared content";
    }
  }
}

std::thread gDupTsanThread;

bool DupTsanJoinableStart(base::Func0 fn) {
  gDupTsanThread = std::thread([fn] { fn.Call(); });
  return true;
}

TEST(DuplicatesTsan, TheWindowTakesResultsAndClosingStopsTheScan) {
  TestDir dir;
  DupTsanMakeTree(dir.path, 30, 20);
  DupThreadStarter old = DupSetThreadStarter(&DupTsanJoinableStart);
  auto* tool = new DupTool;
  tool->root = base::StrDup(base::Str(dir.path.c_str()));
  tool->scan = DupScanNew(tool->root);
  tool->scan->readers = kDupMaxReaders;  // helper threads read beside the scan thread
  ASSERT_TRUE(DupStartThread(base::MakeFunc0(&DupThread, tool->scan)));
  // The window's timer: status text and results while the thread lists and compares.
  for (int i = 0; i < 50 && tool->scan; i++) {
    DupScanStatusTemp(tool->scan);
    DupToolTakeResults(tool);
    if (tool->files.len > 0) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  DupToolFree(tool);  // closing: the scan stops and frees itself when it was still running
  gDupTsanThread.join();
  DupSetThreadStarter(old);
}

TEST(DuplicatesTsan, AVerificationLetGoOfMidwayFreesItself) {
  TestDir dir;
  DupTsanMakeTree(dir.path, 4, 10);
  auto* tool = new DupTool;
  tool->root = base::StrDup(base::Str(dir.path.c_str()));
  tool->scan = DupScanNew(tool->root);
  DupThread(tool->scan);
  ASSERT_TRUE(DupToolTakeResults(tool));
  DupMarkAllBut(tool, true);
  DupVerify* v = DupVerifyNew(tool);
  ASSERT_TRUE(v);
  DupThreadStarter old = DupSetThreadStarter(&DupTsanJoinableStart);
  ASSERT_TRUE(DupStartThread(base::MakeFunc0(&DupVerifyThread, v)));
  pthread_mutex_lock(&v->mutex);
  v->stop = true;
  v->abandoned = true;
  bool done = v->done;
  pthread_mutex_unlock(&v->mutex);
  gDupTsanThread.join();
  if (done) DupVerifyFree(v);  // else the thread freed it
  DupSetThreadStarter(old);
  DupToolFree(tool);
}

TEST(DiskTreeTsan, PaintingReadsTheSumsWhileWorkersRunAndCancelEndsThem) {
  TestDir dir;
  DupTsanMakeTree(dir.path, 40, 10);
  i64 before = AppOpsInProgress();
  DiskScan* scan = DiskScanStart(base::Str(dir.path.c_str()), nullptr);
  vorn::Theme theme;
  DiskTree tree;
  for (int i = 0; i < 20 && !DiskScanDone(scan); i++) {
    pthread_mutex_lock(&scan->mutex);
    DiskNode* node = DiskFindNode(scan, base::Str(dir.path.c_str()), nullptr);
    DiskLayoutCtx lc{nullptr, &tree, &theme, 12};
    tree.tiles.Clear();
    if (node) DiskLayoutDir(&lc, node, 0, 0, 0, 800, 600);
    pthread_mutex_unlock(&scan->mutex);
    DiskChanges();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  DiskScanCancel(scan);
  DiskScanRelease(scan);
  for (int i = 0; i < 600 && AppOpsInProgress() != before; i++)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(AppOpsInProgress(), before) << "every worker left";
}

}  // namespace
