// Detached and joinable threads, thread identity, the millisecond sleep, the kit's process clock and the raw
// monotonic and thread-CPU clocks it reads.
// Invariants: a thread frees its start record and destroys its temp arena when its
// callback returns; the clock's origin is the first reading in the process, whichever thread
// takes it.
#include <errno.h>
#include <pthread.h>
#include <stdlib.h>
#include <time.h>

#include "vorn/base/arena.h"
#include "vorn/base/exec.h"

namespace base {
namespace {

void* PlatThreadMain(void* start) {
  Func0 fn = *(Func0*)start;
  free(start);
  fn.Call();
  DestroyTempArena();
  return nullptr;
}

}  // namespace

bool PlatThreadRun(Func0 fn) {
  Func0* start = (Func0*)malloc(sizeof(Func0));
  if (!start) return false;
  *start = fn;
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) {
    free(start);
    return false;
  }
  pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
  pthread_t thread;
  int err = pthread_create(&thread, &attr, PlatThreadMain, start);
  pthread_attr_destroy(&attr);
  if (err != 0) {
    free(start);
    return false;
  }
  return true;
}

struct PlatJoinable {
  pthread_t thread;
};

PlatJoinable* PlatThreadStart(Func0 fn) {
  Func0* start = (Func0*)malloc(sizeof(Func0));
  PlatJoinable* handle = (PlatJoinable*)malloc(sizeof(PlatJoinable));
  if (!start || !handle) {
    free(start);
    free(handle);
    return nullptr;
  }
  *start = fn;
  // The start record is the detached threads' one: the thread frees it and its temp arena.
  if (pthread_create(&handle->thread, nullptr, PlatThreadMain, start) != 0) {
    free(start);
    free(handle);
    return nullptr;
  }
  return handle;
}

void PlatThreadJoin(PlatJoinable* handle) {
  if (!handle) return;
  pthread_join(handle->thread, nullptr);
  free(handle);
}

void* PlatThreadId() { return (void*)pthread_self(); }

void PlatSleepMs(int ms) {
  if (ms <= 0) return;
  struct timespec t;
  t.tv_sec = ms / 1000;
  t.tv_nsec = (long)(ms % 1000) * 1000000L;
  nanosleep(&t, nullptr);
}

}  // namespace base

namespace vorn {

u64 ClockMonotonicNs() {
  struct timespec t;
  if (clock_gettime(CLOCK_MONOTONIC, &t) != 0) return 0;
  return (u64)t.tv_sec * 1000000000ull + (u64)t.tv_nsec;
}

bool ClockThreadCpuSeconds(double* out) {
  struct timespec t;
  if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t) != 0) return false;
  if (out) *out = (double)t.tv_sec + (double)t.tv_nsec / 1e9;
  return true;
}

double ClockMonotonicSecondsSinceStart() {
  static const u64 start = ClockMonotonicNs();
  return (double)(ClockMonotonicNs() - start) / 1e9;
}

}  // namespace vorn
