#pragma once
// The collection of liquid surfaces a dictation session draws its levels with, one per column
// count. Until the surface simulation is built the collection holds none: advancing and freeing
// do nothing and no width has heights, so a waveform falls back to its other forms.

#include "vorn/base/types.h"

namespace vorn::component {

struct LevelMeter;
struct LiquidSurface;

struct LiquidSurfaces {
  LiquidSurface** items = nullptr;
  i32 count = 0;
  i32 capacity = 0;

  void Advance(f64 time, f32 width, const LevelMeter* meter);
  // The heights of the surface for the width and its column count; null and 0 when there is none.
  const f32* Heights(f32 width, int* count) const;
  void Free();
};

}  // namespace vorn::component
