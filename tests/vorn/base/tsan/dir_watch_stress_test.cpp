// Concurrency stress of directory watching under ThreadSanitizer: watches of one folder start
// and stop on the main thread while another thread keeps changing the folder, so the watch
// thread's event walk, the release of records on it and the deliveries race with each other.
#include <gtest/gtest.h>
#include <stdio.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "test_files.h"
#include "vorn/base/dir_watch.h"
#include "vorn/base/exec.h"

namespace dir_watch_stress_test {

int gDelivered = 0;  // main thread only
void CountDelivery(void*) { gDelivered++; }

// Keeps creating and removing files in a folder until it goes out of scope (joined there, so a
// failed assertion leaves no thread running).
struct FolderWriter {
  std::atomic<bool> stop{false};
  std::thread thread;
  explicit FolderWriter(const std::string& dir) {
    thread = std::thread([this, dir] {
      for (int i = 0; !stop.load(); i++) {
        std::string f = dir + "/f" + std::to_string(i % 16);
        if (FILE* fp = fopen(f.c_str(), "w")) fclose(fp);
        unlink(f.c_str());
      }
    });
  }
  ~FolderWriter() {
    stop = true;
    thread.join();
  }
};

TEST(DirWatchStress, StartAndStopWhileTheFolderChanges) {
  TestDir tmp;
  const std::string& dir = tmp.path;
  vorn::ExecInit();
  vorn::ExecSetWake(base::Func0{});
  base::Func0 count{(base::FuncPtr)&CountDelivery, 0};
  base::Str path(dir.data(), (int)dir.size());
  int steady = vorn::DirWatchStart(path, count, false, nullptr);
  ASSERT_NE(steady, 0);
  {
    FolderWriter writer(dir);
    for (int i = 0; i < 300; i++) {
      int id = vorn::DirWatchStart(path, count, false, nullptr);
      ASSERT_NE(id, 0) << "round " << i;
      vorn::ExecDrain();
      vorn::DirWatchStop(id);
    }
    // The rounds may all end before the kernel's first event reaches the watch thread: the
    // steady watch is waited for while the folder keeps changing, with a deadline made for a
    // loaded two-core machine.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (gDelivered == 0 && std::chrono::steady_clock::now() < deadline) {
      if (vorn::ExecDrain() == 0) base::PlatSleepMs(1);
    }
  }
  vorn::DirWatchStop(steady);
  while (vorn::ExecDrain() > 0) {}
  EXPECT_GT(gDelivered, 0) << "no change of the folder was delivered to the steady watch within 30 s";
  vorn::ExecShutdown();
}

}  // namespace dir_watch_stress_test
