#pragma once
// The folder both file-list frame benchmarks show: the same 100,000 names (one in ten a folder),
// sizes and times from one seed, so the kit's window and GTK's tree view draw the same rows; the
// window size, the scroll steps and the filter word both of them apply; and the folder itself,
// made once on a tmpfs and kept for the next run.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench_temp.h"

namespace file_list_bench {

constexpr int kRows = 100000;
constexpr int kWidth = 1280, kHeight = 800;
// The wheel moves this many rows a frame down to the end; the thumb is then dragged back to the
// top in this many steps.
constexpr int kWheelRows = 3;
constexpr int kDragSteps = 600;
// A digit two names in five hold (their index has it): the filtered list still scrolls far.
constexpr const char* kFilterWord = "7";

struct Entry {
  std::string name;
  bool folder = false;
  int64_t size = 0;   // bytes; 0 for folders
  int64_t mtime = 0;  // seconds since 1970
};

// Names like real folders hold: mixed case, shared prefixes, digits, a few extensions; each
// name unique (its index is part of it).
inline std::vector<Entry> Entries() {
  static const char* kStems[] = {"IMG_", "Report ", "notes-", "Backup-", "src", "Invoice ", "photo", "a"};
  static const char* kExts[] = {".jpg", ".txt", ".pdf", ".png", ".tar.gz", ".cpp", ".md", ""};
  std::mt19937_64 rng(20261215);
  std::vector<Entry> out;
  out.reserve(kRows);
  for (int i = 0; i < kRows; i++) {
    Entry e;
    e.folder = rng() % 10 == 0;
    e.name = kStems[rng() % 8];
    int letters = int(rng() % 6);
    for (int k = 0; k < letters; k++) e.name += char((rng() & 1 ? 'a' : 'A') + rng() % 26);
    e.name += std::to_string(i);
    if (!e.folder) e.name += kExts[rng() % 8];
    e.size = e.folder ? 0 : int64_t(rng() % (64u << 20));
    e.mtime = 1500000000 + int64_t(rng() % 250000000);
    out.push_back(std::move(e));
  }
  return out;
}

// The folder of the entries (empty files with sparse sizes and set times), in this run's own
// scratch folder on the first writable tmpfs (else on the disk); it goes when the run ends.
// Prints where it is and whether that is a tmpfs; "" when it cannot be made.
inline std::string MakeFolder() {
  std::string dir = BenchRunDir(true) + "/file-list-frame";
  std::string rows = dir + "/rows";
  std::string marker = dir + "/complete-" + std::to_string(kRows);
  printf("folder %s (%s)\n", rows.c_str(),
         BenchIsTmpfs(BenchRunDir(true)) ? "tmpfs" : "not a tmpfs: no tmpfs was writable");
  if (access(marker.c_str(), F_OK) == 0) return rows;
  auto start = std::chrono::steady_clock::now();
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  std::filesystem::create_directories(rows, ec);
  if (ec) return "";
  for (const Entry& e : Entries()) {
    std::string path = rows + "/" + e.name;
    if (e.folder) {
      if (mkdir(path.c_str(), 0755) != 0) return "";
    } else {
      int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
      bool sized = fd >= 0 && ftruncate(fd, e.size) == 0;
      if (fd >= 0) close(fd);
      if (!sized) return "";
    }
    timespec times[2] = {{e.mtime, 0}, {e.mtime, 0}};
    utimensat(AT_FDCWD, path.c_str(), times, 0);
  }
  std::ofstream(marker) << "made\n";
  printf("made the folder in %.1f s\n",
         std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  return rows;
}

// The median and the 99th percentile of frame times (milliseconds); sorts them.
struct FrameStats {
  double median = 0, p99 = 0, worst = 0;
  int frames = 0;
};
inline FrameStats StatsOf(std::vector<double>* ms) {
  FrameStats s;
  s.frames = int(ms->size());
  if (ms->empty()) return s;
  std::sort(ms->begin(), ms->end());
  s.median = (*ms)[ms->size() / 2];
  size_t at = (ms->size() * 99 + 99) / 100;  // the ceiling of 0.99 n, 1-based
  s.p99 = (*ms)[(at > 0 ? at : 1) - 1];
  s.worst = ms->back();
  return s;
}

// The calling thread's processor time, in milliseconds: on a shared machine the wall time of a
// frame counts the other programs' turns too, this only the frame's own work.
inline double ThreadCpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) * 1000 + double(ts.tv_nsec) / 1e6;
}

