// Copying a 1 GiB file and 40,000 small files, disk to disk and disk to a memory file system
// (/dev/shm), each case beside `cp` (`cp -r` for the folder) on the same data in the same run:
// through the local file system's reader and write (the pane-to-pane path: into an unnamed file
// of the target's folder, then one link to the name), through the single-file copy primitive,
// and through the copy worker of the transfers (the small files as one folder). The contenders take turns, round after
// round, and each line prints the best round of ours and of cp and ours over cp's time (below 1 means we are faster).
// The cores are those the process may run on: run it under `taskset -c 4,5` for the two-core figures.
// The cancel case copies the small files on a thread of its own, as the window runs a transfer,
// and cancels it at a few points of its run: each line prints the slowest of the rounds from the
// cancel to the worker's return, beside the 100 ms within which a cancel must stop it.
//
//   bench_fs_copy [large|small|cancel|disk|tmpfs|rounds=N|only=NAME]...
//
// large, small and cancel pick the cases (large and small when none is named), disk and tmpfs
// the targets (both when neither is named); only= runs cp and one contender ("pane", "primitive"
// or "transfer"), which with rounds=1 gives one run of each to look at under perf or strace.
// Disk is $TMPDIR (else /tmp); the memory file system is /dev/shm.
#include <fcntl.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "fs/local/fs_posix.h"
#include "fs_bench_util.h"
#include "transfer/local_files.h"
#include "transfer_bench_util.h"
#include "vorn/base/str.h"

extern char** environ;

namespace {

constexpr long long kSize = 1ll << 30;
constexpr int kSmallFiles = 40000;
int gLargeRuns = 3;
int gSmallRuns = 3;
std::string gOnly;  // empty: every contender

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
    }
    return d;
  }();
  return dir;
}

void Remove(const std::string& path) { BenchRunCommand({"rm", "-rf", path}); }

struct Contender {
  const char* name;
  std::function<bool()> timed;
  double best = 1e30;
  double cpuOfBest = 0;     // processor time (user and system, all threads) of the best run
  long switchesOfBest = 0;  // context switches of the best run
  bool failed = false;
};

