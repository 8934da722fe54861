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

// motion::Transition itself is defined in theme_services.h, where the base theme's tooltip and
// plot transitions hold it.
}  // namespace vorn
