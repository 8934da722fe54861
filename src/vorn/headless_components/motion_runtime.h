#pragma once
// The per-window side of motion: zero-filled slots kept per key in the window's motion memory
// while every frame looks them up, endlessly repeating phases (spinners, shimmers), keyframe
// timing started on first use, and enter/exit presence of overlays, dialogs and plots. The
// motion clock (MotionNow) is in motion_step.h, frame requests (MotionWantsFrame) and the
// reduced-motion flag in the runtime's reduce_motion.h.
//
//   MotionRepeat ── MotionSlot (start time) ── MotionNow ── MotionWantsFrame ── phase
//   AnimateKeyframesSample ── MotionSlot ── MotionReduced ── Timing::Sample ── status
//   Presence::Sample ── MotionSlot (MotionState<float>) ── PresenceAdvance ── MotionWantsFrame

#include "vorn/headless_components/easing.h"
#include "vorn/headless_components/motion_step.h"
#include "vorn/headless_components/motion_timing.h"

namespace vorn {

// The key's zero-filled block in the context's window, stamped for this frame; null without a
// window or for a size that is not positive. A key keeps the size it was created with.
void* MotionSlot(Ctx* ctx, u32 key, int size);

// The phase 0..1 of an endless repetition of a period started on the key's first use, through
// ease when one is given; asks for frames. 0 without a window or for a period not above 0.
float MotionRepeat(Ctx* ctx, u32 key, float periodMs, EaseFn ease = nullptr);

// Samples keyframe timing started on the key's first use. Under reduced motion: *reduced, status
// finished and an all-zero sample (the caller shows the end state). Asks for frames while the
// timing is before its start or active.
TimingSample AnimateKeyframesSample(Ctx* ctx, u32 key, const Timing& timing, u8* status, bool* reduced);

enum PresencePhase : u8 { PresenceEntering = 0, PresencePresent = 1, PresenceExiting = 2, PresenceAbsent = 3 };

struct PresenceSample {
  u8 phase = PresenceAbsent;  // a PresencePhase
  f32 value = 0;              // 0 hidden to 1 shown
  u8 status = MotionFinished;
};

// One step of a caller-owned presence state toward shown (present) or hidden at a time in
// seconds. A run turned back part-way takes only the share of the transition it had covered.
PresenceSample PresenceAdvance(MotionState<float>* state, bool present, const motion::Transition& transition,
                               double now, bool reduced);

// An element that animates in while present and out after: the key's state lives in the window.
struct Presence {
  u32 key = 0;
  bool present = false;
  motion::Transition transition;

  PresenceSample Sample(Ctx* ctx) const;
};

}  // namespace vorn
