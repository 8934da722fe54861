// Wheel dispatch over scroll areas: who takes a step, nested areas at their limits, axis
// locks of trackpad gestures, and element and window listeners.

#include <gtest/gtest.h>

#include "pointer_fixture.h"
#include "vorn/runtime/scrollbar.h"

namespace vorn {
namespace {

class ScrollWheelTest : public PointerFixture {};

TEST_F(ScrollWheelTest, AnUnfilteredAreaTakesTheWheelEvenAtItsLimit) {
  int page = Area(1, Bounds{0, 0, 400, 400}, 400, 2000);
  int list = Area(2, Bounds{50, 50, 100, 100}, 100, 500);
  WindowOnScrollWheel(w, L("window"));
  Wheel(60, 60, 0, 30);  // scrolling up at the list's top
  EXPECT_EQ(A(list).offsetY, 0);
  EXPECT_EQ(A(page).offsetY, 0);
  EXPECT_TRUE(Log().scrolls.empty());
  Wheel(60, 60, 0, -30);
  EXPECT_EQ(A(list).offsetY, 30);
  ASSERT_EQ(Log().scrolls.size(), 1u);
  EXPECT_EQ(Log().scrolls[0].id, 2);
  EXPECT_EQ(Log().scrolls[0].offsetY, 30);
  Wheel(300, 300, 0, -5000);  // the page alone, clamped to its end
  EXPECT_EQ(A(page).offsetY, 1600);
  EXPECT_EQ(Log().calls.size(), 2u);  // the window listener never heard a step
}

TEST_F(ScrollWheelTest, ANestedAxisLockedAreaPassesTheWheelToItsParentAtItsLimits) {
  int page = Area(1, Bounds{0, 0, 400, 400}, 400, 2000);
  int list = Area(2, Bounds{50, 50, 100, 100}, 100, 150);
  A(list).wheelFlags = ScrollFilterVertical;
  Wheel(60, 60, 0, -30);
  EXPECT_EQ(A(list).offsetY, 30);
  EXPECT_EQ(A(page).offsetY, 0);
  Wheel(60, 60, 0, -30);  // the list stops at 50
  EXPECT_EQ(A(list).offsetY, 50);
  EXPECT_EQ(A(page).offsetY, 0);
  Wheel(60, 60, 0, -30);  // at its limit the page takes the step
  EXPECT_EQ(A(list).offsetY, 50);
  EXPECT_EQ(A(page).offsetY, 30);
  ASSERT_EQ(Log().scrolls.size(), 3u);
  EXPECT_EQ(Log().scrolls[2].id, 1);
}

TEST_F(ScrollWheelTest, ContentOnePointTallerThanTheAreaDoesNotScroll) {
  int area = Area(1, Bounds{0, 0, 100, 100}, 100, 101);
  WindowOnScrollWheel(w, L("window"));
  Wheel(10, 10, 0, -20);
  EXPECT_EQ(A(area).offsetY, 0);
  EXPECT_EQ(Log().calls, (std::vector<std::string>{"window"}));
  A(area).contentHeight = 101.5f;
  Wheel(10, 10, 0, -20);
  EXPECT_EQ(A(area).offsetY, 1.5f);
}

TEST_F(ScrollWheelTest, ATrackpadGestureStaysOnItsFirstAxisUntilTheOtherIsTwiceAsStrong) {
  int area = Area(1, Bounds{0, 0, 100, 100}, 1000, 1000);
  A(area).wheelFlags = ScrollFilterHorizontal | ScrollFilterVertical;
  A(area).offsetX = 500;
  A(area).offsetY = 500;
  Wheel(10, 10, -10, -6, true, TouchBegan);  // mostly horizontal: locks horizontal
  EXPECT_EQ(A(area).offsetX, 510);
  EXPECT_EQ(A(area).offsetY, 500);
  Wheel(10, 10, -5, -9, true, TouchMoved);  // vertical stronger but not twice: stays horizontal
  EXPECT_EQ(A(area).offsetX, 515);
  EXPECT_EQ(A(area).offsetY, 500);
  Wheel(10, 10, -4, -9, true, TouchMoved);  // more than twice: switches to vertical
  EXPECT_EQ(A(area).offsetX, 515);
  EXPECT_EQ(A(area).offsetY, 509);
  Wheel(10, 10, -9, -5, true, TouchEnded);  // vertical lock holds; the end releases it
  EXPECT_EQ(A(area).offsetY, 514);
  EXPECT_EQ(A(area).offsetX, 515);
  Wheel(10, 10, -9, -5, true, TouchBegan);  // a new gesture decides afresh
  EXPECT_EQ(A(area).offsetX, 524);
}

TEST_F(ScrollWheelTest, OngoingScrollFilterLocksOneGesture) {
  struct Step {
    f32 dx, dy;
    u8 phase;
    f32 outX, outY;
  };
  const Step steps[] = {
      {3, 4, TouchBegan, 0, 4},  // |dx| <= |dy|: vertical
      {7, 4, TouchMoved, 0, 4},  // 7 is not more than 8
      {9, 4, TouchMoved, 9, 0},  // switches to horizontal
      {4, 8, TouchMoved, 4, 0},  // 8 is not more than 8
      {4, 9, TouchEnded, 0, 9},  // switches back, and the gesture ends
      {5, 1, TouchMoved, 5, 0},  // inactive: decides again
  };
  OngoingScroll g;
  for (const Step& s : steps) {
    base::PointF d{s.dx, s.dy};
    g.Filter(&d, s.phase);
    EXPECT_EQ(d.x, s.outX);
    EXPECT_EQ(d.y, s.outY);
  }
  EXPECT_TRUE(g.active);
}

TEST_F(ScrollWheelTest, MaskKeepsTheLargerComponentOfAnImpreciseStep) {
  int area = Area(1, Bounds{0, 0, 100, 100}, 1000, 1000);
  ScrollWheelEvent e{10, 10, 3, -3, false, Modifiers{}, TouchMoved, 1};
  base::PointF d = ScrollMaskDelta(w, &A(area), e, 1);
  EXPECT_EQ(d.x, 0);  // a tie keeps the vertical component
  EXPECT_EQ(d.y, -3);
  e.dx = -4;
  d = ScrollMaskDelta(w, &A(area), e, 0);
  EXPECT_EQ(d.x, -4);
  EXPECT_EQ(d.y, 0);
}

TEST_F(ScrollWheelTest, AVerticalWheelScrollsAHorizontalStrip) {
  int strip = Area(1, Bounds{0, 0, 100, 40}, 600, 40);
  A(strip).wheelFlags = ScrollVerticalToHorizontal;
  Wheel(10, 10, 0, -25);
  EXPECT_EQ(A(strip).offsetX, 25);
  Wheel(10, 10, 0, -25, true);  // a precise vertical step is left to others
  EXPECT_EQ(A(strip).offsetX, 25);
}

TEST_F(ScrollWheelTest, ElementListenersComeFirstAndMayConsume) {
  int a = Hit(1, Bounds{0, 0, 100, 100});
  int b = Hit(2, Bounds{0, 0, 50, 50}, a);
  H(a).onScrollWheel = L("a", &LogConsumable<ScrollWheelEvent>);
  H(b).onScrollWheel = L("b", &LogConsumable<ScrollWheelEvent>);
  int area = Area(9, Bounds{0, 0, 100, 100}, 100, 1000);
  Wheel(10, 10, 0, -10);  // neither consumes: both hear it, then the area scrolls
  EXPECT_EQ(Log().calls, (std::vector<std::string>{"b", "a", "scroll"}));
  EXPECT_EQ(A(area).offsetY, 10);
  Log().calls.clear();
  Log().consume = true;
  Wheel(10, 10, 0, -10);
  EXPECT_EQ(Log().calls, (std::vector<std::string>{"b"}));
  EXPECT_EQ(A(area).offsetY, 10);
}

TEST_F(ScrollWheelTest, ProgrammaticScrollNeedsMoreThanOnePointOfOverflow) {
  int area = Area(1, Bounds{0, 0, 100, 100}, 100, 101);
  EXPECT_FALSE(WindowScrollApply(w, 10, 10, 0, -50));
  A(area).contentHeight = 300;
  EXPECT_TRUE(WindowScrollApply(w, 10, 10, 0, -50));
  EXPECT_EQ(A(area).offsetY, 50);
  EXPECT_TRUE(WindowScrollApply(w, 10, 10, 0, 80));  // clamped at the top
  EXPECT_EQ(A(area).offsetY, 0);
  EXPECT_FALSE(WindowScrollApply(w, 10, 10, 0, 80));  // already there
}

}  // namespace
}  // namespace vorn
