// Sizing a local tree of 200,000 files in 2,000 folders through DirSizesWalk, with a listing
// function over openat/fstatat, beside `du -s` on the same tree (both with a warm cache). The
// walk's total must equal the sum of `find -type f -printf '%s\n'`. The tree is made under
// TMPDIR (else /tmp) and removed at the end; the ratio walk / du is printed.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "fs/dir_sizes.h"
#include "fs/file_system.h"
#include "fs_bench_util.h"

namespace {

constexpr int kGroups = 40;
constexpr int kFoldersPerGroup = 50;
constexpr int kFilesPerFolder = 100;
// Every folder and file below the start folders (the groups) is one entry.
constexpr int kEntries = kGroups * kFoldersPerGroup * (1 + kFilesPerFolder);

std::string gTree;
unsigned long long gExpectedBytes = 0;

bool MakeTree(const std::string& root) {
  std::string data(200, 'x');
  for (int g = 0; g < kGroups; g++) {
    std::string group = root + "/g" + std::to_string(g);
    if (mkdir(group.c_str(), 0755) != 0) return false;
    for (int f = 0; f < kFoldersPerGroup; f++) {
      std::string folder = group + "/d" + std::to_string(f);
      if (mkdir(folder.c_str(), 0755) != 0) return false;
      for (int i = 0; i < kFilesPerFolder; i++) {
        std::string p = folder + "/f" + std::to_string(i);
        int fd = open(p.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0) return false;
        // Sizes 0 to 199 bytes, varying with the file so a lost or doubled file shows.
        size_t n = (size_t)((g * 7 + f * 13 + i * 31) % 200);
        bool ok = write(fd, data.data(), n) == (ssize_t)n;
        close(fd);
        if (!ok) return false;
      }
    }
  }
  return true;
}

unsigned long long FindSum(const std::string& root) {
  std::string command = "find '" + root + "' -type f -printf '%s\\n'";
  FILE* p = popen(command.c_str(), "r");
  if (!p) return 0;
  unsigned long long sum = 0, n = 0;
  while (fscanf(p, "%llu", &n) == 1) sum += n;
  pclose(p);
  return sum;
}

// Lists folder (relative to the tree) with one openat and an fstatat per entry, as du does.
int ListLocal(void* ctx, base::Str folder, DirWalk* walk) {
  int rootFd = *(int*)ctx;
  std::string rel(folder.s, (size_t)folder.len);
  int fd = openat(rootFd, rel.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return -1;
  DIR* d = fdopendir(fd);
  if (!d) {
    close(fd);
    return -1;
  }
  struct stat st;
  while (dirent* e = readdir(d)) {
    if (e->d_name[0] == '.' && (!e->d_name[1] || (e->d_name[1] == '.' && !e->d_name[2]))) continue;
    if (fstatat(dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    u64 time = (u64)st.st_mtim.tv_sec * kFileTimeTicksPerSecond + kFileTimeUnixEpoch;
    DirWalkAdd(walk, base::Str(e->d_name), (u64)st.st_size, time, S_ISDIR(st.st_mode));
  }
  closedir(d);
  return 0;
}

// The tree's top folders, one per line: the walk's start list. Read through a folder stream of
// its own: one made on a dup of the walk's descriptor would share its position, and a second
// read would start at the end and find nothing.
std::string StartList(const std::string& root) {
  std::string out;
  DIR* d = opendir(root.c_str());
  if (!d) return out;
  while (dirent* e = readdir(d)) {
    if (e->d_name[0] != '.') out += std::string(e->d_name) + "\n";
  }
  closedir(d);
  return out;
}

u64 TopTotal(const DirSizeAcc* acc) {
  u64 sum = 0;
  for (const FolderTotal& f : acc->folders) {
    bool top = true;
    for (int i = 0; i < f.path.len && top; i++) top = f.path.s[i] != '/';
    if (top) sum += f.size;
  }
  return sum;
}

// Checks a walk's result against find's sum and the tree's entry count; the failure or "".
std::string WalkProblem(int answer, const DirSizeAcc* acc) {
  if (answer != 0) return "the walk answered " + std::to_string(answer);
  if (TopTotal(acc) != gExpectedBytes) {
    return "the walk counted " + std::to_string(TopTotal(acc)) + " bytes, find " + std::to_string(gExpectedBytes);
  }
  if (acc->entries.Size() != kEntries) return "the walk recorded " + std::to_string(acc->entries.Size()) + " entries";
  return "";
}

void Walk(benchmark::State& state, bool finish) {
  int rootFd = open(gTree.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  std::string start = StartList(gTree);
  if (rootFd < 0 || start.empty()) state.SkipWithError("the tree's top folders cannot be read");
  for (auto _ : state) {
    DirSizeAcc* acc = DirSizeAccNew();
    int answer = DirSizesWalk(base::Str(start.data(), (int)start.size()), acc, ListLocal, &rootFd);
    if (finish) DirSizeAccFinish(acc);
    state.PauseTiming();
    std::string problem = WalkProblem(answer, acc);
    DirSizeAccFree(acc);
    if (!problem.empty()) {
      state.SkipWithError(problem.c_str());
      break;
    }
    state.ResumeTiming();
  }
  if (rootFd >= 0) close(rootFd);
}

void BM_DirSizesWalk(benchmark::State& state) { Walk(state, false); }
void BM_DirSizesWalkAndFinish(benchmark::State& state) { Walk(state, true); }
void BM_DuS(benchmark::State& state) { RunShell(state, "du -s '" + gTree + "' >/dev/null"); }

BENCHMARK(BM_DuS)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DirSizesWalk)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DirSizesWalkAndFinish)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  const char* t = getenv("TMPDIR");
  std::string tmpl = std::string(t && t[0] ? t : "/tmp") + "/mvx-bench-dirsizes-XXXXXX";
  if (!mkdtemp(tmpl.data())) return 1;
  gTree = tmpl;
  int rc = 1;
  if (MakeTree(gTree)) {
    gExpectedBytes = FindSum(gTree);
    std::printf("tree %s: %llu bytes in %d files\n", gTree.c_str(), gExpectedBytes,
                kGroups * kFoldersPerGroup * kFilesPerFolder);
    if (system(("du -s '" + gTree + "' >/dev/null").c_str()) == 0) {  // warm the cache
      rc = RunWithRatios(argc, argv, {{"BM_DirSizesWalk/", "BM_DuS"}, {"BM_DirSizesWalkAndFinish", "BM_DuS"}});
    }
  }
  std::error_code ec;
  std::filesystem::remove_all(gTree, ec);
  return rc;
}
