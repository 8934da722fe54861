// Listing one folder of 100, 10,000, 100,000 and 1,000,000 files, in one run, beside the Linux
// tools:
//   names: the first step of a large folder's listing (its names and the kinds the directory
//     records), alone (BM_ListNames) and with the file list's rows built and sorted, the
//     look-ups then cancelled (BM_ListNamesRows; BM_ListNamesRowsLater with a pause of a few
//     seconds after each list was freed), against `ls -f` (names only);
//     and up to the list as a pane first shows it, sorted by name (BM_ListNamesShown);
//   whole: names, kinds, sizes and times of every entry, through the two steps (BM_ListWhole),
//     through the scan tree's one-step ReadDirectory (BM_ListDir), and up to the shown list
//     with every row filled in and sorted again (BM_ListWholeShown), against
//     `find -maxdepth 1 -printf '%s %T@\n'`; the same three with every entry looked up by a call
//     of its own (BM_*ByCall), and the two steps through statx rings (BM_ListWholeByRing), against
//     the way the file system was measured to favour (printed at the end).
// The ratios (ours / the tool's, below 1 means faster; the best run of each with repetitions)
// are printed at the end. Set
// MVX_BENCH_LIST_MILLION=0 to leave out the million-entry folder (its first run creates it).
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "file_list/file_list.h"
#include "file_list/file_list_sort.h"
#include "fs/local/fs_posix.h"
#include "fs/local/list_look_up.h"
#include "fs/local/statx_ring.h"
#include "fs_bench_util.h"
#include "vorn/base/arena.h"

