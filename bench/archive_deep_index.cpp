// Opening the crafted 15 MB tars of long, deep, distinct member paths (the shape that once cost
// minutes and gigabytes): the index built from the archive, cold each time, for both shapes,
// beside `bsdtar -tf` reading the same archive. The goal is under 2 s per open in a release
// build; the ratios are printed at the end.
#include <cstdio>
#include <map>
#include <string>

#include "fs/archive/archive_index.h"
#include "fs/archive/archive_raw_tar.h"
#include "fs/data_root.h"
#include "fs_bench_util.h"
#include "vorn/base/arena.h"

namespace {

// Both shapes written once into a scratch folder; the index files go to a data folder beside.
const std::string& Tar(const char* name, const char* part) {
  static std::string dir = [] {
    std::string d = BenchScratchDir("archive-deep");
    static std::string data = d + "/data";
    FsSetDataRoot(base::Str(data.c_str()));
    return d;
  }();
  static std::map<std::string, std::string> made;
  std::string& file = made[name];
  if (file.empty()) {
    file = dir + "/" + name + ".tar";
    std::string bytes = DeepTar(DeepShape{name, part}, 15u << 20);
    FILE* f = fopen(file.c_str(), "wb");
    if (f) {
      fwrite(bytes.data(), 1, bytes.size(), f);
      fclose(f);
    }
  }
  return file;
}

void OpenCold(benchmark::State& state, const std::string& file) {
  char err[256] = {};
  for (auto _ : state) {
    state.PauseTiming();
    ArchiveForgetCached();
    state.ResumeTiming();
    bool fresh = false;
    ArchiveIndex* index = GetIndex(base::Str(file.c_str()), &fresh, err, sizeof err);
    if (!index) {
      state.SkipWithError(err);
      break;
    }
    ReleaseIndex(index);
    base::ResetTempArena();
  }
  ArchiveForgetCached();  // the last index would otherwise outlive the benchmark
}

const std::string& LongParts() { return Tar("long-parts", "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"); }
const std::string& OneByteParts() { return Tar("one-byte-parts", "y"); }

void BM_LongPartsOpen(benchmark::State& s) { OpenCold(s, LongParts()); }
void BM_LongPartsBsdtar(benchmark::State& s) { RunShell(s, "bsdtar -tf '" + LongParts() + "' > /dev/null"); }
void BM_OneBytePartsOpen(benchmark::State& s) { OpenCold(s, OneByteParts()); }
void BM_OneBytePartsBsdtar(benchmark::State& s) { RunShell(s, "bsdtar -tf '" + OneByteParts() + "' > /dev/null"); }

BENCHMARK(BM_LongPartsOpen)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LongPartsBsdtar)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OneBytePartsOpen)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OneBytePartsBsdtar)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  return RunWithRatios(argc, argv,
                       {{"BM_LongPartsOpen", "BM_LongPartsBsdtar"}, {"BM_OneBytePartsOpen", "BM_OneBytePartsBsdtar"}});
}
