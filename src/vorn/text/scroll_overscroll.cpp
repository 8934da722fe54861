// The overscroll record of owned scroll areas: packet clock, sample history, splitting a wheel
// delta into the part the content takes and the pull past its end, and the return spring once
// the gesture lets go. A stretch pulled back by a delta of the other sign shrinks before the
// content scrolls again; a band still springing is picked up where it shows.

#include "vorn/text/scroll_overscroll.h"

#include <cmath>

namespace vorn {

namespace {
// Wheel packets further apart than this start a new gesture's history.
constexpr double kOverscrollPacketPause = 0.25;
// TouchPhase values of the runtime's wheel records.
constexpr u8 kOverscrollPhaseMoved = 1, kOverscrollPhaseEnded = 2, kOverscrollPhaseCancelled = 3;
}  // namespace

void ScrollOverscroll::Reset() {
  ScrollBounceMotion keep = physics.motion;
  *this = ScrollOverscroll{};
  physics.motion = keep;
}

void ScrollOverscroll::NotePacket(u8 phase, double time) {
  if ((!has_time || time - last_time >= kOverscrollPacketPause) && !Stretched()) {
    samples = 0;
    packet_velocity = 0;
    released = false;
  }
  last_time = time;
  has_time = true;
  if (phase != kOverscrollPhaseMoved) phased = true;
}

bool ScrollOverscroll::Packet(float delta, u8 phase, float viewport, double time, ScrollByFn scrollBy, void* user) {
  if (!std::isfinite(delta)) delta = 0;
  NotePacket(phase, time);
  float before = Shown();
  // A band still showing (held or springing) is taken up where it is.
  if (!physics.dragging && physics.offset != 0) physics.Begin(viewport);
  float rest = delta;
  if (Stretched() && rest != 0 && (rest < 0) != (physics.offset < 0)) rest = physics.Pull(rest).spill;
  if (rest != 0 && !Stretched() && scrollBy) rest -= scrollBy(user, rest);
  if (rest != 0) {
    if (!physics.dragging) physics.Begin(viewport);
    physics.Pull(rest);
  }
  int slot = samples % kOverscrollSamples;
  deltas[slot] = delta;
  times[slot] = time;
  samples++;
  packet_velocity = delta;
  if (phase == kOverscrollPhaseEnded || phase == kOverscrollPhaseCancelled) {
    released = true;
    if (physics.dragging) physics.LetGo(0);  // the spring takes the band back from where it shows
    animating = false;                       // the next frame starts stepping from its own time
  }
  return Shown() != before;
}

bool ScrollOverscroll::Advance(double now) {
  float dt = animating && std::isfinite(now - last_step_time) ? float(now - last_step_time) : 0;
  last_step_time = now;
  animating = !physics.dragging && (physics.offset != 0 || physics.velocity != 0);
  if (animating) animating = physics.Step(dt);
  return animating || physics.offset != 0 || physics.velocity != 0;
}

}  // namespace vorn