// Processor seconds and context switches so far, of this process's threads or of its waited-for
// children (cp runs as one).
void Usage(bool children, double* cpu, long* switches) {
  struct rusage u;
  getrusage(children ? RUSAGE_CHILDREN : RUSAGE_SELF, &u);
  *cpu = (double)(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + (double)(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
  *switches = u.ru_nvcsw + u.ru_nivcsw;
}

// Runs every contender once per round, cp first, each after an untimed preparation and a
// sync (so that no run waits behind the write-back of the one before), and keeps each one's
// best time: taking turns lets a busy moment of the machine fall on all of them alike.
void BestOfRounds(int rounds, const std::function<void()>& prepare, std::vector<Contender>& all) {
  if (!gOnly.empty()) {
    std::erase_if(all, [](const Contender& c) { return strcmp(c.name, "cp") != 0 && !strstr(c.name, gOnly.c_str()); });
  }
  for (int r = 0; r < rounds; r++) {
    for (Contender& c : all) {
      if (c.failed) continue;
      prepare();
      sync();
      bool child = strcmp(c.name, "cp") == 0;
      double cpu0, cpu1;
      long sw0, sw1;
      Usage(child, &cpu0, &sw0);
      auto start = std::chrono::steady_clock::now();
      bool ok = c.timed();
      double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      Usage(child, &cpu1, &sw1);
      if (!ok) {
        fprintf(stderr, "  (a run of %s failed)\n", c.name);
        c.failed = true;
      }
      if (s < c.best) {
        c.best = s;
        c.cpuOfBest = cpu1 - cpu0;
        c.switchesOfBest = sw1 - sw0;
      }
    }
  }
}

bool gFailed = false;  // a contender failed a run: the program ends with status 1

void Report(const std::string& what, const std::vector<Contender>& all) {
  const Contender& cp = all[0];
  for (size_t i = 1; i < all.size(); i++) {
    const Contender& c = all[i];
    std::string line = what + ", " + c.name;
    if (c.failed || cp.failed) {
      printf("%-40s failed\n", line.c_str());
      fprintf(stderr, "benchmark FAILED: %s\n", line.c_str());
      gFailed = true;
    } else {
      printf("%-40s ours %8.1f ms | cp %8.1f ms | ours/cp %.2f   (processor ms %.0f / %.0f, switches %ld / %ld)\n",
             line.c_str(), c.best * 1e3, cp.best * 1e3, c.best / cp.best, c.cpuOfBest * 1e3, cp.cpuOfBest * 1e3,
             c.switchesOfBest, cp.switchesOfBest);
    }
  }
  fflush(stdout);
}

// One file through the local file system's reader and write.
bool WriteOne(FSPosix* fs, const std::string& src, const std::string& dst, u64 size) {
  char err[256];
  FSReader* r = fs->OpenRead(base::Str(src.c_str()), err, sizeof err);
  bool ok = r && fs->Write(base::Str(dst.c_str()), size, 0, r, nullptr, err, sizeof err);
  if (!ok) fprintf(stderr, "  %s: %s\n", dst.c_str(), err);
  delete r;
  return ok;
}

bool WithFs(const std::function<bool(FSPosix*)>& body) {
  base::Arena* arena = ScanArenaNew();
  FSPosix* fs = CreateFSPosix(arena, arena, nullptr, nullptr);
  bool ok = body(fs);
  fs->Quit();
  base::ArenaDelete(arena);
  return ok;
}

struct Target {
  const char* name;
  std::string root;
};

void Large(const Target& to) {
  std::string src = Dir() + "/source.bin", dst = to.root + "/large.bin";
  std::string byWorker = to.root + "/source.bin";
  auto fresh = [&] {
    unlink(dst.c_str());
    unlink(byWorker.c_str());
  };
  std::vector<Contender> all = {
      {"cp",
       [&] {
         return BenchRunCommand({"cp", src, dst});
       }},
      {"pane write", [&] { return WithFs([&](FSPosix* fs) { return WriteOne(fs, src, dst, kSize); }); }},
      {"copy primitive", [&] { return FsCopyFile(base::Str(src.c_str()), base::Str(dst.c_str()), nullptr, nullptr); }},
      {"transfer", [&] { return BenchTransferRun(false, src, to.root); }},
  };
  BestOfRounds(gLargeRuns, fresh, all);
  fresh();
  Report(std::string("1 GiB ") + to.name, all);
}

void Small(const Target& to) {
  std::string src = SmallDir(), dst = to.root + "/small";
  auto fresh = [&] {
    Remove(dst);
    Remove(to.root + "/source");
  };
  auto fileLoop = [&](const std::function<bool(const std::string&, const std::string&)>& one) {
    if (mkdir(dst.c_str(), 0755) != 0) return false;
    for (int i = 0; i < kSmallFiles; i++) {
      std::string name = "/f" + std::to_string(i);
      if (!one(src + name, dst + name)) return false;
    }
    return true;
  };
  std::vector<Contender> all = {
      // cp -r into a folder that does not exist yet copies the folder's contents to it.
      {"cp",
       [&] {
         return BenchRunCommand({"cp", "-r", src, dst});
       }},
      {"pane write",
       [&] {
         return WithFs([&](FSPosix* fs) {
           return fileLoop([&](const std::string& a, const std::string& b) { return WriteOne(fs, a, b, 0); });
         });
       }},
      {"copy primitive",
       [&] {
         return fileLoop([&](const std::string& a, const std::string& b) {
           return FsCopyFile(base::Str(a.c_str()), base::Str(b.c_str()), nullptr, nullptr);
         });
       }},
      {"transfer", [&] { return BenchTransferRun(false, src, to.root); }},
  };
  BestOfRounds(gSmallRuns, fresh, all);
  fresh();
  Report(std::string("40,000 files ") + to.name, all);
}

// Where a cancel lands: a time after the start (the walk of the folder still goes on, and the
// files copied ahead of it must go again), or once a share of the files is done.
struct CancelPoint {
  const char* name;
  double afterMs;  // 0: by the files done
  double share;
};

// Milliseconds from the cancel to the worker's return, for one run cancelled at point; negative
// when the run ended before the point came.
double CancelOnce(const std::string& src, const std::string& root, const CancelPoint& point) {
  FileTransfer* t = TransferNew(TransferKindCopy);
  t->sources.Append(base::StrDup(base::Str(src.c_str())));
  t->dest = base::StrDup(base::Str(root.c_str()));
  std::atomic<bool> finished{false};
  auto start = std::chrono::steady_clock::now();
  std::thread worker([&] {
    TransferCopyOrMove(t);
    finished = true;
  });
  for (;;) {
    t->mu.Lock();
    bool walking = t->scanning;
    int done = t->doneCount, total = t->totalCount;
    t->mu.Unlock();
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    bool due = point.afterMs > 0 ? ms >= point.afterMs : !walking && done >= (int)(point.share * total);
    if (due || finished) break;
    usleep(100);
  }
  auto cancelled = std::chrono::steady_clock::now();
  bool late = finished;
  TransferCancel(t);
  worker.join();
  double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - cancelled).count();
  TransferFree(t);
  return late ? -1 : ms;
}

void Cancel(const Target& to) {
  const CancelPoint points[] = {
      {"30 ms in (walking)", 30, 0},
      {"as the walk ends", 0, 0},
      {"at a quarter of the files", 0, 0.25},
      {"at three quarters", 0, 0.75},
  };
  for (const CancelPoint& point : points) {
    double worst = 0;
    int missed = 0;
    for (int r = 0; r < gSmallRuns; r++) {
      Remove(to.root + "/source");
      sync();
      double ms = CancelOnce(SmallDir(), to.root, point);
      if (ms < 0) missed++;
      else worst = std::max(worst, ms);
    }
    Remove(to.root + "/source");
    std::string line = std::string("40,000 files ") + to.name + ", cancel " + point.name;
    printf("%-58s stopped within %6.1f ms | goal 100 ms   (%d of %d runs ended before the cancel)\n", line.c_str(),
           worst, missed, gSmallRuns);
    fflush(stdout);
  }
}

}  // namespace

