// Waiting for the process's folder-size scans in tests. A listing of a folder with sub-folders
// queues a scan, which the "DirSizes" thread runs later and which keeps its result in the data
// folder's remote index: a test that ends before its scan would have the scan write into a folder
// the test already removed (bringing it back), or meet the next test's stand-ins and counts.
#pragma once

#include <chrono>
#include <thread>

#include "fs/dir_sizes_internal.h"

// Waits (at most 90 s, for a loaded machine) until no scan is queued or running; false when one
// is still busy.
inline bool SizeScansSettle() {
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(90);
  for (;;) {
    {
      DirSizesLock lock;
      bool busy = false;
      for (SizeJob* job : gSizeJobs) busy = busy || SizeJobBusy(job);
      if (!busy) return true;
    }
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}
