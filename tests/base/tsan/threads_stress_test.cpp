// The stop-flag protocol between an owner and its worker, under ThreadSanitizer: data written
// before a release store of the flag is seen by the worker after its acquire load.
#include <gtest/gtest.h>

#include "base/threads.h"

namespace {

struct Shared {
  volatile int ready = 0;
  volatile int stop = 0;
  int payload = 0;  // plain data published through the flags
  int seen = 0;
  long spins = 0;
};

void Worker(Shared* s) {
  while (!AtomicBoolGet(&s->ready)) s->spins++;
  s->seen = s->payload;
  while (!AtomicBoolGet(&s->stop)) s->spins++;
}

TEST(ThreadsStress, FlagsPublishPlainDataBetweenThreads) {
  for (int round = 0; round < 200; round++) {
    Shared s;
    ThreadHandlePosix* h = StartThread(base::MakeFunc0(Worker, &s), base::Str("FlagWorker"));
    ASSERT_NE(h, nullptr);
    s.payload = round + 1;
    AtomicBoolSet(&s.ready, true);
    AtomicBoolSet(&s.stop, true);
    JoinThread(&h);
    EXPECT_EQ(s.seen, round + 1);
  }
}

}  // namespace
