// Background operations in progress. The count is kept exactly (an atomic, so any thread may
// change it) and the power hook hears of every change; until the indicator is built, no bird
// flies, so a rising count wakes no window.

#include "app/op_progress.h"

#include <atomic>

#include "app/app_view.h"
#include "transfer/power_posix.h"

namespace {
std::atomic<i64> gOpsInProgress{0};
}  // namespace

void AppOpBegin() {
  gOpsInProgress.fetch_add(1);
  PowerSync();
}

void AppOpEnd() {
  gOpsInProgress.fetch_sub(1);
  PowerSync();
}

i64 AppOpsInProgress() { return gOpsInProgress.load(); }

void OpProgressOnTick(AppView*, vorn::Ctx*, const vorn::TickEvent*) {}

bool OpProgressBirdFlies(const AppView* view) { return view && view->opProgressTimer != 0; }

// Least body: no bird flies yet.
vorn::El* RenderOpProgressBird(AppView*, vorn::Ctx*, float) { return nullptr; }
