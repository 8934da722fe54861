// Listing one folder of 100,000 files through the local file system (readdir, lstat, records
// and names), beside `ls -f` (names only) and `find -maxdepth 1 -printf '%s %T@\n'` (names,
// sizes and times), with the ratios printed at the end.
#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "fs/fs_posix.h"
#include "fs_bench_util.h"

namespace {

constexpr int kEntries = 100000;

const std::string& Folder() {
  static std::string dir = [] {
    std::string d = BenchScratchDir("list");
    std::string marker = d + "/f" + std::to_string(kEntries - 1);
    if (access(marker.c_str(), F_OK) != 0) {
      for (int i = 0; i < kEntries; i++) {
        std::string p = d + "/f" + std::to_string(i);
        int fd = open(p.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (fd >= 0) close(fd);
      }
    }
    return d;
  }();
  return dir;
}

void BM_ListDir(benchmark::State& state) {
  const std::string& dir = Folder();
  for (auto _ : state) {
    base::Arena* arena = ScanArenaNew();
    FSPosix* fs = CreateFSPosix(arena, arena, nullptr, nullptr);
    u32 l = fs->ListDir(base::Str(dir.c_str()), FSListForDisplay);
    if (fs->ChildCount(l) != kEntries + 1) state.SkipWithError("wrong child count");
    fs->Quit();
    base::ArenaDelete(arena);
    base::ResetTempArena();
  }
}

void BM_LsF(benchmark::State& state) { RunShell(state, "ls -f '" + Folder() + "' > /dev/null"); }

void BM_FindPrintf(benchmark::State& state) {
  RunShell(state, "find '" + Folder() + "' -maxdepth 1 -printf '%s %T@\\n' > /dev/null");
}

BENCHMARK(BM_ListDir)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_LsF)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_FindPrintf)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
  return RunWithRatios(argc, argv, {{"BM_ListDir", "BM_LsF"}, {"BM_ListDir", "BM_FindPrintf"}});
}
