// The main-thread queue and the worker pool: ordering, the drain budget, drop and discard
// delivery, cancellation, the worker limit, the main-thread fallback and shutdown.
#include "vorn/base/exec.h"

#include <gtest/gtest.h>

#include <time.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// A counter the tests hand to callbacks as their context.
struct Log {
  std::mutex m;
  std::vector<int> ids;
  void Add(int id) {
    std::lock_guard<std::mutex> g(m);
    ids.push_back(id);
  }
};

Log* gLog;
std::atomic<int> gWakes;
std::atomic<int> gDrops;

struct Item {
  int id;
  void* thread = nullptr;  // where the callback ran
};

void RecordRun(Item* item) {
  item->thread = base::PlatThreadId();
  gLog->Add(item->id);
}
void CountDrop(Item* item) {
  item->thread = base::PlatThreadId();
  gDrops++;
}
void CountWake(void*) { gWakes++; }

vorn::MainTask TaskFor(Item* item) {
  return vorn::MainTask{base::MakeFunc0(RecordRun, item), base::MakeFunc0(CountDrop, item)};
}

// Busy for at least ms milliseconds of the executor's own clock.
void Spin(double ms) {
  double end = vorn::ClockMonotonicSecondsSinceStart() + ms / 1000.0;
  while (vorn::ClockMonotonicSecondsSinceStart() < end) {}
}

class ExecTest : public ::testing::Test {
 protected:
  Log log;
  void SetUp() override {
    gLog = &log;
    gWakes = 0;
    gDrops = 0;
    vorn::ExecInit();
    vorn::ExecSetWake(base::Func0{});
  }
  void TearDown() override {
    vorn::ExecShutdown();
    gLog = nullptr;
  }
};

TEST_F(ExecTest, TasksRunOnTheMainThreadInPostingOrder) {
  Item items[3] = {{1}, {2}, {3}};
  std::thread poster([&] {
    for (Item& it : items) vorn::PostMainTask(TaskFor(&it));
  });
  poster.join();
  EXPECT_EQ(vorn::ExecQueued(), 3);
  // A drain may stop early when the machine takes its processor for the drain's 10 ms budget (the
  // budget has a test of its own); the tasks still run in order over further drains.
  int ran = 0;
  for (int drains = 0; drains < 3 && vorn::ExecQueued() > 0; drains++) ran += vorn::ExecDrain();
  EXPECT_EQ(ran, 3);
  EXPECT_EQ(log.ids, (std::vector<int>{1, 2, 3}));
  for (Item& it : items) EXPECT_EQ(it.thread, base::PlatThreadId());
  EXPECT_EQ(gDrops, 0);
}

TEST_F(ExecTest, ANullRunDropsAtOnceOnThePostingThread) {
  Item item{7};
  std::thread poster([&] {
    vorn::PostMainTask(vorn::MainTask{base::Func0{}, base::MakeFunc0(CountDrop, &item)});
    EXPECT_EQ(item.thread, base::PlatThreadId());
  });
  poster.join();
  EXPECT_EQ(gDrops, 1);
  EXPECT_EQ(vorn::ExecQueued(), 0);
}

TEST_F(ExecTest, DrainOffTheMainThreadRunsNothing) {
  Item item{1};
  vorn::PostMainTask(TaskFor(&item));
  int ran = -1;
  std::thread other([&] { ran = vorn::ExecDrain(); });
  other.join();
  EXPECT_EQ(ran, 0);
  EXPECT_EQ(vorn::ExecQueued(), 1);
  EXPECT_TRUE(vorn::ExecOnMainThread());
  // The task still runs on the main thread, while the item it writes to is alive.
  EXPECT_EQ(vorn::ExecDrain(), 1);
  EXPECT_EQ(log.ids, (std::vector<int>{1}));
}

struct SlowTask {
  int id;
  Item* postMeanwhile;  // posted from another thread while this task runs
};
void SlowRun(SlowTask* t) {
  if (t->postMeanwhile) {
    std::thread poster([t] { vorn::PostMainTask(TaskFor(t->postMeanwhile)); });
    poster.join();
  }
  Spin(1.0);
  gLog->Add(t->id);
}

