#pragma once
// Rubber-band overscroll of one scroll axis as plain values: a drag past the edge shown through a
// resistance curve and a limit, and a critically damped spring that brings it back; the record
// that swallows momentum after a release; and the recognition of a finger resting on a spring.
// No clock and no elements: callers pass extents, deltas, velocities and time steps (seconds).
// Offsets are positive when the content is pulled away from its start, negative past its end.
//
//   Begin (displayed → raw) ── Pull* ── Release (held, suppressing) | LetGo (spring) ── Step*
//   Offset: raw c → k·c / (k·|c| / extent + 1) → limit·tanh(a / limit)

#include "vorn/base/types.h"

namespace vorn {

// The rubber-band tuning shared by every overscroll, copied by value.
struct ScrollBounceMotion {
  f32 resistance = 0.075f;
  f32 period_ms = 502.655f;  // the return spring's period; 0 or less: a release snaps back
  f32 limit = 36;            // the largest displayed overscroll
  bool limited = true;

  // {0.075, 502.655 ms (an angular frequency of 12.5 per second), 36, limited}.
  static ScrollBounceMotion Default();
};

// What a pull gives back: the part that crossed back over the edge (ordinary scrolling) and the
// raw offset after it.
struct ScrollBouncePull {
  f32 spill = 0;
  f32 offset = 0;
};

struct ScrollBouncePhysics {
  f32 offset = 0;    // raw finger offset while dragging, else the displayed overscroll
  f32 velocity = 0;  // the spring's, when not dragging
  bool dragging = false;
  bool suppressing = false;  // a drag was released with an overscroll showing
  f32 extent = 0;            // the viewport length the resistance is scaled by
  ScrollBounceMotion motion;

  // The displayed overscroll.
  f32 Offset() const;
  // Starts a drag from the displayed overscroll, so the content does not jump.
  void Begin(f32 extent);
  ScrollBouncePull Pull(f32 delta);
  // Ends a drag holding the displayed overscroll; returns it.
  f32 Release();
  // Ends a drag and starts the return spring with a release velocity.
  void LetGo(f32 velocity);
  // Advances the spring by dt; true while it still moves.
  bool Step(f32 dt);
  // Clears everything but the motion.
  void Reset();
};

// The displayed offset of a raw offset for a motion and extent (the rubber band).
f32 ScrollBounceBand(const ScrollBounceMotion& m, f32 raw, f32 extent);
// One step of the closed-form critically damped spring on (offset, velocity); true while it
// moves, false once settled at 0 (both fields then 0). The motion's period must be positive.
bool ScrollBounceSpringStep(const ScrollBounceMotion& m, f32* offset, f32* velocity, f32 dt);

// Swallows the momentum events that follow a released overscroll.
struct ScrollBounceSuppression {
  double last_time = -1;  // seconds; -1 before the first event
  f32 direction = 0;      // the side of the last released overscroll: +1, -1 or 0

  // Releases the physics; remembers the side when asked and the physics is suppressing.
  void Release(ScrollBouncePhysics* physics, bool remember);
  // True when the user reversed direction or paused at least a quarter second.
  bool Lifts(double now, f32 delta);
};

// A finger put down without moving and lifted within 8 points catches a running spring.
struct ScrollBounceCatch {
  f32 travelled = 0;
  bool armed = false;

  // phase is a TouchPhase; true on an ended phase that completes a catch.
  bool Observe(u8 phase, f32 delta);
};

}  // namespace vorn
