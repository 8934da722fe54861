// The measures the benchmarks take their figures with: a thread's processor time, which a machine
// busy with other work inflates far less than the wall clock, and the median of a run's samples.
#pragma once

#include <algorithm>
#include <ctime>
#include <vector>

// The calling thread's processor time in seconds.
inline double BenchThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

// The middle sample (of an even count, the upper of the middle two); 0 for none.
inline double BenchMedian(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}
