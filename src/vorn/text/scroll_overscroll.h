#pragma once
// The rubber-band state of a scrolled text or owned scroll area: the overscroll physics (a resisted
// pull past the ends while a gesture holds it, a critically damped return after it lets go), the
// clock of the wheel packets and a short window of their samples, from which the speed handed to
// the spring at a release (or when momentum runs into an edge) is measured. Packet feeds one wheel
// packet: what the content can still take is scrolled through the owner's clamp function, the rest
// pulls the band.
//
//   Packet ── packet gaps (samples forgotten after a pause) ── velocity window ── phase
//          ── pulling: pay the pull back, clamp, excess pulls; release: LetGo(31 % of the speed)
//          ── not pulling: clamp; momentum into an edge: LetGo(31 % of the speed)
//   owner, each frame ── Step(now) while the spring moves

#include "vorn/base/types.h"
#include "vorn/headless_components/text_services.h"

namespace vorn {

// Scrolls the owner's content by a delta and gives the part that was applied.
using ScrollByFn = float (*)(void* user, float delta);

// The sample window keeps at most this many packets, so a clock that does not advance (a pinned
// test clock, a stuck device) cannot grow it without bound.
inline constexpr int kOverscrollSamples = 64;

struct ScrollOverscroll {
  ScrollBouncePhysics physics;  // offset, velocity, dragging (pulling), suppressing, extent, motion
  double last_step = 0;         // time of the last spring step
  double last_packet = 0;       // time of the last packet
  double velocity_time = 0;     // when velocity_estimate was measured
  float velocity_estimate = 0;  // points per second
  // The recent packets, oldest first: deltas and their times.
  float deltas[kOverscrollSamples] = {};
  double times[kOverscrollSamples] = {};
  int samples = 0;
  bool stepping = false;  // last_step is valid and the spring moves
  bool has_packet = false;
  bool velocity_valid = false;
  bool began_without_delta = false;  // the gesture began with a packet of delta 0
  bool springing = false;            // let go into the spring, or momentum hit an edge
  bool phase_seen = false;           // a started, ended or cancelled packet since the samples were reset

  void SetMotion(ScrollBounceMotion m) { physics.motion = m; }
  // Clears everything but the motion.
  void Reset();
  // The displayed offset: the resisted pull while pulling, the spring's offset after.
  float Shown() const { return physics.Offset(); }
  bool Pulling() const { return physics.dragging; }
  // Pulled past an end by a gesture that still holds the band.
  bool Stretched() const { return physics.dragging && physics.offset != 0; }
  // The packet-gap bookkeeping alone (a packet that does not reach the band); any phase other
  // than moved marks a phased gesture.
  void TouchPhase(u8 phase, double now);
  // Feeds one wheel packet (phase is a TouchPhase, dimension the viewport length); true when the
  // displayed offset changed or the spring must keep running (the caller redraws).
  bool Packet(float delta, u8 phase, float dimension, double now, ScrollByFn clamp, void* ctx);
  // Advances the spring to now (by nothing on the first step); true while it still moves.
  bool Step(double now);

 private:
  void Gap(double now);
  void Sample(float delta, double now);
  bool LetGoAndStep(float velocity, double now);
};

}  // namespace vorn
