#pragma once
// Background operations in progress: a process-wide count that every thread raises and lowers
// around its work, and the flying-bird indicator that each window shows while the count is up.

#include "vorn/base/types.h"

struct AppView;
namespace vorn {
struct Ctx;
struct El;
struct TickEvent;
}  // namespace vorn

// Begins and ends one operation; callable from any thread. Callers pair them.
void AppOpBegin();
void AppOpEnd();
// The number of operations in progress.
i64 AppOpsInProgress();
// Starts the view's bird when work is in progress and none flies (the tick may be null).
void OpProgressOnTick(AppView* view, vorn::Ctx* ctx, const vorn::TickEvent* tick);
// True while the view's bird timer runs; false for a null view.
bool OpProgressBirdFlies(const AppView* view);
// The flying bird of the caption bar, starting at startX; null when none flies.
vorn::El* RenderOpProgressBird(AppView* view, vorn::Ctx* ctx, float startX);
