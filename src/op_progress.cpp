// Background operations in progress. The count is kept exactly (an atomic, so any thread may
// change it); until the indicator is built, no bird flies, so a rising count wakes no window.

#include "op_progress.h"

#include <atomic>

namespace {
std::atomic<i64> gOpsInProgress{0};
}  // namespace

void AppOpBegin() { gOpsInProgress.fetch_add(1); }

void AppOpEnd() { gOpsInProgress.fetch_sub(1); }

i64 AppOpsInProgress() { return gOpsInProgress.load(); }

void OpProgressOnTick(AppView*, vorn::Ctx*, const vorn::TickEvent*) {}
