#pragma once
// The kit clock: the one time origin of timers, frames, touch and motion. It reads the process's
// monotonic clock (seconds since its first reading) unless a test clock is pinned; a pinned clock
// stands still until it is moved, so headless runs are repeatable.

namespace vorn {

double TimeNow();
// Pins the kit clock at a time in seconds (moving it when already pinned).
void TimeNowPin(double seconds);
// Returns the kit clock to the monotonic clock.
void TimeNowUnpin();
bool TimeNowPinned();

}  // namespace vorn
