#pragma once
// Reduced motion and animation-frame requests of the motion layer.

#include "vorn/runtime/app.h"

namespace vorn {

// Application global: whether the application chose explicitly, and its choice.
struct AppReduceMotion {
  bool explicitChoice = false;
  bool reduced = false;
};

// Asks the context's window for an animation frame once per frame; nothing without a window.
void MotionWantsFrame(Ctx* ctx);

}  // namespace vorn
