// Concurrency stress of directory watching under ThreadSanitizer: watches of one folder start
// and stop on the main thread while another thread keeps changing the folder, so the watch
// thread's event walk, the release of records on it and the deliveries race with each other.
#include <gtest/gtest.h>
#include <stdio.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

#include "test_files.h"
#include "vorn/base/dir_watch.h"
#include "vorn/base/exec.h"

namespace dir_watch_stress_test {

int gDelivered = 0;  // main thread only
void CountDelivery(void*) { gDelivered++; }

TEST(DirWatchStress, StartAndStopWhileTheFolderChanges) {
  TestDir tmp;
  const std::string& dir = tmp.path;
  vorn::ExecInit();
  vorn::ExecSetWake(base::Func0{});
  base::Func0 count{(base::FuncPtr)&CountDelivery, 0};
  base::Str path(dir.data(), (int)dir.size());
  int steady = vorn::DirWatchStart(path, count, false, nullptr);
  ASSERT_NE(steady, 0);
  std::atomic<bool> stop{false};
  std::thread writer([&] {
    for (int i = 0; !stop.load(); i++) {
      std::string f = dir + "/f" + std::to_string(i % 16);
      if (FILE* fp = fopen(f.c_str(), "w")) fclose(fp);
      unlink(f.c_str());
    }
  });
  for (int i = 0; i < 300; i++) {
    int id = vorn::DirWatchStart(path, count, false, nullptr);
    ASSERT_NE(id, 0);
    vorn::ExecDrain();
    vorn::DirWatchStop(id);
  }
  stop = true;
  writer.join();
  vorn::DirWatchStop(steady);
  while (vorn::ExecDrain() > 0) {}
  EXPECT_GT(gDelivered, 0);
  vorn::ExecShutdown();
}

}  // namespace dir_watch_stress_test
