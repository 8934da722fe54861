// The main-thread queue: posting from any thread, time-boxed draining on the main thread, the
// wake hook. Invariants: tasks run in posting order, except that a drain's unfinished tasks go
// back ahead of tasks posted while it ran; no task or hook is called with gMainLock held; a
// task that will never run has its drop called exactly once.
#include <pthread.h>

#include <utility>

#include "vorn/base/exec.h"
#include "vorn/base/exec_internal.h"
#include "vorn/base/vec.h"

namespace vorn {
namespace {

pthread_mutex_t gMainLock = PTHREAD_MUTEX_INITIALIZER;
// Never destroyed: detached threads may still post while the process exits.
base::Vec<MainTask>& gMainQueue = *new base::Vec<MainTask>();
void* gMainThreadId = nullptr;
bool gStopping = false;
base::Func0 gWake;

struct MainLockScope {
  MainLockScope() { pthread_mutex_lock(&gMainLock); }
  ~MainLockScope() { pthread_mutex_unlock(&gMainLock); }
};

// Puts the tasks from index `from` of the batch back ahead of whatever was posted meanwhile.
// When that cannot be allocated, runs them at once instead of losing them.
int RequeueRest(base::Vec<MainTask>& batch, int from) {
  base::Func0 wake;
  bool queued = false;
  {
    MainLockScope lock;
    base::Vec<MainTask> merged;
    int rest = batch.len - from;
    if (merged.Reserve(rest + gMainQueue.len)) {
      for (int i = from; i < batch.len; i++) merged.Append(batch[i]);
      for (int i = 0; i < gMainQueue.len; i++) merged.Append(gMainQueue[i]);
      gMainQueue = std::move(merged);
      wake = gWake;
      queued = true;
    }
  }
  if (queued) {
    wake.Call();
    return from;
  }
  for (int i = from; i < batch.len; i++) batch[i].run.Call();
  return batch.len;
}

}  // namespace

void ExecInit() {
  {
    MainLockScope lock;
    gMainThreadId = base::PlatThreadId();
    gStopping = false;
  }
  ExecPoolRestart();
}

void ExecSetWake(base::Func0 wake) {
  MainLockScope lock;
  gWake = wake;
}

bool ExecOnMainThread() {
  MainLockScope lock;
  return gMainThreadId && gMainThreadId == base::PlatThreadId();
}

void PostMainTask(MainTask task) {
  if (task.run.fn) {
    base::Func0 wake;
    bool queued = false;
    {
      MainLockScope lock;
      if (!gStopping && gMainQueue.Append(task)) {
        wake = gWake;
        queued = true;
      }
    }
    if (queued) {
      wake.Call();
      return;
    }
  }
  task.drop.Call();
}

void ExecPostNow(base::Func0 fn) {
  if (!fn.fn) return;
  if (ExecOnMainThread()) {
    fn.Call();
    return;
  }
  PostMainTask(MainTask{fn, base::Func0{}});
}

int ExecDrain() {
  base::Vec<MainTask> batch;
  {
    MainLockScope lock;
    if (!gMainThreadId || gMainThreadId != base::PlatThreadId()) return 0;
    batch = std::move(gMainQueue);
  }
  double start = ClockMonotonicSecondsSinceStart();
  int ran = 0;
  while (ran < batch.len) {
    batch[ran].run.Call();
    ran++;
    if (ClockMonotonicSecondsSinceStart() - start >= kExecDrainBudgetSeconds) break;
  }
  if (ran == batch.len) return ran;
  return RequeueRest(batch, ran);
}

int ExecQueued() {
  MainLockScope lock;
  return gMainQueue.len;
}

void ExecStopMainQueue() {
  base::Vec<MainTask> taken;
  {
    MainLockScope lock;
    gStopping = true;
    taken = std::move(gMainQueue);
    gWake = base::Func0{};
    gMainThreadId = nullptr;
  }
  for (int i = 0; i < taken.len; i++) taken[i].drop.Call();
}

}  // namespace vorn
