// Animation-frame requests of motion code: one request per frame re-arms the window's wake time.

#include "vorn/headless/reduce_motion.h"

#include "vorn/runtime/window.h"

namespace vorn {

void MotionWantsFrame(Ctx* ctx) {
  if (!ctx || !ctx->window) return;
  WindowRequestAnimationFrame(ctx->window);
}

}  // namespace vorn
