// Listing the root of a 100,000-member zip and tar.zst through the archive file system: the
// first listing (the archive read and the index built and saved), a listing answered by the
// index file (as in a later run), and a cached one (the index in memory), beside
// `bsdtar -tvf` of the same archive, with the ratios printed at the end.
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "fs/archive/fs_archive.h"
#include "fs/data_root.h"
#include "fs_bench_util.h"
#include "vorn/base/arena.h"

namespace {

constexpr int kMembers = 100000;

// 100 folders of 1,000 small files each, packed once into both archives.
const std::string& Scratch() {
  static std::string dir = [] {
    std::string d = BenchScratchDir("archive-list");
    std::string src = d + "/src";
    if (access((d + "/a.tar.zst").c_str(), F_OK) != 0) {
      for (int f = 0; f < kMembers / 1000; f++) {
        std::string sub = src + "/d" + std::to_string(f);
        std::filesystem::create_directories(sub);
        for (int i = 0; i < 1000; i++) {
          FILE* fp = fopen((sub + "/file" + std::to_string(i) + ".txt").c_str(), "w");
          if (fp) {
            fprintf(fp, "%d\n", f * 1000 + i);
            fclose(fp);
          }
        }
      }
      std::string cd = "cd '" + src + "' && ";
      if (system((cd + "zip -q -r ../a.zip .").c_str()) != 0 ||
          system((cd + "bsdtar --zstd -cf ../a.tar.zst .").c_str()) != 0) {
        fprintf(stderr, "could not make the fixtures\n");
      }
    }
    static std::string data = d + "/data";
    FsSetDataRoot(base::Str(data.c_str()));
    return d;
  }();
  return dir;
}

std::string Archive(const char* name) { return Scratch() + "/" + name; }

void ListRoot(benchmark::State& state, const std::string& file) {
  FSArchive* fs = CreateFSArchive();
  std::string root = "archive://" + file + "!/d7";
  u32 l = fs->ListDir(base::Str(root.c_str()), FSListForDisplay);
  if (fs->ChildCount(l) != 1001) state.SkipWithError("wrong child count");
  fs->Quit();
  base::ResetTempArena();
}

void RemoveIndexFile(const std::string& file) {
  struct stat st;
  if (stat(file.c_str(), &st) != 0) return;
  u64 ns = (u64)st.st_mtim.tv_sec * 1000000000ull + (u64)st.st_mtim.tv_nsec;
  base::Str p = ArchiveIndexFilePathDup(base::Str(file.c_str()), (u64)st.st_size, ns);
  unlink(p.s);
  base::StrFree(p);
}

void First(benchmark::State& state, const char* name) {
  std::string file = Archive(name);
  for (auto _ : state) {
    state.PauseTiming();
    ArchiveForgetCached();
    RemoveIndexFile(file);
    state.ResumeTiming();
    ListRoot(state, file);
  }
}

void FromFile(benchmark::State& state, const char* name) {
  std::string file = Archive(name);
  ListRoot(state, file);  // makes the index file
  for (auto _ : state) {
    state.PauseTiming();
    ArchiveForgetCached();
    state.ResumeTiming();
    ListRoot(state, file);
  }
}

void Cached(benchmark::State& state, const char* name) {
  std::string file = Archive(name);
  ListRoot(state, file);
  for (auto _ : state) ListRoot(state, file);
}

void BM_ZipFirst(benchmark::State& s) { First(s, "a.zip"); }
void BM_ZipIndexFile(benchmark::State& s) { FromFile(s, "a.zip"); }
void BM_ZipCached(benchmark::State& s) { Cached(s, "a.zip"); }
void BM_ZipBsdtar(benchmark::State& s) { RunShell(s, "bsdtar -tvf '" + Archive("a.zip") + "' > /dev/null"); }
void BM_ZstFirst(benchmark::State& s) { First(s, "a.tar.zst"); }
void BM_ZstIndexFile(benchmark::State& s) { FromFile(s, "a.tar.zst"); }
void BM_ZstCached(benchmark::State& s) { Cached(s, "a.tar.zst"); }
void BM_ZstBsdtar(benchmark::State& s) { RunShell(s, "bsdtar -tvf '" + Archive("a.tar.zst") + "' > /dev/null"); }

BENCHMARK(BM_ZipFirst)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZipIndexFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZipCached)->Unit(benchmark::kMillisecond);  // one unit for all, so the ratios compare like with like
BENCHMARK(BM_ZipBsdtar)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZstFirst)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZstIndexFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZstCached)->Unit(benchmark::kMillisecond);  // one unit for all, so the ratios compare like with like
BENCHMARK(BM_ZstBsdtar)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return RunWithRatios(argc, argv,
                       {{"BM_ZipFirst", "BM_ZipBsdtar"},
                        {"BM_ZipIndexFile", "BM_ZipBsdtar"},
                        {"BM_ZipCached", "BM_ZipBsdtar"},
                        {"BM_ZstFirst", "BM_ZstBsdtar"},
                        {"BM_ZstIndexFile", "BM_ZstBsdtar"},
                        {"BM_ZstCached", "BM_ZstBsdtar"},
                        // What the saved index buys over a first open.
                        {"BM_ZipIndexFile", "BM_ZipFirst"},
                        {"BM_ZstIndexFile", "BM_ZstFirst"}});
}
