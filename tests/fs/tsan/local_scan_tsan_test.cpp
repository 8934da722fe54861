// Readers walking a scan tree while the workers fill it: every listing shows either no
// children or all of them, with names and kinds readable, and no data race; a quit in the
// middle of a scan on several threads ends it cleanly.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "fs/fs_posix.h"
#include "fs/fs_test_util.h"

namespace {

constexpr int kFolders = 40;
constexpr int kFilesPerFolder = 30;
constexpr int kSubfolders = 3;
constexpr int kFilesPerSub = 10;

int ExpectedCount(int depth) {
  if (depth == 0) return 1 + kFolders;
  if (depth == 1) return 1 + kFilesPerFolder + kSubfolders;
  return 1 + kFilesPerSub;
}

// Walks what is published so far; counts listings seen partly filled (must stay 0).
int Walk(LocalScanFS* fs, u32 listing, int depth, int* complete) {
  int bad = 0;
  int n = fs->ChildCount(listing);
  if (n == 0) return 0;
  if (n != ExpectedCount(depth)) return 1;
  ++*complete;
  for (int i = 0; i < n; i++) {
    u32 e = fs->ChildAt(listing, i);
    if (!e || fs->Name(e).len <= 0) bad++;
    u32 sub = fs->ChildDir(e);
    if (sub) bad += Walk(fs, sub, depth + 1, complete);
  }
  return bad;
}

void MakeTree(const TestDir& dir) {
  for (int f = 0; f < kFolders; f++) {
    std::string folder = dir / ("d" + std::to_string(f));
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    for (int i = 0; i < kFilesPerFolder; i++) ASSERT_TRUE(WriteText(folder + "/f" + std::to_string(i), "x"));
    for (int s = 0; s < kSubfolders; s++) {
      std::string sub = folder + "/s" + std::to_string(s);
      ASSERT_EQ(mkdir(sub.c_str(), 0755), 0);
      for (int i = 0; i < kFilesPerSub; i++) ASSERT_TRUE(WriteText(sub + "/g" + std::to_string(i), "yy"));
    }
  }
}

TEST(LocalScanConcurrency, ReadersSeeNoChildrenOrAll) {
  TestDir dir;
  ASSERT_NO_FATAL_FAILURE(MakeTree(dir));
  base::Arena* entries = ScanArenaNew();
  base::Arena* names = ScanArenaNew();
  FSPosix* fs = CreateFSPosix(entries, names, nullptr, nullptr);
  fs->scanThreads = 4;  // several threads per drive, whatever the machine has
  u32 root = fs->RequestDir(fs->PrepareRequest(S(dir.path)), ScanScopeTree, 0);
  std::atomic<int> bad{0};
  std::atomic<int> lastComplete{0};
  std::atomic<bool> stop{false};
  auto reader = [&] {
    while (!stop.load()) {
      int complete = 0;
      bad += Walk(fs, root, 0, &complete);
      lastComplete = complete;
    }
  };
  // A snapshot thread copies the tree while it grows; the copies must be whole too. The copy
  // is read back through a second file system made over the copy's arenas.
  std::atomic<int> copies{0};
  auto copier = [&] {
    do {
      base::Arena* e2 = ScanArenaNew();
      base::Arena* n2 = ScanArenaNew();
      u32 ids[1] = {root};
      fs->CopyTrees(ids, 1, e2, n2, nullptr);
      FSPosix* view = CreateFSPosix(e2, n2, nullptr, nullptr);
      int complete = 0;
      bad += Walk(view, ids[0], 0, &complete);
      view->Quit();
      base::ArenaDelete(e2);
      base::ArenaDelete(n2);
      copies++;
    } while (!stop.load());
  };
  std::thread r1(reader), r2(reader), c1(copier);
  while (!fs->ScanIdle()) std::this_thread::yield();
  stop = true;
  r1.join();
  r2.join();
  c1.join();
  EXPECT_GT(copies.load(), 0);
  int complete = 0;
  EXPECT_EQ(Walk(fs, root, 0, &complete), 0);
  EXPECT_EQ(complete, 1 + kFolders + kFolders * kSubfolders);
  EXPECT_EQ(bad.load(), 0);
  fs->Quit();
  base::ArenaDelete(entries);
  base::ArenaDelete(names);
}

TEST(LocalScanConcurrency, QuitInTheMiddleOfAScanOnSeveralThreads) {
  TestDir dir;
  ASSERT_NO_FATAL_FAILURE(MakeTree(dir));
  for (int delayMs : {0, 1, 5, 20}) {
    base::Arena* entries = ScanArenaNew();
    base::Arena* names = ScanArenaNew();
    FSPosix* fs = CreateFSPosix(entries, names, nullptr, nullptr);
    fs->scanThreads = 4;
    u32 root = fs->RequestDir(fs->PrepareRequest(S(dir.path)), ScanScopeTree, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    int complete = 0;
    EXPECT_EQ(Walk(fs, root, 0, &complete), 0) << delayMs;
    fs->Quit();  // joins every thread; a race or a lost count shows here under the sanitizer
    base::ArenaDelete(entries);
    base::ArenaDelete(names);
  }
}

// Folders large enough for their entries to be looked at by several threads each, scanned by
// several workers at once and quit at different moments: the workers' and the look-up threads'
// stops race the cancel flag and each other, and every listing seen is whole or empty.
TEST(LocalScanConcurrency, QuitWhileLargeFoldersAreLookedAtOnSeveralThreads) {
  constexpr int kLargeFolders = 3;
  constexpr int kLargeFiles = 5000;  // above the size from which a folder's look-ups are split
  TestDir dir;
  for (int f = 0; f < kLargeFolders; f++) {
    std::string folder = dir / ("big" + std::to_string(f));
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    for (int i = 0; i < kLargeFiles; i++) ASSERT_TRUE(WriteText(folder + "/f" + std::to_string(i), "z"));
  }
  for (int delayMs : {0, 2, 10, 40, 1000}) {
    base::Arena* entries = ScanArenaNew();
    base::Arena* names = ScanArenaNew();
    FSPosix* fs = CreateFSPosix(entries, names, nullptr, nullptr);
    fs->scanThreads = 3;
    u32 root = fs->RequestDir(fs->PrepareRequest(S(dir.path)), ScanScopeTree, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    int n = fs->ChildCount(root);
    int seen = 0;
    for (int i = 0; i < n; i++) {
      u32 sub = fs->ChildDir(fs->ChildAt(root, i));
      int count = sub ? fs->ChildCount(sub) : 0;
      if (count == 0) continue;
      EXPECT_EQ(count, 1 + kLargeFiles) << delayMs;
      seen++;
    }
    EXPECT_LE(seen, kLargeFolders);
    fs->Quit();
    base::ArenaDelete(entries);
    base::ArenaDelete(names);
  }
}

}  // namespace
