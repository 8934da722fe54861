// The copy worker handing small local files to its copier threads: a whole run keeps the
// progress and the failures as one file after another would (counts and bytes only grow, end
// at the totals, the one failing file is the first error), and a cancel while several files are
// in flight leaves every file whole or absent, no temporary file, and no file the run had not
// counted as begun; so does a target disk that fills while files are in flight.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "fs/fs_test_util.h"
#include "test_files.h"
#include "transfer/file_transfer.h"
#include "transfer_thread_run.h"

namespace transfer_copiers_tsan_test {

constexpr int kSmallFiles = 160;
constexpr int kFolders = 40;  // a folder every few files: created while files are in flight
constexpr int kCancelRounds = 6;

std::string Content(int i) {
  std::string s((size_t)(i * 2654435761u % 20000), '\0');
  for (size_t k = 0; k < s.size(); k++) s[k] = (char)(k * 7 + (size_t)i);
  return s;
}

// set/: small files in many folders, a file of 3 MiB beside them (copied by the worker itself,
// so the copiers are drained before it), and a link to nothing, which fails to copy.
struct CopiersSource {
  std::string root;
  std::vector<std::string> files;  // relative paths of the files that copy
  explicit CopiersSource(const std::string& dir) : root(dir + "/set") {
    for (int d = 0; d < kFolders; d++) std::filesystem::create_directories(root + "/d" + std::to_string(d));
    for (int i = 0; i < kSmallFiles; i++) {
      std::string rel = "d" + std::to_string(i % kFolders) + "/f" + std::to_string(i);
      std::ofstream(root + "/" + rel, std::ios::binary) << Content(i);
      files.push_back(rel);
    }
    std::ofstream(root + "/big", std::ios::binary) << std::string(3u << 20, 'b');
    files.push_back("big");
    symlink("nowhere", (root + "/d0/broken").c_str());
  }
};

struct Seen {
  int lastCount = 0;
  u64 lastBytes = 0;
  bool shrank = false;
};

// Reads the progress the way the window's tick does, under the transfer's mutex.
void LookAtProgress(FileTransfer* t, Seen* seen) {
  t->mu.Lock();
  if (t->doneCount < seen->lastCount || t->doneBytes < seen->lastBytes) seen->shrank = true;
  seen->lastCount = t->doneCount;
  seen->lastBytes = t->doneBytes;
  t->mu.Unlock();
}

int TemporaryFiles(const std::string& folder) {
  int n = 0;
  for (auto& e : std::filesystem::recursive_directory_iterator(folder)) {
    if (e.path().filename().string().find(".mvx-part") != std::string::npos) n++;
  }
  return n;
}

TEST(TransferCopiers, WholeRunKeepsProgressAndFailuresInOrder) {
  TestDir dir;
  CopiersSource src(dir.path);
  std::string out = dir / "out";
  TransferThreadRun run(src.root, out);
  FileTransfer* t = run.t;
  Seen seen;
  while (!run.finished) LookAtProgress(t, &seen);
  run.worker.join();
  LookAtProgress(t, &seen);
  EXPECT_FALSE(seen.shrank);
  EXPECT_EQ(t->doneCount, t->totalCount);
  EXPECT_EQ(t->totalCount, (int)src.files.size() + 1);  // the broken link is an item too
  EXPECT_EQ(t->doneBytes, t->totalBytes);
  EXPECT_EQ(t->errorCount, 1);
  EXPECT_EQ(std::string(t->firstError.s, (size_t)t->firstError.len).rfind("Could not open the file.", 0), 0u);
  for (const std::string& rel : src.files) {
    EXPECT_TRUE(ReadAll(out + "/set/" + rel) == ReadAll(src.root + "/" + rel)) << rel;
  }
  EXPECT_EQ(TemporaryFiles(out), 0);
}

// The copy seam's gate: the first `letThrough` copies pass, every later one waits at the gate
// until the test opens it, so the cancel lands while files are in flight however fast the
// copies are.
struct CopyGate {
  std::mutex mu;
  std::condition_variable cv;
  int letThrough = 0;
  int begun = 0;
  int held = 0;
  bool open = false;
};
CopyGate* gGate = nullptr;

void WaitAtGate(FileTransfer*, base::Str) {
  std::unique_lock<std::mutex> lock(gGate->mu);
  if (gGate->begun++ < gGate->letThrough) return;
  gGate->held++;
  gGate->cv.notify_all();
  gGate->cv.wait(lock, [] { return gGate->open; });
}

// Sets the gate as the copy seam for one scope; opens it on the way out, so that a failed
// expectation leaves no copy waiting.
struct GateScope {
  CopyGate gate;
  explicit GateScope(int letThrough) {
    gate.letThrough = letThrough;
    gGate = &gate;
    TransferSetCopyHookForTest(WaitAtGate);
  }
  void Open() {
    std::lock_guard<std::mutex> lock(gate.mu);
    gate.open = true;
    gate.cv.notify_all();
  }
  // Whether a copy waits at the gate within the deadline (seconds: a loaded two-core machine).
  bool WaitForHeldCopy() {
    std::unique_lock<std::mutex> lock(gate.mu);
    return gate.cv.wait_for(lock, std::chrono::seconds(30), [this] { return gate.held > 0; });
  }
  ~GateScope() {
    Open();
    TransferSetCopyHookForTest(nullptr);
    gGate = nullptr;
  }
};

TEST(TransferCopiers, CancelWithSeveralFilesInFlight) {
  TestDir dir;
  CopiersSource src(dir.path);
  for (int round = 0; round < kCancelRounds; round++) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::string out = dir / ("out" + std::to_string(round));
    // Cancel at a different point each round, from the first files to the middle.
    int cancelAt = 1 + round * (kSmallFiles / 2) / kCancelRounds;
    GateScope gate(cancelAt);
    TransferThreadRun run(src.root, out);
    FileTransfer* t = run.t;
    Seen seen;
    bool held = gate.WaitForHeldCopy();
    EXPECT_TRUE(held) << "no copy reached the gate after " << cancelAt << " copies within 30 s";
    LookAtProgress(t, &seen);
    TransferCancel(t);
    gate.Open();
    run.worker.join();
    LookAtProgress(t, &seen);
    EXPECT_FALSE(seen.shrank);
    int present = 0;
    for (const std::string& rel : src.files) {
      std::string copy = out + "/set/" + rel;
      struct stat st;
      if (stat(copy.c_str(), &st) != 0) continue;
      present++;
      EXPECT_TRUE(ReadAll(copy) == ReadAll(src.root + "/" + rel)) << rel << " is not whole";
    }
    EXPECT_LE(present, t->doneCount);  // only files the run began
    EXPECT_LT(t->doneCount, t->totalCount);
    EXPECT_EQ(TemporaryFiles(out), 0);
    // A file stopped by the cancel is no failure; only the broken link may have failed first.
    EXPECT_LE(t->errorCount, 1);
    if (t->errorCount == 1) {
      EXPECT_EQ(std::string(t->firstError.s, (size_t)t->firstError.len).rfind("Could not open the file.", 0), 0u);
    }
  }
}

