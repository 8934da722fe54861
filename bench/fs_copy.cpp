// Copying a 1 GiB file: through the local file system's reader and write (the pane-to-pane
// path: 1 MiB chunks into a temporary name, then a rename), through the single-file copy
// primitive, and with `cp`; the ratios are printed at the end.
#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "fs/fs_posix.h"
#include "fs_bench_util.h"
#include "local_files.h"

namespace {

constexpr long long kSize = 1ll << 30;

const std::string& Dir() {
  static std::string dir = [] {
    std::string d = BenchScratchDir("copy");
    std::string src = d + "/source.bin";
    struct stat st;
    if (stat(src.c_str(), &st) != 0 || st.st_size != kSize) {
      int fd = open(src.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
      std::vector<char> block(1 << 20);
      for (size_t i = 0; i < block.size(); i++) block[i] = (char)(i * 131 + 7);
      for (long long done = 0; fd >= 0 && done < kSize; done += (long long)block.size()) {
        if (write(fd, block.data(), block.size()) != (ssize_t)block.size()) break;
      }
      if (fd >= 0) close(fd);
    }
    return d;
  }();
  return dir;
}

void BM_FsWrite(benchmark::State& state) {
  std::string src = Dir() + "/source.bin", dst = Dir() + "/ours.bin";
  for (auto _ : state) {
    unlink(dst.c_str());
    base::Arena* arena = ScanArenaNew();
    FSPosix* fs = CreateFSPosix(arena, arena, nullptr, nullptr);
    char err[256];
    FSReader* r = fs->OpenRead(base::Str(src.c_str()), err, sizeof err);
    if (!r || !fs->Write(base::Str(dst.c_str()), kSize, 0, r, nullptr, err, sizeof err)) {
      state.SkipWithError(err);
    }
    delete r;
    fs->Quit();
    base::ArenaDelete(arena);
  }
  unlink(dst.c_str());
}

void BM_FsCopyFile(benchmark::State& state) {
  std::string src = Dir() + "/source.bin", dst = Dir() + "/primitive.bin";
  for (auto _ : state) {
    unlink(dst.c_str());
    if (!FsCopyFile(base::Str(src.c_str()), base::Str(dst.c_str()), nullptr, nullptr)) {
      state.SkipWithError("copy failed");
    }
  }
  unlink(dst.c_str());
}

void BM_Cp(benchmark::State& state) {
  std::string dst = Dir() + "/cp.bin";
  RunShell(state, "rm -f '" + dst + "' && cp '" + Dir() + "/source.bin' '" + dst + "'");
  unlink(dst.c_str());
}

BENCHMARK(BM_FsWrite)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_FsCopyFile)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_Cp)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  return RunWithRatios(argc, argv, {{"BM_FsWrite", "BM_Cp"}, {"BM_FsCopyFile", "BM_Cp"}});
}
