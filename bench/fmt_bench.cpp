// Compares the typed formatter with the C library's snprintf on the same formats and values.
// The formatter's results pile up in the temp arena, which is reset every 1024 results, as a
// frame or a pool job resets it after many formats.
#include <benchmark/benchmark.h>
#include <stdio.h>
#include <string.h>

#include <map>
#include <string>
#include <vector>

#include "bench_check.h"
#include "vorn/base/arena.h"
#include "vorn/base/fmt.h"

namespace {

using base::Str;

void ResetNow(int* n) {
  if ((++*n & 1023) == 0) base::ResetTempArena();
}

// The formatter's text for the benchmark's own arguments must be snprintf's: a formatter that
// wrote less would be timed for less work.
void ExpectText(benchmark::State& state, Str got, const char* want) {
  if (got.len != (int)strlen(want) || memcmp(got.s, want, (size_t)got.len) != 0) {
    state.SkipWithError((std::string("the formatter wrote something else than \"") + want + "\"").c_str());
  }
}

void BM_FmtInt(benchmark::State& state) {
  int n = 0;
  int i = 0;
  for (auto _ : state) {
    Str s = base::fmt("%d", i++);
    benchmark::DoNotOptimize(s.s);
    ResetNow(&n);
  }
  ExpectText(state, base::fmt("%d", -12345), "-12345");
}

void BM_SnprintfInt(benchmark::State& state) {
  char buf[64];
  int i = 0;
  for (auto _ : state) {
    int n = snprintf(buf, sizeof buf, "%d", i++);
    benchmark::DoNotOptimize(n);
    benchmark::DoNotOptimize(buf);
  }
}

void BM_FmtMixed(benchmark::State& state) {
  int n = 0;
  Str name("report.txt", 10);
  int i = 0;
  for (auto _ : state) {
    Str s = base::fmt("copying %s: %d of %d files, %.1f%% done", name, i, 1000, i * 0.1);
    benchmark::DoNotOptimize(s.s);
    ResetNow(&n);
    i = (i + 1) % 1000;
  }
  ExpectText(state, base::fmt("copying %s: %d of %d files, %.1f%% done", name, 7, 1000, 7 * 0.1),
             "copying report.txt: 7 of 1000 files, 0.7% done");
}

void BM_SnprintfMixed(benchmark::State& state) {
  const char* name = "report.txt";
  char buf[128];
  int i = 0;
  for (auto _ : state) {
    int n = snprintf(buf, sizeof buf, "copying %s: %d of %d files, %.1f%% done", name, i, 1000, i * 0.1);
    benchmark::DoNotOptimize(n);
    benchmark::DoNotOptimize(buf);
    i = (i + 1) % 1000;
  }
}

void BM_FmtPositional(benchmark::State& state) {
  int n = 0;
  Str a("alpha", 5), b("beta", 4);
  for (auto _ : state) {
    Str s = base::fmt("%{1} then %{0}, %{1} again", a, b);
    benchmark::DoNotOptimize(s.s);
    ResetNow(&n);
  }
  ExpectText(state, base::fmt("%{1} then %{0}, %{1} again", a, b), "beta then alpha, beta again");
}

void BM_SnprintfPositional(benchmark::State& state) {
  const char *a = "alpha", *b = "beta";
  char buf[64];
  for (auto _ : state) {
    int n = snprintf(buf, sizeof buf, "%2$s then %1$s, %2$s again", a, b);
    benchmark::DoNotOptimize(n);
    benchmark::DoNotOptimize(buf);
  }
}

void BM_FmtPlainText(benchmark::State& state) {
  int n = 0;
  const char* text = "no conversions in this line at all";
  benchmark::DoNotOptimize(text);
  for (auto _ : state) {
    Str s = base::fmt(text);
    benchmark::DoNotOptimize(s.s);
    ResetNow(&n);
  }
  ExpectText(state, base::fmt(text), "no conversions in this line at all");
}

void BM_SnprintfPlainText(benchmark::State& state) {
  char buf[64];
  const char* text = "no conversions in this line at all";
  benchmark::DoNotOptimize(text);  // keeps the compiler from turning the call into a copy
  for (auto _ : state) {
    int n = snprintf(buf, sizeof buf, text);
    benchmark::DoNotOptimize(n);
    benchmark::DoNotOptimize(buf);
  }
}

}  // namespace

BENCHMARK(BM_FmtInt);
BENCHMARK(BM_SnprintfInt);
BENCHMARK(BM_FmtMixed);
BENCHMARK(BM_SnprintfMixed);
BENCHMARK(BM_FmtPositional);
BENCHMARK(BM_SnprintfPositional);
BENCHMARK(BM_FmtPlainText);
BENCHMARK(BM_SnprintfPlainText);

namespace {

// Prints the usual table, then one line per pair: the formatter's time over snprintf's.
class RatioReporter : public CheckedReporter {
 public:
  std::map<std::string, double> ns;
  void ReportRuns(const std::vector<Run>& runs) override {
    CheckedReporter::ReportRuns(runs);
    for (const Run& r : runs) ns[r.benchmark_name()] = r.GetAdjustedCPUTime();
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  int verdict = BenchRunChecked(&reporter);
  const char* pairs[] = {"Int", "Mixed", "Positional", "PlainText"};
  printf("\nformatter time / snprintf time (lower is better):\n");
  for (const char* p : pairs) {
    double mine = reporter.ns["BM_Fmt" + std::string(p)];
    double theirs = reporter.ns["BM_Snprintf" + std::string(p)];
    if (mine > 0 && theirs > 0) printf("  %-10s %6.2f  (%.1f ns vs %.1f ns)\n", p, mine / theirs, mine, theirs);
  }
  benchmark::Shutdown();
  return verdict;
}
