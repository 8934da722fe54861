#pragma once
// The flying-bird indicator that each window shows while background operations are in progress
// (the count itself: base/op_count.h).

#include "base/op_count.h"

struct AppView;
namespace vorn {
struct Ctx;
struct El;
struct TickEvent;
}  // namespace vorn

// Starts the view's bird when work is in progress and none flies (the tick may be null).
void OpProgressOnTick(AppView* view, vorn::Ctx* ctx, const vorn::TickEvent* tick);
// True while the view's bird timer runs; false for a null view.
bool OpProgressBirdFlies(const AppView* view);
// The flying bird of the caption bar, starting at startX; null when none flies.
vorn::El* RenderOpProgressBird(AppView* view, vorn::Ctx* ctx, float startX);
// Starts the bird of every window whose bird is not flying (it stops itself when nothing runs).
void AppWakeOpProgress();
