// Test helper of the markdown scaling tests, which check that twenty times the input costs nowhere
// near the four hundred times a quadratic pass would.
#pragma once

#include <algorithm>
#include <chrono>

namespace markdown_test {

// The two input sizes and the largest ratio of their times that still counts as linear: a linear
// pass takes about 20 times as long, a quadratic one 400 times; the margin above 20 absorbs a
// loaded machine (ratios near 45 have been seen under a load of 40 on 8 cores).
constexpr int kSmallN = 1000;
constexpr int kLargeN = 20000;
constexpr double kLinearRatio = 120;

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
