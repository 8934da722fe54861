#pragma once
// Slider values and states (the record is vorn/runtime/slider_state.h; pointer mapping is
// declared for the runtime in runtime_services.h) and the unstyled slider elements. A slider
// value is one number or a range; thumb positions run 0 ... 1 along the track.

#include "vorn/base/str.h"
#include "vorn/elements/element.h"
#include "vorn/headless_components/runtime_services.h"
#include "vorn/runtime/key_records.h"
#include "vorn/runtime/slider_state.h"

namespace vorn {

// A single value is held in `end`; a range runs from `start` to `end`.
struct SliderValue {
  f32 start = 0;
  f32 end = 0;
  bool range = false;

  static SliderValue Single(f32 v) { return SliderValue{0, v, false}; }
  static SliderValue Range(f32 start, f32 end) { return SliderValue{start, end, true}; }
};

// `end` within min ... max, and `start` too on a range.
SliderValue SliderValueClamp(SliderValue v, f32 min, f32 max);
// On a range the start never passes the end (and the end never the start); a single value
// takes x whichever end is set.
SliderValue SliderValueSetStart(SliderValue v, f32 x);
SliderValue SliderValueSetEnd(SliderValue v, f32 x);

// A state with its thumb positions computed. A logarithmic slider's minimum of 0 or less becomes
// 0.0001 and a maximum not above the minimum becomes twice the minimum.
SliderState SliderStateNew(float min, float max, SliderValue value, float step, SliderScale scale);
// Stores the value and recomputes the thumb positions.
void SliderSetValue(SliderState* s, SliderValue value);
// Stores the limits (a limit that is no finite number counts as the minimum, 0 for the minimum
// itself) with the logarithmic corrections, and updates the thumbs; values are not clamped.
void SliderSetLimits(SliderState* s, f32 min, f32 max);
void SliderSetStep(SliderState* s, f32 step);
void SliderSetScale(SliderState* s, SliderScale scale);

// The value at a fraction of the track, and the fraction of a value (not clamped on a linear
// scale; 0 where the range or the logarithm is empty).
f32 SliderPctToValue(const SliderState* s, f32 p);
f32 SliderValueToPct(const SliderState* s, f32 x);
// With a positive finite step, the nearest step from min (halves away from zero) within
// min ... max; otherwise the value unchanged.
f32 SliderSnapToStep(f32 value, f32 min, f32 max, f32 step);

// The start-thumb test, the keys (Page Up/Down by ten steps, Home/End to the ends, arrows by one
// step, Left and Right mirrored right to left on a horizontal slider) and the end of a drag are
// declared for the runtime in runtime_services.h.
// Moves a thumb by steps of the step (1% of the range without one); false for 0 steps.
bool SliderStepBy(SliderState* s, int steps, bool startThumb);
// Sets a thumb without snapping, within the other thumb and the limits; true when it changed.
bool SliderMoveTo(SliderState* s, f32 x, bool startThumb);

struct Slider {
  // Id "example-slider"; a non-zero handle is its click and focus id. With a state the element
  // is bound to it and announces its value, limits and step.
  static El* New(Ctx* ctx, SliderState* state, u8 axis, FocusHandle handle, base::Str label);
};

struct SliderTrack {
  static El* New(Ctx* ctx, SliderState* state, u8 axis);
};

struct SliderIndicator {
  static El* New(Ctx* ctx, SliderState* state);
};

struct SliderThumb {
  Ctx* ctx = nullptr;
  SliderState* state = nullptr;
  bool disabled = false;

  static El* New(Ctx* ctx);
  static SliderThumb New(Ctx* ctx, SliderState* state);
  SliderThumb& Disabled(bool on);
  El* IntoEl();
};

}  // namespace vorn