namespace {

const std::string& Folder(int entries) {
  static std::string dirs[4];
  int slot = entries <= 100 ? 0 : entries <= 10000 ? 1 : entries <= 100000 ? 2 : 3;
  std::string& dir = dirs[slot];
  if (dir.empty()) {
    dir = BenchScratchDir(("list-" + std::to_string(entries)).c_str());
    std::string marker = dir + "/f" + std::to_string(entries - 1);
    if (access(marker.c_str(), F_OK) != 0) {
      for (int i = 0; i < entries; i++) {
        std::string p = dir + "/f" + std::to_string(i);
        int fd = open(p.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (fd >= 0) {
          // Sizes 0 to 4 KiB, so that the sizes listed are not all the same.
          bool sized = ftruncate(fd, (off_t)(i % 4097)) == 0;
          close(fd);
          if (!sized) unlink(p.c_str());  // the marker check makes the next run try again
        }
      }
    }
  }
  return dir;
}

base::Str BenchStr(const std::string& s) { return base::Str(s.data(), (int)s.size()); }

void BM_ListNames(benchmark::State& state) {
  int entries = (int)state.range(0);
  const std::string& dir = Folder(entries);
  for (auto _ : state) {
    int err = 0;
    FolderNames* f = FolderNamesRead(BenchStr(dir), &err);
    if (!f || f->count != entries) state.SkipWithError("wrong name count");
    FolderNamesFree(f);
    base::ResetTempArena();
  }
}

void BM_ListNamesRows(benchmark::State& state) {
  int entries = (int)state.range(0);
  const std::string& dir = Folder(entries);
  for (auto _ : state) {
    FileList list{};
    bool ok = FileListLoad(&list, BenchStr(dir));
    state.PauseTiming();
    if (!ok || list.count != entries + 1) state.SkipWithError("wrong row count");
    FileListFree(&list);  // cancels the look-ups
    base::ResetTempArena();
    state.ResumeTiming();
  }
}

// The same, each load a few seconds after the list before it was freed, as when a pane comes
// back to a large folder or reloads it: by then the system has taken back the pages a freed
// list gave up unless they are kept.
void BM_ListNamesRowsLater(benchmark::State& state) {
  int entries = (int)state.range(0);
  const std::string& dir = Folder(entries);
  // A list loaded and freed first, so that every timed load follows one.
  FileList first{};
  FileListLoad(&first, BenchStr(dir));
  FileListFree(&first);
  sleep(3);
  for (auto _ : state) {
    FileList list{};
    bool ok = FileListLoad(&list, BenchStr(dir));
    state.PauseTiming();
    if (!ok || list.count != entries + 1) state.SkipWithError("wrong row count");
    FileListFree(&list);
    base::ResetTempArena();
    sleep(3);
    state.ResumeTiming();
  }
}

// Every file of the folder once, in the default order (".." first).
bool ShownInOrder(const FileList& list, int entries) {
  if (list.count != entries + 1) return false;
  std::vector<bool> seen((size_t)entries);
  for (int i = 1; i < list.count; i++) {
    int n = atoi(list.rows[i]->name.s + 1);
    if (n < 0 || n >= entries || seen[(size_t)n]) return false;
    seen[(size_t)n] = true;
    if (FileRowCmpDefault(&list.rows[i - 1], &list.rows[i]) > 0) return false;
  }
  return true;
}

// The load and the first sort of the pane (by name, ascending), the look-ups then cancelled.
void BM_ListNamesShown(benchmark::State& state) {
  int entries = (int)state.range(0);
  const std::string& dir = Folder(entries);
  for (auto _ : state) {
    FileList list{};
    bool ok = FileListLoad(&list, BenchStr(dir));
    FileListSortRows(&list, FileSortCtx{}, nullptr, nullptr);
    state.PauseTiming();
    if (!ok || !ShownInOrder(list, entries)) state.SkipWithError("wrong rows");
    FileListFree(&list);
    base::ResetTempArena();
    state.ResumeTiming();
  }
}

// The whole listing as the pane shows it: the load, the look-ups waited for and applied, and
// the list sorted again (by size, largest first, so the filled-in rows move).
void BM_ListWholeShown(benchmark::State& state) {
  int entries = (int)state.range(0);
  const std::string& dir = Folder(entries);
  FileSortCtx bySize;
  bySize.column = 1;
  bySize.descending = 1;
  // Where the time goes, per listing: the names and rows, the first sort, the wait for the
  // look-ups with their application, the sort of the filled-in rows.
  double phases[4] = {};
  auto now = [] { return std::chrono::steady_clock::now(); };
  for (auto _ : state) {
    FileList list{};
    auto t0 = now();
    bool ok = FileListLoad(&list, BenchStr(dir));
    auto t1 = now();
    FileListSortRows(&list, bySize, nullptr, nullptr);
    auto t2 = now();
    FileListFinishLookups(&list, nullptr, nullptr);
    auto t3 = now();
    FileListSortRows(&list, bySize, nullptr, nullptr);
    auto t4 = now();
    state.PauseTiming();
    const std::chrono::steady_clock::time_point marks[5] = {t0, t1, t2, t3, t4};
    for (int p = 0; p < 4; p++) phases[p] += std::chrono::duration<double, std::milli>(marks[p + 1] - marks[p]).count();
    // Sizes run 0 to 4 KiB: the largest is the last size there, or the last file's.
    u64 largest = (u64)(entries - 1 < 4096 ? entries - 1 : 4096);
    if (!ok || list.count != entries + 1 || list.rows[1]->size != largest) state.SkipWithError("wrong rows");
    FileListFree(&list);
    base::ResetTempArena();
    state.ResumeTiming();
  }
  const char* names[4] = {"load_ms", "sort_ms", "lookups_ms", "resort_ms"};
  for (int p = 0; p < 4; p++) state.counters[names[p]] = phases[p] / (double)state.iterations();
}

void BM_ListWhole(benchmark::State& state) {
  int entries = (int)state.range(0);
  const std::string& dir = Folder(entries);
  for (auto _ : state) {
    int err = 0;
    FolderNames* f = FolderNamesRead(BenchStr(dir), &err);
    FolderLookUp(f, nullptr);
    // Whatever order the folder gives, the first entry's record holds its own size.
    if (!f || !f->lookedUp || f->count != entries || f->records.els[1].size != (u64)(atoi(f->Name(0) + 1) % 4097))
      state.SkipWithError("wrong records");
    FolderNamesFree(f);
    base::ResetTempArena();
  }
}

void BM_ListDir(benchmark::State& state) {
  int entries = (int)state.range(0);
  const std::string& dir = Folder(entries);
  for (auto _ : state) {
    base::Arena* arena = ScanArenaNew();
    FSPosix* fs = CreateFSPosix(arena, arena, nullptr, nullptr);
    u32 l = fs->ListDir(BenchStr(dir), FSListForDisplay);
    if (fs->ChildCount(l) != entries + 1) state.SkipWithError("wrong child count");
    fs->Quit();
    base::ArenaDelete(arena);
    base::ResetTempArena();
  }
}

// The same listings with every entry looked up by a call of its own, and with every entry looked
// up through statx rings, whichever the folder's file system was measured to favour: run in the
// same program, interleaved, so that the way chosen can be seen beside both.
struct ByCall {
  ByCall() { ListLookUpForce(kLookUpByCall); }
  ~ByCall() { ListLookUpForce(kLookUpUnknown); }
};
struct ByRing {
  ByRing() { ListLookUpForce(kLookUpRing); }
  ~ByRing() { ListLookUpForce(kLookUpUnknown); }
};
void BM_ListWholeByRing(benchmark::State& state) {
  ByRing byRing;
  BM_ListWhole(state);
}
void BM_ListWholeByCall(benchmark::State& state) {
  ByCall byCall;
  BM_ListWhole(state);
}
void BM_ListDirByCall(benchmark::State& state) {
  ByCall byCall;
  BM_ListDir(state);
}
void BM_ListWholeShownByCall(benchmark::State& state) {
  ByCall byCall;
  BM_ListWholeShown(state);
}

void BM_LsF(benchmark::State& state) { RunShell(state, "ls -f '" + Folder((int)state.range(0)) + "' > /dev/null"); }

void BM_FindPrintf(benchmark::State& state) {
  RunShell(state, "find '" + Folder((int)state.range(0)) + "' -maxdepth 1 -printf '%s %T@\\n' > /dev/null");
}

bool WithMillion() {
  const char* v = getenv("MVX_BENCH_LIST_MILLION");
  return !(v && v[0] == '0');
}

void Sizes(benchmark::internal::Benchmark* b) {
  b->Arg(100)->Arg(10000)->Arg(100000);
  if (WithMillion()) b->Arg(1000000);
  b->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
}

// Three loads each: every one waits seconds for the one before.
void SizesLater(benchmark::internal::Benchmark* b) {
  b->Arg(10000)->Arg(100000);
  if (WithMillion()) b->Arg(1000000);
  b->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
}

BENCHMARK(BM_ListNames)->Apply(Sizes);
BENCHMARK(BM_ListNamesRows)->Apply(Sizes);
BENCHMARK(BM_ListNamesRowsLater)->Apply(SizesLater);
BENCHMARK(BM_ListNamesShown)->Apply(Sizes);
BENCHMARK(BM_LsF)->Apply(Sizes);
BENCHMARK(BM_ListWhole)->Apply(Sizes);
BENCHMARK(BM_ListDir)->Apply(Sizes);
BENCHMARK(BM_ListWholeShown)->Apply(Sizes);
BENCHMARK(BM_ListWholeByCall)->Apply(Sizes);
BENCHMARK(BM_ListWholeByRing)->Apply(Sizes);
BENCHMARK(BM_ListDirByCall)->Apply(Sizes);
BENCHMARK(BM_ListWholeShownByCall)->Apply(Sizes);
BENCHMARK(BM_FindPrintf)->Apply(Sizes);

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::pair<std::string, std::string>> pairs;
  std::vector<std::string> sizes = {"100", "10000", "100000"};
  if (WithMillion()) sizes.push_back("1000000");
  for (const std::string& n : sizes) {
    auto at = [&](const char* name) { return std::string(name) + "/" + n + "/"; };
    pairs.push_back({at("BM_ListNames"), at("BM_LsF")});
    pairs.push_back({at("BM_ListNamesRows"), at("BM_LsF")});
    pairs.push_back({at("BM_ListNamesRowsLater"), at("BM_LsF")});
    pairs.push_back({at("BM_ListNamesShown"), at("BM_LsF")});
    pairs.push_back({at("BM_ListWhole"), at("BM_FindPrintf")});
    pairs.push_back({at("BM_ListDir"), at("BM_FindPrintf")});
    pairs.push_back({at("BM_ListWholeShown"), at("BM_FindPrintf")});
    pairs.push_back({at("BM_ListWholeByCall"), at("BM_FindPrintf")});
    pairs.push_back({at("BM_ListDirByCall"), at("BM_FindPrintf")});
    pairs.push_back({at("BM_ListWholeShownByCall"), at("BM_FindPrintf")});
    pairs.push_back({at("BM_ListWhole"), at("BM_ListWholeByCall")});
    pairs.push_back({at("BM_ListWhole"), at("BM_ListWholeByRing")});
    pairs.push_back({at("BM_ListWholeByRing"), at("BM_FindPrintf")});
    pairs.push_back({at("BM_ListDir"), at("BM_ListDirByCall")});
    pairs.push_back({at("BM_ListWholeShown"), at("BM_ListWholeShownByCall")});
  }
  benchmark::Initialize(&argc, argv);
  BestRatioReporter reporter;
  int verdict = BenchRunChecked(&reporter);
  reporter.PrintRatios(pairs);
  struct stat folder;
  if (stat(Folder(100000).c_str(), &folder) == 0) {
    const char* ways[3] = {"not measured", "statx rings", "calls"};
    std::printf("look-ups on this file system: %s\n", ways[ListLookUpPathFor((u64)folder.st_dev, true)]);
  }
  benchmark::Shutdown();
  return verdict;
}
