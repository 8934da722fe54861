// The dictation level meter: windows of squared samples become smoothed levels in a ring of 256,
// and each completed window corrects an estimate of the windows' start time and period. The
// period estimate stays within 0.04..0.16 s however irregular the arrivals are, and the lead is
// clamped to 0..3 windows, so a stalled or bursty input never sends a drawing off its scale.
#include "vorn/component/speech_level_meter.h"

#include <math.h>

#include "vorn/base/kit_clock.h"

namespace vorn::component {

namespace {

constexpr f32 kNoiseGate = 0.06f;  // room noise under this reads as silence
constexpr f64 kMinPeriod = 0.04, kMaxPeriod = 0.16;
// The drawing playhead trails the newest window's estimated arrival by this many windows, so
// that a burst arriving a little late still has data ahead of it.
constexpr f64 kPlayheadLag = 1.75;

// NaN (a clock read as garbage) clamps to the low end, so no NaN ever enters the estimate.
f64 Clamp(f64 v, f64 lo, f64 hi) { return !(v >= lo) ? lo : (v > hi ? hi : v); }

// A slow correction of the period (1% of the error) and a faster one of the origin (10%), so
// jitter in single arrivals moves the playhead little while a steady drift is followed.
void ClockUpdate(LevelMeter* m, f64 t) {
  if (m->origin < 0) {
    m->origin = t - kLevelDefaultPeriod;
    return;
  }
  f64 elapsed = t - m->origin;
  f64 err = elapsed - (f64)m->windows * m->period;
  f64 p = Clamp(m->period + 0.01 * err, kMinPeriod, kMaxPeriod);
  m->origin = t - elapsed * p / m->period + 0.1 * err;
  m->period = p;
}

void CloseWindow(LevelMeter* m, f64 t) {
  f64 mean = m->sum / (f64)m->window;
  f32 v = mean == 0 ? 0.0f : SpeechLevelOfRms(sqrt(mean));
  if (v < kNoiseGate) v = 0;
  m->level = SpeechLevelSmooth(m->level, v);
  if (m->ringCount == kLevelHistory) {
    m->ring[m->ringStart] = m->level;
    m->ringStart = (m->ringStart + 1) % kLevelHistory;
  } else {
    m->ring[(m->ringStart + m->ringCount) % kLevelHistory] = m->level;
    m->ringCount++;
  }
  m->windows++;
  ClockUpdate(m, t);
  m->sum = 0;
  m->filled = 0;
}

}  // namespace

u32 SpeechLevelWindowFor(u32 rate, u16 channels) {
  u64 samples = (u64)rate * (channels > 1 ? channels : 1);
  if (samples < 13) return 1;
  return (u32)(samples * 80 / 1000);
}

f32 SpeechLevelOfRms(f64 rms) {
  if (!(rms > 0)) return 0;
  f64 v = (20 * log10(rms) + 50) / 50;
  return (f32)Clamp(v, 0, 1);
}

f32 SpeechLevelSmooth(f32 previous, f32 target) {
  f32 c = target > previous ? 0.85f : 0.3f;
  return previous + (target - previous) * c;
}

void LevelMeter::Reset(u32 rate, u16 channels) {
  *this = LevelMeter{};
  window = SpeechLevelWindowFor(rate, channels);
}

bool LevelMeter::Push(const i16* samples, int count) { return PushAt(samples, count, TimeNow()); }

bool LevelMeter::PushAt(const i16* samples, int count, f64 time) {
  if (!samples || count <= 0) return false;
  bool completed = false;
  for (int i = 0; i < count; i++) {
    f64 x = samples[i] / 32767.0;
    sum += x * x;
    filled++;
    if ((u32)filled >= window) {
      CloseWindow(this, time);
      completed = true;
    }
  }
  return completed;
}

void LevelMeter::AlignPlayhead(f64 time) { ClockUpdate(this, time); }

bool LevelMeter::LeadAt(f64 time, f32* lead) const {
  if (origin < 0) return false;
  f64 v = (f64)windows - ((time - origin) / period - kPlayheadLag);
  if (lead) *lead = (f32)Clamp(v, 0, 3);
  return true;
}

f32 LevelMeter::HistoryAt(int k) const {
  if (k < 0 || k >= ringCount) return 0;
  return ring[(ringStart + k) % kLevelHistory];
}

}  // namespace vorn::component
