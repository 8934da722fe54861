// Test helper of the markdown scaling tests, which check that ten times the input costs nowhere
// near the hundred times a quadratic pass would.
#pragma once

#include <algorithm>
#include <chrono>

namespace markdown_test {

// The fastest of three runs of `run`, in seconds: a busy machine only ever adds time, so the
// minimum is what the work itself costs.
template <class F>
double FastestSeconds(F&& run) {
  double best = 1e9;
  for (int i = 0; i < 3; i++) {
    auto start = std::chrono::steady_clock::now();
    run();
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  return best;
}

}  // namespace markdown_test