// 30 tasks of at least 1 ms: a drain stops after the task that crosses 10 ms, so it runs at
// most 10; the rest go back ahead of a task posted meanwhile, and the drain calls the wake
// hook once so that the platform schedules another drain (the post itself woke it once).
TEST_F(ExecTest, DrainStopsAfterTenMillisecondsAndKeepsTheRestFirst) {
  Item late{100};
  SlowTask tasks[30];
  for (int i = 0; i < 30; i++) {
    tasks[i] = SlowTask{i, i == 0 ? &late : nullptr};
    vorn::PostMainTask(vorn::MainTask{base::MakeFunc0(SlowRun, &tasks[i]), base::Func0{}});
  }
  vorn::ExecSetWake(base::Func0{(base::FuncPtr)CountWake, 0});
  int ran = vorn::ExecDrain();
  EXPECT_GE(ran, 1);
  EXPECT_LE(ran, 10);
  EXPECT_EQ(gWakes, 2);
  EXPECT_EQ(vorn::ExecQueued(), 30 - ran + 1);
  while (vorn::ExecQueued() > 0) vorn::ExecDrain();
  std::vector<int> want;
  for (int i = 0; i < 30; i++) want.push_back(i);
  want.push_back(100);
  EXPECT_EQ(log.ids, want);
}

void PostAnother(Item* item) {
  gLog->Add(item->id);
  static Item inner{99};
  vorn::PostMainTask(TaskFor(&inner));
}

TEST_F(ExecTest, ATaskPostedByATaskWaitsForTheNextDrain) {
  Item outer{1};
  vorn::PostMainTask(vorn::MainTask{base::MakeFunc0(PostAnother, &outer), base::Func0{}});
  EXPECT_EQ(vorn::ExecDrain(), 1);
  EXPECT_EQ(log.ids, (std::vector<int>{1}));
  EXPECT_EQ(vorn::ExecDrain(), 1);
  EXPECT_EQ(log.ids, (std::vector<int>{1, 99}));
}

TEST_F(ExecTest, PostNowRunsAtOnceOnlyOnTheMainThread) {
  Item here{1}, there{2};
  vorn::ExecPostNow(base::MakeFunc0(RecordRun, &here));
  EXPECT_EQ(log.ids, (std::vector<int>{1}));
  std::thread other([&] { vorn::ExecPostNow(base::MakeFunc0(RecordRun, &there)); });
  other.join();
  EXPECT_EQ(log.ids, (std::vector<int>{1}));
  EXPECT_EQ(vorn::ExecDrain(), 1);
  EXPECT_EQ(there.thread, base::PlatThreadId());
}

TEST_F(ExecTest, WaitIdleWithNoPassesChecksOnceWithoutSleeping) {
  EXPECT_TRUE(vorn::ExecWaitIdle(0));
  Item item{1};
  vorn::PostMainTask(TaskFor(&item));
  EXPECT_TRUE(vorn::ExecWaitIdle(-5));  // drains first, then finds everything idle
  EXPECT_EQ(log.ids, (std::vector<int>{1}));
}

// --- Worker pool ---

struct PoolJob {
  int id = 0;
  void* workThread = nullptr;
  void* doneThread = nullptr;
  void* discardThread = nullptr;
  std::atomic<int>* gate = nullptr;     // work waits while it is 0
  std::atomic<int>* started = nullptr;  // counts work that began
  std::atomic<int> dones{0};
  std::atomic<int> discards{0};
};

void JobWork(PoolJob* j) {
  j->workThread = base::PlatThreadId();
  if (j->started) (*j->started)++;
  while (j->gate && j->gate->load() == 0) base::PlatSleepMs(1);
}
void JobDone(PoolJob* j) {
  j->doneThread = base::PlatThreadId();
  j->dones++;
}
void JobDiscard(PoolJob* j) {
  j->discardThread = base::PlatThreadId();
  j->discards++;
}
// A discard that also opens the gate, so that shutdown can get past blocked workers.
void JobDiscardOpens(PoolJob* j) {
  JobDiscard(j);
  j->gate->store(1);
}

int Spawn(PoolJob* j) {
  return vorn::ExecSpawn(base::MakeFunc0(JobWork, j), base::MakeFunc0(JobDone, j), base::MakeFunc0(JobDiscard, j));
}

void WaitFor(std::atomic<int>& n, int want) {
  for (int i = 0; i < 5000 && n.load() < want; i++) base::PlatSleepMs(1);
}

TEST_F(ExecTest, JobsWorkOnAPoolThreadAndCompleteOnTheMainThread) {
  PoolJob jobs[4];
  for (PoolJob& j : jobs) EXPECT_GT(Spawn(&j), 0);
  EXPECT_TRUE(vorn::ExecWaitIdle(5000));
  for (PoolJob& j : jobs) {
    EXPECT_NE(j.workThread, nullptr);
    EXPECT_NE(j.workThread, base::PlatThreadId());
    EXPECT_EQ(j.doneThread, base::PlatThreadId());
    EXPECT_EQ(j.dones, 1);
    EXPECT_EQ(j.discards, 0);
  }
  EXPECT_TRUE(vorn::ExecHasThreads());
}

