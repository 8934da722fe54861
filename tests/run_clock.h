// A clock for the time limit of a bounded process run (ProcessOptions::clock), so that a test
// proves a limit of seconds in milliseconds and without racing the program: the run's first
// reading (its start) is 0, and every later reading is 0 until `ready` holds, then `after` for
// good. A run therefore sees exactly as much time pass as the test says, and only once the
// program got as far as the test needs, however loaded the machine. Should the program never
// get there, the clock jumps far past any limit after a real minute, so the test fails on its
// checks instead of hanging.
#pragma once

#include <chrono>
#include <functional>

struct TestRunClock {
  double after = 0;
  std::function<bool()> ready;  // null: at once, from the second reading on
  int readings = 0;
  int readingsAfter = 0;  // the readings that returned `after`

  static double Read(void* ctx) {
    auto* c = (TestRunClock*)ctx;
    if (c->readings++ == 0) {
      c->begun = std::chrono::steady_clock::now();
      return 0;
    }
    if (std::chrono::steady_clock::now() - c->begun > std::chrono::minutes(1)) return 1e9;
    if (c->readingsAfter == 0 && c->ready && !c->ready()) return 0;
    c->readingsAfter++;
    return c->after;
  }

 private:
  std::chrono::steady_clock::time_point begun;
};
