// One refresh of the system monitor over every process of the machine, beside the system's own
// process lister (`ps -eo pid,rss,time,comm`) reading the same facts. Both are timed per run and
// printed with the number of processes each saw.
#include <benchmark/benchmark.h>
#include <stdio.h>

#include "bench_check.h"
#include "vorn/base/sys_monitor.h"

namespace {

void BM_SysRefresh(benchmark::State& state) {
  vorn::SysState s{};
  vorn::SysStateInit(&s);
  for (auto _ : state) vorn::SysRefresh(&s);
  state.counters["processes"] = s.processes.len;
  vorn::SysStateFree(&s);
}

// The lines ps prints (its header left out).
void BM_PsListing(benchmark::State& state) {
  int lines = 0;
  for (auto _ : state) {
    FILE* p = popen("ps -eo pid,rss,time,comm", "r");
    if (!p) {
      state.SkipWithError("ps could not be started");
      return;
    }
    lines = -1;
    char buf[512];
    while (fgets(buf, sizeof buf, p)) lines++;
    if (pclose(p) != 0) {
      state.SkipWithError("ps failed (is procps installed?)");
      return;
    }
  }
  state.counters["processes"] = lines;
}

}  // namespace

BENCHMARK(BM_SysRefresh)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PsListing)->Unit(benchmark::kMillisecond);
MVX_BENCHMARK_MAIN();
