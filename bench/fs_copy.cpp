// Copying a 1 GiB file and 40,000 small files, disk to disk and disk to a memory file system
// (/dev/shm): through the local file system's reader and write (the pane-to-pane path: into a
// temporary name, then a rename), through the single-file copy primitive, and with `cp`; the
// ratios are printed at the end.
#include <fcntl.h>
#include <sys/stat.h>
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
      sync();  // else the first copy timed waits behind the write-back of the new source
    }
    return d;
  }();
  return dir;
}

constexpr int kSmallFiles = 40000;

// 40,000 files of 0 to 16 KiB in one folder, made once.
const std::string& SmallDir() {
  static std::string dir = [] {
    std::string d = BenchScratchDir("copy-small") + "/source";
    std::string last = d + "/f" + std::to_string(kSmallFiles - 1);
    struct stat st;
    if (stat(last.c_str(), &st) != 0) {
      mkdir(d.c_str(), 0755);
      std::vector<char> block(16384, 'x');
      for (int i = 0; i < kSmallFiles; i++) {
        std::string p = d + "/f" + std::to_string(i);
        int fd = open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        size_t n = (size_t)(i * 2654435761u) % block.size();
        if (fd >= 0 && write(fd, block.data(), n) != (ssize_t)n) n = 0;
        if (fd >= 0) close(fd);
      }
      sync();
    }
    return d;
  }();
  return dir;
}

// Where copies land: the scratch folder on disk (range 0) or /dev/shm (range 1).
std::string TargetDir(const benchmark::State& state, const char* name) {
  std::string root = state.range(0) ? std::string("/dev/shm/mvx-bench-copy") : BenchScratchDir("copy-target");
  mkdir(root.c_str(), 0755);
  return root + "/" + name;
}

void Remove(const std::string& path) {
  std::string cmd = "rm -rf '" + path + "'";
  if (system(cmd.c_str()) != 0) {}
}

// One file through the local file system's reader and write.
bool WriteOne(FSPosix* fs, const std::string& src, const std::string& dst, u64 size) {
  char err[256];
  FSReader* r = fs->OpenRead(base::Str(src.c_str()), err, sizeof err);
  bool ok = r && fs->Write(base::Str(dst.c_str()), size, 0, r, nullptr, err, sizeof err);
  delete r;
  return ok;
}

void BM_FsWrite(benchmark::State& state) {
  std::string src = Dir() + "/source.bin", dst = TargetDir(state, "ours.bin");
  for (auto _ : state) {
    state.PauseTiming();
    unlink(dst.c_str());
    state.ResumeTiming();
    base::Arena* arena = ScanArenaNew();
    FSPosix* fs = CreateFSPosix(arena, arena, nullptr, nullptr);
    if (!WriteOne(fs, src, dst, kSize)) state.SkipWithError("write failed");
    fs->Quit();
    base::ArenaDelete(arena);
  }
  unlink(dst.c_str());
}

void BM_FsCopyFile(benchmark::State& state) {
  std::string src = Dir() + "/source.bin", dst = TargetDir(state, "primitive.bin");
  for (auto _ : state) {
    state.PauseTiming();
    unlink(dst.c_str());
    state.ResumeTiming();
    if (!FsCopyFile(base::Str(src.c_str()), base::Str(dst.c_str()), nullptr, nullptr)) {
      state.SkipWithError("copy failed");
    }
  }
  unlink(dst.c_str());
}

void BM_Cp(benchmark::State& state) {
  std::string dst = TargetDir(state, "cp.bin");
  RunShell(state, "rm -f '" + dst + "' && cp '" + Dir() + "/source.bin' '" + dst + "'");
  unlink(dst.c_str());
}

void BM_FsWriteSmall(benchmark::State& state) {
  std::string src = SmallDir(), dst = TargetDir(state, "ours-small");
  for (auto _ : state) {
    state.PauseTiming();
    Remove(dst);
    mkdir(dst.c_str(), 0755);
    state.ResumeTiming();
    base::Arena* arena = ScanArenaNew();
    FSPosix* fs = CreateFSPosix(arena, arena, nullptr, nullptr);
    for (int i = 0; i < kSmallFiles; i++) {
      std::string name = "/f" + std::to_string(i);
      if (!WriteOne(fs, src + name, dst + name, 0)) {
        state.SkipWithError("write failed");
        break;
      }
    }
    fs->Quit();
    base::ArenaDelete(arena);
  }
  Remove(dst);
}

void BM_FsCopyFileSmall(benchmark::State& state) {
  std::string src = SmallDir(), dst = TargetDir(state, "primitive-small");
  for (auto _ : state) {
    state.PauseTiming();
    Remove(dst);
    mkdir(dst.c_str(), 0755);
    state.ResumeTiming();
    for (int i = 0; i < kSmallFiles; i++) {
      std::string name = "/f" + std::to_string(i);
      if (!FsCopyFile(base::Str((src + name).c_str()), base::Str((dst + name).c_str()), nullptr, nullptr)) {
        state.SkipWithError("copy failed");
        break;
      }
    }
  }
  Remove(dst);
}

// cp of the folder's contents into a new folder (the removal of the last round is not timed).
void BM_CpSmall(benchmark::State& state) {
  std::string dst = TargetDir(state, "cp-small");
  for (auto _ : state) {
    state.PauseTiming();
    Remove(dst);
    state.ResumeTiming();
    std::string cmd = "cp -r '" + SmallDir() + "' '" + dst + "'";
    if (system(cmd.c_str()) != 0) state.SkipWithError("the reference command failed");
  }
  Remove(dst);
}

// Range 0: disk to disk; 1: disk to /dev/shm.
BENCHMARK(BM_FsWrite)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_FsCopyFile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_Cp)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_FsWriteSmall)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_FsCopyFileSmall)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_CpSmall)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  return RunWithRatios(argc, argv,
                       {{"BM_FsWrite/0", "BM_Cp/0"},
                        {"BM_FsCopyFile/0", "BM_Cp/0"},
                        {"BM_FsWrite/1", "BM_Cp/1"},
                        {"BM_FsCopyFile/1", "BM_Cp/1"},
                        {"BM_FsWriteSmall/0", "BM_CpSmall/0"},
                        {"BM_FsCopyFileSmall/0", "BM_CpSmall/0"},
                        {"BM_FsWriteSmall/1", "BM_CpSmall/1"},
                        {"BM_FsCopyFileSmall/1", "BM_CpSmall/1"}});
}
