// The copy and move worker on 1 GiB of mixed files (two of 256 MiB, 400 of 1 MiB and 40,000
// small ones in 2,000 folders): copied disk to disk and disk to a memory file system, and moved
// from the memory file system to disk, each beside `cp -r` or `mv` on the same tree. Prints the
// median of three runs in MB/s and files/s, and our time over the reference command's.
//
//   bench_file_transfer                      all three cases, ours and the reference in turn
//   bench_file_transfer copy|move SRC DIR    one run of the worker, for timing the whole process
//
// Disk is $TMPDIR (else /tmp); the memory file system is /dev/shm.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "fs_bench_util.h"
#include "transfer_bench_util.h"
#include "vorn/base/str.h"

extern char** environ;

namespace {

constexpr size_t kMiB = 1u << 20;
constexpr int kFolders = 2000;
constexpr int kSmallPerFolder = 20;   // 40,000 small files
constexpr int kSmallMaxBytes = 5872;  // sizes 0..5871, about 2.9 KiB on average: 1 GiB in all
constexpr int kRuns = 3;

struct DataSet {
  std::string root;  // the folder that is copied ("set")
  u64 bytes = 0;
  int files = 0;
};

bool WriteBytes(const std::string& path, size_t size, unsigned seed, std::vector<char>& block) {
  FILE* f = fopen(path.c_str(), "wbe");
  if (!f) return false;
  for (size_t i = 0; i < block.size(); i++) block[i] = (char)(i * 131 + seed);
  bool ok = true;
  for (size_t done = 0; ok && done < size; done += kMiB) {
    size_t n = std::min(kMiB, size - done);
    ok = fwrite(block.data(), 1, n, f) == n;
  }
  return fclose(f) == 0 && ok;
}

// Made once under the scratch folder; a marker file says it is complete.
DataSet MakeDataSet() {
  DataSet set;
  std::string base = BenchScratchDir("transfer");
  set.root = base + "/set";
  std::string marker = base + "/set-complete";
  bool have = std::filesystem::exists(marker);
  std::vector<char> block(kMiB);
  if (!have) {
    std::filesystem::remove_all(set.root);
    std::filesystem::create_directories(set.root + "/large");
    std::filesystem::create_directories(set.root + "/medium");
  }
  for (int i = 0; i < 2; i++) {
    if (!have) WriteBytes(set.root + "/large/big" + std::to_string(i), 256 * kMiB, (unsigned)i, block);
    set.bytes += 256 * kMiB;
  }
  for (int i = 0; i < 400; i++) {
    if (!have) WriteBytes(set.root + "/medium/m" + std::to_string(i), kMiB, (unsigned)i, block);
    set.bytes += kMiB;
  }
  for (int d = 0; d < kFolders; d++) {
    std::string folder = set.root + "/small/d" + std::to_string(d);
    if (!have) std::filesystem::create_directories(folder);
    for (int i = 0; i < kSmallPerFolder; i++) {
      size_t n = (size_t)((unsigned)(d * kSmallPerFolder + i) * 2654435761u) % kSmallMaxBytes;
      if (!have) WriteBytes(folder + "/s" + std::to_string(i), n, (unsigned)i, block);
      set.bytes += n;
    }
  }
  set.files = 2 + 400 + kFolders * kSmallPerFolder;
  if (!have) fclose(fopen(marker.c_str(), "we"));
  return set;
}

bool gFailed = false;  // a timed run failed: its figure stands for less than the whole work

// Median seconds of kRuns runs of the timed step, each after an untimed preparation.
double MedianSeconds(const std::function<void()>& prepare, const std::function<bool()>& timed) {
  return BenchMedianSeconds(kRuns, prepare, timed, &gFailed);
}

void Report(const char* what, const DataSet& set, double ours, double reference, const char* refName) {
  double mb = (double)set.bytes / 1e6;
  printf("%-26s ours %7.1f MB/s %8.0f files/s | %-5s %7.1f MB/s %8.0f files/s | ours/ref time %.2f\n", what, mb / ours,
         set.files / ours, refName, mb / reference, set.files / reference, ours / reference);
  fflush(stdout);
}

void RemoveAll(const std::string& p) {
  std::error_code ec;
  std::filesystem::remove_all(p, ec);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && (!strcmp(argv[1], "copy") || !strcmp(argv[1], "move"))) {
    return BenchTransferRun(!strcmp(argv[1], "move"), argv[2], argv[3]) ? 0 : 1;
  }
  if (argc != 1) {
    fprintf(stderr, "usage: %s [copy|move SOURCE DEST_FOLDER]\n", argv[0]);
    return 2;
  }
  DataSet set = MakeDataSet();
  printf("data set: %s, %.1f MB in %d files\n", set.root.c_str(), (double)set.bytes / 1e6, set.files);
  std::string disk = BenchScratchDir("transfer") + "/out";
  std::string shm = BenchScratchDir("transfer-memory", true);
  std::string stage = shm + "/stage";
  auto freshDisk = [&] { RemoveAll(disk), std::filesystem::create_directories(disk); };
  auto freshShm = [&] { RemoveAll(shm + "/out"), std::filesystem::create_directories(shm + "/out"); };

  double ours = MedianSeconds(freshDisk, [&] { return BenchTransferRun(false, set.root, disk); });
  double ref = MedianSeconds(freshDisk, [&] { return BenchRunCommand({"cp", "-r", set.root, disk + "/"}); });
  Report("copy disk -> disk", set, ours, ref, "cp -r");

  ours = MedianSeconds(freshShm, [&] { return BenchTransferRun(false, set.root, shm + "/out"); });
  ref = MedianSeconds(freshShm, [&] { return BenchRunCommand({"cp", "-r", set.root, shm + "/out/"}); });
  Report("copy disk -> memory", set, ours, ref, "cp -r");
  RemoveAll(shm + "/out");

  // The move's source is staged on the memory file system before each run (not timed).
  auto stageSet = [&] {
    freshDisk();
    RemoveAll(stage);
    std::filesystem::create_directories(stage);
    BenchRunCommand({"cp", "-r", set.root, stage + "/"});
  };
  ours = MedianSeconds(stageSet, [&] { return BenchTransferRun(true, stage + "/set", disk); });
  ref = MedianSeconds(stageSet, [&] { return BenchRunCommand({"mv", stage + "/set", disk + "/"}); });
  Report("move memory -> disk", set, ours, ref, "mv");
  RemoveAll(shm);
  RemoveAll(disk);
  return gFailed ? 1 : 0;
}