// The target disk fills while several files are in flight: the run goes on to the end, each file
// is whole or absent, each absent one is one failure with the system's no-space text, the
// progress only grows, and no temporary file remains.
TEST(TransferCopiers, DiskFullWithSeveralFilesInFlight) {
  TestDir dir;
  TestMount mnt(dir / "mnt", "1m");  // about two thirds of the small files fit
  if (!mnt.mounted) GTEST_SKIP() << "needs the right to mount a memory file system (run as root)";
  CopiersSource src(dir.path);
  ASSERT_EQ(unlink((src.root + "/d0/broken").c_str()), 0);  // every failure is then the disk's
  TransferThreadRun run(src.root, mnt.path);
  FileTransfer* t = run.t;
  Seen seen;
  while (!run.finished) LookAtProgress(t, &seen);
  run.worker.join();
  LookAtProgress(t, &seen);
  EXPECT_FALSE(seen.shrank);
  EXPECT_EQ(t->doneCount, t->totalCount);
  int arrived = 0, absent = 0;
  for (const std::string& rel : src.files) {
    std::string copy = mnt.path + "/set/" + rel;
    struct stat st;
    if (stat(copy.c_str(), &st) != 0) {
      absent++;
      continue;
    }
    arrived++;
    EXPECT_TRUE(ReadAll(copy) == ReadAll(src.root + "/" + rel)) << rel << " is not whole";
  }
  EXPECT_GT(arrived, 0);
  EXPECT_GT(absent, 0);
  EXPECT_EQ(t->errorCount, absent);
  EXPECT_NE(std::string(t->firstError.s, (size_t)t->firstError.len).find("No space left on device"), std::string::npos);
  EXPECT_EQ(TemporaryFiles(mnt.path), 0);
}

}  // namespace transfer_copiers_tsan_test
