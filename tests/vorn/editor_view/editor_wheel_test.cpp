// Wheel packets on inputs: direct scrolling clamped to the content (sideways on a single line
// only when the wheel is mostly sideways), what counts as consumed, the rubber band of precise
// vertical gestures when bounce is on (the resisted pull, the pull paid back before the text
// scrolls), a mouse wheel or reduced motion clearing it, the spring painted until it settles,
// the presented diagnostic dismissed and the touch edit menu hidden while scrolling.

#include "vorn/editor_view/editor_wheel.h"

#include <gtest/gtest.h>

#include <cmath>

#include "vorn/base/kit_clock.h"
#include "vorn/runtime/input_records.h"
#include "vorn/runtime/reduce_motion.h"
#include "vorn/text/input_state.h"
#include "vorn/text/scroll_overscroll.h"

namespace vorn {
namespace {

class InputWheelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TimeNowPin(10.0);
    MotionSetReduced(false, nullptr);
    s.mode = InputMultiLine;
    s.viewportH = 500, s.viewportW = 400;
    s.contentH = 1000, s.contentW = 400;
  }
  void TearDown() override {
    MotionResetReduceForTest();
    TimeNowUnpin();
  }
  bool Wheel(f32 dx, f32 dy, u8 phase = TouchMoved, bool precise = false) {
    return InputOnScrollWheel(&s, nullptr, nullptr, phase, precise, dx, dy);
  }
  // One trackpad packet, 1/64 s after the last.
  bool Pad(f32 dy, u8 phase) {
    now += 1.0 / 64;
    TimeNowPin(now);
    return Wheel(0, dy, phase, true);
  }
  f32 Band() { return s.overscroll ? s.overscroll->Shown() : 0; }
  InputState s;
  double now = 10.0;
};

TEST_F(InputWheelTest, ScrollsDirectlyAndTellsWhatItConsumed) {
  struct Case {
    const char* name;
    u8 mode;
    f64 contentH, contentW;
    f64 y0, x0;
    f32 dx, dy;
    bool consumed;
    f64 y, x;
  } cases[] = {
      {"down", InputMultiLine, 1000, 400, 100, 0, 0, -30, true, 130, 0},
      {"up", InputMultiLine, 1000, 400, 100, 0, 0, 30, true, 70, 0},
      {"past the top", InputMultiLine, 1000, 400, 10, 0, 0, 30, true, 0, 0},
      {"at the top still consumed", InputMultiLine, 1000, 400, 0, 0, 0, 30, true, 0, 0},
      {"past the bottom", InputMultiLine, 1000, 400, 490, 0, 0, -30, true, 500, 0},
      {"content fits", InputMultiLine, 400, 400, 0, 0, 0, -30, false, 0, 0},
      {"sideways on a long line", InputMultiLine, 1000, 2000, 100, 0, -40, 0, true, 100, 40},
      {"sideways with nothing to the side", InputMultiLine, 1000, 400, 100, 0, -40, 0, false, 100, 0},
      {"single line, vertical", InputSingleLine, 0, 2000, 0, 50, 0, -30, false, 0, 50},
      {"single line, mostly vertical drops dx", InputSingleLine, 0, 2000, 0, 50, -10, -30, false, 0, 50},
      {"single line, sideways", InputSingleLine, 0, 2000, 0, 50, -40, -5, true, 0, 90},
      {"not a number", InputMultiLine, 1000, 400, 100, 0, 0, NAN, true, 100, 0},
  };
  for (const Case& c : cases) {
    InputState t;
    t.mode = c.mode;
    t.viewportH = 500, t.viewportW = 400;
    t.contentH = c.contentH, t.contentW = c.contentW;
    t.scrollOffsetY = c.y0, t.offsetX = c.x0;
    EXPECT_EQ(InputOnScrollWheel(&t, nullptr, nullptr, TouchMoved, false, c.dx, c.dy), c.consumed) << c.name;
    EXPECT_EQ(t.scrollOffsetY, c.y) << c.name;
    EXPECT_EQ(t.offsetX, c.x) << c.name;
  }
}

TEST_F(InputWheelTest, WheelStepsFarDownALongTextKeepTheirPoints) {
  s.contentH = 3e9;  // a hundred megabytes of short lines
  s.scrollOffsetY = 2.5e9;
  for (int i = 0; i < 1000; i++) Wheel(0, -1);
  EXPECT_EQ(s.scrollOffsetY, 2.5e9 + 1000);
}

