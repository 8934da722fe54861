// Click counting: distance, button, the double-click interval and the interval as a setting.

#include <gtest/gtest.h>

#include "pointer_fixture.h"

namespace vorn {
namespace {

// Feeds presses to the click counter under a pinned clock and checks the count that comes back. A
// press is compared with the one before it, which the window remembers, so the order of calls and
// the Advance between them decide the result. The count goes on when the press is at most 4 points
// away, uses the same button and comes within the interval, 400 ms by default. Otherwise it
// restarts at 1.
class ClickCountTest : public PointerFixture {
 protected:
  // The interval is set without naming a window, so a value left by one test could carry over into
  // the next.
  void TearDown() override {
    PlatSetDoubleClickMs(0);
    PointerFixture::TearDown();
  }
};

struct SecondPress {
  const char* name;
  f32 dx, dy;
  double afterSeconds;
  u8 button;
  int expected;
};

TEST_F(ClickCountTest, SecondPressCountsTwoOnlyCloseInSpaceTimeAndButton) {
  const SecondPress cases[] = {
      {"same place", 0, 0, 0.1, MouseLeft, 2},
      {"4 points away", 4, 0, 0.1, MouseLeft, 2},
      {"4.1 points away", 4.1f, 0, 0.1, MouseLeft, 1},
      {"diagonal within 4", 2.8f, 2.8f, 0.1, MouseLeft, 2},  // 2.8² · 2 = 15.68
      {"diagonal beyond 4", 3, 3, 0.1, MouseLeft, 1},        // 18
      {"other button", 0, 0, 0.1, MouseRight, 1},
      {"just inside the interval", 0, 0, 0.399, MouseLeft, 2},
      {"past the interval", 0, 0, 0.401, MouseLeft, 1},
  };
  for (const SecondPress& c : cases) {
    SCOPED_TRACE(c.name);
    w->ptr.clickCount = 0;  // a fresh sequence
    EXPECT_EQ(WindowClickCount(w, 100, 100, MouseLeft), 1);
    Advance(c.afterSeconds);
    EXPECT_EQ(WindowClickCount(w, 100 + c.dx, 100 + c.dy, c.button), c.expected);
    Advance(5);
  }
}

TEST_F(ClickCountTest, CountsKeepRisingAndRestartAfterAPause) {
  EXPECT_EQ(WindowClickCount(w, 10, 10, MouseLeft), 1);
  Advance(0.2);
  EXPECT_EQ(WindowClickCount(w, 10, 10, MouseLeft), 2);
  Advance(0.2);
  EXPECT_EQ(WindowClickCount(w, 11, 10, MouseLeft), 3);
  EXPECT_EQ(WindowCurrentClickCount(w), 3);
  Advance(1);
  EXPECT_EQ(WindowClickCount(w, 11, 10, MouseLeft), 1);
  EXPECT_EQ(WindowCurrentClickCount(nullptr), 1);
  EXPECT_EQ(WindowClickCount(nullptr, 0, 0, MouseLeft), 1);
}

TEST_F(ClickCountTest, TheIntervalIsThePlatformSetting) {
  PlatSetDoubleClickMs(250);
  EXPECT_EQ(PlatDoubleClickMs(), 250);
  EXPECT_EQ(WindowClickCount(w, 10, 10, MouseLeft), 1);
  Advance(0.3);
  EXPECT_EQ(WindowClickCount(w, 10, 10, MouseLeft), 1);
  Advance(0.2);
  EXPECT_EQ(WindowClickCount(w, 10, 10, MouseLeft), 2);
  // The limit in force at the time of the press decides: 0.8 s is too long for 250 ms but fits in
  // 900 ms, so the running count goes from 2 to 3.
  PlatSetDoubleClickMs(900);
  Advance(0.8);
  EXPECT_EQ(WindowClickCount(w, 10, 10, MouseLeft), 3);
  PlatSetDoubleClickMs(-5);  // nonsense restores the default
  EXPECT_EQ(PlatDoubleClickMs(), 400);
}

TEST_F(ClickCountTest, PressesCarryTheirCountToClickListeners) {
  int a = Hit(1, Bounds{0, 0, 50, 50});
  H(a).onClick = L("a", &LogClick);
  Press(10, 10);
  Release(10, 10);
  Advance(0.1);
  // 3 points from the first press is within the limit of 4, so Press works out a count of 2 and
  // Release passes the same count on.
  Press(13, 10);
  Release(13, 10);
  ASSERT_EQ(Log().clicks.size(), 2u);
  EXPECT_EQ(Log().clicks[0].clickCount, 1);
  EXPECT_EQ(Log().clicks[1].clickCount, 2);
  EXPECT_EQ(Log().clicks[1].id, 1);
  EXPECT_EQ(Log().clicks[1].button, MouseLeft);
}

}  // namespace
}  // namespace vorn
