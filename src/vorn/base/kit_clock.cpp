// The kit clock and its pinned test reading. Both fields are atomic because the clock may be
// read on any thread while the main thread moves a pinned clock.

#include "vorn/base/kit_clock.h"

#include <atomic>

#include "vorn/base/exec.h"

namespace vorn {

namespace {

std::atomic<bool> gPinned{false};
std::atomic<double> gPinnedNow{0};

}  // namespace

double TimeNow() {
  if (gPinned.load(std::memory_order_acquire)) return gPinnedNow.load(std::memory_order_relaxed);
  return ClockMonotonicSecondsSinceStart();
}

void TimeNowPin(double seconds) {
  gPinnedNow.store(seconds, std::memory_order_relaxed);
  gPinned.store(true, std::memory_order_release);
}

void TimeNowUnpin() { gPinned.store(false, std::memory_order_release); }

bool TimeNowPinned() { return gPinned.load(std::memory_order_acquire); }

}  // namespace vorn
