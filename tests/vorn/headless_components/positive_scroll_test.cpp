// The positive-distance scroll handle and the owned scroll step: offsets read as negative
// distances, setting an offset clamps the stored position to the content, and a step reports
// the part of its delta that the range let through.

#include "vorn/headless_components/positive_scroll.h"

#include <gtest/gtest.h>

namespace vorn {
namespace positive_scroll_test {

TEST(PositiveScroll, HandleTranslatesAndClamps) {
  float position = 30, viewport = 100, content = 400;
  PositiveScroll record{&position, &viewport, &content};
  ScrollbarHandle h = PositiveScrollHandle(&record);
  ASSERT_TRUE(h.Complete());
  EXPECT_EQ(h.viewport(h.context).h, 100);
  EXPECT_EQ(h.content(h.context).h, 400);
  EXPECT_EQ(h.offset(h.context).y, -30);
  struct Case {
    float y, want;
  };
  const Case cases[] = {{-120, 120}, {50, 0}, {-1000, 300}, {0, 0}};
  for (const Case& c : cases) {
    h.setOffset(h.context, base::PointF{7, c.y});
    EXPECT_EQ(position, c.want) << c.y;
  }
  content = 50;  // shorter than the viewport: always the top
  h.setOffset(h.context, base::PointF{0, -40});
  EXPECT_EQ(position, 0);
  EXPECT_FALSE(PositiveScrollHandle(nullptr).Complete());
}

TEST(PositiveScroll, OwnedStepReportsTheAppliedPart) {
  float position = 0, viewport = 100, content = 400;
  PositiveScroll record{&position, &viewport, &content};
  OwnedScroll owned{PositiveScrollHandle(&record), 300};
  struct Case {
    float delta, applied, position;
  };
  // A negative delta scrolls down (the offset away from 0).
  const Case cases[] = {{-50, -50, 50}, {-400, -250, 300}, {-10, 0, 300}, {120, 120, 180}, {500, 180, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(OwnedScrollBy(&owned, c.delta), c.applied) << c.delta;
    EXPECT_EQ(position, c.position) << c.delta;
  }
  OwnedScroll empty{};
  EXPECT_EQ(OwnedScrollBy(&empty, -20), 0);
}

}  // namespace positive_scroll_test
}  // namespace vorn
