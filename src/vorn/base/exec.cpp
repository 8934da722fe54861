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
int gMainHead = 0;  // tasks before it already ran; a drain's unfinished batch keeps its place
void* gMainThreadId = nullptr;
bool gStopping = false;
base::Func0 gWake;

struct MainLockScope {
  MainLockScope() { pthread_mutex_lock(&gMainLock); }
  ~MainLockScope() { pthread_mutex_unlock(&gMainLock); }
};

// Puts the tasks from index `from` of the batch back ahead of whatever was posted meanwhile.
// The batch's buffer becomes the queue again with its head at `from`, so the unfinished
// tasks are not copied (unless the spent front is at least half the buffer, which is then
// reclaimed); only the tasks posted meanwhile are appended after them. When that cannot be
// allocated, runs the rest at once rather than lose them. Returns the number it ran.
int RequeueRest(base::Vec<MainTask>& batch, int from) {
  if (from >= 64 && from * 2 >= batch.len) {
    batch.RemoveAt(0, from);
    from = 0;
  }
  base::Func0 wake;
  bool requeued = false;
  {
    MainLockScope lock;
    if (base::VecAppendVec(batch, gMainQueue)) {
      gMainQueue = std::move(batch);
      gMainHead = from;
      wake = gWake;
      requeued = true;
    }
  }
  if (requeued) {
    wake.Call();
    return 0;
  }
  for (int i = from; i < batch.len; i++) batch[i].run.Call();
  return batch.len - from;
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
  int first = 0;
  {
    MainLockScope lock;
    if (!gMainThreadId || gMainThreadId != base::PlatThreadId()) return 0;
    batch = std::move(gMainQueue);
    first = gMainHead;
    gMainHead = 0;  // the queue now holds only tasks posted while this drain runs
  }
  double start = ClockMonotonicSecondsSinceStart();
  int next = first;
  while (next < batch.len) {
    batch[next].run.Call();
    next++;
    if (ClockMonotonicSecondsSinceStart() - start >= kExecDrainBudgetSeconds) break;
  }
  int ran = next - first;
  if (next == batch.len) return ran;
  return ran + RequeueRest(batch, next);
}

int ExecQueued() {
  MainLockScope lock;
  return gMainQueue.len - gMainHead;
}

void ExecStopMainQueue() {
  base::Vec<MainTask> taken;
  int first = 0;
  {
    MainLockScope lock;
    gStopping = true;
    taken = std::move(gMainQueue);
    first = gMainHead;
    gMainHead = 0;
    gWake = base::Func0{};
    gMainThreadId = nullptr;
  }
  for (int i = first; i < taken.len; i++) taken[i].drop.Call();
}

}  // namespace vorn
