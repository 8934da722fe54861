// Detached threads, thread identity, the millisecond sleep and the kit's process clock.
// Invariants: a detached thread frees its start record and destroys its temp arena when its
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

void* DetachedThreadMain(void* start) {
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
  int err = pthread_create(&thread, &attr, DetachedThreadMain, start);
  pthread_attr_destroy(&attr);
  if (err != 0) {
    free(start);
    return false;
  }
  return true;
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
namespace {

struct timespec ReadMonotonic() {
  struct timespec t = {0, 0};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t;
}

}  // namespace

double ClockMonotonicSecondsSinceStart() {
  static const struct timespec start = ReadMonotonic();
  struct timespec now = ReadMonotonic();
  return (double)(now.tv_sec - start.tv_sec) + (double)(now.tv_nsec - start.tv_nsec) / 1e9;
}

}  // namespace vorn
