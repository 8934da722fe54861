// Named joinable threads, thread ids, sleeping, monotonic condition-variable waits and atomic
// flags. Invariants: a started thread owns its start record and frees it, with its temp arena,
// when its function returns; a handle is freed by exactly one join or detach.
#include "base/threads.h"

#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "vorn/base/arena.h"
#include "vorn/base/exec.h"

namespace {

struct ThreadStart {
  base::Func0 fn;
  base::Str name;  // heap copy, may be null
};

void* ThreadFunc0(void* arg) {
  ThreadStart* start = (ThreadStart*)arg;
  base::PlatSetThreadName(start->name);
  start->fn.Call();
  base::StrFree(start->name);
  free(start);
  base::DestroyTempArena();
  return nullptr;
}

}  // namespace

ThreadHandlePosix* StartThread(const base::Func0& fn, base::Str name) {
  ThreadStart* start = (ThreadStart*)calloc(1, sizeof(ThreadStart));
  ThreadHandlePosix* handle = (ThreadHandlePosix*)calloc(1, sizeof(ThreadHandlePosix));
  if (!start || !handle) {
    free(start);
    free(handle);
    return nullptr;
  }
  start->fn = fn;
  if (name.s && name.len > 0) start->name = base::StrDup(name);
  if (pthread_create(&handle->thread, nullptr, ThreadFunc0, start) != 0) {
    base::StrFree(start->name);
    free(start);
    free(handle);
    return nullptr;
  }
  return handle;
}

void JoinThread(ThreadHandlePosix** handle) {
  if (!handle || !*handle) return;
  pthread_join((*handle)->thread, nullptr);
  free(*handle);
  *handle = nullptr;
}

bool SafeCloseThreadHandle(ThreadHandlePosix** handle) {
  if (!handle || !*handle) return false;
  bool ok = pthread_detach((*handle)->thread) == 0;
  free(*handle);
  *handle = nullptr;
  return ok;
}

void SetThreadName(base::Str name, uint64_t threadId) {
  if (threadId != 0 && threadId != GetCurrentThreadId()) return;
  base::PlatSetThreadName(name);
}

uint64_t GetCurrentThreadId() { return (uint64_t)syscall(SYS_gettid); }

void SleepInMs(int ms) { base::PlatSleepMs(ms); }

int UsableCoreCount() { return base::PlatCoreCount(); }

// --- Condition variable ---

int ConditionVariable::WaitFor(base::Mutex* mutex, int ms) { return cv.Wait(mutex, ms < 0 ? 0 : ms); }

void ConditionVariable::Wait(base::Mutex* mutex) { cv.Wait(mutex, -1); }

void ConditionVariable::Signal() { cv.Signal(); }

void ConditionVariable::Broadcast() { cv.Broadcast(); }

// --- Flags ---

bool AtomicBoolGet(volatile int* flag) { return __atomic_load_n(flag, __ATOMIC_ACQUIRE) != 0; }

void AtomicBoolSet(volatile int* flag, bool value) { __atomic_store_n(flag, value ? 1 : 0, __ATOMIC_RELEASE); }