// The one-minute load average, for reading the wall times (-1 when unknown).
inline double LoadAverage() {
  double load = -1;
  if (FILE* f = fopen("/proc/loadavg", "r")) {
    if (fscanf(f, "%lf", &load) != 1) load = -1;
    fclose(f);
  }
  return load;
}

// The drawing thread's own counters: what a slow frame did besides its work.
struct ThreadCounts {
  long preempted = 0;  // involuntary switches: the system gave the processor to another thread
  long waited = 0;     // voluntary switches: the thread blocked (a lock, a read, a sleep)
  long faults = 0;     // page faults, minor and major (fresh memory, pages read in)
};
inline ThreadCounts ThreadCountsNow() {
  rusage ru{};
  getrusage(RUSAGE_THREAD, &ru);
  return ThreadCounts{ru.ru_nivcsw, ru.ru_nvcsw, ru.ru_minflt + ru.ru_majflt};
}

// Wall and processor times of the frames of one pass, and for each frame begun with Begin, the
// drawing thread's switches and faults during it.
struct FrameTimes {
  std::vector<double> wall, cpu;
  std::vector<ThreadCounts> counts;
  ThreadCounts atBegin;
  bool begun = false;
  void Clear() { wall.clear(), cpu.clear(), counts.clear(); }
  void Begin() { atBegin = ThreadCountsNow(), begun = true; }
  void Add(double wallMs, double cpuMs) {
    wall.push_back(wallMs), cpu.push_back(cpuMs);
    ThreadCounts now = ThreadCountsNow(), d;
    if (begun) d = {now.preempted - atBegin.preempted, now.waited - atBegin.waited, now.faults - atBegin.faults};
    counts.push_back(d);
    begun = false;
  }
  int Count() const { return int(wall.size()); }
  // What the frames over twice the median wall time did: how many lost the processor to another
  // thread, how many blocked, how many faulted pages in, and how many spent twice the median
  // processor time themselves (their own work).
  std::string SlowFrames() const {
    if (wall.empty()) return "";
    std::vector<double> w = wall, c = cpu;
    double wallMedian = StatsOf(&w).median, cpuMedian = StatsOf(&c).median;
    int slow = 0, preempted = 0, waited = 0, faulted = 0, working = 0;
    for (size_t i = 0; i < wall.size(); i++) {
      if (wall[i] <= 2 * wallMedian) continue;
      slow++;
      preempted += counts[i].preempted > 0;
      waited += counts[i].waited > 0;
      faulted += counts[i].faults > 0;
      working += cpu[i] > 2 * cpuMedian;
    }
    char buf[200];
    snprintf(buf, sizeof buf,
             "%d frames over twice the median: %d preempted, %d blocked, %d with page faults, %d over twice the "
             "median processor time",
             slow, preempted, waited, faulted, working);
    return buf;
  }
  // The slowest frame's own processor time and switches: a worst frame that spent little of its
  // wall time on the processor and was preempted waited for other programs, not for its work.
  std::string Worst() const {
    if (wall.empty()) return "";
    size_t i = size_t(std::max_element(wall.begin(), wall.end()) - wall.begin());
    char buf[160];
    snprintf(buf, sizeof buf, "worst %.1f: processor %.1f ms, %ld preempted, %ld blocked, %ld page faults", wall[i],
             cpu[i], counts[i].preempted, counts[i].waited, counts[i].faults);
    return buf;
  }
  // "median 1.234 ms, 99th percentile 2.345 ms (worst 9.9: processor ...); processor time of the
  // drawing thread median ... ", with the load average the pass ended at, then what the slow
  // frames did.
  std::string Summary() {
    std::vector<double> ws = wall, cs = cpu;
    FrameStats w = StatsOf(&ws), c = StatsOf(&cs);
    char buf[384];
    snprintf(buf, sizeof buf,
             "median %.3f ms, 99th percentile %.3f ms (%s); drawing thread's processor time: median "
             "%.3f ms, 99th percentile %.3f ms; load %.1f; ",
             w.median, w.p99, Worst().c_str(), c.median, c.p99, LoadAverage());
    return buf + SlowFrames();
  }
};

}  // namespace file_list_bench
