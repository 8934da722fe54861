#pragma once
// The rubber-band state of an owned scroll area: the overscroll physics (a drag past the ends
// while a wheel gesture pulls, a return spring after it lets go), the time of the last spring
// step, the clock of the wheel packets and a short history of their samples. Packet feeds one
// wheel packet: the part of its delta that the content can still take is scrolled through the
// owner's scroll-by function, the rest pulls the band. The shown stretch is the physics' offset.
//
//   Packet ── packet clock (history cleared after a pause) ── pay a stretch back first
//          ── scroll-by (in range) ── the rest pulls the band ── gesture end: LetGo (spring)
//   owner, each frame ── Step by the time since last_step_time while animating

#include "vorn/base/types.h"
#include "vorn/headless_components/text_services.h"

namespace vorn {

// Scrolls the owner's content by a delta and gives the part that was applied.
using ScrollByFn = float (*)(void* user, float delta);

inline constexpr int kOverscrollSamples = 8;

struct ScrollOverscroll {
  ScrollBouncePhysics physics;  // offset, velocity, dragging, suppressing, extent, motion
  double last_step_time = 0;    // the time of the last spring step
  double last_time = 0;         // the packet clock
  bool has_time = false;
  // Sample history, oldest overwritten first: fixed rings, so packets never allocate.
  float deltas[kOverscrollSamples] = {};
  double times[kOverscrollSamples] = {};
  int samples = 0;
  bool animating = false;     // the spring is stepped by frame time
  float packet_velocity = 0;  // the delta of the last packet
  bool released = false;
  bool phased = false;  // a packet of a phased (trackpad) gesture was seen

  void SetMotion(ScrollBounceMotion m) { physics.motion = m; }
  // Clears everything but the motion.
  void Reset();
  // A finger is pulling the band past an end.
  bool Stretched() const { return physics.dragging && physics.offset != 0; }
  // Packet clock alone: records the time; a first packet or one 0.25 s or more after the last
  // clears the history unless stretched; any phase other than moved marks a phased gesture.
  void NotePacket(u8 phase, double time);
  // Feeds one wheel packet (phase is a TouchPhase); true when the shown stretch changed.
  bool Packet(float delta, u8 phase, float viewport, double time, ScrollByFn scrollBy, void* user);
  // The stretch to draw: the rubber-banded pull while dragging, the spring's offset after.
  float Shown() const { return physics.Offset(); }
  // Advances the spring to `now` (dt 0 when it was not animating) and updates the animating
  // flag; false once settled (offset and velocity 0), true while a frame is still wanted.
  bool Advance(double now);
};

}  // namespace vorn
