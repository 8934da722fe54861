// Motion slots of a window, repeating phases, keyframe sampling and enter/exit presence. A slot
// is found or made (zero-filled) by key and stamped for the frame; the window's sweep frees every
// slot a frame did not look up, so an animation that stops being sampled starts over. Missing
// contexts, windows or slots give neutral results and never ask for frames.

#include "vorn/headless_components/motion_runtime.h"

#include <cmath>

#include "vorn/runtime/reduce_motion.h"
#include "vorn/runtime/window.h"

namespace vorn {

namespace {

// The start time of a repetition or keyframe run.
struct MotionClockSlot {
  double start;
  bool started;
};

MotionClockSlot* ClockSlot(Ctx* ctx, u32 key, double now) {
  auto* slot = static_cast<MotionClockSlot*>(MotionSlot(ctx, key, int(sizeof(MotionClockSlot))));
  if (slot && !slot->started) {
    slot->start = now;
    slot->started = true;
  }
  return slot;
}

PresenceSample Settled(bool present) {
  return PresenceSample{u8(present ? PresencePresent : PresenceAbsent), present ? 1.0f : 0.0f, MotionFinished};
}

void PresenceRestart(MotionState<float>* s, float from, float to, float scale, float durationMs, double now) {
  s->from = from;
  s->to = to;
  s->startTime = now;
  s->scale = scale;
  s->durationMs = durationMs;
}

// Step 5: the wanted state flipped; a run that turns back towards where it started spans only
// the share it had covered.
PresenceSample PresenceFlip(MotionState<float>* s, float c, const motion::Transition& tr, double now, float eased,
                            float current) {
  float scale = 1;
  if (c == s->from) scale = ClampF01(eased * s->scale + (1 - s->scale));
  PresenceRestart(s, current, c, scale, scale * tr.duration, now);
  u8 status = MotionFinished;
  float progress = MotionProgress(tr, 0, s->durationMs, &status);  // the run's first instant
  float value = current + (c - current) * tr.easing.Sample(progress);
  return PresenceSample{0, value, status};
}

}  // namespace

void* MotionSlot(Ctx* ctx, u32 key, int size) {
  if (!ctx || !ctx->window || size <= 0) return nullptr;
  return WindowMotionState(ctx->window, key, size);
}

float MotionRepeat(Ctx* ctx, u32 key, float periodMs, EaseFn ease) {
  if (!ctx || !ctx->window || !(periodMs > 0) || !std::isfinite(periodMs)) return 0;
  double now = MotionNow(ctx);
  MotionClockSlot* slot = ClockSlot(ctx, key, now);
  if (!slot) return 0;
  MotionWantsFrame(ctx);
  double phase = (now - slot->start) * 1000 / periodMs;
  double fraction = phase - std::floor(phase);
  float f = fraction > 0 ? float(fraction) : 0;
  return ease ? ease(f) : f;
}

TimingSample AnimateKeyframesSample(Ctx* ctx, u32 key, const Timing& timing, u8* status, bool* reduced) {
  double now = MotionNow(ctx);
  MotionClockSlot* slot = ClockSlot(ctx, key, now);
  if (MotionReduced(ctx ? ctx->app : nullptr)) {
    if (reduced) *reduced = true;
    if (status) *status = MotionFinished;
    return TimingSample{};
  }
  if (reduced) *reduced = false;
  double elapsed = slot ? (now - slot->start) * 1000 : 0;
  TimingSample sample = timing.Sample(elapsed > 0 ? float(elapsed) : 0);
  u8 st = sample.phase == TimingBefore ? MotionDelayed : sample.phase == TimingActive ? MotionRunning : MotionFinished;
  if (st != MotionFinished && slot) MotionWantsFrame(ctx);
  if (status) *status = st;
  return sample;
}

PresenceSample PresenceAdvance(MotionState<float>* s, bool present, const motion::Transition& tr, double now,
                               bool reduced) {
  float c = present ? 1.0f : 0.0f;
  if (!s || !std::isfinite(now)) return Settled(present);
  if (!s->started) {
    s->started = true;
    PresenceRestart(s, 0, c, 1, tr.duration, now);
  }
  bool unusable = !(tr.duration > 0) || !std::isfinite(tr.duration) || !std::isfinite(tr.delay);
  if (reduced || unusable) {
    if (s->from != c || s->to != c) PresenceRestart(s, c, c, 1, tr.duration, now);
    return Settled(present);
  }
  double seconds = now - s->startTime;
  float elapsed = seconds > 0 ? float(seconds * 1000) : 0;
  u8 status = MotionFinished;
  float progress = MotionProgress(tr, elapsed, s->durationMs, &status);
  float eased = tr.easing.Sample(progress);
  float current = s->from + (s->to - s->from) * eased;
  PresenceSample out{0, current, status};
  if (s->to == c) {
    if (s->from == s->to) return Settled(present);
  } else {
    out = PresenceFlip(s, c, tr, now, eased, current);
  }
  if (out.status == MotionFinished) return Settled(present);
  out.phase = present ? PresenceEntering : PresenceExiting;
  return out;
}

PresenceSample Presence::Sample(Ctx* ctx) const {
  auto* state = static_cast<MotionState<float>*>(MotionSlot(ctx, key, int(sizeof(MotionState<float>))));
  if (!state) return Settled(present);
  PresenceSample out = PresenceAdvance(state, present, transition, MotionNow(ctx), MotionReduced(ctx->app));
  if (out.status == MotionDelayed || out.status == MotionRunning) MotionWantsFrame(ctx);
  return out;
}

}  // namespace vorn
