#pragma once
// The unstyled slider's state as pointer input drives it: the value range and step, the one or
// two values (a range slider moves its start or its end thumb), the track the pointer maps onto
// and the change listener that hears every change and the commit at the end of a drag.
//
// It links a painted frame with pointer input: the element carries it, the paint pass writes
// the track it painted, the hit record points at it and pointer dispatch moves it (through the
// headless components' slider calls), so it lives beside the hit records.

#include "vorn/base/geometry.h"
#include "vorn/base/types.h"
#include "vorn/runtime/app.h"

namespace vorn {

enum SliderFlags : u32 { SliderRange = 1 };
enum SliderAxis : u8 { SliderHorizontal = 0, SliderVertical = 1 };
// How values spread along the track: evenly, or by their logarithm (min > 0).
enum SliderScale : u8 { SliderLinear = 0, SliderLogarithmic = 1 };

struct SliderEvent {
  u8 phase;  // 0 while the value changes, 1 when the change is committed
  f32 start;
  f32 value;
  u32 flags;
};

struct SliderState {
  SliderState() = default;
  SliderState(const SliderState&) = default;
  SliderState& operator=(const SliderState&) = default;
  // The windows of the applications alive let go of it: the last frame's hit records and
  // accessibility nodes and a touch drag still point at it, and the next event before a frame
  // would read it through them.
  ~SliderState();

  f32 min = 0, max = 1;
  f32 step = 0;   // counts when positive and finite
  f32 start = 0;  // the lower thumb of a range slider
  f32 value = 0;  // the single value, or the upper thumb
  u32 flags = 0;  // SliderFlags
  u8 scale = SliderLinear;
  Bounds track;
  bool pressed = false;
  bool dragging = false;
  Listener onChange;                   // receives SliderEvent
  f32 thumbStart = 0, thumbValue = 0;  // normalised 0 ... 1
};

}  // namespace vorn
