// Stepping of animated float and colour values. A segment runs from `from` to `to`; a target change
// starts a new segment from the current value, and a change back to the value the segment left
// (a reversal) takes only the share of the transition that brings it back as fast as it left.
// Colours blend in HSLA with the hue interpolated numerically, never around the colour circle.
// Reduced motion (unless the transition insists) and zero durations jump to the target.

#include "vorn/headless_components/motion_step.h"

#include <cmath>

#include "vorn/base/kit_clock.h"
#include "vorn/headless_components/motion_timing.h"
#include "vorn/runtime/reduce_motion.h"
#include "vorn/runtime/window.h"

namespace vorn {

namespace {

bool MotionFinite(float v) { return std::isfinite(v); }
bool MotionFinite(Rgba) { return true; }

template <class T>
MotionStep<T> Settled(T target) {
  return MotionStep<T>{target, false, MotionFinished};
}

template <class T>
void Reset(MotionState<T>* s, T target, const motion::Transition& transition, double now) {
  s->started = true;
  s->from = s->origin = s->to = target;
  s->transition = transition;
  s->startTime = now;
  s->scale = 1;
  s->durationMs = transition.duration;
}

struct RunProgress {
  u8 status;
  float t;  // linear progress 0..1
};

// Where the running segment is at a time.
template <class T>
RunProgress SegmentProgress(const MotionState<T>& s, double now) {
  double elapsedSeconds = now - s.startTime;
  float elapsed = elapsedSeconds > 0 ? float(elapsedSeconds * 1000) : 0;
  RunProgress p{};
  p.t = MotionProgress(s.transition, elapsed, s.durationMs, &p.status);
  return p;
}

// The first step of a segment that has just started.
RunProgress StartProgress(const motion::Transition& transition, float durationMs) {
  RunProgress p{};
  p.t = MotionProgress(transition, 0, durationMs, &p.status);
  return p;
}

template <class T>
MotionStep<T> Retarget(MotionState<T>* s, T target, const motion::Transition& transition, double now, RunProgress old,
                       T current) {
  motion::Transition next = transition;
  float fraction = 1;
  bool reversal = (old.status == MotionDelayed || old.status == MotionRunning) && target == s->origin;
  if (reversal) {
    float eased = s->transition.easing.Sample(old.t);
    fraction = std::fabs(eased * s->scale + (1 - s->scale));
    if (fraction > 1) fraction = 1;
    if (next.delay < 0) next.delay *= fraction;
    s->origin = s->to;
  } else {
    s->origin = current;
  }
  s->from = current;
  s->transition = next;
  s->to = target;
  s->startTime = now;
  s->scale = fraction;
  s->durationMs = transition.duration * fraction;
  RunProgress first = StartProgress(next, s->durationMs);
  T value = Lerp(current, target, next.easing.Sample(first.t));
  return MotionStep<T>{value, first.status == MotionDelayed || first.status == MotionRunning, first.status};
}

}  // namespace

double MotionNow(Ctx* ctx) {
  const Window* w = ctx ? ctx->window : nullptr;
  return w && w->frameStart > 0 ? w->frameStart : TimeNow();
}

template <class T>
MotionStep<T> MotionAdvance(MotionState<T>* state, T target, const motion::Transition& transition, double now,
                            bool reduced) {
  // A target that is no number stays where the value rests, settled: NaN would blank the frame.
  if (!MotionFinite(target)) target = state && state->started && MotionFinite(state->to) ? state->to : T{};
  if (!state) return Settled(target);
  if (!std::isfinite(now)) now = state->started ? state->startTime : 0;
  if (!state->started) Reset(state, target, transition, now);
  bool instant = (reduced && !transition.animateWhenReduced) || !(transition.duration > 0) ||
                 !std::isfinite(transition.duration) || !std::isfinite(transition.delay);
  if (instant) {
    if (!(state->from == target && state->to == target)) Reset(state, target, transition, now);
    return Settled(target);
  }
  RunProgress p = SegmentProgress(*state, now);
  T current = Lerp(state->from, state->to, state->transition.easing.Sample(p.t));
  if (!(target == state->to)) return Retarget(state, target, transition, now, p, current);
  if (state->from == state->to) return MotionStep<T>{current, false, MotionIdle};
  return MotionStep<T>{current, p.status == MotionDelayed || p.status == MotionRunning, p.status};
}

template <class T>
MotionStep<T> SampleMotionState(Ctx* ctx, MotionState<T>* state, T target, const motion::Transition& transition) {
  double now = MotionNow(ctx);
  bool reduced = MotionReduced(ctx ? ctx->app : nullptr);
  MotionStep<T> step = MotionAdvance(state, target, transition, now, reduced);
  if (step.moving) MotionWantsFrame(ctx);
  return step;
}

template <class T>
MotionStep<T> MotionValueWithStatus(Ctx* ctx, u32 key, T target, const motion::Transition& transition) {
  if (!ctx || !ctx->window) return Settled(target);
  void* buffer = WindowMotionState(ctx->window, key, int(sizeof(MotionState<T>)));
  if (!buffer) return Settled(target);
  return SampleMotionState(ctx, static_cast<MotionState<T>*>(buffer), target, transition);
}

template MotionStep<float> MotionAdvance(MotionState<float>*, float, const motion::Transition&, double, bool);
template MotionStep<Rgba> MotionAdvance(MotionState<Rgba>*, Rgba, const motion::Transition&, double, bool);
template MotionStep<float> SampleMotionState(Ctx*, MotionState<float>*, float, const motion::Transition&);
template MotionStep<Rgba> SampleMotionState(Ctx*, MotionState<Rgba>*, Rgba, const motion::Transition&);
template MotionStep<float> MotionValueWithStatus(Ctx*, u32, float, const motion::Transition&);
template MotionStep<Rgba> MotionValueWithStatus(Ctx*, u32, Rgba, const motion::Transition&);

}  // namespace vorn
