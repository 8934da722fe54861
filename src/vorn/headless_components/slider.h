#pragma once
// Making and setting slider states (the record is vorn/runtime/slider_state.h; pointer mapping
// is declared for the runtime in runtime_services.h). A slider value is one number or a range.

#include "vorn/headless_components/runtime_services.h"
#include "vorn/runtime/slider_state.h"

namespace vorn {

enum SliderValueKind : u8 { SliderValueSingle = 0, SliderValueRange = 1 };

// A single value is `start`; a range runs from `start` to `end`.
struct SliderValue {
  u8 kind = SliderValueSingle;
  f32 start = 0;
  f32 end = 0;
};

// A state with its thumb positions computed. A logarithmic slider's minimum of 0 or less becomes
// 0.0001 and a maximum not above the minimum becomes twice the minimum.
SliderState SliderStateNew(float min, float max, SliderValue value, float step, SliderScale scale);
// Stores the value and recomputes the thumb positions.
void SliderSetValue(SliderState* s, SliderValue value);

}  // namespace vorn
