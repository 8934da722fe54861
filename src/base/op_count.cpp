// The count of background operations in progress. It is kept exactly (an atomic, so any thread
// may change it); the listener is set before any operation begins, at static start-up.
#include "base/op_count.h"

#include <atomic>

namespace {
std::atomic<i64> gOpsInProgress{0};
std::atomic<void (*)()> gOnChange{nullptr};

void Changed() {
  if (void (*fn)() = gOnChange.load()) fn();
}
}  // namespace

void AppOpBegin() {
  gOpsInProgress.fetch_add(1);
  Changed();
}

void AppOpEnd() {
  gOpsInProgress.fetch_sub(1);
  Changed();
}

i64 AppOpsInProgress() { return gOpsInProgress.load(); }

void AppOpSetListener(void (*onChange)()) { gOnChange.store(onChange); }
