// The main-thread executor and the worker pool: how other threads reach the main thread, which
// owns everything the screen shows, and how work leaves it.
//
//   any thread --PostMainTask--> main queue --ExecDrain (event loop, <= 10 ms per call)--> run
//   main thread --ExecSpawn--> job queue --worker (<= 8, FIFO)--> work --PostMainTask--> done
//
// A callback that cannot be delivered is never dropped silently: a main task runs its `drop`,
// a job its `discard`, on whichever thread found out. The main-queue lock and the pool lock are
// never held together, and no callback is called with either held, so callbacks may post and
// spawn freely. Also here: the kit's process clock, detached threads and the millisecond sleep.
#pragma once

#include "vorn/base/func.h"
#include "vorn/base/types.h"

namespace vorn {

// One entry of the main-thread queue. `run` is called on the main thread when drained; `drop`
// instead when the task will never run (the queue is stopping, it could not be stored, or
// `run` is null): it frees whatever the context owns.
struct MainTask {
  base::Func0 run;
  base::Func0 drop;
};

// One entry of the worker-pool queue. `work` runs on a pool thread (on the main thread when no
// thread can be started), `done` on the main thread afterwards, `discard` instead of `done`
// when the job is cancelled before it started, dropped at shutdown, or its completion cannot
// be delivered. `discard` may run on any thread: it must only free memory.
struct Job {
  int id;
  base::Func0 work;
  base::Func0 done;
  base::Func0 discard;
};

constexpr int kExecMaxWorkers = 8;
constexpr double kExecDrainBudgetSeconds = 0.01;

// Records the calling thread as the main thread and lets both queues run again.
void ExecInit();
// Replaces the wake hook, called after every successful post and after a drain that left work
// behind; a null hook for headless applications.
void ExecSetWake(base::Func0 wake);
bool ExecOnMainThread();

void PostMainTask(MainTask task);
// On the main thread calls fn at once; elsewhere posts it with no drop.
void ExecPostNow(base::Func0 fn);
// Main thread only: runs queued tasks for at most 10 ms (the task that crosses the budget
// finishes, at least one runs); the rest stay ahead of tasks posted meanwhile. Returns the
// number run; 0 on any other thread or before ExecInit.
int ExecDrain();
int ExecQueued();
// Jobs queued plus jobs running in the pool.
int ExecPending();
// Drains and sleeps 1 ms per pass until the pool and the main queue are empty; false when
// the passes run out first. A negative count is 0 (one check, no sleep).
bool ExecWaitIdle(int passes);

// Queues a job and returns its id (at least 1), or 0 when refused (pool stopping, no memory,
// or neither work nor done): then no callback is called and the caller keeps what it passed.
int ExecSpawn(base::Func0 work, base::Func0 done, base::Func0 discard);
int ExecSpawn(base::Func0 work, base::Func0 done);
// Removes a job that has not started and calls its discard on this thread; false for a job
// that is running, finished or unknown (its done still arrives).
bool ExecCancel(int id);
// False once a worker could not be started while none was left; never true again.
bool ExecHasThreads();
int ExecWorkerCount();
// Lets work finish for about half a second, discards what is still queued, waits up to half
// a second for the workers to exit, drains once, then stops the main queue and drops its
// tasks. Afterwards ExecSpawn refuses and every post drops at once, until ExecInit.
void ExecShutdown();

// How pool threads are started: base::PlatThreadRun unless replaced (null restores it).
// Returns the previous starter. Lets a platform without threads, or a test, refuse them.
using ExecThreadStarter = bool (*)(base::Func0 fn);
ExecThreadStarter ExecSetThreadStarter(ExecThreadStarter start);

// Seconds since the process's first reading of the monotonic clock.
double ClockMonotonicSecondsSinceStart();
// Nanoseconds of the monotonic clock; 0 when it cannot be read.
u64 ClockMonotonicNs();
// The calling thread's CPU time in seconds, stored when out is given; false when the clock fails.
bool ClockThreadCpuSeconds(double* out);

}  // namespace vorn

namespace base {

// Runs fn on a new detached thread, which destroys its temp arena when fn returns; false
// when the thread cannot be created.
bool PlatThreadRun(Func0 fn);
// A thread that PlatThreadJoin waits for (and frees) exactly once; it destroys its temp arena
// when fn returns. Null when the thread cannot be created.
struct PlatJoinable;
PlatJoinable* PlatThreadStart(Func0 fn);
void PlatThreadJoin(PlatJoinable* thread);
// The calling thread's identity (its pthread handle).
void* PlatThreadId();
// Sleeps ms milliseconds in one sleep, not resumed when interrupted; nothing for ms <= 0.
void PlatSleepMs(int ms);

}  // namespace base
