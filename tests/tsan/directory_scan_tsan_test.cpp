// The directory scanner under load from every side at once: the main thread changes the query,
// marks folders dirty, asks for refreshes and re-reads, takes snapshots and reads progress
// while the scan workers read and call back and the snapshot thread walks, grafts and compacts
// (compaction forced). The thread sanitizer sees no race and no
// lock-order inversion between the scanner's lock and the file system's; destroying the
// scanner in the middle of all this is clean.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "file_list/background_scan.h"
#include "file_list/directory_scan.h"
#include "test_files.h"
#include "test_str.h"

namespace {

void MakeTree(const std::string& root, int folders, int filesPer) {
  for (int f = 0; f < folders; f++) {
    std::string d = root + "/d" + std::to_string(f);
    ASSERT_EQ(mkdir(d.c_str(), 0755), 0);
    ASSERT_EQ(mkdir((d + "/sub").c_str(), 0755), 0);
    for (int i = 0; i < filesPer; i++) {
      std::string p = (i % 2 ? d + "/sub" : d) + "/file" + std::to_string(i);
      int fd = open(p.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
      ASSERT_GE(fd, 0);
      ASSERT_EQ(write(fd, "abcdef", (size_t)(i % 7)), (ssize_t)(i % 7));
      close(fd);
    }
  }
}

FileFilter Word(const char* word, bool recursive) {
  FileFilter f{};
  f.minSize = f.maxSize = f.maxModTime = f.minModTime = -1;
  snprintf(f.words[0].text, sizeof f.words[0].text, "%s", word);
  f.wordCount = 1;
  f.recursive = recursive;
  return f;
}

void ForceCompaction(DirectoryScanner* s) {
  s->mutex.Lock();
  s->compactThreshold = 0;
  s->mutex.Unlock();
}

TEST(DirectoryScannerConcurrency, QueriesRefreshesAndSnapshotsAgainstScanAndCompaction) {
  TestDir dir;
  MakeTree(dir.path, 12, 40);
  DirectoryScanner* scanner = DirectoryScannerCreate();
  ASSERT_NE(scanner, nullptr);
  ForceCompaction(scanner);
  FileFilter search = Word("file1", true);
  FileFilter plain = Word("file", false);
  int snapshots = 0;
  for (int round = 0; round < 40; round++) {
    std::string folder = round % 3 == 0 ? dir.path : dir / ("d" + std::to_string(round % 12));
    const FileFilter* filter = round % 4 == 1 ? &search : (round % 4 == 2 ? &plain : nullptr);
    // Compaction again and again, racing the requests below (a lost race throws the copy away).
    if (round % 2 == 0) ForceCompaction(scanner);
    DirectoryScannerMarkDirty(scanner, S(folder));
    DirectoryScannerSetQuery(scanner, S(folder), filter, nullptr);
    if (round % 5 == 0) DirectoryScannerRefresh(scanner, S(dir.path));
    if (round % 3 == 1) DirectoryScannerRefreshDir(scanner, S(folder + "/sub"));
    for (int i = 0; i < 6; i++) {
      FileList list{};
      DirectoryScanSummary summary{};
      if (DirectoryScannerTakeSnapshot(scanner, &list, &summary)) {
        snapshots++;
        EXPECT_EQ(Text(list.dir), folder);
      }
      FileListFree(&list);
      DirectoryScanProgress progress[4];
      DirectoryScannerGetProgress(scanner, progress, 4);
      DirectoryScannerBusy(scanner);
      DirectoryScannerSearching(scanner);
      DirectoryScannerMemory(scanner, nullptr, nullptr, nullptr);
      std::this_thread::sleep_for(std::chrono::milliseconds(round % 2 ? 40 : 7));
    }
  }
  EXPECT_GT(snapshots, 0);
  // A fresh scan of the whole tree, once read, leaves compaction the one outermost tree (each
  // compaction sets the next threshold to at least 64 MiB: it is lowered again).
  ForceCompaction(scanner);
  DirectoryScannerRefresh(scanner, S(dir.path));
  int roots = -1;
  for (int i = 0; i < 3000 && roots != 1; i++) {
    FileList list{};
    DirectoryScanSummary summary{};
    DirectoryScannerTakeSnapshot(scanner, &list, &summary);
    FileListFree(&list);
    DirectoryScannerMemory(scanner, nullptr, nullptr, &roots);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(roots, 1);
  DirectoryScannerDestroy(scanner);
}

TEST(DirectoryScannerConcurrency, TwoScannersOverOneTreeAndADestroyMidScan) {
  TestDir dir;
  MakeTree(dir.path, 30, 60);
  DirectoryScanner* a = DirectoryScannerCreate();
  DirectoryScanner* b = DirectoryScannerCreate();
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  ForceCompaction(b);
  FileFilter search = Word("file3", true);
  DirectoryScannerSetQuery(a, S(dir.path), &search, nullptr);
  DirectoryScannerSetQuery(b, S(dir.path), nullptr, nullptr);
  std::this_thread::sleep_for(std::chrono::milliseconds(220));
  DirectoryScannerDestroy(a);
  bool settled = false;
  for (int i = 0; i < 3000 && !settled; i++) {
    FileList list{};
    DirectoryScanSummary summary{};
    DirectoryScannerTakeSnapshot(b, &list, &summary);
    FileListFree(&list);
    settled = !DirectoryScannerBusy(b) && !DirectoryScannerBusy(b);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(settled);
  DirectoryScannerDestroy(b);
}

}  // namespace
