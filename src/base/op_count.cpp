// The count of background operations in progress. It is kept exactly (an atomic, so any thread
// may change it); the listener and the waker are set before any operation begins, at static
// start-up. A pending flag lets a burst of begins post one wake-up.
#include "base/op_count.h"

#include <atomic>

namespace {
std::atomic<i64> gOpsInProgress{0};
std::atomic<void (*)()> gOnChange{nullptr};
std::atomic<void (*)()> gWaker{nullptr};
std::atomic<u64> gOpWakePosted{0};  // 1 while a wake-up is queued and has not run

void Changed() {
  if (void (*fn)() = gOnChange.load()) fn();
}
}  // namespace

void AppOpBegin() {
  gOpsInProgress.fetch_add(1);
  u64 idle = 0;
  if (void (*wake)() = gWaker.load()) {
    if (gOpWakePosted.compare_exchange_strong(idle, 1)) wake();
  }
  Changed();
}

void AppOpEnd() {
  gOpsInProgress.fetch_sub(1);
  Changed();
}

i64 AppOpsInProgress() { return gOpsInProgress.load(); }

void AppOpSetListener(void (*onChange)()) { gOnChange.store(onChange); }

void AppOpSetWaker(void (*wake)()) { gWaker.store(wake); }

void AppOpWakeDone() { gOpWakePosted.store(0, std::memory_order_release); }
