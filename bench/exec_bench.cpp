// Throughput of the executor: one million posts through the main-thread queue (from the main
// thread, and from four threads while the main thread drains), and one hundred thousand pool
// jobs from spawn to completion on the main thread.
#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>
#include <vector>

#include "bench_check.h"
#include "vorn/base/exec.h"

namespace {

// Each benchmark starts the executor once, outside the timed loop, then in every iteration zeroes
// its counters, queues a fixed number of tasks that only count themselves, and lets them finish.
// The count must equal the number queued, so a lost or doubled task is reported as an error rather
// than passing as a speed.
constexpr int kPosts = 1000000;
constexpr int kJobs = 100000;

long gRuns;
void CountRun(void*) { gRuns++; }
// Atomic because pool jobs can add to it concurrently; relaxed order is enough for a bare tally.
std::atomic<long> gWorks;
void CountWork(void*) { gWorks.fetch_add(1, std::memory_order_relaxed); }

// Drains again until the queue reports empty, so tasks left by one drain still run before the
// count is checked.
void DrainAll() {
  while (vorn::ExecQueued() > 0) vorn::ExecDrain();
}

void BM_MainQueuePostThenDrain(benchmark::State& state) {
  vorn::ExecInit();
  for (auto _ : state) {
    gRuns = 0;
    for (int i = 0; i < kPosts; i++) {
      vorn::PostMainTask(vorn::MainTask{base::Func0{(base::FuncPtr)CountRun, 0}, base::Func0{}});
    }
    DrainAll();
    if (gRuns != kPosts) state.SkipWithError("lost tasks");
  }
  state.SetItemsProcessed(state.iterations() * kPosts);
  vorn::ExecShutdown();
}

void BM_MainQueueFourPostersWhileDraining(benchmark::State& state) {
  vorn::ExecInit();
  for (auto _ : state) {
    gRuns = 0;
    std::atomic<int> finished{0};
    std::vector<std::thread> posters;
    for (int t = 0; t < 4; t++) {
      posters.emplace_back([&finished] {
        // Four posters at 1000000 / 4 = 250000 each give exactly kPosts; a poster count that does
        // not divide kPosts would fail the check below.
        for (int i = 0; i < kPosts / 4; i++) {
          vorn::PostMainTask(vorn::MainTask{base::Func0{(base::FuncPtr)CountRun, 0}, base::Func0{}});
        }
        // Raised only after this thread's last post, so at 4 no more posts can come.
        finished++;
      });
    }
    while (finished.load() < 4) vorn::ExecDrain();
    for (std::thread& p : posters) p.join();
    // Tasks posted after the loop's last drain may still be queued here.
    DrainAll();
    if (gRuns != kPosts) state.SkipWithError("lost tasks");
  }
  state.SetItemsProcessed(state.iterations() * kPosts);
  vorn::ExecShutdown();
}

void BM_PoolJobsSpawnToDone(benchmark::State& state) {
  vorn::ExecInit();
  for (auto _ : state) {
    gRuns = 0;
    // Without both resets a second iteration would end at 200000 and fail the check.
    gWorks = 0;
    for (int i = 0; i < kJobs; i++) {
      vorn::ExecSpawn(base::Func0{(base::FuncPtr)CountWork, 0}, base::Func0{(base::FuncPtr)CountRun, 0});
    }
    vorn::ExecWaitIdle(1000000);
    if (gRuns != kJobs || gWorks.load() != kJobs) state.SkipWithError("lost jobs");
  }
  state.SetItemsProcessed(state.iterations() * kJobs);
  state.counters["workers"] = vorn::ExecWorkerCount();
  vorn::ExecShutdown();
}

}  // namespace

BENCHMARK(BM_MainQueuePostThenDrain)->Unit(benchmark::kMillisecond)->UseRealTime();
// Wall time, since the posters' work is not in the main thread's processor time.
BENCHMARK(BM_MainQueueFourPostersWhileDraining)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PoolJobsSpawnToDone)->Unit(benchmark::kMillisecond)->UseRealTime();

MVX_BENCHMARK_MAIN();
