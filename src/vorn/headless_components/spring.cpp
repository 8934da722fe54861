// Keyed spring values and the damped oscillator that moves them. A step oscillates around the
// target of the previous step for the time since it (at most 0.1 s, so a stalled window does not
// make the spring jump far), then remembers the new target; the spring comes to rest on its
// target once both the distance and the distance its speed covers in one period are within
// epsilon.

#include "vorn/headless_components/spring.h"

#include <cmath>

#include "vorn/base/hash.h"
#include "vorn/headless_components/motion_step.h"
#include "vorn/runtime/reduce_motion.h"
#include "vorn/runtime/window.h"

namespace vorn {

namespace {

constexpr double kSpringMaxStep = 0.1;  // seconds
constexpr f32 kTwoPi = 6.28318530717958647692f;

struct Oscillation {
  double x, v;  // displacement from the resting point and velocity
};

// The damped oscillator x'' + 2 zeta w x' + w^2 x = 0 advanced analytically by t seconds.
Oscillation Oscillate(Oscillation o, double w, double zeta, double t) {
  if (zeta < 0.9999) {
    double a = zeta * w, wd = w * std::sqrt(1 - zeta * zeta);
    double k = (o.v + a * o.x) / wd, decay = std::exp(-a * t);
    double c = std::cos(wd * t), s = std::sin(wd * t);
    double x = decay * (o.x * c + k * s);
    return Oscillation{x, -a * x + decay * (-o.x * wd * s + k * wd * c)};
  }
  if (zeta > 1.0001) {
    double root = std::sqrt(zeta * zeta - 1);
    double r1 = -w * (zeta - root), r2 = -w * (zeta + root);
    double c2 = (o.v - r1 * o.x) / (r2 - r1), c1 = o.x - c2;
    double e1 = std::exp(r1 * t), e2 = std::exp(r2 * t);
    return Oscillation{c1 * e1 + c2 * e2, r1 * c1 * e1 + r2 * c2 * e2};
  }
  double b = o.v + w * o.x, decay = std::exp(-w * t);
  return Oscillation{(o.x + b * t) * decay, (o.v - w * b * t) * decay};
}

SpringStep SpringRest(SpringState* s, f32 target, double now) {
  s->position = target;
  s->velocity = 0;
  s->target = target;
  s->time = now;
  s->initialised = true;
  return SpringStep{target, false};
}

}  // namespace

Spring Spring::WithDamping(f32 damping) const {
  Spring s = *this;
  if (std::isfinite(damping) && damping >= 0) s.dampingRatio = damping;
  return s;
}

Spring Spring::WithEpsilon(f32 eps) const {
  Spring s = *this;
  if (std::isfinite(eps) && eps > 0) s.epsilon = eps;
  return s;
}

SpringResult Spring::TryWithDamping(f32 damping) const {
  if (!std::isfinite(damping) || damping < 0) return SpringResult{false, Spring{}, SpringErrorDamping};
  return SpringResult{true, WithDamping(damping), 0};
}

SpringResult Spring::TryWithEpsilon(f32 eps) const {
  if (!std::isfinite(eps) || !(eps > 0)) return SpringResult{false, Spring{}, SpringErrorEpsilon};
  return SpringResult{true, WithEpsilon(eps), 0};
}

const char* SpringErrorMessage(u8 error) {
  if (error == SpringErrorDamping) return "spring damping must be finite and non-negative";
  if (error == SpringErrorEpsilon) return "spring epsilon must be finite and greater than zero";
  return "";
}

namespace {

// A spring that cannot move sanely (a period, damping or rest tolerance that is not a usable
// number) jumps to its target instead of oscillating: NaN positions would blank a painted frame.
bool SpringUsable(const Spring& spring) {
  return spring.enabled && spring.periodMs > 0 && std::isfinite(spring.periodMs) &&
         std::isfinite(spring.dampingRatio) && spring.dampingRatio >= 0 && spring.epsilon > 0 &&
         std::isfinite(spring.epsilon);
}

}  // namespace

SpringStep SpringAdvance(SpringState* s, f32 target, const Spring& spring, double now, bool reduced) {
  if (!s) return SpringStep{std::isfinite(target) ? target : 0, false};
  // A target that is no number keeps the spring where it rests, settled.
  if (!std::isfinite(target)) target = s->initialised && std::isfinite(s->position) ? s->position : 0;
  if (!std::isfinite(now)) now = s->time;
  if (!s->initialised) return SpringRest(s, target, now);
  if (s->position == target && s->velocity == 0) return SpringRest(s, target, now);
  if (reduced || !SpringUsable(spring)) return SpringRest(s, target, now);
  double dt = now - s->time;
  dt = !(dt > 0) ? 0 : (dt > kSpringMaxStep ? kSpringMaxStep : dt);
  double period = spring.periodMs / 1000.0;
  Oscillation o =
      Oscillate(Oscillation{double(s->position) - s->target, s->velocity}, kTwoPi / period, spring.dampingRatio, dt);
  s->position = f32(s->target + o.x);
  s->velocity = f32(o.v);
  s->target = target;
  s->time = now;
  bool near = std::fabs(target - s->position) <= spring.epsilon;
  if (near && period * std::fabs(s->velocity) <= spring.epsilon) return SpringRest(s, target, now);
  return SpringStep{s->position, true};
}

u32 MotionId(base::Str text) {
  size_t n = text.s && text.len > 0 ? size_t(text.len) : 0;
  u32 h = base::Fnv1a32(base::kFnv32Offset, text.s, n) & 0x3fffffffu;
  return h < 2 ? 1 : h;
}

void SpringSeed(Ctx* ctx, u32 key, f32 value) {
  if (!ctx || !ctx->window) return;
  void* buffer = WindowMotionState(ctx->window, key, int(sizeof(SpringState)));
  if (buffer) SpringRest(static_cast<SpringState*>(buffer), value, MotionNow(ctx));
}

f32 SpringValue(Ctx* ctx, u32 key, f32 target, const Spring& spring) {
  if (!ctx || !ctx->window) return target;
  void* buffer = WindowMotionState(ctx->window, key, int(sizeof(SpringState)));
  if (!buffer) return target;
  SpringStep step =
      SpringAdvance(static_cast<SpringState*>(buffer), target, spring, MotionNow(ctx), MotionReduced(ctx->app));
  if (step.moving) MotionWantsFrame(ctx);
  return step.value;
}

}  // namespace vorn
