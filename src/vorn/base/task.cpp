// The registry of coroutine tasks and the background step. Invariants (main thread only): a live
// slot holds the frame of a task that has neither ended nor been destroyed; a slot's generation
// is never 0 and grows by one on every release, so a handle of an ended task never names a later
// one; gLiveTasks counts the live slots.
#include "vorn/base/task.h"

#include <stdlib.h>

#include "vorn/base/exec.h"
#include "vorn/base/vec.h"

namespace vorn {
namespace {

base::Vec<TaskSlot> gTasks;
int gLiveTasks = 0;
// The generation of a newly added slot. Raised above every generation of a registry that is
// freed, so that a handle from before cannot name a task made after.
u32 gTaskGenerationFloor = 1;

using TaskCoroutine = std::coroutine_handle<TaskPromise>;

u32 TaskNextGeneration(u32 g) { return g == 0xffffffffu ? 1 : g + 1; }
int TaskIndexOf(TaskHandle h) { return (int)(u32)h; }
TaskHandle TaskHandleOf(int index, u32 generation) { return (TaskHandle)generation << 32 | (u32)index; }

TaskSlot* TaskSlotOf(TaskHandle h) {
  int i = TaskIndexOf(h);
  if (i < 0 || i >= gTasks.len) return nullptr;
  TaskSlot* s = &gTasks[i];
  return s->live && s->generation == (u32)(h >> 32) ? s : nullptr;
}

void TaskReleaseSlot(TaskHandle h) {
  TaskSlot* s = TaskSlotOf(h);
  if (!s) return;
  s->frame = nullptr;
  s->live = false;
  s->generation = TaskNextGeneration(s->generation);
  gLiveTasks--;
}

TaskHandle TaskRegister(void* frame) {
  int i = 0;
  while (i < gTasks.len && gTasks[i].live) i++;
  if (i == gTasks.len && !gTasks.Append(TaskSlot{nullptr, gTaskGenerationFloor, false})) return kTaskHandleInvalid;
  TaskSlot& s = gTasks[i];
  if (s.generation == 0) s.generation = 1;
  s.frame = frame;
  s.live = true;
  gLiveTasks++;
  return TaskHandleOf(i, s.generation);
}

// Ends a task that is suspended: its slot first, so that code run by the frame's destruction
// sees it gone.
void TaskDestroy(TaskHandle h, TaskCoroutine co) {
  TaskReleaseSlot(h);
  co.destroy();
}

TaskCoroutine TaskCoroutineOf(TaskSlot* s) { return TaskCoroutine::from_address(s->frame); }

// The discard of a background step: its completion will never come. On the main thread the task
// ends here (the pool is shutting down); elsewhere the registry is out of reach.
void BackgroundDiscard(void* handleWord) {
  if (!ExecOnMainThread()) return;
  TaskHandle h = (TaskHandle)(intptr_t)handleWord;
  TaskSlot* s = TaskSlotOf(h);
  if (!s) return;
  TaskCoroutine co = TaskCoroutineOf(s);
  co.promise().background = false;
  TaskDestroy(h, co);
}

}  // namespace

Task TaskPromise::get_return_object() {
  handle = TaskRegister(TaskCoroutine::from_promise(*this).address());
  running = true;  // it runs at once, until it first suspends
  return Task{handle};
}

void TaskPromise::unhandled_exception() { abort(); }

bool TaskFinal::await_ready() noexcept {
  TaskReleaseSlot(promise->handle);
  promise->handle = kTaskHandleInvalid;
  return true;
}

bool Task::IsRunning() const { return TaskLive(handle); }

void BackgroundSpawn::await_suspend(std::coroutine_handle<TaskPromise> h) {
  TaskPromise& p = h.promise();
  co = h;
  handle = p.handle;
  p.running = false;
  TaskHandle task = handle;
  base::Func0 job = work;
  if (!TaskSlotOf(task)) {
    h.destroy();  // never registered: nothing could resume it
    return;
  }
  if (p.cancelRequested) {
    TaskDestroy(task, h);
    return;
  }
  p.background = true;
  intptr_t word = (intptr_t)task;
  // Nothing of this awaiter or the frame is touched after the spawn: the work's completion may
  // already have resumed or destroyed the task.
  if (!ExecSpawn(job, base::MakeFunc0Word(&BackgroundDone, word), base::MakeFunc0Word(&BackgroundDiscard, word))) {
    p.background = false;
    TaskDestroy(task, h);
  }
}

void BackgroundDone(void* handleWord) {
  TaskHandle h = (TaskHandle)(intptr_t)handleWord;
  TaskSlot* s = TaskSlotOf(h);
  if (!s) return;
  TaskCoroutine co = TaskCoroutineOf(s);
  TaskPromise& p = co.promise();
  p.background = false;
  if (p.cancelRequested || (p.guard.fn && !p.guard.fn(p.guard.ctx))) {
    TaskDestroy(h, co);
    return;
  }
  p.running = true;
  co.resume();
  if (TaskSlotOf(h)) p.running = false;  // still live, so the frame is still there
}

bool TaskLive(TaskHandle handle) { return TaskSlotOf(handle) != nullptr; }

bool TaskCancel(TaskHandle handle) {
  TaskSlot* s = TaskSlotOf(handle);
  if (!s) return false;
  TaskCoroutine co = TaskCoroutineOf(s);
  TaskPromise& p = co.promise();
  p.cancelRequested = true;
  if (!p.background && !p.running) TaskDestroy(handle, co);
  return true;
}

int TaskCount() { return gLiveTasks; }

int TaskCancelAll() {
  int destroyed = 0;
  bool deferred = false;
  // A destroyed frame may start or end other tasks: the registry is read again from the start
  // after each destruction.
  for (int i = 0; i < gTasks.len; i++) {
    TaskSlot& s = gTasks[i];
    if (!s.live) continue;
    TaskCoroutine co = TaskCoroutineOf(&s);
    TaskPromise& p = co.promise();
    if (p.background || p.running) {
      p.cancelRequested = true;
      deferred = true;
      continue;
    }
    TaskDestroy(TaskHandleOf(i, s.generation), co);
    destroyed++;
    i = -1;
  }
  if (!deferred && gLiveTasks == 0) {
    for (const TaskSlot& s : gTasks) {
      if (s.generation >= gTaskGenerationFloor) gTaskGenerationFloor = TaskNextGeneration(s.generation);
    }
    gTasks.Free();
  }
  return destroyed;
}

}  // namespace vorn
