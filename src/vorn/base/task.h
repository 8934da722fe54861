// Coroutine tasks: main-thread coroutines that hand a piece of work to the worker pool and go on
// on the main thread when it is done, tracked by handles that carry a generation so that they
// can be cancelled safely after the task ended.
//
//   Task Load(TaskGuard guard, Ctx* c) {   // a first parameter of type TaskGuard is the guard
//     co_await BackgroundSpawn{base::MakeFunc0(&Parse, c)};   // Parse runs on a pool thread
//     Show(c);                                                 // back on the main thread
//   }
//
// A task lives from its creation to the end of its coroutine or its cancellation. A cancelled
// task that is executing or has work on the pool ends at its next suspension point or when its
// work completes; it is destroyed there instead of resumed, as it is when its guard answers
// false. Everything here is main-thread only, except the background work itself.
#pragma once

#include <coroutine>

#include "vorn/base/func.h"
#include "vorn/base/types.h"

namespace vorn {

// Generation in the high 32 bits, slot index in the low 32 bits.
using TaskHandle = u64;
constexpr TaskHandle kTaskHandleInvalid = 0xffffffffull;  // index -1, generation 0

struct TaskSlot {
  void* frame;  // the coroutine frame's address
  u32 generation;
  bool live;
};

// Asked when the task's background work completes: false means its owner no longer wants it.
struct TaskGuard {
  bool (*fn)(void* ctx);
  void* ctx;
};

struct TaskPromise;
struct BackgroundSpawn;

// Any other awaitable in a task: the running flag follows its suspension and resumption, so a
// task waiting on it counts as suspended (and is destroyed at once when cancelled).
template <typename A>
struct TaskAwait {
  A inner;
  TaskPromise* promise;
  bool await_ready() { return inner.await_ready(); }
  template <typename H>
  auto await_suspend(H h);
  decltype(auto) await_resume();
};

struct Task {
  using promise_type = TaskPromise;
  TaskHandle handle = kTaskHandleInvalid;
  bool IsRunning() const;
};

// The end of a coroutine: releases its slot and never suspends, so the frame is destroyed by the
// coroutine machinery.
struct TaskFinal {
  TaskPromise* promise;
  bool await_ready() noexcept;
  void await_suspend(std::coroutine_handle<>) noexcept {}
  void await_resume() noexcept {}
};

struct TaskPromise {
  TaskGuard guard = {nullptr, nullptr};
  TaskHandle handle = kTaskHandleInvalid;
  bool background = false;  // its work is on the worker pool
  bool running = false;     // its code is executing on the main thread now
  bool cancelRequested = false;

  TaskPromise() = default;
  template <typename... Args>
  explicit TaskPromise(TaskGuard g, Args&&...) : guard(g) {}

  Task get_return_object();
  std::suspend_never initial_suspend() noexcept { return {}; }
  TaskFinal final_suspend() noexcept { return TaskFinal{this}; }
  void return_void() {}
  void unhandled_exception();

  template <typename A>
  TaskAwait<A> await_transform(A&& a) {
    return TaskAwait<A>{static_cast<A&&>(a), this};
  }
  BackgroundSpawn await_transform(BackgroundSpawn b);
};

template <typename A>
template <typename H>
auto TaskAwait<A>::await_suspend(H h) {
  promise->running = false;
  return inner.await_suspend(h);
}

template <typename A>
decltype(auto) TaskAwait<A>::await_resume() {
  promise->running = true;
  return inner.await_resume();
}

// co_await BackgroundSpawn{work}: runs work on the worker pool, then continues the task on the
// main thread (BackgroundDone), unless it was cancelled or its guard answers false meanwhile.
struct BackgroundSpawn {
  base::Func0 work;
  std::coroutine_handle<TaskPromise> co = {};
  TaskHandle handle = kTaskHandleInvalid;

  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<TaskPromise> h);
  void await_resume() const noexcept {}
};

inline BackgroundSpawn TaskPromise::await_transform(BackgroundSpawn b) { return b; }

// The completion of a background step on the main thread; the task handle is its context word.
void BackgroundDone(void* handleWord);

bool TaskLive(TaskHandle handle);
// False for a handle that is not live; otherwise the task ends now, or at its next suspension
// point when it is executing or has work on the pool.
bool TaskCancel(TaskHandle handle);
int TaskCount();
// Cancels every task; returns the number destroyed at once (the others end as TaskCancel says).
int TaskCancelAll();

}  // namespace vorn
