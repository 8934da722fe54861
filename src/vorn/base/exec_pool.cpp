// The worker pool: up to eight detached threads that take jobs first in first out and post
// each completion to the main queue, plus waiting for idle and the executor's shutdown.
// Invariants under gPoolLock: jobs [gHead, gJobs.len) are queued in spawn order; gWorkers
// counts threads started and not exited, gRunning jobs whose work is executing. Every job
// ends in exactly one of done or discard.
#include <limits.h>
#include <pthread.h>

#include <utility>

#include "vorn/base/arena.h"
#include "vorn/base/exec.h"
#include "vorn/base/exec_internal.h"
#include "vorn/base/vec.h"

namespace vorn {
namespace {

pthread_mutex_t gPoolLock = PTHREAD_MUTEX_INITIALIZER;
pthread_cond_t gPoolWake = PTHREAD_COND_INITIALIZER;
// Never destroyed: detached workers may still be waiting on it while the process exits.
base::Vec<Job>& gJobs = *new base::Vec<Job>();
int gHead = 0;  // jobs before this index were taken; compacted when the queue empties or halves
int gWorkers = 0;
int gRunning = 0;
bool gPoolStop = false;
int gNextTaskId = 1;
bool gNoThreads = false;
ExecThreadStarter gThreadStart = base::PlatThreadRun;

struct PoolLockScope {
  PoolLockScope() { pthread_mutex_lock(&gPoolLock); }
  ~PoolLockScope() { pthread_mutex_unlock(&gPoolLock); }
};

int QueuedLocked() { return gJobs.len - gHead; }

// Removes and returns the job at index i (i >= gHead), keeping the order of the others.
Job TakeJobLocked(int i) {
  Job job = gJobs[i];
  if (i == gHead) {
    gHead++;
    // Taking from the front only advances the head; the slots are reclaimed in bulk so that
    // a long queue is not shifted once per job.
    if (gHead == gJobs.len) {
      gJobs.Clear();
      gHead = 0;
    } else if (gHead >= 64 && gHead * 2 >= gJobs.len) {
      gJobs.RemoveAt(0, gHead);
      gHead = 0;
    }
  } else {
    gJobs.RemoveAt(i);
  }
  return job;
}

int FindJobLocked(int id) {
  for (int i = gHead; i < gJobs.len; i++) {
    if (gJobs[i].id == id) return i;
  }
  return -1;
}

void WorkerMain() {
  pthread_mutex_lock(&gPoolLock);
  while (!gPoolStop) {
    if (QueuedLocked() == 0) {
      pthread_cond_wait(&gPoolWake, &gPoolLock);
      continue;
    }
    Job job = TakeJobLocked(gHead);
    gRunning++;
    pthread_mutex_unlock(&gPoolLock);
    job.work.Call();
    base::ResetTempArena();
    PostMainTask(MainTask{job.done, job.discard});
    pthread_mutex_lock(&gPoolLock);
    gRunning--;
  }
  gWorkers--;
  pthread_mutex_unlock(&gPoolLock);
}

// The main-thread fallback of one job when no worker thread can be started.
void RunOnMainThread(void* idWord) {
  int id = (int)(intptr_t)idWord;
  Job job;
  {
    PoolLockScope lock;
    int i = FindJobLocked(id);
    if (i < 0) return;  // a worker took it, or it was cancelled
    job = TakeJobLocked(i);
  }
  job.work.Call();
  if (job.done.fn) {
    job.done.Call();
  } else {
    job.discard.Call();
  }
}

// Starts one more worker for a job just queued. Called with gPoolLock held and the worker
// already counted; returns with the lock released.
void StartWorkerUnlock(int id) {
  pthread_mutex_unlock(&gPoolLock);
  ExecThreadStarter start = gThreadStart;
  if (start(base::MakeFunc0(WorkerMain))) {
    pthread_cond_signal(&gPoolWake);
    return;
  }
  pthread_mutex_lock(&gPoolLock);
  gWorkers--;
  if (gWorkers > 0) {
    pthread_mutex_unlock(&gPoolLock);
    pthread_cond_signal(&gPoolWake);
    return;
  }
  gNoThreads = true;
  pthread_mutex_unlock(&gPoolLock);
  PostMainTask(MainTask{base::MakeFunc0Word(RunOnMainThread, id), base::Func0{}});
}

}  // namespace

void ExecPoolRestart() {
  PoolLockScope lock;
  gPoolStop = false;
}

ExecThreadStarter ExecSetThreadStarter(ExecThreadStarter start) {
  PoolLockScope lock;
  ExecThreadStarter previous = gThreadStart;
  gThreadStart = start ? start : base::PlatThreadRun;
  return previous;
}

int ExecSpawn(base::Func0 work, base::Func0 done, base::Func0 discard) {
  if (!work.fn && !done.fn) return 0;
  pthread_mutex_lock(&gPoolLock);
  if (gPoolStop) {
    pthread_mutex_unlock(&gPoolLock);
    return 0;
  }
  int id = gNextTaskId <= 1 ? 1 : gNextTaskId;
  gNextTaskId = id == INT_MAX ? 1 : id + 1;
  if (!gJobs.Append(Job{id, work, done, discard})) {
    pthread_mutex_unlock(&gPoolLock);
    return 0;
  }
  if (gWorkers < kExecMaxWorkers && QueuedLocked() > gWorkers - gRunning) {
    gWorkers++;
    StartWorkerUnlock(id);
    return id;
  }
  pthread_mutex_unlock(&gPoolLock);
  pthread_cond_signal(&gPoolWake);
  return id;
}

int ExecSpawn(base::Func0 work, base::Func0 done) { return ExecSpawn(work, done, base::Func0{}); }

bool ExecCancel(int id) {
  if (id == 0) return false;
  Job job;
  {
    PoolLockScope lock;
    int i = FindJobLocked(id);
    if (i < 0) return false;
    job = TakeJobLocked(i);
  }
  job.discard.Call();
  return true;
}

bool ExecHasThreads() {
  PoolLockScope lock;
  return !gNoThreads;
}

int ExecWorkerCount() {
  PoolLockScope lock;
  return gWorkers;
}

int ExecPending() {
  PoolLockScope lock;
  return QueuedLocked() + gRunning;
}

bool ExecWaitIdle(int passes) {
  if (passes < 0) passes = 0;
  for (int slept = 0;; slept++) {
    ExecDrain();
    if (ExecPending() == 0 && ExecQueued() == 0) return true;
    if (slept >= passes) return false;
    base::PlatSleepMs(1);
  }
}

void ExecShutdown() {
  ExecWaitIdle(500);
  base::Vec<Job> taken;
  int from = 0;
  {
    PoolLockScope lock;
    gPoolStop = true;
    taken = std::move(gJobs);
    from = gHead;
    gHead = 0;
  }
  for (int i = from; i < taken.len; i++) taken[i].discard.Call();
  pthread_cond_broadcast(&gPoolWake);
  // Up to 100 rounds of 5 ms: at most half a second for the workers to see the stop.
  for (int round = 0; round < 100 && ExecWorkerCount() > 0; round++) {
    base::PlatSleepMs(5);
    pthread_cond_broadcast(&gPoolWake);
  }
  ExecDrain();
  ExecStopMainQueue();
}

}  // namespace vorn
