// The overscroll record: packet gaps, the velocity window, the phases of a gesture, the pull and
// its payback, the release into the spring with 31 % of the measured speed, and the spring step.
// A packet whose delta is not finite is dropped before it reaches the offsets or the samples.

#include "vorn/text/scroll_overscroll.h"

#include <cmath>

#include "vorn/runtime/input_records.h"

namespace vorn {

namespace {
// Packets further apart than this start afresh: samples, speed and the spring flags forgotten.
constexpr double kOverscrollPacketGap = 0.25;
// The speed is measured over the packets of this last stretch of time, and a release hands it on
// only when it was measured this recently.
constexpr double kOverscrollVelocityWindow = 0.05;
// The share of the finger's speed that a release or an edge hit gives the spring: enough to carry
// the band a little further before it turns, never a fling.
constexpr float kOverscrollReleaseShare = 0.31f;
// A single packet's speed when no span can be measured: one packet per 60 Hz frame.
constexpr float kOverscrollFrameRate = 60;
// Clamped parts closer than this to what was asked count as taken whole.
constexpr float kOverscrollClampSlack = 0.01f;
}  // namespace

void ScrollOverscroll::Reset() {
  ScrollBounceMotion keep = physics.motion;
  *this = ScrollOverscroll{};
  physics.motion = keep;
}

void ScrollOverscroll::Gap(double now) {
  if ((!has_packet || now - last_packet >= kOverscrollPacketGap) && !physics.dragging) {
    velocity_estimate = 0;
    samples = 0;
    velocity_valid = springing = phase_seen = false;
  }
  last_packet = now;
  has_packet = true;
}

void ScrollOverscroll::TouchPhase(u8 phase, double now) {
  Gap(now);
  if (phase != TouchMoved) phase_seen = true;
}

void ScrollOverscroll::Sample(float delta, double now) {
  if (samples > 0 && (deltas[samples - 1] < 0) != (delta < 0)) samples = 0;
  if (samples == kOverscrollSamples) {
    for (int i = 1; i < samples; i++) deltas[i - 1] = deltas[i], times[i - 1] = times[i];
    samples--;
  }
  deltas[samples] = delta, times[samples] = now;
  samples++;
  // Keep the newest sample older than the window and everything after it.
  int oldest = 0;
  for (int i = samples - 1; i >= 0; i--) {
    if (now - times[i] > kOverscrollVelocityWindow) {
      oldest = i;
      break;
    }
  }
  if (oldest > 0) {
    for (int i = oldest; i < samples; i++) deltas[i - oldest] = deltas[i], times[i - oldest] = times[i];
    samples -= oldest;
  }
  double span = now - times[0];
  float sum = 0;
  if (samples >= 2 && span > 0) {
    for (int i = 1; i < samples; i++) sum += deltas[i];
    velocity_estimate = float(sum / span);
  } else {
    for (int i = 0; i < samples; i++) sum += deltas[i];
    velocity_estimate = sum * kOverscrollFrameRate;
  }
  velocity_time = now;
  velocity_valid = true;
}

bool ScrollOverscroll::LetGoAndStep(float velocity, double now) {
  physics.LetGo(velocity);
  if (physics.offset == 0 && physics.velocity == 0) return false;
  last_step = now;
  stepping = true;
  return true;
}

bool ScrollOverscroll::Packet(float delta, u8 phase, float dimension, double now, ScrollByFn clamp, void* ctx) {
  if (!std::isfinite(delta)) return false;
  float m = Shown();
  Gap(now);
  if (delta != 0) Sample(delta, now);
  bool finished = TouchPhaseFinished(phase);
  if (phase != TouchMoved) phase_seen = true;
  if (phase == TouchBegan) {
    physics.Begin(dimension);
    springing = false;
    began_without_delta = delta == 0;
  } else if (delta != 0) {
    began_without_delta = false;
  } else if (began_without_delta && physics.dragging) {
    // A finger put down and lifted without moving lets the band go where it shows.
    began_without_delta = false;
    physics.LetGo(0);
    springing = physics.offset != 0;
    if (physics.offset != 0) last_step = now, stepping = true;
    return physics.offset != 0 || physics.velocity != 0;
  }
  bool letGo = false;
  if (physics.dragging) {
    float rest = delta;
    if (Shown() != 0) rest = physics.Pull(delta).spill;
    if (rest != 0 && clamp) {
      float apply = clamp(ctx, rest);
      if (std::fabs(rest - apply) > kOverscrollClampSlack) physics.Pull(rest - apply);
    }
    if (finished) {
      bool fresh = velocity_valid && now - velocity_time < kOverscrollVelocityWindow && Shown() != 0;
      bool moving = LetGoAndStep(fresh ? kOverscrollReleaseShare * velocity_estimate : 0, now);
      springing = physics.offset != 0;
      if (moving) return true;
      letGo = true;
    }
  } else if (springing || !phase_seen) {
    if (clamp) clamp(ctx, delta);
  } else if (clamp && std::fabs(delta - clamp(ctx, delta)) > kOverscrollClampSlack) {
    // Momentum ran into an edge: the spring takes the rest of its speed.
    springing = true;
    if (LetGoAndStep(kOverscrollReleaseShare * velocity_estimate, now)) return true;
    letGo = true;
  }
  float l = Shown();
  if (letGo) {
    last_step = now, stepping = true;
    return l != m;
  }
  if (l == m) return false;
  if (stepping) return true;
  last_step = now, stepping = true;
  return true;
}

bool ScrollOverscroll::Step(double now) {
  double dt = stepping ? now - last_step : 0;
  last_step = now;
  stepping = true;
  if (physics.dragging) return false;
  if (physics.offset == 0 && physics.velocity == 0) {
    stepping = false;
    return false;
  }
  bool moving = physics.Step(std::isfinite(dt) && dt > 0 ? f32(dt) : 0);
  if (!moving) stepping = false;
  return moving;
}

}  // namespace vorn
