#pragma once
// Animated values: a component asks every frame for the value under a key with its current target
// and a transition, and gets where the value is at the frame's time, whether it still moves and
// its status. One state per key and window lives in the window's motion store while every frame
// asks for it. Value types: float and Rgba (a key serves one type).
//
//   MotionValueWithStatus ── WindowMotionState (find or create, stamp) ── SampleMotionState
//   SampleMotionState ── frame time, reduced flag ── MotionAdvance ── MotionWantsFrame while moving

#include "vorn/elements/color.h"
#include "vorn/headless_components/transition.h"
#include "vorn/runtime/app.h"

namespace vorn {

// The time of the context's frame (stamped on its window when positive), else the kit clock;
// every animation of a frame reads the same time.
double MotionNow(Ctx* ctx);

// A zero-filled state is a state not yet started. Kept trivially constructible so that the
// window's zeroed motion buffers hold it directly.
template <class T>
struct MotionState {
  T from;    // the value at the start of the current segment
  T origin;  // the value the segment moves away from; a target equal to it is a reversal
  motion::Transition transition;
  T to;
  double startTime;  // kit-clock seconds
  float scale;       // share of the full transition this segment uses
  float durationMs;  // the segment's effective duration
  bool started;
};

template <class T>
struct MotionStep {
  T value;
  bool moving;  // true while delayed or running
  u8 status;    // MotionStatus
};

// Pure stepping of a caller-owned state at a time, without a window.
template <class T>
MotionStep<T> MotionAdvance(MotionState<T>* state, T target, const motion::Transition& transition, double now,
                            bool reduced);

// Steps a caller-owned state at the context's frame time with the application's reduced-motion
// flag, and asks for another animation frame while it moves.
template <class T>
MotionStep<T> SampleMotionState(Ctx* ctx, MotionState<T>* state, T target, const motion::Transition& transition);

// The value under a key of the context's window; the target at once (finished) without a window.
template <class T>
MotionStep<T> MotionValueWithStatus(Ctx* ctx, u32 key, T target, const motion::Transition& transition);

}  // namespace vorn
