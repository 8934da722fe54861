// Scrollbars: track presses page or jump, thumb drags map the pointer to an offset, and the
// scroll events of a drag are coalesced to at most 120 a second with the last offset always
// delivered.

#include <gtest/gtest.h>

#include "pointer_fixture.h"
#include "vorn/headless_components/scrollbar_geometry.h"
#include "vorn/runtime/scrollbar.h"

namespace vorn {
namespace {

constexpr double kFrame = 1.0 / 120;

class ScrollbarTest : public PointerFixture {
 protected:
  // 100 × 100 with 1000 points of content: the thumb is 10 long on a 100-point track.
  int TallArea() {
    int a = Area(3, Bounds{0, 0, 100, 100}, 100, 1000);
    A(a).verticalBar = true;
    A(a).barsShown = true;
    A(a).barThickness = 10;
    return a;
  }
  void ShiftPress(f32 x, f32 y) {
    Modifiers m;
    m.shift = true;
    Press(x, y, MouseLeft, m);
  }
};

TEST(ScrollbarGeometry, LengthPaddingAndPositionAlongTheTrack) {
  struct Case {
    f32 start, track, content, visible, offset, minLength, pad;
    f32 thumbStart, span;
  } cases[] = {
      {0, 100, 1000, 100, 450, 48, 4, 30, 40},   // 48 long less 4 at each end, 4 + 0.5 x 52
      {0, 100, 1000, 100, 0, 48, 4, 4, 40},      // at the top
      {0, 100, 1000, 100, 2000, 48, 4, 56, 40},  // an offset past the end stays at the end
      {10, 100, 200, 100, 100, 20, 2, 62, 46},   // half the track long, at the end: 10 + 2 + 50
      {0, 100, 0, 100, 0, 48, 4, 4, 40},         // no content: the minimum length
      {0, 30, 1000, 100, 0, 48, 4, 4, 22},       // a track shorter than the minimum is the thumb
      {0, 100, 1000, 100, 0, 48, 40, 24, 0},     // padding is at most half the thumb
      {0, -5, 1000, 100, 0, 48, 4, 0, 0},        // a negative track counts as 0
  };
  for (const Case& c : cases) {
    ScrollbarThumbGeometry t = ScrollbarGeometry(c.start, c.track, c.visible, c.content, 0, c.pad, c.minLength);
    EXPECT_FLOAT_EQ(t.Start(c.offset), c.thumbStart) << c.track << " " << c.content << " " << c.offset;
    EXPECT_FLOAT_EQ(t.thumb, c.span) << c.track << " " << c.content << " " << c.offset;
  }
}

TEST_F(ScrollbarTest, AClickBesideTheThumbPagesAndAShiftClickJumps) {
  int a = TallArea();
  Press(95, 80);
  Release(95, 80);
  EXPECT_EQ(A(a).offsetY, 100);
  A(a).offsetY = 0;
  Advance(1);
  ShiftPress(95, 80);  // centre of a 10-point thumb at 80: (80 − 5) / 90 of 900
  Release(95, 80);
  EXPECT_FLOAT_EQ(A(a).offsetY, 750);
  A(a).offsetY = 0;
  EXPECT_FALSE(ScrollbarPress(w, &A(a), 95, 80, false, ScrollbarTouch));
  EXPECT_EQ(A(a).offsetY, 0);
  ASSERT_EQ(Log().scrolls.size(), 2u);
  EXPECT_EQ(Log().scrolls[0].id, 3);
}

TEST_F(ScrollbarTest, NoTrackWhereContentExceedsTheAreaByOnePointOnly) {
  int a = TallArea();
  u8 axis = 9;
  EXPECT_EQ(ScrollbarAt(&w->paint, 95, 50, &axis), &A(a));
  EXPECT_EQ(axis, 0);
  EXPECT_EQ(ScrollbarAt(&w->paint, 85, 50, &axis), nullptr);  // beside the bar
  A(a).contentHeight = 101;
  EXPECT_EQ(ScrollbarAt(&w->paint, 95, 50, &axis), nullptr);
  A(a).contentHeight = 1000;
  A(a).barsShown = false;
  EXPECT_EQ(ScrollbarAt(&w->paint, 95, 50, &axis), nullptr);
}

TEST_F(ScrollbarTest, HorizontalTrackLeavesRoomForTheVerticalBar) {
  int a = Area(4, Bounds{0, 0, 100, 100}, 1000, 1000);
  A(a).verticalBar = A(a).horizontalBar = A(a).barsShown = true;
  A(a).barThickness = 10;
  u8 axis = 9;
  EXPECT_EQ(ScrollbarAt(&w->paint, 50, 95, &axis), &A(a));
  EXPECT_EQ(axis, 1);
  EXPECT_EQ(ScrollbarAt(&w->paint, 85, 95, &axis), &A(a));
  EXPECT_EQ(axis, 1);
  EXPECT_EQ(ScrollbarAt(&w->paint, 95, 95, &axis), &A(a));  // the corner belongs to the vertical bar
  EXPECT_EQ(axis, 0);
  Press(50, 95);  // a horizontal page is one area width
  Release(50, 95);
  EXPECT_EQ(A(a).offsetX, 100);
  EXPECT_EQ(A(a).offsetY, 0);
}

TEST_F(ScrollbarTest, ThumbDragFollowsThePointerFromWhereItWasGrabbed) {
  int a = TallArea();
  Press(95, 5);  // on the thumb, 5 points into it
  EXPECT_TRUE(w->ptr.scrollbarDragging);
  ASSERT_EQ(Log().scrolls.size(), 1u);  // the grab delivers the offset at once
  EXPECT_EQ(Log().scrolls[0].offsetY, 0);
  Advance(0.1);
  Move(95, 50);  // thumb start at 45: 45 / 90 of 900
  EXPECT_FLOAT_EQ(A(a).offsetY, 450);
  Move(95, 500);
  EXPECT_FLOAT_EQ(A(a).offsetY, 900);
  Release(95, 500);
  EXPECT_FALSE(w->ptr.scrollbarDragging);
  EXPECT_FLOAT_EQ(Log().scrolls.back().offsetY, 900);
}

TEST_F(ScrollbarTest, AFastDragIsCoalescedAndTheFinalOffsetAlwaysArrives) {
  int a = TallArea();
  Press(95, 5);
  const int kMoves = 100;
  for (int i = 1; i <= kMoves; i++) {
    Advance(0.0025);  // 400 moves a second
    if (w->scrollPending && w->scrollFlushDue > 0 && TimeNow() >= w->scrollFlushDue) WindowTimerTick(w);
    Move(95, 5 + i * 0.8f);
  }
  double dragSeconds = kMoves * 0.0025;
  std::vector<double> times = Log().scrollTimes;
  EXPECT_LE((double)times.size(), dragSeconds * 120 + 2);
  EXPECT_GT(times.size(), 10u);  // far more than one: it flushed along the way
  for (size_t i = 1; i < times.size(); i++) EXPECT_GE(times[i] - times[i - 1], kFrame - 1e-9) << i;
  f32 expected = (5 + kMoves * 0.8f - 5) / 90 * 900;
  EXPECT_TRUE(w->scrollPending || Log().scrolls.back().offsetY == expected);
  Release(95, 5 + kMoves * 0.8f);  // the release forces the last offset out
  EXPECT_FALSE(w->scrollPending);
  EXPECT_FLOAT_EQ(Log().scrolls.back().offsetY, expected);
  EXPECT_FLOAT_EQ(A(a).offsetY, expected);
}

TEST_F(ScrollbarTest, APendingOffsetIsFlushedByTheTimerWithoutARelease) {
  int a = TallArea();
  Press(95, 5);
  Move(95, 50);  // same instant as the grab: queued, not delivered
  EXPECT_EQ(Log().scrolls.size(), 1u);
  EXPECT_TRUE(w->scrollPending);
  EXPECT_NEAR(w->scrollFlushDue, 1000.0 + kFrame, 1e-9);
  EXPECT_GT(WindowTimersDue(w), 0);  // the window wakes for it
  Advance(kFrame);
  WindowTimerTick(w);
  ASSERT_EQ(Log().scrolls.size(), 2u);
  EXPECT_FLOAT_EQ(Log().scrolls[1].offsetY, 450);
  EXPECT_FLOAT_EQ(A(a).offsetY, 450);
  EXPECT_FALSE(w->scrollPending);
}

TEST_F(ScrollbarTest, LastScrollRectLooksUpById) {
  Area(7, Bounds{0, 0, 10, 10}, 10, 100);
  EXPECT_EQ(WindowLastScrollRect(w, 0), nullptr);
  EXPECT_EQ(WindowLastScrollRect(nullptr, 7), nullptr);
  ASSERT_NE(WindowLastScrollRect(w, 7), nullptr);
  EXPECT_EQ(WindowLastScrollRect(w, 7)->contentHeight, 100);
  EXPECT_EQ(WindowLastScrollRect(w, 8), nullptr);
}

}  // namespace
}  // namespace vorn
