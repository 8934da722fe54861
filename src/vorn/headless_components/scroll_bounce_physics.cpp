// Rubber-band physics. Inputs that are not finite (deltas, velocities, time steps, extents) are
// dropped before they reach the offsets: a NaN overscroll would reach the painter and blank the
// frame. Nothing here allocates, so stepping a spring every frame costs arithmetic only.

#include "vorn/headless_components/scroll_bounce_physics.h"

#include <cmath>

#include "vorn/runtime/input_records.h"

namespace vorn {

namespace {

constexpr f32 kBounceTwoPi = f32(2 * M_PI);
constexpr f32 kBounceSettledOffset = 0.1f, kBounceSettledVelocity = 1;  // below both a spring is at rest
constexpr f32 kBounceAtanhClamp = 0.999f;                               // keeps the inverse of tanh finite at the limit
constexpr f32 kBounceMinShare = 0.01f;         // the inverse band never divides by less than this
constexpr int kBounceCapSteps = 24;            // bisection steps for the largest speed within the limit
constexpr double kBounceMomentumPause = 0.25;  // a pause this long ends the swallowing of momentum
constexpr f32 kBounceCatchTravel = 8;          // a resting finger moves at most this far

f32 BounceFinite(f32 v) { return std::isfinite(v) ? v : 0; }

bool BounceLimited(const ScrollBounceMotion& m) { return m.limited && m.limit > 0; }

f32 BounceOmega(const ScrollBounceMotion& m) { return kBounceTwoPi / (m.period_ms / 1000); }

// The peak of x(t) = (a + g·t)·e^(-ω·t) for |a| = m and |g| = s, both on the same side.
f32 BounceSpringPeak(f32 m, f32 s, f32 omega) {
  if (s <= m * omega) return m;
  return s / omega * std::exp(m * omega / s - 1);
}

// The largest outward speed up to s whose spring path stays within the limit h.
f32 BounceCappedSpeed(f32 m, f32 s, f32 omega, f32 h) {
  if (BounceSpringPeak(m, s, omega) <= h) return s;
  f32 lo = 0, hi = s;
  for (int i = 0; i < kBounceCapSteps; i++) {
    f32 mid = (lo + hi) / 2;
    if (BounceSpringPeak(m, mid, omega) <= h) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
  return lo;
}

}  // namespace

ScrollBounceMotion ScrollBounceMotion::Default() { return ScrollBounceMotion{0.075f, 502.655f, 36, true}; }

f32 ScrollBounceBand(const ScrollBounceMotion& m, f32 raw, f32 extent) {
  f32 k = m.resistance;
  f32 a = k * raw / (k * std::fabs(raw) / std::fmax(extent, 1) + 1);
  if (BounceLimited(m)) a = m.limit * std::tanh(a / m.limit);
  return BounceFinite(a);
}

bool ScrollBounceSpringStep(const ScrollBounceMotion& m, f32* offset, f32* velocity, f32 dt) {
  f32 omega = BounceOmega(m);
  f32 x = *offset, v = *velocity;
  f32 d = std::isfinite(dt) && dt > 0 ? dt : 0;
  f32 e = std::exp(-omega * d);
  f32 b = v + omega * x;
  *offset = BounceFinite(e * (x + b * d));
  *velocity = BounceFinite(e * (v - d * b * omega));
  if (std::fabs(*offset) < kBounceSettledOffset && std::fabs(*velocity) < kBounceSettledVelocity) {
    *offset = *velocity = 0;
    return false;
  }
  return true;
}

f32 ScrollBouncePhysics::Offset() const { return dragging ? ScrollBounceBand(motion, offset, extent) : offset; }

void ScrollBouncePhysics::Begin(f32 e) {
  f32 a = Offset();
  if (a == 0 || extent <= 0) extent = std::fmax(BounceFinite(e), 1);
  if (BounceLimited(motion))
    a = motion.limit * std::atanh(std::fmin(std::fmax(a / motion.limit, -kBounceAtanhClamp), kBounceAtanhClamp));
  f32 share = std::fmax(1 - std::fabs(a) / extent, kBounceMinShare);
  offset = motion.resistance > 0 ? BounceFinite(a / (motion.resistance * share)) : 0;
  velocity = 0;
  dragging = true;
  suppressing = false;
}

ScrollBouncePull ScrollBouncePhysics::Pull(f32 delta) {
  f32 n = offset + BounceFinite(delta);
  if (offset == 0 || (n < 0) == (offset < 0)) {
    offset = n;
    return ScrollBouncePull{0, offset};
  }
  offset = 0;  // crossed back over the edge: the rest is ordinary scrolling
  return ScrollBouncePull{n, 0};
}

f32 ScrollBouncePhysics::Release() {
  offset = Offset();
  dragging = false;
  suppressing = offset != 0;
  return offset;
}

void ScrollBouncePhysics::LetGo(f32 v) {
  f32 a = Offset();
  offset = a;
  dragging = false;
  if (motion.period_ms <= 0) {
    offset = velocity = 0;
    return;
  }
  f32 omega = BounceOmega(motion);
  v = BounceFinite(v);
  f32 g = v * a >= 0 ? v : 0;  // a push back toward the edge is left to the spring alone
  if (BounceLimited(motion)) {
    f32 s = BounceCappedSpeed(std::fabs(a), std::fabs(g), omega, motion.limit);
    g = g < 0 ? -s : s;
  }
  velocity = g - omega * a;
}

bool ScrollBouncePhysics::Step(f32 dt) {
  if (dragging || (offset == 0 && velocity == 0)) return false;
  if (motion.period_ms <= 0) {
    offset = velocity = 0;
    return false;
  }
  return ScrollBounceSpringStep(motion, &offset, &velocity, dt);
}

void ScrollBouncePhysics::Reset() {
  offset = velocity = extent = 0;
  dragging = suppressing = false;
}

void ScrollBounceSuppression::Release(ScrollBouncePhysics* physics, bool remember) {
  if (!physics) return;
  f32 released = physics->Release();
  direction = 0;
  if (remember && physics->suppressing) direction = released > 0 ? 1.f : released < 0 ? -1.f : 0.f;
}

bool ScrollBounceSuppression::Lifts(double now, f32 delta) {
  double previous = last_time;
  last_time = now;
  if (delta != 0 && direction != 0 && (delta > 0 ? 1.f : -1.f) != direction) return true;
  return previous >= 0 && now - previous >= kBounceMomentumPause;
}

bool ScrollBounceCatch::Observe(u8 phase, f32 delta) {
  if (phase == TouchBegan) {
    armed = delta == 0;
    travelled = 0;
    return false;
  }
  if (armed) {
    travelled += std::fabs(BounceFinite(delta));
    if (travelled > kBounceCatchTravel) armed = false;
  }
  if (!TouchPhaseFinished(phase)) return false;
  bool caught = phase == TouchEnded && armed;
  armed = false;
  return caught;
}

}  // namespace vorn
