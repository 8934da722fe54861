// Sampling of easing curves: the CSS named curves and cubic Beziers (solved for x by bounded
// Newton steps, then bisection), step functions, piecewise-linear stops and plain functions.
// Sampling never allocates and accepts any input: progress is clamped, a null function is the
// identity, a step function without jumps passes progress through.

#include <cmath>

#include "vorn/headless_components/easing.h"

namespace vorn {

namespace {

constexpr float kSolveEpsilon = 1e-6f;
constexpr int kNewtonSteps = 8;
constexpr int kBisectionSteps = 32;

float ClampProgress(float t) {
  if (!(t > 0)) return 0;  // NaN counts as 0
  return t > 1 ? 1 : t;
}

// One coordinate of a cubic Bezier from 0 to 1 with inner control values p1 and p2.
float BezierAt(float p1, float p2, float s) {
  float u = 1 - s;
  return 3 * u * u * s * p1 + 3 * u * s * s * p2 + s * s * s;
}

float BezierSlope(float p1, float p2, float s) {
  float u = 1 - s;
  return 3 * u * u * p1 + 6 * u * s * (p2 - p1) + 3 * s * s * (1 - p2);
}

float Bisect(float x1, float x2, float t) {
  float s = t, low = 0, high = 1;
  for (int i = 0; i < kBisectionSteps; i++) {
    float x = BezierAt(x1, x2, s);
    if (std::fabs(x - t) < kSolveEpsilon) break;
    if (x < t) low = s;
    else high = s;
    s = (low + high) / 2;
  }
  return s;
}

// The curve parameter whose x is t.
float SolveCurveX(float x1, float x2, float t) {
  float s = t;
  for (int i = 0; i < kNewtonSteps; i++) {
    float dx = BezierAt(x1, x2, s) - t;
    if (std::fabs(dx) < kSolveEpsilon) return s;
    float slope = BezierSlope(x1, x2, s);
    if (std::fabs(slope) < kSolveEpsilon) return Bisect(x1, x2, t);
    s = ClampProgress(s - dx / slope);
  }
  return Bisect(x1, x2, t);
}

float UnclampedCubicBezier(float x1, float y1, float x2, float y2, float t) {
  return BezierAt(y1, y2, SolveCurveX(x1, x2, t));
}

float SampleSteps(const Easing& e, float t) {
  float n = float(e.steps);
  float jumps = e.stepPosition == JumpBoth ? n + 1 : e.stepPosition == JumpNone ? n - 1 : n;
  if (jumps == 0) return t;
  float step = std::floor(t * n);
  if (e.stepPosition == JumpStart || e.stepPosition == JumpBoth) step += 1;
  if (step < 0) step = 0;
  if (step > jumps) step = jumps;
  return step / jumps;
}

// Stops are input, output pairs in increasing input order.
float SampleStops(const Easing& e, float t) {
  if (!e.stops || e.stopCount < 1) return t;
  const f32* in = e.stops;
  int n = e.stopCount;
  int i = 0;
  while (i < n && !(in[2 * i] > t)) i++;
  if (i == 0) return in[1];
  if (i == n) return in[2 * (n - 1) + 1];
  float x0 = in[2 * (i - 1)], y0 = in[2 * (i - 1) + 1];
  float x1 = in[2 * i], y1 = in[2 * i + 1];
  if (x0 == x1) return y1;
  return y0 + (y1 - y0) * (t - x0) / (x1 - x0);
}

}  // namespace

f32 Easing::Sample(f32 t) const {
  t = ClampProgress(t);
  switch (kind) {
    case EasingEase:
      return ClampProgress(UnclampedCubicBezier(0.25f, 0.1f, 0.25f, 1.0f, t));
    case EasingEaseIn:
      return ClampProgress(UnclampedCubicBezier(0.42f, 0, 1, 1, t));
    case EasingEaseOut:
      return ClampProgress(UnclampedCubicBezier(0, 0, 0.58f, 1, t));
    case EasingEaseInOut:
      return ClampProgress(UnclampedCubicBezier(0.42f, 0, 0.58f, 1, t));
    case EasingCubicBezier:
      return UnclampedCubicBezier(x1, y1, x2, y2, t);
    case EasingSteps:
      return SampleSteps(*this, t);
    case EasingLinearStops:
      return SampleStops(*this, t);
    case EasingFunction:
      return function ? function(t) : t;
    default:
      return t;
  }
}

}  // namespace vorn
