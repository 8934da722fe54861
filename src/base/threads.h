// The application's threads: named joinable threads, detaching, thread ids, sleeping,
// condition-variable waits with a relative timeout, and the atomic stop and cancel flags that
// pass between the main thread and workers. No state of its own.
//
//   owner: h = StartThread(fn, "Name") ... AtomicBoolSet(&stop, true); JoinThread(&h);
//   worker fn: while (!AtomicBoolGet(&stop)) { ...; cv.WaitFor(&mutex, 100); }
#pragma once

#include <pthread.h>
#include <stdint.h>

#include "vorn/base/func.h"
#include "vorn/base/platform.h"
#include "vorn/base/str.h"

// The handle of a thread started with StartThread; released by exactly one JoinThread or
// SafeCloseThreadHandle, which also clear the owner's pointer.
struct ThreadHandlePosix {
  pthread_t thread;
};

// Starts a joinable thread that names itself (the first 15 bytes of name, the Linux limit),
// runs fn and destroys its temp arena at the end; null when the thread cannot be created.
ThreadHandlePosix* StartThread(const base::Func0& fn, base::Str name);
// Waits for the thread to end, frees the handle and clears *handle; nothing for null.
void JoinThread(ThreadHandlePosix** handle);
// Detaches the thread (it goes on and cleans up after itself), frees the handle and clears
// *handle; false when there was no handle or the detach failed.
bool SafeCloseThreadHandle(ThreadHandlePosix** handle);
// Names the calling thread with the first 15 bytes of name; nothing for an empty name, or
// when threadId is non-zero and not the calling thread's id.
void SetThreadName(base::Str name, uint64_t threadId);
// The system's unique id of the calling thread.
uint64_t GetCurrentThreadId();
void SleepInMs(int ms);
// The processors the calling thread may run on (its affinity: a program held to two of eight runs
// on two), at least 1.
int UsableCoreCount();

// A condition variable whose timed waits run on the monotonic clock, so a change of the wall
// clock neither shortens nor lengthens them.
struct ConditionVariable {
  base::CondVar cv;

  // Waits with mutex held for at most ms milliseconds from now (0 or less: no wait beyond
  // checking); 0 when woken, ETIMEDOUT when the time ran out. Re-check the condition either way.
  int WaitFor(base::Mutex* mutex, int ms);
  // Waits with mutex held until signalled.
  void Wait(base::Mutex* mutex);
  void Signal();
  void Broadcast();
};

// Stop and cancel flags: an acquire load, and a release store of 0 or 1.
bool AtomicBoolGet(volatile int* flag);
void AtomicBoolSet(volatile int* flag, bool value);
