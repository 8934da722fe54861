// Waiting in a test for what another process or thread does: a condition polled every 50 ms until
// it holds or the deadline passes, the deadline made for a loaded two-core machine.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

// The condition's last answer: true once it held within `seconds`.
inline bool WaitFor(const std::function<bool()>& done, double seconds) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(int(seconds * 1000));
  while (std::chrono::steady_clock::now() < end) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return done();
}
