// Rectangle helpers of the paint pass: clip intersection, the paint-offset shift and the safe
// clip bottom of line-clamped text, with expectations worked out from the line arithmetic.

#include <gtest/gtest.h>

#include "vorn/elements/element.h"
#include "vorn/paint/paint_el.h"

namespace vorn {
namespace {

TEST(BoundsIntersect, OverlapAndDisjointRectangles) {
  Bounds b = BoundsIntersect(Bounds{0, 0, 100, 50}, Bounds{80, 40, 40, 40});
  EXPECT_FLOAT_EQ(b.x, 80);
  EXPECT_FLOAT_EQ(b.y, 40);
  EXPECT_FLOAT_EQ(b.w, 20);
  EXPECT_FLOAT_EQ(b.h, 10);
  Bounds none = BoundsIntersect(Bounds{0, 0, 10, 10}, Bounds{20, 5, 10, 10});
  EXPECT_FLOAT_EQ(none.w, 0);
  EXPECT_FLOAT_EQ(none.h, 5);
}

TEST(ShiftElTree, MovesTheSubtreeAndZeroLeavesItAlone) {
  El* parent = Div(nullptr);
  El* child = Div(nullptr);
  parent->Child(child);
  parent->bounds = Bounds{1, 2, 10, 10};
  child->bounds = Bounds{3, 4, 5, 5};
  ShiftElTree(parent, 3, -1);
  EXPECT_FLOAT_EQ(parent->bounds.x, 4);
  EXPECT_FLOAT_EQ(parent->bounds.y, 1);
  EXPECT_FLOAT_EQ(child->bounds.x, 6);
  EXPECT_FLOAT_EQ(child->bounds.y, 3);
  ShiftElTree(parent, 0, 0);
  EXPECT_FLOAT_EQ(child->bounds.x, 6);
  ElFree(parent);
}

TEST(LineSafeClipBottom, Cases) {
  struct Case {
    const char* name;
    LineSpan spans[2];
    int n;
    f32 bottom, contentBottom;
    bool want;
    f32 clip;
  } cases[] = {
      // 20-point lines cut at 2.5 lines: the third line would show half, so the clip ends at 40.
      {"cut mid line", {{0, 80, 20}}, 1, 50, 80, true, 40},
      {"bottom on a line end", {{0, 80, 20}}, 1, 60, 80, false, 0},
      {"no spans", {}, 0, 50, 80, false, 0},
      {"zero line height", {{0, 80, 0}}, 1, 50, 80, false, 0},
      // The text ends at 45 above the element bottom (50) but content continues below it: the
      // 5-point gap is less than a line, so the clip ends at the text.
      {"content below the last span", {{0, 45, 20}}, 1, 50, 60, true, 45},
      {"same without content below", {{0, 45, 20}}, 1, 50, 50, false, 0},
      // Two spans: the taller lines of the second decide where the cut falls.
      {"two spans", {{0, 20, 20}, {20, 100, 30}}, 2, 70, 100, true, 50},
  };
  for (const Case& c : cases) {
    f32 clip = -1;
    EXPECT_EQ(LineSafeClipBottom(c.n ? c.spans : nullptr, c.n, c.bottom, c.contentBottom, &clip), c.want) << c.name;
    if (c.want) {
      EXPECT_FLOAT_EQ(clip, c.clip) << c.name;
    }
  }
}

}  // namespace
}  // namespace vorn