TEST_F(InputWheelTest, BounceIsOffUnlessSwitchedOn) {
  EXPECT_FALSE(s.bounceEnabled);  // the desktop does not rubber-band
  Pad(100, TouchBegan);
  EXPECT_EQ(Band(), 0);
  EXPECT_EQ(s.scrollOffsetY, 0);
}

TEST_F(InputWheelTest, APullAtTheTopShowsTheResistedBand) {
  InputSetScrollBounce(&s, true);
  EXPECT_TRUE(Pad(100, TouchBegan));
  EXPECT_EQ(s.scrollOffsetY, 0);
  EXPECT_NEAR(Band(), 7.287f, 0.001f);
  EXPECT_NEAR(InputBouncePaint(&s, nullptr), 7.287f, 0.001f);  // nothing moves while pulled
  // Back by 130: the pull of 100 is paid back and the other 30 scroll the text.
  EXPECT_TRUE(Pad(-130, TouchMoved));
  EXPECT_EQ(Band(), 0);
  EXPECT_EQ(s.scrollOffsetY, 30);
}

TEST_F(InputWheelTest, AMouseWheelClearsTheBandAtOnce) {
  InputSetScrollBounce(&s, true);
  Pad(100, TouchBegan);
  ASSERT_GT(Band(), 0);
  s.scrollOffsetY = 0;
  EXPECT_TRUE(Wheel(0, -20));  // a mouse: not precise
  EXPECT_EQ(Band(), 0);
  EXPECT_EQ(s.scrollOffsetY, 20);
}

TEST_F(InputWheelTest, ReducedMotionPaintsNoBand) {
  InputSetScrollBounce(&s, true);
  Pad(100, TouchBegan);
  ASSERT_GT(Band(), 0);
  MotionSetReduced(true, nullptr);
  EXPECT_EQ(InputBouncePaint(&s, nullptr), 0);
  EXPECT_EQ(Band(), 0);
  // And packets while reduced scroll directly.
  s.scrollOffsetY = 100;
  Pad(-40, TouchMoved);
  EXPECT_EQ(Band(), 0);
  EXPECT_EQ(s.scrollOffsetY, 140);
}

TEST_F(InputWheelTest, AReleasedBandSpringsBackFrameByFrame) {
  InputSetScrollBounce(&s, true);
  Pad(0, TouchBegan);
  for (int i = 0; i < 4; i++) Pad(40, TouchMoved);
  EXPECT_TRUE(Pad(0, TouchEnded));
  f32 first = InputBouncePaint(&s, nullptr);
  ASSERT_GT(first, 0);
  int frames = 0;
  f32 shown = first;
  while (shown != 0 && frames < 1000) {
    now += 1.0 / 60;
    TimeNowPin(now);
    shown = InputBouncePaint(&s, nullptr);
    frames++;
  }
  EXPECT_EQ(shown, 0);
  EXPECT_LT(frames, 90);
  EXPECT_EQ(s.scrollOffsetY, 0);
  // Switching bounce off drops a band at once.
  Pad(0, TouchBegan);
  Pad(60, TouchMoved);
  ASSERT_GT(Band(), 0);
  InputSetScrollBounce(&s, false);
  EXPECT_EQ(Band(), 0);
}

TEST_F(InputWheelTest, ScrollingDismissesTheDiagnosticAndHidesTheEditMenu) {
  s.scrollOffsetY = 100;
  s.diagnosticPopover = 0;
  s.touchHandlesShown = true;
  s.touchMenuOpen = true;
  Wheel(0, -10, TouchBegan, true);
  EXPECT_EQ(s.diagnosticPopover, -1);
  EXPECT_FALSE(s.touchMenuOpen);
  Wheel(0, -10, TouchMoved, true);
  EXPECT_FALSE(s.touchMenuOpen);
  Wheel(0, 0, TouchEnded, true);
  EXPECT_TRUE(s.touchMenuOpen);
  s.touchHandlesShown = false;  // no touch selection: the menu is left alone
  Wheel(0, -10, TouchBegan, true);
  EXPECT_TRUE(s.touchMenuOpen);
}

}  // namespace
}  // namespace vorn
