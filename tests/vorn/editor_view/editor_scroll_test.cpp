// Scroll accessors and device-pixel rules of inputs: pending requests, applied scrolls clamped
// to the content, values that are not finite ignored, and heights fitted to device pixels.

#include "vorn/editor_view/editor_scroll.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "vorn/text/input_state.h"

namespace vorn {
namespace {

// Content snaps to the viewport when it is shorter, or when both round to the same device pixel;
// otherwise it keeps its own unrounded height. At 96 dpi 100.4 rounds to 100 and gives 100, while
// 100.6 rounds to 101 and stays 100.6. At 192 dpi 100.3 is 200.6 device pixels, rounded to 201
// against the viewport's 200, so it stays too. A dpi of zero or below counts as 96.
TEST(InputFitContentHeight, RoundsToDevicePixels) {
  struct Case {
    f32 content, viewport, dpi, want;
  } cases[] = {
      {100.4f, 100, 96, 100}, {100.6f, 100, 96, 100.6f}, {100.3f, 100, 192, 100.3f},
      {99.5f, 100, 0, 100},   {100.5f, 100, -5, 100.5f}, {40, 100, 96, 100},
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(InputFitContentHeight(c.content, c.viewport, c.dpi), c.want) << c.content << " " << c.dpi;
    // The f64 variant must take the same branch as the f32 one, but returns the content at full
    // double precision when it does not snap.
    EXPECT_DOUBLE_EQ(
        InputFitContentHeightF64(f64(c.content), c.viewport, c.dpi),
        f64(InputFitContentHeight(c.content, c.viewport, c.dpi)) == f64(c.viewport) ? f64(c.viewport) : f64(c.content));
  }
}

TEST(InputCeilToDevicePixel, CeilsInDevicePixels) {
  EXPECT_FLOAT_EQ(InputCeilToDevicePixel(10.2f, 96), 11);
  // 10.2 points are 20.4 device pixels at this scale, raised to 21, which is 10.5 points.
  EXPECT_FLOAT_EQ(InputCeilToDevicePixel(10.2f, 192), 10.5f);
  EXPECT_FLOAT_EQ(InputCeilToDevicePixel(10.2f, 0), 11);
  // 10 points are exactly 15 device pixels here, so nothing is added.
  EXPECT_FLOAT_EQ(InputCeilToDevicePixel(10, 144), 10.0f);
}

// The content overflows the viewport on both axes, which leaves a scroll range of 900 down and 100
// across for the clamping tests.
class InputScrollTest : public ::testing::Test {
 protected:
  void SetUp() override {
    s.mode = InputMultiLine;
    s.viewportH = 100;
    s.viewportW = 200;
    s.contentH = 1000;
    s.contentW = 300;
  }
  InputState s;
};

TEST_F(InputScrollTest, ReadersAndNullStates) {
  s.scrollOffsetY = 250.5;
  s.scrollOrigin = 200;
  s.offsetX = 7;
  // The layout scroll is relative to the origin: 250.5 - 200. With the origin past the offset, as
  // below, it stops at 0 instead of going negative.
  EXPECT_FLOAT_EQ(InputLayoutScrollY(&s), 50.5f);
  s.scrollOrigin = 300;
  EXPECT_EQ(InputLayoutScrollY(&s), 0);
  EXPECT_EQ(InputScrollOffset(&s).x, 7);
  EXPECT_EQ(InputScrollOffset(&s).y, 250.5f);
  EXPECT_EQ(InputScrollYF64(&s), 250.5);
  EXPECT_EQ(InputContentHeightF64(&s), 1000);
  EXPECT_EQ(InputLayoutScrollY(nullptr), 0);
  EXPECT_EQ(InputScrollOffset(nullptr).y, 0);
  EXPECT_EQ(InputScrollYF64(nullptr), 0);
  EXPECT_EQ(InputContentHeightF64(nullptr), 0);
}

TEST_F(InputScrollTest, SetScrollOffsetQueuesAndIgnoresNonFiniteValues) {
  InputSetScrollOffset(&s, nullptr, nullptr, base::PointF{-3, 5000});
  EXPECT_TRUE(s.scrollRequested);
  EXPECT_EQ(s.scrollRequestX, 0);
  EXPECT_EQ(s.scrollRequestY, 5000);  // the build clamps it
  const f32 bad[] = {std::numeric_limits<f32>::quiet_NaN(), std::numeric_limits<f32>::infinity(),
                     -std::numeric_limits<f32>::infinity()};
  for (f32 v : bad) {
    // One bad coordinate drops the whole request: the valid y of 10 must not replace the pending
    // 5000.
    InputSetScrollOffset(&s, nullptr, nullptr, base::PointF{v, 10});
    InputSetScrollOffset(&s, nullptr, nullptr, base::PointF{10, v});
    InputSetScrollYF64(&s, nullptr, nullptr, f64(v));
    InputScrollByYF64(&s, nullptr, nullptr, f64(v));
    EXPECT_EQ(s.scrollRequestY, 5000);
  }
  // A state left in its default mode still scrolls sideways, but its requested y is forced to 0.
  InputState single;
  InputSetScrollOffset(&single, nullptr, nullptr, base::PointF{4, 50});
  EXPECT_TRUE(single.scrollRequested);
  EXPECT_EQ(single.scrollRequestY, 0);
  EXPECT_EQ(single.scrollRequestX, 4);
  InputSetScrollYF64(&single, nullptr, nullptr, 30);  // multi-line only
  InputScrollByYF64(&single, nullptr, nullptr, 30);
  EXPECT_EQ(single.scrollRequestY, 0);
}

TEST_F(InputScrollTest, SetScrollYKeepsThePendingX) {
  // With no request pending, x comes from the applied offset; once one is pending, its own x (33)
  // wins over offsetX (12).
  s.offsetX = 12;
  InputSetScrollYF64(&s, nullptr, nullptr, -40);
  EXPECT_EQ(s.scrollRequestX, 12);
  EXPECT_EQ(s.scrollRequestY, 0);
  s.scrollRequestX = 33;
  InputSetScrollYF64(&s, nullptr, nullptr, 70);
  EXPECT_EQ(s.scrollRequestX, 33);
  EXPECT_EQ(s.scrollRequestY, 70);
}

TEST_F(InputScrollTest, AppliedScrollClampsToTheEndQueuedOnlyToZero) {
  s.scrollOffsetY = 850;
  s.offsetX = 500;
  // 850 + 400 passes the end and is cut to 900. The sizes are known and nothing is pending, so the
  // scroll applies at once, and x is clamped along with y.
  InputScrollByYF64(&s, nullptr, nullptr, 400);
  EXPECT_FALSE(s.scrollRequested);
  EXPECT_EQ(s.scrollOffsetY, 900);  // content 1000 - viewport 100
  EXPECT_EQ(s.offsetX, 100);        // content 300 - viewport 200, start alignment
  InputScrollByYF64(&s, nullptr, nullptr, -5000);
  EXPECT_EQ(s.scrollOffsetY, 0);
  s.align = 1;
  s.offsetX = 500;
  // Even a zero delta clamps x again.
  InputScrollByYF64(&s, nullptr, nullptr, 0);
  EXPECT_EQ(s.offsetX, 101);  // one point of slack when not start-aligned
  // Queued: a pending request takes the delta, clamped only at 0.
  s.scrollRequested = 1;
  s.scrollRequestY = 850;
  InputScrollByYF64(&s, nullptr, nullptr, 400);
  EXPECT_EQ(s.scrollRequestY, 1250);
  InputScrollByYF64(&s, nullptr, nullptr, -5000);
  EXPECT_EQ(s.scrollRequestY, 0);
  // Unknown sizes queue too.
  InputState fresh;
  fresh.mode = InputMultiLine;
  fresh.scrollOffsetY = 10;
  // The queued target starts from the current offset: 10 + 1e9.
  InputScrollByYF64(&fresh, nullptr, nullptr, 1e9);
  EXPECT_TRUE(fresh.scrollRequested);
  EXPECT_EQ(fresh.scrollRequestY, 1e9 + 10);
  // The first call still gives a finite sum, since the pending 1e9 is lost in rounding; the second
  // would reach infinity, so the pending value stays.
  InputScrollByYF64(&fresh, nullptr, nullptr, std::numeric_limits<f64>::max());
  InputScrollByYF64(&fresh, nullptr, nullptr, std::numeric_limits<f64>::max());  // overflows: ignored
  EXPECT_TRUE(std::isfinite(fresh.scrollRequestY));
}

}  // namespace
}  // namespace vorn
