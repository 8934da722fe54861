#pragma once
// What the searchable-filter and command list benchmarks show: the same 100,000 path-like labels from one seed,
// the six-character query typed into them key by key, and the size of the list on screen, so the
// kit's list and GTK's filtered tree view draw the same rows for the same keys.

#include <string.h>
#include <strings.h>
#include <time.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace searchable_bench {

constexpr int kLabels = 100000;
constexpr int kWidth = 520, kHeight = 640;
// Typed one key at a time; each prefix narrows the rows (about a third, then ever fewer).
constexpr const char* kQuery = "report";
constexpr int kRounds = 30;  // the query typed this many times, emptied between rounds
// The command list benchmarks show the labels in this many groups of equal size, in label order,
// each under the heading "Group N".
constexpr int kGroups = 1000;

// Folders and words of the labels; "report" and its prefixes occur in a few of them.
inline std::vector<std::string> Labels() {
  const char* const roots[] = {"/home/ana/projects", "/srv/data", "/var/lib/archive", "/mnt/share/team"};
  const char* const dirs[] = {"src", "docs", "reports", "build", "assets", "tests", "notes", "old"};
  const char* const words[] = {"alpha", "beta",   "repair", "reply",  "render",  "review", "main",
                               "util",  "report", "export", "record", "summary", "draft",  "rep"};
  const char* const exts[] = {"txt", "md", "pdf", "png", "csv", "cpp"};
  std::vector<std::string> out;
  out.reserve(kLabels);
  uint32_t seed = 20261217;
  auto next = [&seed]() {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  };
  char buf[160];
  for (int i = 0; i < kLabels; i++) {
    snprintf(buf, sizeof buf, "%s/%s-%u/%s/%s_%05d.%s", roots[next() % 4], words[next() % 14], next() % 50,
             dirs[next() % 8], words[next() % 14], i, exts[next() % 6]);
    out.push_back(buf);
  }
  return out;
}

// The rows the whole query leaves, counted here without either list: both benchmarks stop with an
// error when what they showed differs, so a figure always measures the filtering it names.
inline int ExpectedRows(const std::vector<std::string>& labels) {
  int n = 0;
  for (const std::string& l : labels) n += strcasestr(l.c_str(), kQuery) != nullptr;
  return n;
}

inline double ThreadCpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) * 1000 + double(ts.tv_nsec) / 1e6;
}

inline double LoadAverage() {
  double load = -1;
  if (FILE* f = fopen("/proc/loadavg", "r")) {
    if (fscanf(f, "%lf", &load) != 1) load = -1;
    fclose(f);
  }
  return load;
}

// Per-key times: "median 1.234 ms, 99th percentile 2.345 ms, worst 3.4 ms (wall); processor
// median ... ms" with the load average.
struct KeyTimes {
  std::vector<double> wall, cpu;
  void Add(double w, double c) { wall.push_back(w), cpu.push_back(c); }
  static double At(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t i = size_t(q * double(v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
  }
  double MedianWall() const { return At(wall, 0.5); }
  double MedianCpu() const { return At(cpu, 0.5); }
  std::string Summary() const {
    char buf[256];
    snprintf(buf, sizeof buf,
             "%d keys: median %.3f ms, 99th percentile %.3f ms, worst %.1f ms; processor time median %.3f ms; "
             "load %.1f",
             int(wall.size()), At(wall, 0.5), At(wall, 0.99), At(wall, 1), At(cpu, 0.5), LoadAverage());
    return buf;
  }
};

}  // namespace searchable_bench
