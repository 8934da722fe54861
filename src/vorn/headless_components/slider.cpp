// Slider values, states and pointer mapping. Values stay within min ... max and snap to the step
// counted from min; a range slider's two thumbs never cross (the moved one stops at the other).
// A logarithmic slider places values by their logarithm, so its minimum is kept above 0. A
// position, value or limit that is no finite number counts as the minimum, so no NaN reaches
// layout through a thumb position.

#include "vorn/headless_components/slider.h"

#include <cmath>

#include "vorn/runtime/accessibility.h"
#include "vorn/runtime/slider_state.h"

namespace vorn {

namespace {

f32 ClampFraction(f32 t) { return t > 0 ? (t < 1 ? t : 1) : 0; }  // NaN gives 0

bool Logarithmic(const SliderState* s) { return s->scale == SliderLogarithmic && s->min > 0 && s->max > s->min; }

bool HasStep(f32 step) { return step > 0 && std::isfinite(step); }

constexpr f32 kLogMinimum = 0.0001f;  // the smallest minimum a logarithmic slider takes
constexpr int kPageSteps = 10;        // Page Up and Page Down move by ten steps

void LogCorrect(f32* min, f32* max) {
  if (!(*min > 0)) *min = kLogMinimum;
  if (!(*max > *min)) *max = *min * 2;
}

bool IsRange(const SliderState* s) { return (s->flags & SliderRange) != 0; }

// A value where its thumb stands: within the limits, the minimum when it is no number.
f32 ThumbValue(const SliderState* s, f32 v) {
  if (!std::isfinite(v)) return s->min;
  return v < s->min ? s->min : (v > s->max ? s->max : v);
}

// The fraction of a value clamped into the limits first, as the thumbs show it.
f32 ThumbFraction(const SliderState* s, f32 v) { return ClampFraction(SliderValueToPct(s, ThumbValue(s, v))); }

}  // namespace

// --- Values ---

SliderValue SliderValueClamp(SliderValue v, f32 min, f32 max) {
  auto clamp = [&](f32 x) { return x < min ? min : (x > max ? max : x); };
  v.end = clamp(v.end);
  if (v.range) v.start = clamp(v.start);
  return v;
}

SliderValue SliderValueSetStart(SliderValue v, f32 x) {
  if (v.range) v.start = x < v.end ? x : v.end;
  else v.end = x;
  return v;
}

SliderValue SliderValueSetEnd(SliderValue v, f32 x) {
  v.end = v.range && x < v.start ? v.start : x;
  return v;
}

// --- States ---

SliderState SliderStateNew(float min, float max, SliderValue value, float step, SliderScale scale) {
  SliderState s;
  s.step = step;
  s.scale = scale;
  SliderSetLimits(&s, min, max);
  SliderSetValue(&s, value);
  return s;
}

void SliderSetValue(SliderState* s, SliderValue value) {
  if (!s) return;
  if (value.range) s->flags |= SliderRange;
  else s->flags &= ~u32(SliderRange);
  s->start = value.range ? value.start : 0;
  s->value = value.end;
  SliderUpdateThumbPos(s);
}

void SliderSetLimits(SliderState* s, f32 min, f32 max) {
  if (!s) return;
  if (!std::isfinite(min)) min = 0;
  if (!std::isfinite(max)) max = min;
  if (s->scale == SliderLogarithmic) LogCorrect(&min, &max);
  s->min = min;
  s->max = max;
  SliderUpdateThumbPos(s);
}

void SliderSetStep(SliderState* s, f32 step) {
  if (s) s->step = step;
}

void SliderSetScale(SliderState* s, SliderScale scale) {
  if (!s) return;
  s->scale = scale;
  if (scale == SliderLogarithmic) LogCorrect(&s->min, &s->max);
  SliderUpdateThumbPos(s);
}

f32 SliderPctToValue(const SliderState* s, f32 p) {
  if (!s) return 0;
  if (!std::isfinite(p)) return s->min;
  if (Logarithmic(s)) {
    f32 v = s->min * std::pow(s->max / s->min, p);
    return v < s->min ? s->min : (v > s->max ? s->max : v);
  }
  return s->min + (s->max - s->min) * p;
}

f32 SliderValueToPct(const SliderState* s, f32 x) {
  if (!s || !std::isfinite(x)) return 0;
  if (s->scale == SliderLogarithmic) {
    if (!(x > 0) || !(s->min > 0)) return 0;
    f32 span = std::log(s->max / s->min);
    if (span == 0 || !std::isfinite(span)) return 0;
    return ClampFraction(std::log(x / s->min) / span);
  }
  f32 span = s->max - s->min;
  return span > 0 ? (x - s->min) / span : 0;
}

f32 SliderSnapToStep(f32 value, f32 min, f32 max, f32 step) {
  if (!HasStep(step)) return value;
  f32 v = min + std::round((value - min) / step) * step;  // std::round takes halves away from zero
  return v < min ? min : (v > max ? max : v);
}

void SliderUpdateThumbPos(SliderState* s) {
  if (!s) return;
  s->thumbStart = IsRange(s) ? ThumbFraction(s, s->start) : 0;
  s->thumbValue = ThumbFraction(s, s->value);
}

// --- Pointer ---

f32 SliderTrackFraction(const SliderState* s, u8 axis, base::PointF point, bool rtl) {
  const Bounds& t = s->track;
  if (axis == SliderVertical) return t.h > 0 ? ClampFraction((t.y + t.h - point.y) / t.h) : 0;
  if (!(t.w > 0)) return 0;
  return ClampFraction((rtl ? t.x + t.w - point.x : point.x - t.x) / t.w);
}

bool SliderIsStartAt(const SliderState* s, u8 axis, base::PointF point, bool rtl) {
  if (!s || !IsRange(s)) return false;
  return SliderTrackFraction(s, axis, point, rtl) < s->thumbStart + (s->thumbValue - s->thumbStart) / 2;
}

bool SliderUpdateByPosition(SliderState* s, u8 axis, base::PointF point, bool grab, bool rtl) {
  if (!s) return false;
  s->dragging = true;
  bool startThumb = grab && IsRange(s);
  f32 f = SliderTrackFraction(s, axis, point, rtl);
  if (startThumb && f > s->thumbValue) f = s->thumbValue;
  if (!startThumb && f < s->thumbStart) f = s->thumbStart;
  f32 v = SliderSnapToStep(SliderPctToValue(s, f), s->min, s->max, s->step);
  f32 oldStart = s->start, oldValue = s->value;
  if (startThumb) s->start = v < s->value ? v : s->value;
  else s->value = IsRange(s) && v < s->start ? s->start : v;
  SliderUpdateThumbPos(s);
  return s->start != oldStart || s->value != oldValue;
}

void SliderNotify(App* app, Window* w, SliderState* s, u8 phase) {
  if (!s) return;
  SliderEvent e{phase, s->start, s->value, s->flags};
  ListenerCall(app, w, s->onChange, &e);
}

// --- Steps and keys ---

bool SliderMoveTo(SliderState* s, f32 x, bool startThumb) {
  if (!s || !std::isfinite(x)) return false;
  if (startThumb) {
    // The other thumb's value itself, not one recomputed from its position, which float
    // rounding would move; a single slider's one thumb runs to the maximum.
    f32 high = IsRange(s) ? ThumbValue(s, s->value) : s->max;
    x = x < s->min ? s->min : (x > high ? high : x);
    f32& current = IsRange(s) ? s->start : s->value;
    if (x == current) return false;
    if (IsRange(s)) s->start = x < s->value ? x : s->value;
    else s->value = x;
  } else {
    f32 low = IsRange(s) ? ThumbValue(s, s->start) : s->min;
    x = x < low ? low : (x > s->max ? s->max : x);
    if (x == s->value) return false;
    s->value = IsRange(s) && x < s->start ? s->start : x;
  }
  SliderUpdateThumbPos(s);
  return true;
}

bool SliderStepBy(SliderState* s, int steps, bool startThumb) {
  if (!s || steps == 0 || !(s->max - s->min > 0)) return false;
  f32 step = SliderAccessibilityStep(s);
  f32 current = startThumb && IsRange(s) ? s->start : s->value;
  return SliderMoveTo(s, current + f32(steps) * step, startThumb);
}

bool SliderKeyMove(SliderState* s, int key, bool startThumb, bool vertical, bool rtl, bool* changed) {
  if (changed) *changed = false;
  if (!s) return false;
  f32 step = SliderAccessibilityStep(s);
  f32 across = !vertical && rtl ? -step : step;  // Left and Right follow the reading direction
  f32 delta = 0;
  switch (key) {
    case 33:
      delta = kPageSteps * step;
      break;
    case 34:
      delta = -kPageSteps * step;
      break;
    case 35:
      delta = s->max - s->min;
      break;
    case 36:
      delta = -(s->max - s->min);
      break;
    case 37:
      delta = -across;
      break;
    case 38:
      delta = step;
      break;
    case 39:
      delta = across;
      break;
    case 40:
      delta = -step;
      break;
    default:
      return false;
  }
  bool moved = SliderStepThumb(s, startThumb, delta);
  if (changed) *changed = moved;
  return true;
}

bool SliderHandleRelease(SliderState* s) {
  if (!s || !s->dragging) return false;
  s->dragging = false;
  s->pressed = false;
  return true;
}

}  // namespace vorn
