// How a benchmark program fails loudly: every benchmark checks the result of what it measured
// and stops with state.SkipWithError when it is wrong; the reporter here keeps those runs,
// names them after the table, and the program exits 1, so a benchmark that no longer measures
// what it names cannot print a figure and pass.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

class CheckedReporter : public benchmark::ConsoleReporter {
 public:
  std::vector<std::string> failed;  // "name: why" of each run that stopped with an error

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.error_occurred) failed.push_back(r.benchmark_name() + ": " + r.error_message);
    }
    ConsoleReporter::ReportRuns(runs);
  }

  // 0 when every benchmark that ran passed its check; else 1, after naming the failures.
  int Verdict() const {
    for (const std::string& f : failed) std::fprintf(stderr, "benchmark FAILED: %s\n", f.c_str());
    return failed.empty() ? 0 : 1;
  }
};

// Runs the benchmarks the command line chose through reporter; 1 when one failed its check or
// none ran (a filter that matches nothing is a mistake too).
inline int BenchRunChecked(CheckedReporter* reporter) {
  size_t ran = benchmark::RunSpecifiedBenchmarks(reporter);
  int verdict = reporter->Verdict();
  if (ran == 0) {
    std::fprintf(stderr, "benchmark FAILED: no benchmark ran\n");
    return 1;
  }
  return verdict;
}

// BENCHMARK_MAIN with the checked reporter.
#define MVX_BENCHMARK_MAIN()                                          \
  int main(int argc, char** argv) {                                   \
    benchmark::Initialize(&argc, argv);                               \
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1; \
    CheckedReporter reporter;                                         \
    int verdict = BenchRunChecked(&reporter);                         \
    benchmark::Shutdown();                                            \
    return verdict;                                                   \
  }                                                                   \
  int main(int, char**)
