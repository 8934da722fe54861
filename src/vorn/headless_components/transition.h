#pragma once
// Transitions of animated values and the status an animation reports each frame.

#include "vorn/headless_components/easing.h"

namespace vorn {

enum MotionStatus : u8 {
  MotionIdle = 0,     // at rest: nothing to move
  MotionDelayed = 1,  // waiting out a delay
  MotionRunning = 2,
  MotionFinished = 3,
};

namespace motion {

struct Transition {
  f32 duration = 0;  // milliseconds; 0 or less is instant
  f32 delay = 0;     // milliseconds; a negative delay starts the run part-way
  Easing easing;
  bool animateWhenReduced = false;  // keeps moving even when reduced motion is on
};

}  // namespace motion
}  // namespace vorn
