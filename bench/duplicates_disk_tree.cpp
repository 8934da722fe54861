// The duplicate finder's scan of a tree of 200,000 files beside `jdupes -r -q` on the same tree
// (the scan reads on one thread per processor it may use, at most four; jdupes on one),
// and the disk tree's four-worker scan of a tree of 1,000,000 entries beside `du -sb`, both with
// a warm cache. The scan's groups must number those the tree was made with, the map's root must
// hold every byte and file `find` counts. The trees are made under TMPDIR (else /tmp) and removed
// at the end; the ratios ours / peer are printed.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "fs_bench_util.h"
#include "places/disk_tree.h"
#include "tools/duplicates/duplicates.h"

namespace {

// 200,000 files in 2,000 folders; one content in five is shared by two to four files.
constexpr int kDupFolders = 2000, kDupFilesPerFolder = 100;
// 1,000,000 entries: 10,000 folders of 99 files each.
constexpr int kMapFolders = 10000, kMapFilesPerFolder = 99;

std::string gDupTree, gMapTree;
int gExpectedGroups = 0;
u64 gMapBytes = 0, gMapFiles = 0;

bool WriteFile(const std::string& path, const std::string& bytes) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  bool ok = write(fd, bytes.data(), bytes.size()) == (ssize_t)bytes.size();
  close(fd);
  return ok;
}

// A content per id: its size varies with the id, so many ids share a size and need their heads
// and bytes compared.
std::string Content(int id) {
  std::string s = "content " + std::to_string(id) + " ";
  s.resize(size_t(64 + id % 700), char('a' + id % 26));
  return s;
}

bool MakeDupTree(const std::string& root) {
  int n = 0, id = 0;
  std::vector<int> copies;
  while (n < kDupFolders * kDupFilesPerFolder) {
    int c = (id % 5 == 0) ? 2 + id % 3 : 1;
    copies.push_back(c);
    n += c;
    id++;
  }
  for (int c : copies) gExpectedGroups += c >= 2;
  int file = 0;
  for (int i = 0; i < (int)copies.size(); i++) {
    std::string bytes = Content(i);
    for (int k = 0; k < copies[i]; k++, file++) {
      int folder = (file * 7919) % kDupFolders;  // copies spread over folders
      std::string dir = root + "/d" + std::to_string(folder);
      if (file < kDupFolders) mkdir(dir.c_str(), 0755);
      if (!WriteFile(dir + "/f" + std::to_string(file), bytes)) return false;
    }
  }
  return true;
}

bool MakeMapTree(const std::string& root) {
  for (int d = 0; d < kMapFolders; d++) {
    std::string dir = root + "/g" + std::to_string(d / 100) + "/d" + std::to_string(d);
    std::filesystem::create_directories(dir);
    for (int f = 0; f < kMapFilesPerFolder; f++) {
      // Mostly empty files: a million entries without a million data blocks.
      std::string bytes(size_t(f == 0 ? d % 4000 : 0), 'm');
      if (!WriteFile(dir + "/f" + std::to_string(f), bytes)) return false;
      gMapBytes += bytes.size();
      gMapFiles++;
    }
  }
  return true;
}

void BM_DupScan(benchmark::State& state) {
  for (auto _ : state) {
    DupScan* scan = DupScanNew(base::Str(gDupTree.c_str()));
    DupThread(scan);
    int groups = scan->groups.len;
    DupScanRelease(scan);
    if (groups != gExpectedGroups) {
      std::string why = "found " + std::to_string(groups) + " groups of " + std::to_string(gExpectedGroups);
      state.SkipWithError(why.c_str());
      break;
    }
  }
}

void BM_DiskTreeScan(benchmark::State& state) {
  for (auto _ : state) {
    DiskScan* scan = DiskScanStart(base::Str(gMapTree.c_str()), nullptr);
    pthread_mutex_lock(&scan->mutex);
    while (!scan->done) pthread_cond_wait(&scan->cond, &scan->mutex);
    u64 bytes = scan->rootNode->bytes, files = scan->rootNode->files;
    pthread_mutex_unlock(&scan->mutex);
    DiskScanRelease(scan);
    if (bytes != gMapBytes || files != gMapFiles) {
      state.SkipWithError("the map's root does not hold the tree's bytes and files");
      break;
    }
  }
}

void BM_Jdupes(benchmark::State& state) { RunShell(state, "jdupes -r -q '" + gDupTree + "' >/dev/null"); }
void BM_DuSb(benchmark::State& state) { RunShell(state, "du -sb '" + gMapTree + "' >/dev/null"); }

BENCHMARK(BM_Jdupes)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_DupScan)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_DuSb)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_DiskTreeScan)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  if (system("command -v jdupes >/dev/null") != 0) {
    std::fprintf(stderr, "jdupes is not installed (scripts/install-deps installs it)\n");
    return 1;
  }
  const char* t = getenv("TMPDIR");
  std::string base = std::string(t && t[0] ? t : "/tmp");
  std::string dupTmpl = base + "/mvx-bench-dups-XXXXXX", mapTmpl = base + "/mvx-bench-map-XXXXXX";
  if (!mkdtemp(dupTmpl.data()) || !mkdtemp(mapTmpl.data())) return 1;
  gDupTree = dupTmpl;
  gMapTree = mapTmpl;
  int rc = 1;
  if (MakeDupTree(gDupTree) && MakeMapTree(gMapTree)) {
    std::printf("duplicates: %d files, %d groups; map: %llu files, %llu bytes\n", kDupFolders * kDupFilesPerFolder,
                gExpectedGroups, (unsigned long long)gMapFiles, (unsigned long long)gMapBytes);
    // Warm the cache for both sides.
    if (system(("jdupes -r -q '" + gDupTree + "' >/dev/null && du -sb '" + gMapTree + "' >/dev/null").c_str()) == 0) {
      rc = RunWithRatios(argc, argv, {{"BM_DupScan", "BM_Jdupes"}, {"BM_DiskTreeScan", "BM_DuSb"}});
    }
  }
  std::error_code ec;
  std::filesystem::remove_all(gDupTree, ec);
  std::filesystem::remove_all(gMapTree, ec);
  return rc;
}
