// The directory scanner's first complete snapshot of a large tree, as a whole process so that
// it can be timed beside the system's tools on the same tree:
//
//   bench_directory_scan make DIR [ENTRIES]   a tree of ENTRIES entries (default 1,000,000):
//                                             1,000 folders in 10 groups, sparse files of
//                                             varied sizes
//   bench_directory_scan totals DIR           folder listing with every folder's tree size
//                                             (compare: du -sb DIR)
//   bench_directory_scan search DIR WORD      a flat ":r WORD" search below DIR
//                                             (compare: find DIR -iname '*WORD*')
//
// Each run prints the time from the query to the complete snapshot, what the snapshot holds,
// and the process's peak resident memory.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "file_list/directory_scan.h"

namespace {

constexpr int kBenchFolders = 1000;
constexpr int kBenchGroups = 10;  // the folders sit in groups of 100, one level down

// Sparse files: their apparent sizes add up without the memory file system storing bytes.
int MakeTree(const std::string& root, long entries) {
  long files = entries - kBenchFolders - kBenchGroups;
  if (files < 0) files = 0;
  long filesPerFolder = files / kBenchFolders;
  long extra = files % kBenchFolders;
  std::vector<std::thread> pool;
  std::atomic<bool> failed{false};
  for (int t = 0; t < 4; t++) {
    pool.emplace_back([&, t] {
      for (int f = t; f < kBenchFolders; f += 4) {
        std::string folder = root + "/g" + std::to_string(f / 100) + "/d" + std::to_string(f);
        std::string group = root + "/g" + std::to_string(f / 100);
        mkdir(group.c_str(), 0755);
        if (mkdir(folder.c_str(), 0755) != 0) failed = true;
        int dirFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dirFd < 0) continue;
        long n = filesPerFolder + (f < extra ? 1 : 0);
        for (long i = 0; i < n; i++) {
          std::string name = "file-" + std::to_string(f) + "-" + std::to_string(i) + ".dat";
          int fd = openat(dirFd, name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
          if (fd < 0) {
            failed = true;
            continue;
          }
          if (ftruncate(fd, (off_t)((f * 7919 + i * 104729) % 1000000)) != 0) failed = true;
          close(fd);
        }
        close(dirFd);
      }
    });
  }
  for (std::thread& t : pool) t.join();
  return failed ? 1 : 0;
}

long PeakRssKb() {
  struct rusage u;
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

// Queries the folder and waits until the scanner has nothing left to do; the last snapshot is
// the complete one.
int RunQuery(const std::string& root, const FileFilter* filter, const char* what) {
  auto start = std::chrono::steady_clock::now();
  DirectoryScanner* scanner = DirectoryScannerCreate();
  if (!scanner) return 1;
  DirectoryScannerSetQuery(scanner, base::Str(root.c_str()), filter, nullptr);
  FileList list{};
  DirectoryScanSummary summary{};
  int quiet = 0;
  while (quiet < 2) {
    FileList next{};
    if (DirectoryScannerTakeSnapshot(scanner, &next, &summary)) {
      FileListFree(&list);
      list = next;
    }
    quiet = DirectoryScannerBusy(scanner) ? 0 : quiet + 1;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  std::printf(
      "%s: complete snapshot after %.0f ms; %d rows; %u files, %u folders, %llu bytes below; peak RSS %ld MiB\n", what,
      ms, list.count, summary.treeFiles, summary.treeFolders, (unsigned long long)summary.treeBytes,
      PeakRssKb() / 1024);
  FileListFree(&list);
  DirectoryScannerDestroy(scanner);
  return 0;
}

int Usage() {
  std::fprintf(stderr, "usage: bench_directory_scan make DIR [ENTRIES] | totals DIR | search DIR WORD\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  std::string mode = argv[1], root = argv[2];
  if (mode == "make") return MakeTree(root, argc > 3 ? std::atol(argv[3]) : 1000000);
  if (mode == "totals") return RunQuery(root, nullptr, "totals");
  if (mode == "search" && argc > 3 && std::strlen(argv[3]) < sizeof(FilterWord::text)) {
    FileFilter f{};
    f.minSize = f.maxSize = f.maxModTime = f.minModTime = -1;
    std::snprintf(f.words[0].text, sizeof f.words[0].text, "%s", argv[3]);
    f.wordCount = 1;
    f.recursive = true;
    return RunQuery(root, &f, "search");
  }
  return Usage();
}
