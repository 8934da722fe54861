// Caret blink phases on the pinned kit clock: 500 ms visible, 500 ms hidden, held visible for
// 300 ms after typing, the optional stop time, no blinking at interval 0, and moving windows.

#include "vorn/runtime/caret_blink.h"
#include "runtime_fixture.h"
#include "vorn/theme/base_theme.h"

namespace vorn {
namespace {

class CaretBlink : public RuntimeFixture {
 protected:
  void SetUp() override {
    RuntimeFixture::SetUp();
    w = Open();
    ASSERT_NE(w, nullptr);
  }
  // Moves the pinned clock to 1000 s + ms and services the window's due timers.
  void At(int ms, Window* win = nullptr) {
    TestPinClock(1000.0 + ms / 1000.0);
    WindowTimerTick(win ? win : w);
  }
  bool Visible() { return BlinkVisible(app, blink); }
  void Theme(int interval, int stopAfter) {
    base_theme::Theme::GlobalMut(app)->caret_blink = CursorBlink{interval, stopAfter};
  }

  Window* w = nullptr;
  EntityId blink;
};

TEST_F(CaretBlink, BlinksEvery500MsAndHoldsAfterTyping) {
  BlinkStart(app, w, &blink);
  ASSERT_TRUE(blink.Valid());
  EXPECT_TRUE(Visible());
  At(499);
  EXPECT_TRUE(Visible());
  At(500);
  EXPECT_FALSE(Visible());
  At(999);
  EXPECT_FALSE(Visible());
  At(1000);
  EXPECT_TRUE(Visible());
  At(1500);
  EXPECT_FALSE(Visible());
  // Typing while hidden shows the caret at once and keeps it for 300 ms.
  At(1600);
  BlinkPause(app, w, &blink);
  EXPECT_TRUE(Visible());
  At(1899);
  EXPECT_TRUE(Visible());
  At(1900);
  EXPECT_FALSE(Visible());
  At(2399);
  EXPECT_FALSE(Visible());
  At(2400);
  EXPECT_TRUE(Visible());
}

TEST_F(CaretBlink, EveryPhaseChangeRequestsARedraw) {
  BlinkStart(app, w, &blink);
  w->redraw = false;
  At(500);
  EXPECT_TRUE(w->redraw);
}

TEST_F(CaretBlink, StopsVisibleAfterStopTime) {
  Theme(500, 5000);
  BlinkStart(app, w, &blink);
  // Ticks pass one at a time: each tick arms the next.
  for (int t = 500; t <= 4500; t += 500) At(t);
  EXPECT_FALSE(Visible());
  At(5000);
  EXPECT_TRUE(Visible());
  EXPECT_EQ(WindowTimersDue(w), -1) << "no timer left";
  At(5500);
  At(7000);
  EXPECT_TRUE(Visible());
}

TEST_F(CaretBlink, IntervalZeroStaysVisibleWithoutTimer) {
  Theme(0, -1);
  BlinkStart(app, w, &blink);
  EXPECT_TRUE(Visible());
  EXPECT_EQ(WindowTimersDue(w), -1);
  At(5000);
  EXPECT_TRUE(Visible());
}

TEST_F(CaretBlink, StopHidesAndHoldOnStoppedDoesNothing) {
  BlinkPause(app, w, &blink);
  EXPECT_FALSE(blink.Valid()) << "holding creates no blink";
  BlinkStart(app, w, &blink);
  BlinkStop(app, w, &blink);
  EXPECT_FALSE(Visible());
  EXPECT_EQ(WindowTimersDue(w), -1);
  BlinkPause(app, w, &blink);
  EXPECT_FALSE(Visible());
  EXPECT_EQ(WindowTimersDue(w), -1);
}

TEST_F(CaretBlink, StartingOnAnotherWindowMovesTheTimer) {
  Window* other = Open();
  BlinkStart(app, w, &blink);
  EXPECT_GT(WindowTimersDue(w), 0);
  At(200);
  BlinkStart(app, other, &blink);
  EXPECT_EQ(WindowTimersDue(w), -1);
  EXPECT_DOUBLE_EQ(WindowTimersDue(other), 1000.7);
  At(700, other);
  EXPECT_FALSE(Visible());
}

TEST_F(CaretBlink, RetargetAppliesANewInterval) {
  BlinkStart(app, w, &blink);
  At(100);
  BlinkRetarget(app, CursorBlink{200, -1});
  At(299);
  EXPECT_TRUE(Visible());
  At(300);
  EXPECT_FALSE(Visible());
  At(500);
  EXPECT_TRUE(Visible());
}

TEST_F(CaretBlink, DroppingForgetsTheBlink) {
  BlinkStart(app, w, &blink);
  ASSERT_EQ(AppGlobalGet<BlinkRegistry>(app)->ids.len, 1);
  EntityDrop(app, blink);
  EXPECT_EQ(AppGlobalGet<BlinkRegistry>(app)->ids.len, 0);
  EXPECT_FALSE(BlinkVisible(app, blink));
  At(500);  // the dropped blink's timer does nothing
}

}  // namespace
}  // namespace vorn
