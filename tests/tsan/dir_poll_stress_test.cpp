// Concurrency stress of directory polling under ThreadSanitizer: real poll threads fingerprint a
// folder that another thread keeps changing while the main thread polls, forgets and shuts down,
// so entries are handed between the main thread and poll threads all the time.
#include <gtest/gtest.h>
#include <stdio.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

#include "fs/dir_poll.h"
#include "test_files.h"
#include "vorn/base/exec.h"

namespace dir_poll_stress_test {

std::atomic<int> gActive{0};

struct Held {
  base::Func0 fn;
};
void RunCounted(Held* h) {
  h->fn.Call();
  delete h;
  gActive--;
}
// Real detached threads, counted so that the test can wait for the last one.
bool CountedThread(base::Func0 fn) {
  gActive++;
  if (base::PlatThreadRun(base::MakeFunc0(&RunCounted, new Held{fn}))) return true;
  gActive--;
  return false;
}

TEST(DirPollStress, PollsForgetsAndShutdownRaceWithPollThreads) {
  TestDir tmp;
  const std::string& dir = tmp.path;
  base::Str path(dir.data(), (int)dir.size());
  DirPollThreadStarter old = DirPollSetThreadStarter(&CountedThread);
  std::atomic<bool> stop{false};
  std::thread writer([&] {
    for (int i = 0; !stop.load(); i++) {
      std::string f = dir + "/f" + std::to_string(i % 8);
      if (FILE* fp = fopen(f.c_str(), "w")) fclose(fp);
      if (i % 3 == 0) unlink(f.c_str());
    }
  });
  double now = 0;
  for (int i = 0; i < 2000; i++) {
    now += 4;  // every step may start a poll
    DirPollChanged(path, now);
    if (i % 3 == 0) DirPollForget(path);
    if (i % 97 == 0) DirPollShutdown();
  }
  stop = true;
  writer.join();
  DirPollShutdown();
  while (gActive.load() > 0) base::PlatSleepMs(1);
  DirPollSetThreadStarter(old);
}

}  // namespace dir_poll_stress_test
