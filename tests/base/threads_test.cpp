// Named joinable threads, handle release, thread ids, monotonic timed waits and stop flags.
#include "base/threads.h"

#include <errno.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <string>

#include "base/time_util.h"

namespace {

// Filled in by the worker. Only ran is atomic, so name and tid may be read once the thread is
// joined or ran is seen to be non-zero, which works because RecordSelf increments ran last.
struct Seen {
  char name[32] = {};
  uint64_t tid = 0;
  std::atomic<int> ran{0};
};

void RecordSelf(Seen* s) {
  pthread_getname_np(pthread_self(), s->name, sizeof s->name);
  s->tid = GetCurrentThreadId();
  s->ran++;
}

TEST(Threads, NamesAreCutToTheLinuxLimit) {
  std::string longName(80, 'n');
  // The name ends up 85 characters long. Linux holds 15 plus a NUL, so the thread reports
  // "ScanWorker-0123".
  longName.replace(0, 16, "ScanWorker-0123456789");
  Seen seen;
  ThreadHandlePosix* h = StartThread(base::MakeFunc0(RecordSelf, &seen), base::Str(longName.c_str()));
  ASSERT_NE(h, nullptr);
  JoinThread(&h);
  EXPECT_EQ(h, nullptr);
  EXPECT_EQ(seen.ran, 1);
  EXPECT_EQ(std::string(seen.name), longName.substr(0, 15));
  EXPECT_NE(seen.tid, GetCurrentThreadId());
  EXPECT_NE(seen.tid, 0u);
}

TEST(Threads, JoinAndCloseReleaseAHandleOnce) {
  JoinThread(nullptr);
  ThreadHandlePosix* none = nullptr;
  JoinThread(&none);
  EXPECT_FALSE(SafeCloseThreadHandle(&none));

  Seen seen;
  ThreadHandlePosix* h = StartThread(base::MakeFunc0(RecordSelf, &seen), base::Str("Detached"));
  ASSERT_NE(h, nullptr);
  EXPECT_TRUE(SafeCloseThreadHandle(&h));
  EXPECT_EQ(h, nullptr);
  EXPECT_FALSE(SafeCloseThreadHandle(&h));
  // A closed handle can no longer be joined, so the test polls ran instead. It has to wait,
  // because the worker writes into seen on this stack.
  for (int i = 0; i < 5000 && seen.ran.load() == 0; i++) SleepInMs(1);
  EXPECT_EQ(seen.ran, 1);
}

// On entry s->tid holds the starting thread's id; RecordSelf overwrites it, so it must run after
// the renaming attempts.
void NameWithOtherId(Seen* s) {
  SetThreadName(base::Str("Renamed"), s->tid);  // another thread's id: ignored
  SetThreadName(base::Str(""), 0);              // empty: ignored
  RecordSelf(s);
}

TEST(Threads, SetThreadNameOnlyNamesTheCallingThread) {
  Seen seen;
  seen.tid = GetCurrentThreadId();
  ThreadHandlePosix* h = StartThread(base::MakeFunc0(NameWithOtherId, &seen), base::Str("Original"));
  JoinThread(&h);
  EXPECT_STREQ(seen.name, "Original");

  // The test runner's own thread is renamed here, so its name is saved first and put back
  // afterwards for the tests that follow.
  char before[32];
  pthread_getname_np(pthread_self(), before, sizeof before);
  SetThreadName(base::Str("MainTestThread"), GetCurrentThreadId());
  char after[32];
  pthread_getname_np(pthread_self(), after, sizeof after);
  EXPECT_STREQ(after, "MainTestThread");
  pthread_setname_np(pthread_self(), before);
  EXPECT_EQ(GetCurrentThreadId(), (uint64_t)syscall(SYS_gettid));
}

TEST(Threads, WaitForTimesOutOnTheMonotonicClock) {
  base::Mutex m;
  ConditionVariable cv;
  m.Lock();
  uint64_t t0 = GetTickCount64();
  int r = cv.WaitFor(&m, 150);
  uint64_t waited = GetTickCount64() - t0;
  m.Unlock();
  EXPECT_EQ(r, ETIMEDOUT);
  EXPECT_GE(waited, 150u);
  // The upper bound is loose so that a busy machine does not fail the test.
  EXPECT_LT(waited, 5000u);
}

// m guards ready. The condition variable remembers nothing, so ready is what tells a waiter that
// the event has happened.
struct Signal {
  base::Mutex m;
  ConditionVariable cv;
  bool ready = false;
};

void SetReady(Signal* s) {
  s->m.Lock();
  s->ready = true;
  s->cv.Signal();
  s->m.Unlock();
}

TEST(Threads, WaitForWakesWhenSignalled) {
  Signal s;
  // Locking before the thread starts keeps SetReady blocked until WaitFor gives up the mutex, so
  // the signal cannot come before the wait.
  s.m.Lock();
  ThreadHandlePosix* h = StartThread(base::MakeFunc0(SetReady, &s), base::Str("Signaller"));
  uint64_t t0 = GetTickCount64();
  // A wait may end without a signal, hence the check of ready on each pass and a time limit of its
  // own.
  while (!s.ready) {
    if (GetTickCount64() - t0 > 10000) break;
    s.cv.WaitFor(&s.m, 10000);
  }
  s.m.Unlock();
  // The worker uses s until it has unlocked m, so it must be joined before s goes out of scope.
  JoinThread(&h);
  EXPECT_TRUE(s.ready);
  EXPECT_LT(GetTickCount64() - t0, 10000u);
}

TEST(Threads, AtomicFlags) {
  volatile int flag = 0;
  EXPECT_FALSE(AtomicBoolGet(&flag));
  AtomicBoolSet(&flag, true);
  EXPECT_EQ(flag, 1);
  EXPECT_TRUE(AtomicBoolGet(&flag));
  flag = 42;  // any non-zero value reads as true
  EXPECT_TRUE(AtomicBoolGet(&flag));
  AtomicBoolSet(&flag, false);
  EXPECT_EQ(flag, 0);
}

}  // namespace
