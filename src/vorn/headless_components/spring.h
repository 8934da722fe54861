#pragma once
// Keyed spring values: a component asks every frame for the value under a per-window motion key
// with its current target, and the value follows the target as a damped spring, asking for frames
// while it moves. One state per key and window lives in the window's motion store while some
// frame reads it.
//
//   SpringValue ── WindowMotionState (find or create, stamp) ── SpringAdvance ── MotionWantsFrame
//   SpringSeed ── the key's state at rest on a value, so the next SpringValue animates from there

#include "vorn/base/str.h"
#include "vorn/headless_components/theme_services.h"
#include "vorn/runtime/app.h"

namespace vorn {

// A zero-filled state is a state not yet initialised, so the window's zeroed motion buffers hold
// it directly.
struct SpringState {
  f32 position;
  f32 velocity;
  f32 target;   // the target of the last step: the next step oscillates around it
  double time;  // kit-clock seconds of the last step
  bool initialised;
};

struct SpringStep {
  f32 value;
  bool moving;
};

// One step of a caller-owned state toward the target at a time. An uninitialised state comes to
// rest on the target; reduced motion, a disabled spring or a period of 0 or less jump there.
SpringStep SpringAdvance(SpringState* state, f32 target, const Spring& spring, double now, bool reduced);

// A motion key from a text: FNV-1a 32 of its bytes kept to 30 bits, never 0 or 1.
u32 MotionId(base::Str text);

// Places the key's spring at rest on a value (velocity 0) at the frame's time; nothing without a
// window.
void SpringSeed(Ctx* ctx, u32 key, f32 value);

// The key's spring-moved value toward the target; the target itself without a window. A key's
// first value is its target unless it was seeded.
f32 SpringValue(Ctx* ctx, u32 key, f32 target, const Spring& spring);

}  // namespace vorn
