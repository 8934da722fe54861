// Readers walking a scan tree while the workers fill it: every listing shows either no
// children or all of them, with names and kinds readable, and no data race; a quit in the
// middle of a scan on several threads ends it cleanly; and a tree scanned by several workers,
// their large folders' look-ups spread over threads, is the tree of one thread.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "fs/fs_test_util.h"
#include "fs/local/fs_posix.h"
#include "fs/local/list_look_up.h"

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

// Every entry of a whole-tree scan of dir with `threads` workers: path, kind, link flag, size
// and time, sorted; and the worker's counts.
struct ScannedTree {
  FileSystemProgress progress{};
  std::vector<std::string> rows;
};
ScannedTree ScanWhole(const std::string& dir, int threads) {
  ScannedTree out;
  base::Arena* entries = ScanArenaNew();
  base::Arena* names = ScanArenaNew();
  FSPosix* fs = CreateFSPosix(entries, names, nullptr, nullptr);
  fs->scanThreads = threads;
  u32 root = fs->RequestDir(fs->PrepareRequest(S(dir)), ScanScopeTree, 0);
  // A generous deadline: a loaded machine under the sanitizer.
  for (int i = 0; i < 120000 && !fs->ScanIdle(); i++) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_TRUE(fs->ScanIdle());
  EXPECT_EQ(fs->GetProgress(&out.progress, 1), 1);
  std::vector<std::pair<u32, std::string>> todo{{root, ""}};
  while (!todo.empty()) {
    auto [listing, prefix] = todo.back();
    todo.pop_back();
    for (int i = 0; i < fs->ChildCount(listing); i++) {
      u32 c = fs->ChildAt(listing, i);
      std::string name = prefix + "/" + Text(fs->Name(c));
      out.rows.push_back(name + (fs->IsDir(c) ? " dir" : " file") + (fs->IsLink(c) ? " link " : " ") +
                         std::to_string(fs->Size(c)) + " " + std::to_string(fs->ModTime(c)));
      if (u32 sub = fs->ChildDir(c)) todo.push_back({sub, name});
    }
  }
  std::sort(out.rows.begin(), out.rows.end());
  fs->Quit();
  base::ArenaDelete(entries);
  base::ArenaDelete(names);
  return out;
}

// A tree of small folders and of folders large enough for their look-ups to be spread over
// threads and measured both ways: scanned by several workers, each spreading a large folder's
// look-ups, it is the tree one worker on one processor gives (the workers and look-up threads
// follow the processors of the thread that asks).
TEST(LocalScanConcurrency, SpreadWorkersAndLookUpsGiveTheTreeOfOneThread) {
  cpu_set_t all;
  ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
  if (CPU_COUNT(&all) < 2) GTEST_SKIP() << "one processor: nothing to spread over";
  cpu_set_t one;
  CPU_ZERO(&one);
  for (int c = 0; c < CPU_SETSIZE && CPU_COUNT(&one) == 0; c++) {
    if (CPU_ISSET(c, &all)) CPU_SET(c, &one);
  }
  constexpr int kLargeFiles = 17000;  // looked up through rings or by calls, as measured
  TestDir dir;
  ASSERT_NO_FATAL_FAILURE(MakeTree(dir));
  for (int f = 0; f < 2; f++) {
    std::string folder = dir / ("big" + std::to_string(f));
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    for (int i = 0; i < kLargeFiles; i++)
      ASSERT_TRUE(WriteText(folder + "/f" + std::to_string(i), std::string((size_t)((i + f) % 7), 'z')));
    ASSERT_EQ(symlink("f1", (folder + "/to-f1").c_str()), 0);
    ASSERT_EQ(symlink("../d0", (folder + "/to-d0").c_str()), 0);
  }
  ListLookUpForget();
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  ScannedTree alone = ScanWhole(dir.path, 1);
  ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
  ListLookUpForget();
  ScannedTree spread = ScanWhole(dir.path, 4);
  ListLookUpForget();
  // The small tree's files and folders, and the large folders' files and links.
  EXPECT_EQ(alone.progress.files,
            (u32)(kFolders * (kFilesPerFolder + kSubfolders * kFilesPerSub) + 2 * kLargeFiles + 2));
  EXPECT_EQ(spread.progress.files, alone.progress.files);
  EXPECT_EQ(spread.progress.folders, alone.progress.folders);
  EXPECT_EQ(spread.progress.bytes, alone.progress.bytes);
  ASSERT_EQ(spread.rows.size(), alone.rows.size());
  int differing = 0;
  for (size_t i = 0; i < alone.rows.size(); i++) {
    if (spread.rows[i] != alone.rows[i] && differing++ < 5) ADD_FAILURE() << spread.rows[i] << " / " << alone.rows[i];
  }
  EXPECT_EQ(differing, 0);
}

}  // namespace
