// Keyframe timing (delay, iterations, playback direction), stagger delays, transition progress,
// motion ids, and the checked easing constructors that need memory or messages. Everything here
// is a pure function of its inputs and allocates nothing except the stops of a linear easing,
// which live in the caller's arena.

#include "vorn/headless_components/motion_timing.h"

#include <cmath>

#include "vorn/base/arena.h"
#include "vorn/headless_components/spring.h"

namespace vorn {

// --- Easing constructors and messages ---

const char* EasingErrorMessage(u8 error) {
  // An unknown code gives an empty string, not null. EasingErrorNone shares the cubic Bézier text,
  // so the text alone does not tell whether there was an error.
  switch (error) {
    case EasingErrorNone:
    case EasingErrorCubicBezier:
      return "cubic Bézier control points must be finite and x must be within 0..=1";
    case EasingErrorSteps:
      return "step easing requires a valid step count";
    case EasingErrorLinearStops:
      return "linear easing stops are invalid";
    default:
      return "";
  }
}

namespace {

EasingResult StopsFailed() { return EasingResult{false, Easing{}, EasingErrorLinearStops}; }

// An input is looked at only where hasInput is set; the others are filled in later by LinearStops.
bool StopsFinite(const LinearStop* stops, int count) {
  for (int i = 0; i < count; i++) {
    if (!EasingFinite(stops[i].output)) return false;
    if (stops[i].hasInput && !EasingFinite(stops[i].input)) return false;
  }
  return true;
}

// Fills the inputs of the stops between stops that have one, evenly; false when a given input
// leaves 0..1 or comes before the one before it. pairs holds input, output; given marks inputs.
bool SpreadStopInputs(f32* pairs, const bool* given, int count) {
  // a and b are neighbouring stops with known inputs. Both ends must be marked in given before the
  // call, or the search for b would run past the array.
  int a = 0;
  while (a < count - 1) {
    int b = a + 1;
    while (!given[b]) b++;  // the last stop always has an input
    f32 lo = pairs[2 * a], hi = pairs[2 * b];
    // Equal inputs pass, so two stops may share one input and make a jump in the curve.
    if (lo < 0 || lo > 1 || hi < 0 || hi > 1 || lo > hi) return false;
    int between = b - a - 1;
    // With inputs 0, none, none, 0.6, a is 0 and b is 3, so between is 2 and the gaps become 0.2
    // and 0.4.
    for (int k = 1; k <= between; k++) pairs[2 * (a + k)] = lo + (hi - lo) * f32(k) / f32(between + 1);
    a = b;
  }
  return true;
}

}  // namespace

EasingResult Easing::LinearStops(base::Arena* arena, const LinearStop* stops, int count) {
  if (!arena || !stops || count < 2 || !StopsFinite(stops, count)) return StopsFailed();
  // pairs must live as long as the easing, which keeps a pointer into it. given is scratch, but
  // stays in the arena as well.
  f32* pairs = static_cast<f32*>(base::Alloc(arena, int(sizeof(f32)) * 2 * count));
  bool* given = static_cast<bool*>(base::Alloc(arena, count));
  if (!pairs || !given) return StopsFailed();
  for (int i = 0; i < count; i++) {
    pairs[2 * i] = stops[i].input;
    pairs[2 * i + 1] = stops[i].output;
    given[i] = stops[i].hasInput;
  }
  // A missing first input becomes 0 and a missing last one 1. Marking them as given is what lets
  // SpreadStopInputs find an end for each gap.
  if (!given[0]) pairs[0] = 0, given[0] = true;
  if (!given[count - 1]) pairs[2 * (count - 1)] = 1, given[count - 1] = true;
  if (!SpreadStopInputs(pairs, given, count)) return StopsFailed();
  Easing e;
  e.kind = EasingLinearStops;
  e.stops = pairs;
  e.stopCount = count;
  return EasingResult{true, e, EasingErrorNone};
}

// --- Timing ---

bool SignedDuration::ActiveElapsed(f32 elapsed, f32* out) const {
  // A negative delay of 200 ms puts elapsed 0 at active time 200, so the run is already under way
  // on its first sample.
  if (negative) {
    if (out) *out = elapsed + magnitude;
    return true;
  }
  if (elapsed < magnitude) return false;
  if (out) *out = elapsed - magnitude;
  return true;
}

namespace {

// Iterations count from 0: PlaybackAlternate runs 0 and 2 forwards and 1 and 3 backwards,
// PlaybackAlternateReverse the other way round.
bool IterationReversed(u8 direction, u64 iteration) {
  bool odd = iteration % 2 == 1;
  return direction == PlaybackReverse || (direction == PlaybackAlternate && odd) ||
         (direction == PlaybackAlternateReverse && !odd);
}

}  // namespace

f32 Timing::Directed(u64 iteration, f32 t) const { return IterationReversed(direction, iteration) ? 1 - t : t; }

TimingSample Timing::AfterSample(u64 n) const {
  // The guard keeps n - 1 from wrapping at 0. The last iteration's direction decides the resting
  // value: two alternating iterations end on a backward one, so the value is the easing at 0.
  u64 last = n > 0 ? n - 1 : 0;
  TimingSample s;
  s.phase = TimingAfter;
  s.value = easing.Sample(IterationReversed(direction, last) ? 0 : 1);
  s.iteration = last;
  s.done = true;
  return s;
}

TimingSample Timing::Sample(f32 elapsedMs) const {
  f32 active = 0;
  if (!delay.ActiveElapsed(elapsedMs, &active)) {
    // While the delay runs, the sample holds the first iteration's starting value, with the phase
    // left at its default TimingBefore.
    bool backwards = direction == PlaybackReverse || direction == PlaybackAlternateReverse;
    TimingSample s;
    s.value = easing.Sample(backwards ? 1 : 0);
    return s;
  }
  bool finite = !infinite;
  // A run without a positive duration has no fraction to compute and goes straight to its end
  // state. An infinite one then counts as a single iteration.
  if (!(duration > 0) || (iterations == 0 && finite)) return AfterSample(infinite ? 1 : iterations);
  double h = active > 0 ? double(active) : 0;
  // With a duration of 200 and 3 iterations, an active time of 500 gives iteration 2 at fraction
  // 0.5. At exactly 600 the test fails and the end state is returned.
  if (infinite || h < double(iterations) * duration) {
    double whole = std::floor(h / duration);
    u64 i = whole > 0 ? u64(whole) : 0;
    f32 f = Directed(i, f32((h - double(i) * duration) / duration));
    TimingSample s;
    s.phase = TimingActive;
    s.value = easing.Sample(f);
    s.iteration = i;
    s.active = true;
    return s;
  }
  return AfterSample(iterations);
}

// --- Stagger and transitions ---

f32 Stagger::Delay(int i, int count) const {
  if (count <= 0) return 0;
  int last = count - 1;
  auto clamp = [last](int v) { return v < 0 ? 0 : (v > last ? last : v); };
  // The centre of an even count rounds down: 4 items have origin 1. With 5 items and each at 50,
  // the origin is 2, so items 0 and 4 both wait 100 ms. Items outside the list are clamped to its
  // ends.
  int origin = from == StaggerLast ? last : from == StaggerCenter ? last / 2 : from == StaggerIndex ? clamp(index) : 0;
  int distance = clamp(i) - origin;
  return each * f32(distance < 0 ? -distance : distance);
}

// The run's duration is passed separately because a turned-back segment is shorter than its
// transition, while the delay still comes from the transition. A delay of -100 over 400 ms starts
// at progress 0.25. Without a positive duration the run finishes as soon as the delay is over.
f32 MotionProgress(const motion::Transition& transition, f32 elapsed, f32 duration, u8* status) {
  u8 st = MotionFinished;
  f32 progress = 1;
  if (transition.delay >= 0 && elapsed < transition.delay) {
    st = MotionDelayed;
    progress = 0;
  } else if (f32 e = elapsed - transition.delay; duration > 0 && e < duration) {
    st = MotionRunning;
    progress = e / duration;
  }
  if (status) *status = st;
  return progress;
}

f32 MotionSample(const motion::Transition& transition, f32 t) { return transition.easing.Sample(t); }

// --- Ids ---

u32 MotionId(base::Str first, base::Str second) { return MotionId(first) * 31u + MotionId(second); }

namespace motion {

TransitionId::TransitionId(base::Str name) : id(MotionId(name)) {}
TransitionId::TransitionId(base::Str scope, base::Str name) : id(MotionId(scope, name)) {}

}  // namespace motion

}  // namespace vorn
