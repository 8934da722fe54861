// Millisecond clock readings.
#include "base/time_util.h"

#include <gtest/gtest.h>
#include <time.h>

#include "base/threads.h"

namespace {

// Checks both clocks against ranges, because a sleep may run long and time() counts whole seconds
// only.
TEST(TimeUtil, TickCountAdvancesWithSleep) {
  uint64_t t0 = GetTickCount64();
  SleepInMs(20);
  uint64_t t1 = GetTickCount64();
  EXPECT_GT(t0, 0u);
  EXPECT_GE(t1 - t0, 20u);
  EXPECT_LT(t1 - t0, 5000u);
}

TEST(TimeUtil, UnixTimeMatchesTheSystemClock) {
  int64_t before = (int64_t)time(nullptr) * 1000;
  int64_t now = UnixTimeMsNow();
  // time() drops the fraction, so at 10.7 s the bounds are 10000 and 11000.
  int64_t after = ((int64_t)time(nullptr) + 1) * 1000;
  EXPECT_GE(now, before);
  EXPECT_LE(now, after);
}

}  // namespace
