// The float context on its own: side-by-side placement, the rule that a float never starts
// above an earlier one, clear, zero-height and over-wide floats, and the bands offered to
// formatting-context roots and to line content. Expected values worked by hand.
#include "vorn/layout/floats.h"

#include <gtest/gtest.h>

using namespace taffy;

namespace {

const float kNoInsets[2] = {0, 0};

// minTop is the highest y the float may take, and the insets are zero, so x is measured from the
// context's own edges.
base::PointF Place(FloatContext* fc, FloatDirection side, float w, float h, float minTop = 0,
                   Clear clear = Clear::None) {
  return fc->PlaceFloatedBox({w, h}, minTop, kNoInsets, side, clear);
}

// Two floats use 200 of the 250. A third would need 300, so it drops to y 20, the bottom of the
// first pair, and its own bottom at 40 becomes the left side's clear position.
TEST(Floats, TwoFitSideBySideIn250AndTheThirdGoesBelow) {
  FloatContext fc;
  fc.width = 250;
  base::PointF a = Place(&fc, FloatDirection::Left, 100, 20);
  base::PointF b = Place(&fc, FloatDirection::Left, 100, 20);
  base::PointF c = Place(&fc, FloatDirection::Left, 100, 20);
  EXPECT_EQ(a.x, 0);
  EXPECT_EQ(b.x, 100);
  EXPECT_EQ(b.y, 0);
  EXPECT_EQ(c.x, 0);
  EXPECT_EQ(c.y, 20);
  ASSERT_EQ(fc.leftFloats.len, 3);
  EXPECT_EQ(fc.leftFloats[1].offset, 100);
  EXPECT_EQ(fc.clearY[0], 40);
}

// The 50 wide left float would fit at y 0, since only 100 of 300 is taken there. The expected y of
// 30 therefore comes from the ordering rule alone, which holds across sides: here a right float
// limits a left one.
TEST(Floats, NeverAboveAnEarlierFloatsTop) {
  FloatContext fc;
  fc.width = 300;
  Place(&fc, FloatDirection::Left, 100, 50);
  base::PointF right = Place(&fc, FloatDirection::Right, 50, 10, 30);
  EXPECT_EQ(right.x, 250);
  EXPECT_EQ(right.y, 30);
  // There is room beside the first float at the top, but the right float started at 30.
  base::PointF left = Place(&fc, FloatDirection::Left, 50, 10, 0);
  EXPECT_EQ(left.x, 100);
  EXPECT_EQ(left.y, 30);

  // A zero-height float changes no band, yet later floats still start no higher than it.
  FloatContext z;
  z.width = 300;
  Place(&z, FloatDirection::Left, 100, 50);
  Place(&z, FloatDirection::Right, 20, 0, 30);
  base::PointF after = Place(&z, FloatDirection::Left, 50, 10, 0);
  EXPECT_EQ(after.x, 100);
  EXPECT_EQ(after.y, 30);
}

// Clearing left looks only at the left float's bottom, 50, and ignores the right float that
// reaches 80. After d is placed the left side ends at 60, so clearing both takes the larger value,
// 80.
TEST(Floats, ClearLeftStartsBelowTheLowestLeftFloat) {
  FloatContext fc;
  fc.width = 300;
  Place(&fc, FloatDirection::Left, 100, 50);
  Place(&fc, FloatDirection::Right, 30, 80);
  base::PointF d = Place(&fc, FloatDirection::Left, 20, 10, 0, Clear::Left);
  EXPECT_EQ(d.x, 0);
  EXPECT_EQ(d.y, 50);
  base::PointF e = Place(&fc, FloatDirection::Left, 20, 10, 0, Clear::Both);
  EXPECT_EQ(e.y, 80);
}

// The float still gets its x from the band it lands in, beside the 100 already occupied. The slot
// count, the occupied width and the end slot must all stay as the first float left them.
TEST(Floats, ZeroHeightFloatIsPositionedButChangesNoSlot) {
  FloatContext fc;
  fc.width = 300;
  Place(&fc, FloatDirection::Left, 100, 50);
  ASSERT_EQ(fc.slots.len, 1);
  base::PointF z = Place(&fc, FloatDirection::Left, 30, 0);
  EXPECT_EQ(z.x, 100);
  EXPECT_EQ(z.y, 0);
  EXPECT_EQ(fc.slots.len, 1);
  EXPECT_EQ(fc.slots[0].occupied[0], 100);
  EXPECT_EQ(fc.endSlot[0], 1);
}

// A float wider than the context can't be required to fit, or the search would find no place for
// it. It needs a band without other floats instead: the second one moves to y 20, and its x is 100
// - 150.
TEST(Floats, WiderThanTheContextTakesAnEmptyBand) {
  FloatContext fc;
  fc.width = 100;
  base::PointF a = Place(&fc, FloatDirection::Left, 150, 20);
  base::PointF b = Place(&fc, FloatDirection::Right, 150, 20);
  EXPECT_EQ(a.x, 0);
  EXPECT_EQ(a.y, 0);
  EXPECT_EQ(b.y, 20);
  EXPECT_EQ(b.x, -50);  // right-aligned, overflowing on the left
}

// The insets are ordered left, then right. Both floats stay at y 0 because 100 of the 270 between
// the insets is enough for them.
TEST(Floats, InsetsKeepFloatsOffTheBlocksEdges) {
  FloatContext fc;
  fc.width = 300;
  const float insets[2] = {10, 20};
  base::PointF a = fc.PlaceFloatedBox({50, 10}, 0, insets, FloatDirection::Left, Clear::None);
  base::PointF b = fc.PlaceFloatedBox({50, 10}, 0, insets, FloatDirection::Right, Clear::None);
  EXPECT_EQ(a.x, 10);
  EXPECT_EQ(b.x, 300 - 20 - 50);
  EXPECT_EQ(b.y, 0);
}

// The floats make two bands: 250 is occupied from y 0 to 30, and 100 from 30 to 50. Passing the
// returned index back as skip resumes the search after that band, so the rows of want must stay in
// order. An index of -1 starts from the top as an argument, and as a result means the space below
// the floats.
TEST(Floats, FormattingContextRootMovesDownOneBandPerSearch) {
  FloatContext fc;
  fc.width = 300;
  Place(&fc, FloatDirection::Left, 100, 50);
  Place(&fc, FloatDirection::Left, 150, 30);
  const float margins[2] = {0, 0};
  struct {
    int32_t index;
    float start, top, width;
  } want[] = {{0, 250, 0, 50}, {1, 100, 30, 200}, {-1, 0, 50, 300}};
  int skip = -1;
  for (auto& w : want) {
    BfcSlot s = fc.FindBfcSlot(0, kNoInsets, margins, Direction::Ltr, Clear::None, skip);
    EXPECT_EQ(s.index, w.index);
    EXPECT_EQ(s.start, w.start);
    EXPECT_EQ(s.top, w.top);
    EXPECT_EQ(s.width, w.width);
    skip = s.index;
  }
}

TEST(Floats, FormattingContextRootRightToLeftBesideARightFloat) {
  FloatContext fc;
  fc.width = 300;
  Place(&fc, FloatDirection::Right, 60, 20);
  const float margins[2] = {5, 10};
  BfcSlot s = fc.FindBfcSlot(0, kNoInsets, margins, Direction::Rtl, Clear::None, -1);
  EXPECT_EQ(s.index, 0);
  EXPECT_EQ(s.start, 0);    // the left edge; the left margin stays inside
  // The float leaves 300 - 60 = 240. Only the left margin of 5 is then taken off, giving 235.
  EXPECT_EQ(s.width, 240);  // the float absorbs the 10 of right margin
  EXPECT_EQ(s.widthWithMargins, 235);
  BfcSlot cleared = fc.FindBfcSlot(0, kNoInsets, margins, Direction::Rtl, Clear::Right, -1);
  EXPECT_EQ(cleared.index, -1);
  EXPECT_EQ(cleared.top, 20);
}

TEST(Floats, ContentSlotBesideAndBelowFloats) {
  FloatContext fc;
  fc.width = 300;
  Place(&fc, FloatDirection::Left, 100, 50);
  const float insets[2] = {10, 20};
  // At y 10 the float's 100 exceeds the left inset of 10, so the larger one sets the left edge and
  // the two are not added. The right edge is 300 - 20 = 280, leaving 180. At y 60 the float has
  // ended and the insets alone leave 270.
  ContentSlot beside = fc.FindContentSlot(10, insets, Clear::None, -1);
  EXPECT_EQ(beside.index, 0);
  EXPECT_EQ(beside.left, 100);
  EXPECT_EQ(beside.top, 10);
  EXPECT_EQ(beside.width, 180);
  ContentSlot below = fc.FindContentSlot(60, insets, Clear::None, -1);
  EXPECT_EQ(below.index, -1);
  EXPECT_EQ(below.left, 10);
  EXPECT_EQ(below.width, 270);
  EXPECT_GT(below.heightLimit, 1e30f);
}

}  // namespace
