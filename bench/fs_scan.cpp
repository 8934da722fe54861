// Scanning a tree of 200,000 files in 2,000 folders with the background scan workers, from
// the request to idle (names, kinds, sizes and times of every entry, the folder sizes' input),
// with one thread per drive, four, and the default (one per usable processor, at most eight), beside
// `find | wc -l` and `du -s`; the scan's total must equal the sum of `find -type f -printf
// '%s\n'`; the ratios (the best run of each with repetitions) are printed at the end.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <thread>

#include "fs/local/fs_posix.h"
#include "fs_bench_util.h"

namespace {

constexpr int kFolders = 2000;
constexpr int kFilesPerFolder = 100;

const std::string& Tree() {
  static std::string dir = [] {
    std::string d = BenchScratchDir("scan");
    std::string marker = d + "/sized";
    std::string data(200, 'x');
    if (access(marker.c_str(), F_OK) != 0) {
      for (int f = 0; f < kFolders; f++) {
        // Two levels: 40 groups of 50 folders.
        std::string group = d + "/g" + std::to_string(f / 50);
        mkdir(group.c_str(), 0755);
        std::string folder = group + "/d" + std::to_string(f);
        mkdir(folder.c_str(), 0755);
        for (int i = 0; i < kFilesPerFolder; i++) {
          std::string p = folder + "/f" + std::to_string(i);
          int fd = open(p.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
          // Sizes 0 to 199 bytes, varying with the file, so a lost or doubled file shows.
          size_t n = (size_t)((f * 13 + i * 31) % 200);
          if (fd >= 0 && write(fd, data.data(), n) != (ssize_t)n) n = 0;
          if (fd >= 0) close(fd);
        }
      }
      int fd = open(marker.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
      if (fd >= 0) close(fd);
    }
    return d;
  }();
  return dir;
}

// The sum of `find -type f -printf '%s\n'` over the tree, taken once.
unsigned long long FindSum() {
  static unsigned long long sum = [] {
    std::string command = "find '" + Tree() + "' -type f -printf '%s\\n'";
    FILE* p = popen(command.c_str(), "r");
    unsigned long long total = 0, n = 0;
    while (p && fscanf(p, "%llu", &n) == 1) total += n;
    if (p) pclose(p);
    std::printf("tree %s: %llu bytes (find)\n", Tree().c_str(), total);
    return total;
  }();
  return sum;
}

// Range: threads per drive (0: the default).
void BM_ScanTree(benchmark::State& state) {
  const std::string& dir = Tree();
  FindSum();  // taken before the timing
  for (auto _ : state) {
    base::Arena* entries = ScanArenaNew();
    base::Arena* names = ScanArenaNew();
    FSPosix* fs = CreateFSPosix(entries, names, nullptr, nullptr);
    fs->scanThreads = (int)state.range(0);
    fs->RequestDir(fs->PrepareRequest(base::Str(dir.c_str())), ScanScopeTree, 0);
    while (!fs->ScanIdle()) std::this_thread::sleep_for(std::chrono::microseconds(200));
    FileSystemProgress p;
    if (fs->GetProgress(&p, 1) != 1 || p.files != kFolders * kFilesPerFolder + 1) {
      state.SkipWithError("wrong file count");
    } else if (p.bytes != FindSum()) {
      state.SkipWithError("the total differs from find's sum");
    }
    fs->Quit();
    base::ArenaDelete(entries);
    base::ArenaDelete(names);
  }
}

void BM_FindWc(benchmark::State& state) { RunShell(state, "find '" + Tree() + "' | wc -l > /dev/null"); }

void BM_DuS(benchmark::State& state) { RunShell(state, "du -s '" + Tree() + "' >/dev/null"); }

BENCHMARK(BM_ScanTree)->Arg(1)->Arg(4)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_FindWc)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_DuS)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  BestRatioReporter reporter;
  int verdict = BenchRunChecked(&reporter);
  reporter.PrintRatios({{"BM_ScanTree/1/", "BM_FindWc"},
                        {"BM_ScanTree/4/", "BM_DuS"},
                        {"BM_ScanTree/0/", "BM_FindWc"},
                        {"BM_ScanTree/1/", "BM_DuS"},
                        {"BM_ScanTree/0/", "BM_DuS"}});
  benchmark::Shutdown();
  return verdict;
}
