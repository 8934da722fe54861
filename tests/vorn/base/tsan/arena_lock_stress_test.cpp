// Concurrency stress of an arena's lock, built and run under ThreadSanitizer (ctest label "tsan"):
// a thread that holds the lock may push, which takes it again, and no other thread's push lands
// between its pushes; once the outermost hold ends another thread takes the lock.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "vorn/base/arena.h"

namespace {

using base::Arena;

constexpr int kLockThreads = 4;
constexpr int kLockRounds = 2000;
constexpr int kLockRun = 8;    // pushes under one outer hold
constexpr u64 kLockSize = 16;  // each push's size and alignment, so that a run is contiguous

TEST(ArenaLock, PushesUnderAHoldAreNotInterleaved) {
  Arena* a = base::ArenaNew();
  std::vector<std::vector<long*>> runs(kLockThreads);
  std::vector<int> broken(kLockThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kLockThreads; t++) {
    threads.emplace_back([&, t] {
      for (int r = 0; r < kLockRounds; r++) {
        base::ArenaLockScope hold(a);
        long* first = nullptr;
        for (int i = 0; i < kLockRun; i++) {
          long* p = (long*)a->Push(kLockSize, kLockSize, false);
          p[0] = t;
          p[1] = r * kLockRun + i;
          if (!first) first = p;
          // Another thread's push between two of ours would leave a gap.
          if ((char*)p != (char*)first + i * kLockSize) broken[t]++;
        }
        runs[t].push_back(first);
      }
    });
  }
  for (std::thread& th : threads) th.join();
  for (int t = 0; t < kLockThreads; t++) {
    EXPECT_EQ(broken[t], 0) << "thread " << t;
    ASSERT_EQ(runs[t].size(), (size_t)kLockRounds);
    for (int r = 0; r < kLockRounds; r++) {
      for (int i = 0; i < kLockRun; i++) {
        long* p = (long*)((char*)runs[t][r] + i * kLockSize);
        ASSERT_EQ(p[0], t);
        ASSERT_EQ(p[1], r * kLockRun + i);
      }
    }
  }
  EXPECT_EQ(a->allocCount, (u64)kLockThreads * kLockRounds * kLockRun);
  base::ArenaDelete(a);
}

TEST(ArenaLock, TheOutermostUnlockLetsAnotherThreadIn) {
  Arena* a = base::ArenaNew();
  a->Lock();
  a->Lock();
  ASSERT_NE(a->Push(8, 8, false), nullptr);
  a->Unlock();
  // Still held once: the other thread's push must wait for the last unlock.
  void* theirs = nullptr;
  std::thread th([&] { theirs = a->Push(8, 8, false); });
  void* mine = a->Push(8, 8, false);
  a->Unlock();
  th.join();
  ASSERT_NE(theirs, nullptr);
  ASSERT_NE(mine, nullptr);
  EXPECT_GT((char*)theirs, (char*)mine) << "the other thread pushed while this one held the lock";
  // Free again for this thread, nested or not.
  {
    base::ArenaLockScope outer(a);
    base::ArenaLockScope inner(a);
    EXPECT_NE(a->Push(8, 8, false), nullptr);
  }
  EXPECT_EQ(a->allocCount, 4u);
  base::ArenaDelete(a);
}

}  // namespace
