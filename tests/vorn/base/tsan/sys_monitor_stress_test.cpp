// Process details read on several threads at once under ThreadSanitizer, as the processes and
// the connections samplers read them on threads of their own while the main thread checks a
// process before signalling it: the machine's boot time, read once and kept, is shared by all.
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <thread>
#include <vector>

#include "vorn/base/sys_monitor.h"

namespace sys_monitor_stress_test {

TEST(SysMonitorStressTest, ProcessDetailsReadOnSeveralThreads) {
  // Forgets what was read of the proc root, so that the threads below find the boot time unknown.
  vorn::SysSetProcRoot(nullptr);
  std::vector<std::thread> threads;
  std::vector<u64> starts(4, 0);
  for (int t = 0; t < 4; t++) {
    threads.emplace_back([t, &starts] {
      auto detail = std::make_unique<vorn::SysProcDetail>();
      for (int i = 0; i < 20; i++) {
        if (vorn::SysReadProcessDetail((int)getpid(), detail.get())) starts[t] = detail->startTime;
      }
    });
  }
  for (std::thread& th : threads) th.join();
  // Every thread saw the same start time of this process, boot time included.
  ASSERT_NE(starts[0], 0u);
  for (u64 start : starts) EXPECT_EQ(start, starts[0]);
}

}  // namespace sys_monitor_stress_test
