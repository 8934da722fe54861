// The band scale of plots and transition ids: band starts with inner and outer padding, one
// centred band, the nearest band of a point, and the id of a scope and name.

#include <gtest/gtest.h>

#include <cstring>

#include "vorn/base/hash.h"
#include "vorn/headless_components/paint_services.h"

namespace vorn {
namespace {

TEST(PlotScaleBand, BandsStartAfterTheOuterPaddingAndSpreadTheInnerOne) {
  plot::ScaleBand s{4, 10, 100, 25, 0.2f, 0.1f, 30};
  const f32 starts[] = {12.5f, 37.8333f, 63.1667f, 88.5f};
  for (int i = 0; i < 4; i++) {
    f32 at = 0;
    ASSERT_TRUE(s.Tick(i, &at));
    EXPECT_NEAR(at, starts[i], 1e-3) << i;
  }
  f32 at = 0;
  EXPECT_FALSE(s.Tick(4, &at));
  EXPECT_FALSE(s.Tick(-1, &at));
  struct Case {
    f32 x;
    int index;
  } cases[] = {{-50, 0}, {2.5f, 0}, {25, 0}, {25.5f, 1}, {60, 2}, {500, 3}};
  for (const Case& c : cases) EXPECT_EQ(s.NearestIndex(c.x), c.index) << c.x;
}

TEST(PlotScaleBand, OneBandIsCentredAtItsWidth) {
  struct Case {
    f32 maxBandWidth, start;
  } cases[] = {{30, 35}, {200, 10}, {-1, 10}};  // 30 is narrower than the 80-point band; the others are not
  for (const Case& c : cases) {
    plot::ScaleBand s{1, 0, 100, 100, 0.2f, 0.1f, c.maxBandWidth};
    f32 at = 0;
    ASSERT_TRUE(s.Tick(0, &at));
    EXPECT_FLOAT_EQ(at, c.start) << c.maxBandWidth;
    EXPECT_EQ(s.NearestIndex(70), 0);
  }
}

TEST(MotionTransitionId, ScopeTimesThirtyOnePlusName) {
  auto h = [](const char* s) {
    u32 v = base::Fnv1a32(base::kFnv32Offset, s, strlen(s)) & 0x3fffffffu;  // kept to 30 bits
    return v < 2 ? 1u : v;
  };
  EXPECT_EQ(motion::TransitionId("__plot-hover", "band").id, h("__plot-hover") * 31 + h("band"));
  EXPECT_NE(motion::TransitionId("a", "b").id, motion::TransitionId("b", "a").id);
}

}  // namespace
}  // namespace vorn
