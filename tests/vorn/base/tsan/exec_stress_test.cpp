// Concurrency stress of the executor, built and run under ThreadSanitizer (ctest label
// "tsan"): many threads post and spawn while the main thread drains; nothing may be lost,
// nothing run twice, and each thread's posts must run in its posting order.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "vorn/base/exec.h"

namespace {

constexpr int kThreads = 8;
constexpr int kPostsPerThread = 100000;

struct Tally {
  std::vector<unsigned char> runs;  // touched on the main thread only
  std::vector<int> lastSeq;         // per poster, the last sequence number run
  bool ordered = true;
  void* mainThread = nullptr;
  bool offMain = false;
};

Tally* gTally;

// The context word carries the poster and its sequence number.
void RunPosted(void* word) {
  intptr_t w = (intptr_t)word;
  int thread = (int)(w / kPostsPerThread), seq = (int)(w % kPostsPerThread);
  Tally& t = *gTally;
  if (base::PlatThreadId() != t.mainThread) t.offMain = true;
  t.runs[(size_t)w]++;
  if (seq <= t.lastSeq[(size_t)thread]) t.ordered = false;
  t.lastSeq[(size_t)thread] = seq;
}

std::atomic<int> gDropped{0};
void CountDropped(void*) { gDropped++; }

TEST(ExecStress, EightThreadsPostingLoseNothingAndRunNothingTwice) {
  Tally tally;
  tally.runs.assign((size_t)kThreads * kPostsPerThread, 0);
  tally.lastSeq.assign(kThreads, -1);
  tally.mainThread = base::PlatThreadId();
  gTally = &tally;
  vorn::ExecInit();
  std::atomic<int> finished{0};
  std::vector<std::thread> posters;
  for (int t = 0; t < kThreads; t++) {
    posters.emplace_back([t, &finished] {
      for (int i = 0; i < kPostsPerThread; i++) {
        intptr_t word = (intptr_t)t * kPostsPerThread + i;
        vorn::PostMainTask(
            vorn::MainTask{base::MakeFunc0Word(RunPosted, word), base::MakeFunc0Word(CountDropped, word)});
      }
      finished++;
    });
  }
  while (finished.load() < kThreads) vorn::ExecDrain();
  for (std::thread& p : posters) p.join();
  while (vorn::ExecQueued() > 0) vorn::ExecDrain();
  vorn::ExecShutdown();

  int missing = 0, twice = 0;
  for (unsigned char r : tally.runs) {
    missing += r == 0;
    twice += r > 1;
  }
  EXPECT_EQ(missing, 0);
  EXPECT_EQ(twice, 0);
  EXPECT_EQ(gDropped, 0);
  EXPECT_TRUE(tally.ordered);
  EXPECT_FALSE(tally.offMain);
}

constexpr int kJobsPerThread = 5000;

struct JobTally {
  std::vector<std::atomic<int>> works;
  std::vector<int> dones;  // main thread only
  explicit JobTally(int n) : works((size_t)n), dones((size_t)n, 0) {}
};
JobTally* gJobs;

void JobWork(void* word) { gJobs->works[(size_t)(intptr_t)word]++; }
void JobDone(void* word) { gJobs->dones[(size_t)(intptr_t)word]++; }

// Jobs spawned from several threads at once, some cancelled: every job ends in exactly one
// of done (after its work) or discard (without work).
TEST(ExecStress, JobsSpawnedFromManyThreadsEndExactlyOnce) {
  const int n = kThreads * kJobsPerThread;
  JobTally tally(n);
  gJobs = &tally;
  std::vector<std::atomic<int>> discards((size_t)n);
  static std::vector<std::atomic<int>>* gDiscards;
  gDiscards = &discards;
  auto discard = +[](void* word) { (*gDiscards)[(size_t)(intptr_t)word]++; };
  vorn::ExecInit();
  std::atomic<int> finished{0};
  std::vector<std::thread> spawners;
  for (int t = 0; t < kThreads; t++) {
    spawners.emplace_back([t, &finished, discard] {
      for (int i = 0; i < kJobsPerThread; i++) {
        intptr_t word = (intptr_t)t * kJobsPerThread + i;
        int id = vorn::ExecSpawn(base::MakeFunc0Word(JobWork, word), base::MakeFunc0Word(JobDone, word),
                                 base::MakeFunc0Word(discard, word));
        if (i % 7 == 0) vorn::ExecCancel(id);
      }
      finished++;
    });
  }
  while (finished.load() < kThreads) vorn::ExecDrain();
  for (std::thread& s : spawners) s.join();
  EXPECT_TRUE(vorn::ExecWaitIdle(20000));
  vorn::ExecShutdown();
  EXPECT_LE(vorn::ExecWorkerCount(), vorn::kExecMaxWorkers);

  int bad = 0;
  for (int i = 0; i < n; i++) {
    int work = tally.works[(size_t)i].load(), done = tally.dones[(size_t)i], gone = discards[(size_t)i].load();
    bool ranOnce = work == 1 && done == 1 && gone == 0;
    bool cancelled = work == 0 && done == 0 && gone == 1;
    bad += !(ranOnce || cancelled);
  }
  EXPECT_EQ(bad, 0);
}

}  // namespace
