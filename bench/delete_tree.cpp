// The permanent delete worker on 100,000 empty files in 1,000 folders, beside `rm -rf` on the same
// tree: each run deletes a fresh copy made (untimed) just before it. Prints the median of three
// runs of each in seconds and files/s, and our time over rm's (the target is at most 1.0).
//
//   bench_delete_tree            both, in turn
//
// Disk is $TMPDIR (else /tmp).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "fs_bench_util.h"
#include "transfer/file_transfer.h"
#include "vorn/base/str.h"

namespace {

constexpr int kFolders = 1000;
constexpr int kFilesPerFolder = 100;  // 100,000 files
constexpr int kRuns = 3;

bool gFailed = false;

void MakeTree(const std::string& root) {
  std::filesystem::create_directories(root);
  for (int d = 0; d < kFolders; d++) {
    std::string folder = root + "/d" + std::to_string(d);
    mkdir(folder.c_str(), 0755);
    for (int i = 0; i < kFilesPerFolder; i++) {
      int fd = open((folder + "/f" + std::to_string(i)).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
      if (fd >= 0) close(fd);
    }
  }
}

// The worker run to its end on this thread; false when anything failed or was left.
bool DeleteWithWorker(const std::string& root) {
  FileTransfer* t = TransferNew(TransferKindDelete);
  t->sources.Append(base::StrDup(base::Str(root.c_str())));
  TransferDelete(t);
  bool ok = t->errorCount == 0 && t->totalCount == kFolders * kFilesPerFolder;
  if (!ok) fprintf(stderr, "  %d failures, %d units counted\n", t->errorCount, t->totalCount);
  TransferFree(t);
  return ok && !std::filesystem::exists(root);
}

// Median seconds of kRuns deletes, each of a tree made (untimed) just before it.
double MedianSeconds(const std::string& root, const std::function<bool()>& timed) {
  auto fresh = [&] {
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
    MakeTree(root);
  };
  return BenchMedianSeconds(kRuns, fresh, timed, &gFailed);
}

}  // namespace

int main() {
  std::string root = BenchScratchDir("delete_tree") + "/tree";
  const double files = double(kFolders) * kFilesPerFolder;
  double ours = MedianSeconds(root, [&] { return DeleteWithWorker(root); });
  double ref = MedianSeconds(root, [&] { return BenchRunCommand({"rm", "-rf", root}); });
  printf(
      "delete %d files in %d folders  ours %6.2f s %9.0f files/s | rm -rf %6.2f s %9.0f files/s | ours/ref time "
      "%.2f (target at most 1.00)\n",
      kFolders * kFilesPerFolder, kFolders, ours, files / ours, ref, files / ref, ours / ref);
  std::error_code ec;
  std::filesystem::remove_all(root, ec);
  return gFailed ? 1 : 0;
}
