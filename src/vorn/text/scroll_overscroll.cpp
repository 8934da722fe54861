// The overscroll record of owned scroll areas: packet clock, sample history, splitting a wheel
// delta into the part the content takes and the stretch past its end, and the shown stretch.
// A stretch pulled back by a delta of the other sign shrinks before the content scrolls again.

#include "vorn/text/scroll_overscroll.h"

#include <cmath>

namespace vorn {

namespace {
// Wheel packets further apart than this start a new gesture's history.
constexpr double kPacketPause = 0.25;
// TouchPhase values of the runtime's wheel records.
constexpr u8 kPhaseMoved = 1, kPhaseEnded = 2, kPhaseCancelled = 3;

float Sign(float v) { return v < 0 ? -1.0f : 1.0f; }
}  // namespace

ScrollBounceMotion ScrollBounceMotion::Default() {
  return ScrollBounceMotion{0.075f, float(2 * M_PI / 12.5 * 1000), 36, true};
}

void ScrollOverscroll::Reset() {
  ScrollBounceMotion keep = motion;
  *this = ScrollOverscroll{};
  motion = keep;
}

void ScrollOverscroll::NotePacket(u8 phase, double time) {
  if ((!has_time || time - last_time >= kPacketPause) && !stretched) {
    samples = 0;
    velocity = 0;
    released = false;
  }
  last_time = time;
  has_time = true;
  if (phase != kPhaseMoved) phased = true;
}

bool ScrollOverscroll::Packet(float delta, u8 phase, float viewport, double time, ScrollByFn scrollBy, void* user) {
  NotePacket(phase, time);
  dimension = viewport;
  float before = stretch;
  float rest = delta;
  // A stretch is paid back first by a delta pulling the other way.
  if (stretched && rest != 0 && Sign(rest) != Sign(stretch)) {
    float take = std::fabs(rest) < std::fabs(stretch) ? std::fabs(rest) : std::fabs(stretch);
    stretch += Sign(rest) * take;
    rest -= Sign(rest) * take;
    if (stretch == 0) stretched = false;
  }
  if (rest != 0 && !stretched && scrollBy) rest -= scrollBy(user, rest);
  if (rest != 0) {
    stretch += rest;
    stretched = true;
  }
  int slot = samples % kOverscrollSamples;
  deltas[slot] = delta;
  times[slot] = time;
  samples++;
  velocity = delta;
  if (phase == kPhaseEnded || phase == kPhaseCancelled) {
    // The gesture let go: without a return spring the band snaps back at once.
    released = true;
    stretch = 0;
    stretched = false;
  }
  return stretch != before;
}

float ScrollOverscroll::Shown() const {
  float c = stretch;
  float x = c;
  if (stretched) {
    float dim = dimension > 1 ? dimension : 1;
    x = motion.resistance * c / (motion.resistance * std::fabs(c) / dim + 1);
  }
  if (motion.use_limit && motion.limit > 0) x = motion.limit * std::tanh(x / motion.limit);
  return x;
}

}  // namespace vorn
