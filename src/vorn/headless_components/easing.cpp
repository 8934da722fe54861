// Easing curves and interpolation: the CSS named curves and cubic Beziers (solved for x by at
// most 8 Newton steps, then at most 32 bisections), step functions, piecewise-linear stops, the
// plain easing functions and linear interpolation of numbers, points and colours. Nothing here
// allocates and any input is accepted: progress is clamped where the curve says so, a null
// function is the identity, a step function without jumps passes progress through.

#include <cmath>

#include "vorn/headless_components/easing.h"

namespace vorn {

namespace {

constexpr float kSolveEpsilon = 1e-6f;
constexpr int kNewtonSteps = 8;
constexpr int kBisectionSteps = 32;

// One coordinate of the curve as a polynomial in the curve parameter s: ((a s + b) s + c) s.
struct BezierAxis {
  float a, b, c;
  BezierAxis(float p1, float p2) : a(0), b(0), c(3 * p1) {
    b = 3 * (p2 - p1) - c;
    a = 1 - c - b;
  }
  float At(float s) const { return ((a * s + b) * s + c) * s; }
  float Slope(float s) const { return (3 * a * s + 2 * b) * s + c; }
};

float BisectCurveX(const BezierAxis& x, float t) {
  float s = t, low = 0, high = 1;
  for (int i = 0; i < kBisectionSteps; i++) {
    float v = x.At(s);
    if (std::fabs(v - t) < kSolveEpsilon) return s;
    if (v < t) low = s;
    else high = s;
    s = (low + high) / 2;
  }
  return s;
}

// The curve parameter whose x is t: bounded Newton steps, then bisection.
float SolveCurveX(const BezierAxis& x, float t) {
  float s = t;
  for (int i = 0; i < kNewtonSteps; i++) {
    float dx = x.At(s) - t;
    if (std::fabs(dx) < kSolveEpsilon) return s;
    float slope = x.Slope(s);
    if (std::fabs(slope) < kSolveEpsilon) break;
    s = ClampF01(s - dx / slope);
  }
  return BisectCurveX(x, t);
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
  t = ClampF01(t);
  switch (kind) {
    case EasingEase:
      return vorn::CubicBezier(0.25f, 0.1f, 0.25f, 1.0f, t);
    case EasingEaseIn:
      return vorn::CubicBezier(0.42f, 0, 1, 1, t);
    case EasingEaseOut:
      return vorn::CubicBezier(0, 0, 0.58f, 1, t);
    case EasingEaseInOut:
      return vorn::CubicBezier(0.42f, 0, 0.58f, 1, t);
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

float ClampF01(float v) {
  if (!(v > 0)) return 0;  // NaN counts as 0
  return v > 1 ? 1 : v;
}

float UnclampedCubicBezier(float x1, float y1, float x2, float y2, float t) {
  t = ClampF01(t);
  return BezierAxis(y1, y2).At(SolveCurveX(BezierAxis(x1, x2), t));
}

float CubicBezier(float x1, float y1, float x2, float y2, float t) {
  return ClampF01(UnclampedCubicBezier(x1, y1, x2, y2, t));
}

// --- Easing functions ---

float EaseLinear(float t) { return ClampF01(t); }
float EaseInCubic(float t) {
  t = ClampF01(t);
  return t * t * t;
}
float EaseOutCubic(float t) {
  float u = 1 - ClampF01(t);
  return 1 - u * u * u;
}
float EaseInOutCubic(float t) {
  t = ClampF01(t);
  if (t < 0.5f) return 4 * t * t * t;
  float u = 2 - 2 * t;
  return 1 - u * u * u / 2;
}
float EaseQuadratic(float t) { return t * t; }
float EaseInOutQuad(float t) {
  if (t < 0.5f) return 2 * t * t;
  float u = 2 - 2 * t;
  return 1 - u * u / 2;
}
float EaseOutQuint(float t) {
  float u = 1 - t;
  return 1 - u * u * u * u * u;
}

namespace {

float ThereAndBack(float t) { return t < 0.5f ? 2 * t : 2 * (1 - t); }

}  // namespace

float EaseBounce(EaseFn fn, float t) { return (fn ? fn : &EaseLinear)(ThereAndBack(t)); }
float EaseBounceInOut(float t) { return EaseInOutQuad(ThereAndBack(t)); }

// --- Interpolation ---

float Lerp(float a, float b, float t) { return a + (b - a) * t; }

base::PointF Lerp(base::PointF a, base::PointF b, float t) {
  return base::PointF{Lerp(a.x, b.x, t), Lerp(a.y, b.y, t)};
}

Rgba Lerp(Rgba a, Rgba b, float t) {
  if (t <= 0) return a;
  if (t >= 1) return b;
  Hsla x = HslaFromRgba(a), y = HslaFromRgba(b);
  return HslaToRgba(Hsla{Lerp(x.h, y.h, t), Lerp(x.s, y.s, t), Lerp(x.l, y.l, t), Lerp(x.a, y.a, t)});
}

}  // namespace vorn
