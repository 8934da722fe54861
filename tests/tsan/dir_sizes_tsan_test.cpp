// The folder-size worker scanning, a directory-scanner thread searching and the main thread
// requesting, applying, marking and renaming, all at once and round after round: every search
// either waits or sees the whole tree, and the thread sanitizer sees no race and no lock-order
// inversion between the size-job lock and the stale-mark lock.
#include <gtest/gtest.h>
#include <sched.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "base/temp_arena_scope.h"
#include "file_list/dir_size_rows.h"
#include "fs/dir_sizes_test_util.h"
#include "fs/remote/remote_index.h"

namespace {

constexpr int kRounds = 30;
constexpr int kFiles = 300;
constexpr int kFolders = 10;

// A whole-store scan body without an index file: stale marks are cleared on the worker.
int MarkedScan(base::Str root, DirSizeAcc* acc, base::Str pending) {
  return RemoteIndexScan(root, acc, pending, base::Str(), GateScan);
}

std::string RootOf(int round) { return "s3://tsan" + std::to_string(round); }

void MakeList(FileList* list, const std::string& root) {
  FileListSetDir(list, S(root));
  list->rows = FileRowsAlloc(kFolders);
  list->count = kFolders;
  for (int i = 0; i < kFolders; i++) {
    FileRow r{};
    std::string name = "d" + std::to_string(i);
    r.name = S(name);
    r.isDir = 1;
    list->rows[i] = FileRowAlloc(r);
  }
}

bool WaitFor(const std::atomic<int>& value, int atLeast) {
  for (int i = 0; i < 20000 && value.load() < atLeast; i++) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return value.load() >= atLeast;
}

TEST(DirSizesConcurrency, WorkerSearcherAndMainThreadTogether) {
  GateReset();
  for (int i = 0; i < kFiles; i++)
    Gate().files.push_back({"d" + std::to_string(i % kFolders) + "/f" + std::to_string(i), 1});
  std::atomic<int> current{-1}, complete{0}, partial{0};
  std::atomic<bool> stop{false};
  std::thread searcher([&] {
    while (!stop.load()) {
      int round = current.load();
      TempArenaScope scope;
      FileList list{};
      if (round < 0 || !DirSearch(S(RootOf(round)), nullptr, &list)) {
        sched_yield();
        continue;
      }
      // An empty answer carries a message (a job trimmed away); rows are all or nothing.
      if (list.count > 0) (list.count == kFiles + kFolders ? complete : partial)++;
      FileListFree(&list);
    }
  });
  for (int round = 0; round < kRounds; round++) {
    TempArenaScope scope;
    std::string root = RootOf(round);
    GateSetOpen(false);
    DirSizesStart(S(root), AccOf({{"d0/old", 7}}), MarkedScan);
    current = round;
    ASSERT_TRUE(GateWaitInside());
    FileList list{};
    MakeList(&list, root);
    DirSizesRequest(&list);
    EXPECT_EQ(list.staleSizes, 1);
    EXPECT_FALSE(DirSizesApply(&list));
    RemoteIndexTouched(S(root + "/d1/f1"), true);
    std::vector<std::string> children;
    RemoteIndexList(S(root + "/d0"), CollectChild, &children);
    int before = complete.load();
    GateSetOpen(true);
    ASSERT_EQ(WaitJobSettled(root), SizeJobDone);
    EXPECT_TRUE(DirSizesApply(&list));
    EXPECT_EQ(list.rows[0]->size, (u64)(kFiles / kFolders));
    ASSERT_TRUE(WaitFor(complete, before + 1));
    DirSizesRenamed(S(root + "/d2"), S("z2"));
    DirSizesForget(S(root + "/d3"));
    FileListFree(&list);
  }
  stop = true;
  searcher.join();
  EXPECT_EQ(partial.load(), 0);
  EXPECT_GE(complete.load(), kRounds);
}

}  // namespace
