#pragma once
// The easing record of the motion layer: which curve maps animation progress to an eased
// fraction. Kinds follow CSS: linear, ease, ease-in, ease-out, ease-in-out, a cubic Bezier,
// steps, linear stops, or a function.

#include "vorn/base/types.h"

namespace vorn {

enum EasingKind : u8 {
  EasingLinear = 0,
  EasingEase = 1,
  EasingEaseIn = 2,
  EasingEaseOut = 3,
  EasingEaseInOut = 4,
  EasingCubicBezier = 5,
  EasingSteps = 6,
  EasingLinearStops = 7,
  EasingFunction = 8,
};

enum StepPosition : u8 { JumpStart = 0, JumpEnd = 1, JumpNone = 2, JumpBoth = 3 };

// A value type; the default is ease-out with one step jumping at the end.
struct Easing {
  u8 kind = EasingEaseOut;
  f32 x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // kind CubicBezier
  u32 steps = 1;                       // kind Steps
  u8 stepPosition = JumpEnd;
  const f32* stops = nullptr;  // kind LinearStops: input, output pairs
  int stopCount = 0;
  f32 (*function)(f32) = nullptr;  // kind Function; null is the identity

  // The eased value of progress t (clamped to 0..1): 0 at 0 and 1 at 1 for the named curves.
  f32 Sample(f32 t) const;
};

}  // namespace vorn
