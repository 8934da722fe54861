#pragma once
// The rubber-band state of an owned scroll area: how far a wheel gesture has pulled the content
// past its ends (the raw stretch), the tuning of the band, the clock of the wheel packets and a
// short history of their samples. Packet feeds one wheel packet: the part of its delta that the
// content can still take is scrolled through the owner's scroll-by function, the rest becomes
// stretch. The shown stretch is the raw stretch through the resistance curve and the limit.
//
//   Packet ── packet clock (history cleared after a pause) ── scroll-by (in range) ── stretch
//   Shown ── resistance × c / (resistance × |c| / dimension + 1) ── limit × tanh(x / limit)
//
// This record carries no return spring yet: the end of a gesture drops the stretch at once.

#include "vorn/base/types.h"

namespace vorn {

// Tuning of the rubber band: resistance, return period (ms), limit (points), whether to limit.
struct ScrollBounceMotion {
  float resistance = 0;
  float return_period = 0;
  float limit = 0;
  bool use_limit = false;

  // {0.075, 2π / 12.5 s in ms, 36, true}: a return spring of angular frequency 12.5 per second.
  static ScrollBounceMotion Default();
};

// Scrolls the owner's content by a delta and gives the part that was applied.
using ScrollByFn = float (*)(void* user, float delta);

inline constexpr int kOverscrollSamples = 8;

struct ScrollOverscroll {
  float stretch = 0;  // raw stretch: positive past the top, negative past the bottom
  bool stretched = false;
  float dimension = 0;  // the viewport length the resistance is measured against
  ScrollBounceMotion motion;
  float velocity = 0;
  double last_time = 0;
  bool has_time = false;
  // Sample history, oldest overwritten first.
  float deltas[kOverscrollSamples] = {};
  double times[kOverscrollSamples] = {};
  int samples = 0;
  bool released = false;
  bool phased = false;  // a packet of a phased (trackpad) gesture was seen

  void SetMotion(ScrollBounceMotion m) { motion = m; }
  // Clears everything but the motion.
  void Reset();
  // Packet clock alone: records the time; a first packet or one 0.25 s or more after the last
  // clears the history unless stretched; any phase other than moved marks a phased gesture.
  void NotePacket(u8 phase, double time);
  // Feeds one wheel packet (phase is a TouchPhase); true when the stretch changed.
  bool Packet(float delta, u8 phase, float viewport, double time, ScrollByFn scrollBy, void* user);
  // The stretch to draw: 0 unless stretched.
  float Shown() const;
};

}  // namespace vorn
