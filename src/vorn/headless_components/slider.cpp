// Mapping a pointer onto a slider's track, and making slider states. Values stay within
// min ... max and snap to the step counted from min; a range slider's two thumbs never cross (the
// moved one stops at the other). A logarithmic slider places values by their logarithm, so its
// minimum is kept above 0.

#include "vorn/headless_components/slider.h"

#include <cmath>

#include "vorn/runtime/slider_state.h"

namespace vorn {

namespace {

f32 ClampFraction(f32 t) { return t < 0 ? 0 : (t > 1 ? 1 : t); }

bool Logarithmic(const SliderState* s) { return s->scale == SliderLogarithmic && s->min > 0 && s->max > s->min; }

f32 Normalised(const SliderState* s, f32 v) {
  if (Logarithmic(s)) {
    if (!(v > 0)) return 0;
    return ClampFraction(std::log(v / s->min) / std::log(s->max / s->min));
  }
  f32 span = s->max - s->min;
  return span > 0 ? ClampFraction((v - s->min) / span) : 0;
}

// The value at a fraction of the track.
f32 ValueAt(const SliderState* s, f32 fraction) {
  if (Logarithmic(s)) return s->min * std::pow(s->max / s->min, fraction);
  return s->min + fraction * (s->max - s->min);
}

constexpr f32 kLogMinimum = 0.0001f;  // the smallest minimum a logarithmic slider takes

f32 Snap(const SliderState* s, f32 v) {
  if (s->step > 0 && std::isfinite(s->step)) v = s->min + std::round((v - s->min) / s->step) * s->step;
  if (v < s->min) v = s->min;
  if (v > s->max) v = s->max;
  return v;
}

}  // namespace

void SliderUpdateThumbPos(SliderState* s) {
  if (!s) return;
  s->thumbStart = Normalised(s, s->start);
  s->thumbValue = Normalised(s, s->value);
}

f32 SliderTrackFraction(const SliderState* s, u8 axis, base::PointF point, bool rtl) {
  const Bounds& t = s->track;
  if (axis == SliderVertical) return t.h > 0 ? 1 - ClampFraction((point.y - t.y) / t.h) : 0;
  f32 f = t.w > 0 ? ClampFraction((point.x - t.x) / t.w) : 0;
  return rtl ? 1 - f : f;
}

bool SliderUpdateByPosition(SliderState* s, u8 axis, base::PointF point, bool grab, bool rtl) {
  if (!s || !(s->max > s->min)) return false;
  f32 v = Snap(s, ValueAt(s, SliderTrackFraction(s, axis, point, rtl)));
  f32* target = &s->value;
  if (s->flags & SliderRange) {
    if (grab) {
      target = &s->start;
      if (v > s->value) v = s->value;
    } else if (v < s->start) {
      v = s->start;
    }
  }
  if (*target == v) return false;
  *target = v;
  SliderUpdateThumbPos(s);
  return true;
}

void SliderNotify(App* app, Window* w, SliderState* s, u8 phase) {
  if (!s) return;
  SliderEvent e{phase, s->start, s->value, s->flags};
  ListenerCall(app, w, s->onChange, &e);
}

}  // namespace vorn

namespace vorn {

SliderState SliderStateNew(float min, float max, SliderValue value, float step, SliderScale scale) {
  SliderState s;
  if (scale == SliderLogarithmic) {
    if (!(min > 0)) min = kLogMinimum;
    if (!(max > min)) max = min * 2;
  }
  s.min = min;
  s.max = max;
  s.step = step;
  s.scale = scale;
  SliderSetValue(&s, value);
  return s;
}

void SliderSetValue(SliderState* s, SliderValue value) {
  if (!s) return;
  if (value.kind == SliderValueRange) {
    s->flags |= SliderRange;
    s->start = value.start;
    s->value = value.end;
  } else {
    s->flags &= ~u32(SliderRange);
    s->start = 0;
    s->value = value.start;
  }
  SliderUpdateThumbPos(s);
}

}  // namespace vorn
