// A clock for a time limit under test (a bounded run's, a destroyed view's wait), so that a test
// proves a limit of seconds in milliseconds and without racing the code it waits on: the first
// reading (the start of the wait) is 0, and every later reading is 0 until `ready` holds, then
// `after` for good; `onAfter` runs at the first reading that shows `after` (a test lets the
// awaited work end there, to show that an end just inside the limit is waited for). The code
// under test therefore sees exactly as much time pass as the test says, and only once the work
// got as far as the test needs, however loaded the machine. Should it never get there, the
// clock jumps far past any limit after a real minute, so the test fails on its checks instead
// of hanging.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

struct TestLimitClock {
  double after = 0;             // seconds
  std::function<bool()> ready;  // null: at once, from the second reading on
  std::function<void()> onAfter;
  int readings = 0;
  int readingsAfter = 0;  // the readings that returned `after`

  // Seconds, for a bounded run's clock.
  static double Read(void* ctx) {
    auto* c = (TestLimitClock*)ctx;
    if (c->readings++ == 0) {
      c->begun = std::chrono::steady_clock::now();
      return 0;
    }
    if (std::chrono::steady_clock::now() - c->begun > std::chrono::minutes(1)) return 1e9;
    if (c->readingsAfter == 0 && c->ready && !c->ready()) return 0;
    if (c->readingsAfter++ == 0 && c->onAfter) c->onAfter();
    return c->after;
  }
  // Milliseconds, for the clocks that count in them.
  static uint64_t ReadMs(void* ctx) { return (uint64_t)(Read(ctx) * 1000 + 0.5); }

 private:
  std::chrono::steady_clock::time_point begun;
};
