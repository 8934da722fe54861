#pragma once
// Keyframe timing, stagger delays, transition progress and motion ids: pure functions of their
// inputs that the motion runtime (motion_runtime.h), overlays and plots sample every frame.
//
//   Timing::Sample ── delay (SignedDuration::ActiveElapsed) ── iteration, direction ── Easing::Sample
//   Stagger::Delay ── origin by StaggerFrom ── each × distance
//   MotionProgress ── delay, duration ── status and linear progress; MotionSample ── easing

#include "vorn/base/str.h"
#include "vorn/headless_components/spring.h"
#include "vorn/headless_components/transition.h"

namespace vorn {

// A delay that may be negative: a negative delay starts the run part-way through.
struct SignedDuration {
  f32 magnitude = 0;  // milliseconds
  bool negative = false;

  // The active time at an elapsed time; false while a positive delay still runs.
  bool ActiveElapsed(f32 elapsed, f32* out) const;
};

enum PlaybackDirection : u8 {
  PlaybackNormal = 0,
  PlaybackReverse = 1,
  PlaybackAlternate = 2,
  PlaybackAlternateReverse = 3
};

enum TimingPhase : u8 { TimingBefore = 0, TimingActive = 1, TimingAfter = 2 };

struct TimingSample {
  u8 phase = TimingBefore;  // a TimingPhase
  f32 value = 0;            // eased
  u64 iteration = 0;
  bool active = false;
  bool done = false;
};

struct Timing {
  SignedDuration delay;
  f32 duration = 0;  // one iteration, milliseconds
  bool infinite = false;
  u64 iterations = 1;
  u8 direction = PlaybackNormal;  // a PlaybackDirection
  Easing easing;

  // t, or 1 - t when the iteration runs backwards.
  f32 Directed(u64 iteration, f32 t) const;
  // The end state after n iterations.
  TimingSample AfterSample(u64 n) const;
  TimingSample Sample(f32 elapsedMs) const;
};

enum StaggerFrom : u8 { StaggerFirst = 0, StaggerLast = 1, StaggerCenter = 2, StaggerIndex = 3 };

// Delays of items of a list that start one after another, growing with the distance from an
// origin item.
struct Stagger {
  f32 each = 0;  // milliseconds per step of distance
  u8 from = StaggerFirst;
  int index = 0;  // the origin for StaggerIndex

  f32 Delay(int index, int count) const;
};

// The linear progress 0..1 of a transition at an elapsed time over a run of a duration, with
// its status.
f32 MotionProgress(const motion::Transition& transition, f32 elapsed, f32 duration, u8* status);
// The transition's easing at t.
f32 MotionSample(const motion::Transition& transition, f32 t);

// The 30-bit FNV-1a id of one text (spring.h's MotionId) combined for two texts as
// first × 31 + second, wrapping.
u32 MotionId(base::Str first, base::Str second);

namespace motion {

struct TransitionId {
  u32 id = 0;

  TransitionId() = default;
  explicit TransitionId(base::Str name);
  TransitionId(base::Str scope, base::Str name);
};

}  // namespace motion

}  // namespace vorn
