#pragma once
// The loudness of a dictation session's audio: one level between 0 and 1 per 80 ms window of
// 16-bit samples, a history of the newest 256 levels, and an estimate of when each window was
// captured, so that drawings can scroll smoothly between the bursts in which audio arrives.
//
//   Push / PushAt ── squares summed per window ── rms → level (gate, smoothing) ── ring
//                                              └─ clock update: origin and period of the windows
//   LeadAt ── how far the newest window is ahead of the drawing playhead (0..3 windows)

#include "vorn/base/types.h"

namespace vorn::component {

// Samples per level window: 80 ms of the format's samples, at least 1.
u32 SpeechLevelWindowFor(u32 rate, u16 channels);
// -50 dBFS and quieter read 0, full scale reads 1.
f32 SpeechLevelOfRms(f64 rms);
// Rises fast and falls slowly, so a syllable shows at once and fades.
f32 SpeechLevelSmooth(f32 previous, f32 target);

constexpr int kLevelHistory = 256;
constexpr u32 kLevelDefaultWindow = 1280;  // 80 ms of 16 kHz mono
constexpr f64 kLevelDefaultPeriod = 0.08;

struct LevelMeter {
  u32 window = kLevelDefaultWindow;
  f64 sum = 0;
  i32 filled = 0;
  f32 level = 0;
  f32 ring[kLevelHistory] = {};
  i32 ringStart = 0;
  i32 ringCount = 0;
  u64 windows = 0;
  f64 origin = -1.0;  // negative: no window completed yet
  f64 period = kLevelDefaultPeriod;

  void Reset(u32 rate, u16 channels);
  // At the kit clock's time.
  bool Push(const i16* samples, int count);
  // True when at least one window completed.
  bool PushAt(const i16* samples, int count, f64 time);
  void AlignPlayhead(f64 time);
  // False, leaving *lead alone, before the first window.
  bool LeadAt(f64 time, f32* lead) const;
  // Entry k of the history, oldest first; k in 0..ringCount-1.
  f32 HistoryAt(int k) const;
};

}  // namespace vorn::component
