// Millisecond clock readings: the monotonic tick count for intervals and the real-time clock
// for timestamps. A failed reading gives 0 rather than a stale or partial value.
#include "base/time_util.h"

#include <time.h>

uint64_t GetTickCount64() {
  struct timespec t;
  if (clock_gettime(CLOCK_MONOTONIC, &t) != 0) return 0;
  return (uint64_t)t.tv_sec * 1000 + (uint64_t)t.tv_nsec / 1000000;
}

int64_t UnixTimeMsNow() {
  struct timespec t;
  if (clock_gettime(CLOCK_REALTIME, &t) != 0) return 0;
  return (int64_t)t.tv_sec * 1000 + (int64_t)t.tv_nsec / 1000000;
}