int main(int argc, char** argv) {
  bool large = false, small = false, cancel = false, disk = false, tmpfs = false;
  for (int i = 1; i < argc; i++) {
    if (!strcmp(argv[i], "large")) {
      large = true;
    } else if (!strcmp(argv[i], "small")) {
      small = true;
    } else if (!strcmp(argv[i], "cancel")) {
      cancel = true;
    } else if (!strcmp(argv[i], "disk")) {
      disk = true;
    } else if (!strcmp(argv[i], "tmpfs")) {
      tmpfs = true;
    } else if (!strncmp(argv[i], "rounds=", 7) && atoi(argv[i] + 7) > 0) {
      gLargeRuns = gSmallRuns = atoi(argv[i] + 7);
    } else if (!strncmp(argv[i], "only=", 5) && argv[i][5]) {
      gOnly = argv[i] + 5;
    } else {
      fprintf(stderr, "usage: %s [large|small|cancel|disk|tmpfs|rounds=N|only=pane|primitive|transfer]...\n", argv[0]);
      return 2;
    }
  }
  if (!large && !small && !cancel) large = small = true;
  if (!disk && !tmpfs) disk = tmpfs = true;
  cpu_set_t cpus;
  int cores = sched_getaffinity(0, sizeof cpus, &cpus) == 0 ? CPU_COUNT(&cpus) : 0;
  printf("cores: %d; best of %d runs (1 GiB) and %d runs (40,000 files)\n", cores, gLargeRuns, gSmallRuns);
  std::string shm = BenchScratchDir("copy-memory", true);
  std::vector<Target> targets;
  if (disk) targets.push_back({"disk to disk", BenchScratchDir("copy-target")});
  if (tmpfs) targets.push_back({"disk to tmpfs", shm});
  if (large) Dir();
  if (small || cancel) SmallDir();
  sync();
  for (const Target& to : targets) {
    if (large) Large(to);
    if (small) Small(to);
    if (cancel) Cancel(to);
  }
  Remove(shm);
  return gFailed ? 1 : 0;
}
