// The base layer's touch-press window and motion code's animation-frame requests.

#include <gtest/gtest.h>

#include "vorn/base/kit_clock.h"
#include "vorn/headless_components/base_global.h"
#include "vorn/runtime/reduce_motion.h"
#include "vorn/runtime/window.h"

namespace vorn {
namespace {

TEST(BaseGlobal, TouchPressCountsForOneSecond) {
  TimeNowPin(50.0);
  App* app = AppMake(false);
  EXPECT_FALSE(BaseIsTouchPress(app));
  BaseNoteTouch(app);
  TimeNowPin(50.999);
  EXPECT_TRUE(BaseIsTouchPress(app));
  TimeNowPin(51.0);
  EXPECT_FALSE(BaseIsTouchPress(app));
  EXPECT_FALSE(BaseIsTouchPress(nullptr));
  AppRelease(app);
  TimeNowUnpin();
}

TEST(MotionWantsFrame, AsksOnceAndArmsTheWakeTime) {
  TimeNowPin(10.0);
  App* app = AppMake(false);
  Window* w = WindowOpen(app, base::Str("m"), 100, 100, WinOpts{});
  w->lastAnimationFrame = 9.995;
  Ctx ctx{app, w, nullptr, kNoEntity, 0};
  MotionWantsFrame(&ctx);
  EXPECT_TRUE(w->animationFrameWanted);
  EXPECT_NEAR(w->plat->nextWake, 10.011, 1e-9);  // 16 ms after the last frame
  Ctx none{};
  MotionWantsFrame(&none);
  AppRelease(app);
  TimeNowUnpin();
}

}  // namespace
}  // namespace vorn
