// Shared pieces of the file-system benchmarks: a scratch folder under TMPDIR, timing of shell
// commands through Google Benchmark, and a reporter that prints each of our figures as a ratio
// to its reference command (below 1 means we are faster).
#pragma once

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "bench_check.h"
#include "bench_temp.h"

// A named folder inside this run's own scratch folder (the same one for the same name).
inline std::string BenchScratchDir(const char* name, bool memory = false) {
  std::string dir = BenchRunDir(memory) + "/" + name;
  std::filesystem::create_directories(dir);
  return dir;
}

// Runs a program (looked up on PATH) with its arguments, no shell between; true when it exits 0.
inline bool BenchRunCommand(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The median wall time in seconds of `runs` runs of timed, each after prepare and a sync (both
// untimed). A run that answers false is reported and sets *failed: its figure stands for less
// than the whole work.
inline double BenchMedianSeconds(int runs, const std::function<void()>& prepare, const std::function<bool()>& timed,
                                 bool* failed) {
  std::vector<double> secs;
  for (int i = 0; i < runs; i++) {
    prepare();
    sync();
    auto start = std::chrono::steady_clock::now();
    bool ok = timed();
    secs.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    if (!ok) fprintf(stderr, "benchmark FAILED: run %d failed\n", i + 1);
    *failed |= !ok;
  }
  std::sort(secs.begin(), secs.end());
  return secs.empty() ? 0 : secs[secs.size() / 2];
}

inline void RunShell(benchmark::State& state, const std::string& command) {
  for (auto _ : state) {
    if (system(command.c_str()) != 0) state.SkipWithError("the reference command failed");
  }
}

// Collects real times per benchmark name, then prints ours / reference for each pair.
struct RatioReporter : CheckedReporter {
  std::map<std::string, double> seconds;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) seconds[r.benchmark_name()] = r.GetAdjustedRealTime();
    CheckedReporter::ReportRuns(runs);
  }
  void PrintRatios(const std::vector<std::pair<std::string, std::string>>& pairs) {
    for (auto& [ours, ref] : pairs) {
      double a = Find(ours), b = Find(ref);
      if (a > 0 && b > 0) std::printf("ratio %-28s / %-28s = %.2f\n", ours.c_str(), ref.c_str(), a / b);
    }
  }
  double Find(const std::string& prefix) {
    for (auto& [name, t] : seconds) {
      if (name.rfind(prefix, 0) == 0) return t;
    }
    return 0;
  }
};

// With repetitions (--benchmark_repetitions=N, with --benchmark_enable_random_interleaving=true
// so that ours and the tools' runs take turns through one run of the program), each side's best
// run is compared: on a shared machine the other runs measure the neighbours' load.
struct BestRatioReporter : RatioReporter {
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.run_type != Run::RT_Iteration || r.error_occurred) continue;
      auto [at, fresh] = best.try_emplace(r.benchmark_name(), r.GetAdjustedRealTime());
      if (!fresh && r.GetAdjustedRealTime() < at->second) at->second = r.GetAdjustedRealTime();
    }
    CheckedReporter::ReportRuns(runs);
    seconds = best;
  }
  std::map<std::string, double> best;
};

inline int RunWithRatios(int argc, char** argv, const std::vector<std::pair<std::string, std::string>>& pairs) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  int verdict = BenchRunChecked(&reporter);
  reporter.PrintRatios(pairs);
  benchmark::Shutdown();
  return verdict;
}
