// Running a headless application until the work it handed to the pool has come back: the
// main-thread queue, due timers and frames run again and again while a job is queued, running or
// waiting to land on the main thread.
#pragma once

#include <unistd.h>

#include <chrono>

#include "vorn/base/exec.h"
#include "vorn/platform/headless/test_platform.h"

// True once no job is left, false when some job still runs after `seconds`.
inline bool DrainMainQueue(vorn::App* app, double seconds) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(int(seconds * 1000));
  while ((vorn::ExecPending() > 0 || vorn::ExecQueued() > 0) && std::chrono::steady_clock::now() < end) {
    vorn::TestRunUntilParked(app);
    usleep(10000);
  }
  return vorn::ExecPending() + vorn::ExecQueued() == 0;
}
