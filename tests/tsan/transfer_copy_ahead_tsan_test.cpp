// The copy worker copying files while its walk goes on: copier threads write into the folders
// the walk has just made while the worker keeps walking and adding items, and a window's tick
// reads the progress throughout. A whole run ends with every file whole and the progress at its
// totals; a cancel while the walk goes on leaves no file (nor a folder the run made), a cancel
// later no file the run had not counted as begun.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "test_files.h"
#include "transfer/file_transfer.h"
#include "transfer_thread_run.h"

namespace transfer_copy_ahead_tsan_test {

// Enough files for the copiers to start while the walk goes on.
constexpr int kFiles = 2500;
constexpr int kFolders = 25;
constexpr int kCancelRounds = 5;

std::string AheadContent(int i) { return std::string((size_t)(i * 37 % 3000), (char)('a' + i % 26)); }

// The tick's reading: the state and the files done, under the transfer's mutex.
bool AheadScanning(FileTransfer* t, int* done) {
  t->mu.Lock();
  bool scanning = t->scanning;
  *done = t->doneCount;
  t->mu.Unlock();
  return scanning;
}

// Files below root, relative to it. Called while copiers run, so a temporary can be renamed away
// between reading its folder and looking at it: the names are worked on without touching the
// disk, and a failed look at one entry does not end the walk.
std::vector<std::string> AheadFilesUnder(const std::string& root) {
  std::vector<std::string> out;
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    std::error_code typeEc;
    if (!it->is_directory(typeEc)) out.push_back(it->path().lexically_relative(root).string());
  }
  return out;
}

struct AheadSource {
  std::string root;
  explicit AheadSource(const std::string& dir) : root(dir + "/set") {
    for (int i = 0; i < kFiles; i++) {
      std::string folder = root + "/d" + std::to_string(i % kFolders);
      std::filesystem::create_directories(folder);
      std::ofstream(folder + "/f" + std::to_string(i), std::ios::binary) << AheadContent(i);
    }
  }
};

TEST(TransferCopyAhead, WholeRunCopiesEveryFileOnce) {
  TestDir dir;
  AheadSource src(dir.path);
  std::string out = dir / "out";
  TransferThreadRun run(src.root, out);
  int done = 0, last = 0;
  while (!run.finished) {
    AheadScanning(run.t, &done);
    EXPECT_GE(done, last);
    last = done;
  }
  run.worker.join();
  EXPECT_EQ(run.t->errorCount, 0);
  EXPECT_EQ(run.t->doneCount, kFiles);
  EXPECT_EQ(run.t->doneBytes, run.t->totalBytes);
  EXPECT_EQ((int)AheadFilesUnder(out).size(), kFiles);
  for (int i = 0; i < kFiles; i++) {
    std::string rel = "set/d" + std::to_string(i % kFolders) + "/f" + std::to_string(i);
    EXPECT_TRUE(ReadAll(out + "/" + rel) == AheadContent(i)) << rel;
  }
}

TEST(TransferCopyAhead, CancelDuringOrAfterTheWalk) {
  TestDir dir;
  AheadSource src(dir.path);
  for (int round = 0; round < kCancelRounds; round++) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::string out = dir / ("out" + std::to_string(round));
    TransferThreadRun run(src.root, out);
    // Cancel after a different number of files has reached the disk each round.
    size_t cancelAt = (size_t)round * 100;
    int done = 0;
    while (!run.finished && AheadFilesUnder(out).size() < cancelAt) AheadScanning(run.t, &done);
    bool scanning = AheadScanning(run.t, &done);
    TransferCancel(run.t);
    run.worker.join();
    std::vector<std::string> left = AheadFilesUnder(out);
    EXPECT_LE((int)left.size(), run.t->doneCount);
    if (scanning) {
      EXPECT_TRUE(std::filesystem::is_empty(out)) << left.size() << " files left";
    }
    for (const std::string& rel : left) {
      EXPECT_EQ(rel.find(".mvx-part"), std::string::npos) << rel;
      EXPECT_TRUE(ReadAll(out + "/" + rel) == ReadAll(src.root + "/" + rel.substr(4))) << rel;
    }
    EXPECT_EQ(run.t->errorCount, 0);
  }
}

}  // namespace transfer_copy_ahead_tsan_test