int FirstJobIdsInAFreshProcess() {
  vorn::ExecInit();
  PoolJob a, b, c;
  int ids[3] = {Spawn(&a), Spawn(&b), Spawn(&c)};
  vorn::ExecWaitIdle(5000);
  return ids[0] == 1 && ids[1] == 2 && ids[2] == 3 ? 0 : 1;
}

TEST_F(ExecTest, JobIdsStartAtOneAndCountUp) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(_exit(FirstJobIdsInAFreshProcess()), ::testing::ExitedWithCode(0), "");
}

// Eight jobs that block fill every worker; the ninth stays queued.
TEST_F(ExecTest, AtMostEightWorkersAndCancelOnlyBeforeStart) {
  std::atomic<int> gate{0}, started{0};
  PoolJob blocked[8], queued;
  int ids[8];
  for (int i = 0; i < 8; i++) {
    blocked[i].gate = &gate;
    blocked[i].started = &started;
    ids[i] = Spawn(&blocked[i]);
  }
  WaitFor(started, 8);
  ASSERT_EQ(started, 8);
  int queuedId = Spawn(&queued);
  EXPECT_EQ(vorn::ExecWorkerCount(), 8);
  EXPECT_EQ(vorn::ExecPending(), 9);

  EXPECT_TRUE(vorn::ExecCancel(queuedId));
  EXPECT_EQ(queued.discards, 1);
  EXPECT_EQ(queued.discardThread, base::PlatThreadId());
  EXPECT_EQ(queued.workThread, nullptr);
  EXPECT_FALSE(vorn::ExecCancel(queuedId));  // already gone
  EXPECT_FALSE(vorn::ExecCancel(ids[0]));    // running
  EXPECT_FALSE(vorn::ExecCancel(0));

  gate = 1;
  EXPECT_TRUE(vorn::ExecWaitIdle(5000));
  for (PoolJob& j : blocked) EXPECT_EQ(j.dones, 1);
  EXPECT_EQ(queued.dones, 0);
  EXPECT_EQ(vorn::ExecWorkerCount(), 8);
}

TEST_F(ExecTest, WithoutDoneTheDiscardRunsOnTheWorkerAfterWork) {
  PoolJob j;
  EXPECT_GT(vorn::ExecSpawn(base::MakeFunc0(JobWork, &j), base::Func0{}, base::MakeFunc0(JobDiscard, &j)), 0);
  EXPECT_TRUE(vorn::ExecWaitIdle(5000));
  EXPECT_EQ(j.discards, 1);
  EXPECT_EQ(j.discardThread, j.workThread);
  EXPECT_NE(j.discardThread, base::PlatThreadId());
  EXPECT_EQ(vorn::ExecSpawn(base::Func0{}, base::Func0{}, base::MakeFunc0(JobDiscard, &j)), 0);
}

bool RefuseThreads(base::Func0) { return false; }

// A worker exists but no more can be started: the new job waits for it.
TEST_F(ExecTest, WhenAWorkerRemainsAJobWaitsForIt) {
  std::atomic<int> gate{0}, started{0};
  PoolJob first, second;
  first.gate = &gate;
  first.started = &started;
  Spawn(&first);
  WaitFor(started, 1);
  vorn::ExecThreadStarter previous = vorn::ExecSetThreadStarter(RefuseThreads);
  EXPECT_GT(Spawn(&second), 0);
  vorn::ExecSetThreadStarter(previous);
  EXPECT_EQ(vorn::ExecWorkerCount(), 1);
  EXPECT_TRUE(vorn::ExecHasThreads());
  gate = 1;
  EXPECT_TRUE(vorn::ExecWaitIdle(5000));
  EXPECT_EQ(second.dones, 1);
  EXPECT_EQ(second.workThread, first.workThread);
}

// No thread can be started at all: jobs run one by one on the main thread.
int JobsWithoutThreads() {
  vorn::ExecInit();
  vorn::ExecSetThreadStarter(RefuseThreads);
  PoolJob a, cancelled;
  bool ok = Spawn(&a) > 0;
  int id = Spawn(&cancelled);
  ok = ok && !vorn::ExecHasThreads() && vorn::ExecWorkerCount() == 0;
  ok = ok && a.workThread == nullptr && vorn::ExecCancel(id) && cancelled.discards == 1;
  vorn::ExecDrain();
  ok = ok && a.workThread == base::PlatThreadId() && a.doneThread == base::PlatThreadId();
  ok = ok && a.dones == 1 && cancelled.workThread == nullptr && cancelled.dones == 0;
  return ok ? 0 : 1;
}

TEST_F(ExecTest, WithoutThreadsJobsRunOnTheMainThread) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(_exit(JobsWithoutThreads()), ::testing::ExitedWithCode(0), "");
}

