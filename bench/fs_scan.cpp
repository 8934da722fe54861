// Scanning a tree of 200,000 files in 2,000 folders with the background scan workers, from
// the request to idle (names, kinds, sizes and times of every entry, the folder sizes' input),
// with one thread per drive and with the default (one per core, at most four), beside
// `find | wc -l` and `du -s`; the ratios are printed at the end.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "fs/fs_posix.h"
#include "fs_bench_util.h"

namespace {

constexpr int kFolders = 2000;
constexpr int kFilesPerFolder = 100;

const std::string& Tree() {
  static std::string dir = [] {
    std::string d = BenchScratchDir("scan");
    std::string marker = d + "/done";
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

// Range: threads per drive (0: the default).
void BM_ScanTree(benchmark::State& state) {
  const std::string& dir = Tree();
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
    }
    fs->Quit();
    base::ArenaDelete(entries);
    base::ArenaDelete(names);
  }
}

void BM_FindWc(benchmark::State& state) { RunShell(state, "find '" + Tree() + "' | wc -l > /dev/null"); }

void BM_DuS(benchmark::State& state) { RunShell(state, "du -s '" + Tree() + "' >/dev/null"); }

BENCHMARK(BM_ScanTree)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_FindWc)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_DuS)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  return RunWithRatios(argc, argv,
                       {{"BM_ScanTree/1/", "BM_FindWc"},
                        {"BM_ScanTree/0/", "BM_FindWc"},
                        {"BM_ScanTree/1/", "BM_DuS"},
                        {"BM_ScanTree/0/", "BM_DuS"}});
}
