// One scan of the development source watcher over 4,096 script files, each in a folder of its own,
// beside `find DIR -name '*.js' -printf '%T@ %s\n'` (its output thrown away), which visits and
// stats the same entries: the cold scan (ScanSourceTree), the watcher's first scan, which lists
// every folder into a new cache (ScanSourceTreeCached), and its scan of every tick after the first
// (with the cache the first one filled). Each stamp must agree
// with find's count and total size. The ratios of the best runs are printed at the end; the
// watcher scans every 250 ms, so a scan should take well under a tenth of that.
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "fs_bench_util.h"
#include "vorn/shell/source_watcher.h"

namespace {

constexpr int kFolders = 4096;

const std::string& Tree() {
  static std::string dir = [] {
    // The marker lies beside the tree: inside, it would be the folder's 4,097th entry.
    std::string scratch = BenchScratchDir("watch-scan");
    std::string d = scratch + "/tree";
    std::string marker = scratch + "/made";
    mkdir(d.c_str(), 0755);
    if (access(marker.c_str(), F_OK) != 0) {
      std::string data(64, 'x');
      for (int i = 0; i < kFolders; i++) {
        std::string folder = d + "/m" + std::to_string(i);
        mkdir(folder.c_str(), 0755);
        std::string path = folder + "/index.js";
        int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        // Sizes 1 to 64 bytes, so that a lost or doubled file changes the total.
        size_t n = size_t(i % 64 + 1);
        if (fd >= 0 && write(fd, data.data(), n) != ssize_t(n)) n = 0;
        if (fd >= 0) close(fd);
      }
      int fd = open(marker.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
      if (fd >= 0) close(fd);
      // A folder changed less than two seconds before it is listed is listed again on every scan;
      // the watcher's tree is measured as it stands between edits.
      sleep(3);
    }
    return d;
  }();
  return dir;
}

std::string FindCommandText() { return "find '" + Tree() + "' -name '*.js' -printf '%T@ %s\\n'"; }

// find's count and total size of the tree's scripts, taken once.
struct FindTotals {
  unsigned long long files = 0, bytes = 0;
};

const FindTotals& Totals() {
  static FindTotals totals = [] {
    FindTotals t;
    FILE* p = popen(FindCommandText().c_str(), "r");
    double time = 0;
    unsigned long long size = 0;
    while (p && std::fscanf(p, "%lf %llu", &time, &size) == 2) {
      t.files++;
      t.bytes += size;
    }
    if (p) pclose(p);
    std::printf("tree %s: %llu scripts, %llu bytes (find)\n", Tree().c_str(), t.files, t.bytes);
    return t;
  }();
  return totals;
}

// Whether one scan succeeded with find's count and size; otherwise the state says why.
bool ScanAgreesWithFind(benchmark::State& state, bool ok, const vorn::shell::SourceTreeStamp& stamp,
                        vorn::ShellError* error, const FindTotals& expected) {
  if (!ok) {
    state.SkipWithError(error->text ? error->text : "the scan failed");
    vorn::ShellErrorClear(error);
    return false;
  }
  if (stamp.files != expected.files || stamp.total_size != expected.bytes) {
    state.SkipWithError("the scan's stamp differs from find's count and size");
    return false;
  }
  return true;
}

void BM_WatchScan(benchmark::State& state) {
  const std::string& dir = Tree();
  const FindTotals& expected = Totals();
  for (auto _ : state) {
    vorn::shell::SourceTreeStamp stamp;
    vorn::ShellError error;
    bool ok = vorn::shell::ScanSourceTree(base::Str(dir.c_str()), &stamp, &error, vorn::shell::kSourceWatchFileLimit);
    if (!ScanAgreesWithFind(state, ok, stamp, &error, expected)) break;
  }
}

// The watcher's first scan: every folder listed into a new cache.
void BM_WatchFirst(benchmark::State& state) {
  const std::string& dir = Tree();
  const FindTotals& expected = Totals();
  for (auto _ : state) {
    vorn::shell::SourceScanCache* cache = vorn::shell::SourceScanCacheNew();
    if (!cache) {
      state.SkipWithError("no cache");
      break;
    }
    vorn::shell::SourceTreeStamp stamp;
    vorn::ShellError error;
    bool ok = vorn::shell::ScanSourceTreeCached(cache, base::Str(dir.c_str()), &stamp, &error,
                                                vorn::shell::kSourceWatchFileLimit);
    vorn::shell::SourceScanCacheCounts counts = vorn::shell::SourceScanCacheCountsOf(cache);
    vorn::shell::SourceScanCacheFree(cache);
    if (!ScanAgreesWithFind(state, ok, stamp, &error, expected)) break;
    if (counts.listed != kFolders + 1) {
      state.SkipWithError("the first scan did not list every folder");
      break;
    }
  }
}

// The watcher's scan on each tick of an unchanged tree: a cached scan after a first one.
void BM_WatchTick(benchmark::State& state) {
  const std::string& dir = Tree();
  const FindTotals& expected = Totals();
  vorn::shell::SourceScanCache* cache = vorn::shell::SourceScanCacheNew();
  bool first = true;
  for (int warm = 0; warm < 2 && cache; warm++) {
    vorn::shell::SourceTreeStamp stamp;
    vorn::ShellError error;
    first &= vorn::shell::ScanSourceTreeCached(cache, base::Str(dir.c_str()), &stamp, &error,
                                               vorn::shell::kSourceWatchFileLimit);
    vorn::ShellErrorClear(&error);
  }
  if (!cache || !first) state.SkipWithError("the first scan failed");
  for (auto _ : state) {
    if (!first) break;
    vorn::shell::SourceTreeStamp stamp;
    vorn::ShellError error;
    bool ok = vorn::shell::ScanSourceTreeCached(cache, base::Str(dir.c_str()), &stamp, &error,
                                                vorn::shell::kSourceWatchFileLimit);
    if (!ScanAgreesWithFind(state, ok, stamp, &error, expected)) break;
  }
  vorn::shell::SourceScanCacheCounts counts = vorn::shell::SourceScanCacheCountsOf(cache);
  state.counters["listed"] = counts.listed;
  state.counters["reused"] = counts.reused;
  vorn::shell::SourceScanCacheFree(cache);
}

// find itself, started directly (no shell between), its standard output on the null device.
void BM_Find(benchmark::State& state) {
  const std::string& dir = Tree();
  Totals();
  std::string name = "*.js", format = "%T@ %s\n";
  const char* argv[] = {"find", dir.c_str(), "-name", name.c_str(), "-printf", format.c_str(), nullptr};
  for (auto _ : state) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid;
    int status = 0;
    bool ok = posix_spawnp(&pid, "find", &actions, nullptr, const_cast<char* const*>(argv), environ) == 0 &&
              waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    posix_spawn_file_actions_destroy(&actions);
    if (!ok) {
      state.SkipWithError("find failed");
      break;
    }
  }
}

BENCHMARK(BM_WatchScan)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_WatchFirst)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_WatchTick)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_Find)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  BestRatioReporter reporter;
  int verdict = BenchRunChecked(&reporter);
  reporter.PrintRatios({{"BM_WatchScan", "BM_Find"}, {"BM_WatchFirst", "BM_Find"}, {"BM_WatchTick", "BM_Find"}});
  benchmark::Shutdown();
  return verdict;
}
