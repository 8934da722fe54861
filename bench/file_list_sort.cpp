// Sorting one million file-list rows in the default order (".." first, folders before files,
// names ignoring ASCII case), by the list's own sort and by qsort with the row comparator,
// beside `sort -f` over the same names in a file, once with its default threads and once on
// one thread; the ratios are printed at the end.
#include <stdlib.h>
#include <string.h>

#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "file_list/file_list.h"
#include "fs_bench_util.h"

namespace {

constexpr int kRows = 1000000;

// Names like real folders hold: mixed case, shared prefixes, digits, a few extensions.
std::string NameOf(std::mt19937_64& rng) {
  static const char* kStems[] = {"IMG_", "Report ", "notes", "Backup-", "src", "Invoice", "photo", "a"};
  static const char* kExts[] = {".jpg", ".txt", ".PDF", "", ".tar.gz", ".cpp"};
  std::string s = kStems[rng() % 8];
  int digits = 1 + (int)(rng() % 6);
  for (int i = 0; i < digits; i++) s += (char)('0' + rng() % 10);
  int letters = (int)(rng() % 5);
  for (int i = 0; i < letters; i++) s += (char)((rng() & 1 ? 'a' : 'A') + rng() % 26);
  return s + kExts[rng() % 6];
}

struct Rows {
  std::vector<FileRow*> rows;
  std::string file;  // the same names, one a line, for sort -f
};

const Rows& Fixture() {
  static Rows r = [] {
    Rows out;
    std::mt19937_64 rng(20261213);
    out.file = BenchScratchDir("sort") + "/names.txt";
    std::ofstream f(out.file, std::ios::binary | std::ios::trunc);
    out.rows.reserve(kRows);
    for (int i = 0; i < kRows; i++) {
      std::string name = i == 0 ? std::string("..") : NameOf(rng);
      FileRow t{};
      t.name = base::Str(name.data(), (int)name.size());
      t.isDir = i == 0 || rng() % 10 == 0;
      t.isFsItem = 1;
      out.rows.push_back(FileRowAlloc(t));
      f << name << '\n';
    }
    std::shuffle(out.rows.begin(), out.rows.end(), rng);
    return out;
  }();
  return r;
}

void BM_FileRowSort(benchmark::State& state) {
  const Rows& r = Fixture();
  std::vector<FileRow*> work(r.rows.size());
  for (auto _ : state) {
    memcpy(work.data(), r.rows.data(), r.rows.size() * sizeof(FileRow*));
    FileRowsSortDefault(work.data(), (int)work.size());
    benchmark::DoNotOptimize(work.data());
  }
  if (strcmp(work[0]->name.s, "..") != 0) state.SkipWithError("the parent row is not first");
}

void BM_FileRowQsort(benchmark::State& state) {
  const Rows& r = Fixture();
  std::vector<FileRow*> work(r.rows.size());
  for (auto _ : state) {
    memcpy(work.data(), r.rows.data(), r.rows.size() * sizeof(FileRow*));
    qsort(work.data(), work.size(), sizeof(FileRow*), FileRowCmpDefault);
    benchmark::DoNotOptimize(work.data());
  }
}

void BM_SortFAllThreads(benchmark::State& state) {
  RunShell(state, "LC_ALL=C sort -f '" + Fixture().file + "' > /dev/null");
}

void BM_SortFOneThread(benchmark::State& state) {
  RunShell(state, "LC_ALL=C sort -f --parallel=1 '" + Fixture().file + "' > /dev/null");
}

BENCHMARK(BM_FileRowSort)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_FileRowQsort)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SortFAllThreads)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SortFOneThread)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
  return RunWithRatios(argc, argv, {{"BM_FileRowSort", "BM_SortFAllThreads"}, {"BM_FileRowSort", "BM_SortFOneThread"}});
}