TEST_F(ExecTest, ShutdownDiscardsQueuedJobsAndStopsBothQueues) {
  std::atomic<int> gate{0}, started{0};
  PoolJob blocked[8], queued[2];
  for (PoolJob& j : blocked) {
    j.gate = &gate;
    j.started = &started;
    Spawn(&j);
  }
  WaitFor(started, 8);
  for (PoolJob& j : queued) {
    j.gate = &gate;
    vorn::ExecSpawn(base::MakeFunc0(JobWork, &j), base::MakeFunc0(JobDone, &j), base::MakeFunc0(JobDiscardOpens, &j));
  }
  vorn::ExecShutdown();
  for (PoolJob& j : queued) {
    EXPECT_EQ(j.discards, 1);
    EXPECT_EQ(j.discardThread, base::PlatThreadId());
    EXPECT_EQ(j.workThread, nullptr);
  }
  for (PoolJob& j : blocked) EXPECT_EQ(j.dones + j.discards, 1);

  PoolJob late;
  EXPECT_EQ(Spawn(&late), 0);
  EXPECT_EQ(late.discards, 0);  // refused: the caller keeps what it passed
  Item item{1};
  vorn::PostMainTask(TaskFor(&item));
  EXPECT_EQ(gDrops, 1);
  EXPECT_EQ(vorn::ExecQueued(), 0);
  EXPECT_FALSE(vorn::ExecOnMainThread());
  EXPECT_EQ(vorn::ExecDrain(), 0);
}

int PostsBeforeInit() {
  Log log;
  gLog = &log;
  Item item{1};
  vorn::PostMainTask(TaskFor(&item));
  bool ok = vorn::ExecDrain() == 0 && vorn::ExecQueued() == 1 && !vorn::ExecOnMainThread();
  vorn::ExecInit();
  ok = ok && vorn::ExecOnMainThread() && vorn::ExecDrain() == 1 && log.ids.size() == 1;
  return ok ? 0 : 1;
}

TEST(ExecBeforeInit, PostsAccumulateAndDrainWaitsForInit) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(_exit(PostsBeforeInit()), ::testing::ExitedWithCode(0), "");
}

// --- Threads and the clock ---

TEST(PlatThreads, RunStartsADetachedThread) {
  std::atomic<void*> ran{nullptr};
  struct Ctx {
    std::atomic<void*>* ran;
  } ctx{&ran};
  auto body = +[](Ctx* c) { c->ran->store(base::PlatThreadId()); };
  ASSERT_TRUE(base::PlatThreadRun(base::MakeFunc0(body, &ctx)));
  for (int i = 0; i < 5000 && !ran.load(); i++) base::PlatSleepMs(1);
  EXPECT_NE(ran.load(), nullptr);
  EXPECT_NE(ran.load(), base::PlatThreadId());
}

TEST(PlatThreads, JoinWaitsForAStartedThread) {
  struct Ctx {
    std::atomic<void*> ran{nullptr};
    std::atomic<bool> late{false};
  } ctx;
  auto body = +[](Ctx* c) {
    base::PlatSleepMs(50);
    c->ran.store(base::PlatThreadId());
    c->late.store(true);
  };
  base::PlatJoinable* thread = base::PlatThreadStart(base::MakeFunc0(body, &ctx));
  ASSERT_NE(thread, nullptr);
  base::PlatThreadJoin(thread);
  EXPECT_TRUE(ctx.late.load());  // not before the thread ended
  EXPECT_NE(ctx.ran.load(), base::PlatThreadId());
  base::PlatThreadJoin(nullptr);
}

TEST(PlatThreads, SleepWaitsAndIgnoresNonPositiveCounts) {
  double t0 = vorn::ClockMonotonicSecondsSinceStart();
  base::PlatSleepMs(0);
  base::PlatSleepMs(-10);
  double t1 = vorn::ClockMonotonicSecondsSinceStart();
  base::PlatSleepMs(20);
  double t2 = vorn::ClockMonotonicSecondsSinceStart();
  EXPECT_GE(t0, 0.0);
  EXPECT_LT(t1 - t0, 0.005);
  EXPECT_GE(t2 - t1, 0.020);
}

u64 ReadMonotonicNs() {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (u64)t.tv_sec * 1000000000ull + (u64)t.tv_nsec;
}

TEST(Clocks, MonotonicNanosecondsFollowTheSystemClock) {
  u64 before = ReadMonotonicNs();
  u64 ns = vorn::ClockMonotonicNs();
  u64 after = ReadMonotonicNs();
  EXPECT_GE(ns, before);
  EXPECT_LE(ns, after);
  base::PlatSleepMs(20);
  EXPECT_GE(vorn::ClockMonotonicNs() - ns, 20000000u);
}

}  // namespace
