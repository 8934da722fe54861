// The popover arrow's geometry as tables: the panel's side and aim point by anchor corner, the
// triangle on each side (clamped clear of the corners, its base shrunk on a short edge) and the
// strip under its base.

#include <gtest/gtest.h>

#include "vorn/component/popover.h"

namespace vorn::component {
namespace {

TEST(PopoverArrowTest, AnchorCornersPutThePanelOnASideAndAimAtTheTriggerEdge) {
  const Bounds t{100, 50, 40, 20};
  struct Case {
    int anchor;
    Placement side;
    float x, y;
  } cases[] = {
      {AnchorTopLeft, PlacementBottom, 100, 70},
      {AnchorTopCenter, PlacementBottom, 120, 70},
      {AnchorTopRight, PlacementBottom, 140, 70},
      {AnchorBottomLeft, PlacementTop, 100, 50},
      {AnchorBottomCenter, PlacementTop, 120, 50},
      {AnchorBottomRight, PlacementTop, 140, 50},
      {AnchorLeftMiddle, PlacementRight, 140, 60},
      {AnchorRightMiddle, PlacementLeft, 100, 60},
      {42, PlacementBottom, 100, 70},
  };
  for (const Case& c : cases) {
    ArrowAim a = ArrowAnchor(vorn::Anchor(c.anchor), t);
    EXPECT_EQ(a.side, c.side) << c.anchor;
    EXPECT_EQ(a.aim.x, c.x) << c.anchor;
    EXPECT_EQ(a.aim.y, c.y) << c.anchor;
  }
}

TEST(PopoverArrowTest, PointsSitOnTheFacingEdgeClearOfItsCorners) {
  const Bounds panel{100, 100, 200, 80};  // edges: top 100, bottom 180, left 100, right 300
  struct Case {
    const char* name;
    Bounds trigger;
    Placement side;
    float size, inset;
    base::PointF p0, tip, p2;
  } cases[] = {
      {"below, aimed at the middle", {180, 60, 40, 20}, PlacementBottom, 6, 4, {194, 100}, {200, 94}, {206, 100}},
      {"on top", {180, 200, 40, 20}, PlacementTop, 6, 4, {194, 180}, {200, 186}, {206, 180}},
      // Aimed left of the panel: the centre stops at radius + half base (4 + 6) from the corner.
      {"aimed past the left corner", {0, 60, 20, 20}, PlacementBottom, 6, 4, {104, 100}, {110, 94}, {116, 100}},
      {"aimed past the right corner", {400, 60, 20, 20}, PlacementBottom, 6, 4, {284, 100}, {290, 94}, {296, 100}},
      {"on the left", {320, 130, 20, 20}, PlacementLeft, 6, 4, {300, 134}, {306, 140}, {300, 146}},
      {"on the right", {40, 130, 20, 20}, PlacementRight, 6, 4, {100, 134}, {94, 140}, {100, 146}},
  };
  for (const Case& c : cases) {
    base::PointF p[3];
    ArrowPoints(panel, c.trigger, c.side, c.size, c.inset, p);
    EXPECT_EQ(p[0].x, c.p0.x) << c.name;
    EXPECT_EQ(p[0].y, c.p0.y) << c.name;
    EXPECT_EQ(p[1].x, c.tip.x) << c.name;
    EXPECT_EQ(p[1].y, c.tip.y) << c.name;
    EXPECT_EQ(p[2].x, c.p2.x) << c.name;
    EXPECT_EQ(p[2].y, c.p2.y) << c.name;
  }
}

TEST(PopoverArrowTest, AnEdgeShorterThanTwiceTheSizeNarrowsTheBaseToTheEdge) {
  // An 8-point-wide panel below the trigger with a 6-point arrow: half base min(6, 4) = 4, the
  // margin min(4 + 4, 4) = 4, so the base spans the whole edge.
  base::PointF p[3];
  ArrowPoints(Bounds{10, 100, 8, 40}, Bounds{0, 60, 100, 20}, PlacementBottom, 6, 4, p);
  EXPECT_EQ(p[0].x, 10);
  EXPECT_EQ(p[1].x, 14);
  EXPECT_EQ(p[1].y, 94);
  EXPECT_EQ(p[2].x, 18);
}

TEST(PopoverArrowTest, TheJoinStripCoversTheBaseShortenedAtItsEnds) {
  struct Case {
    const char* name;
    base::PointF p[3];
    Placement side;
    float t;
    Bounds want;
  } cases[] = {
      {"horizontal base", {{194, 100}, {200, 94}, {206, 100}}, PlacementBottom, 1, {195, 99, 10, 2}},
      {"thick strip on a short base", {{198, 100}, {200, 98}, {202, 100}}, PlacementTop, 3, {200, 97, 0, 6}},
      {"vertical base", {{300, 134}, {306, 140}, {300, 146}}, PlacementLeft, 1, {299, 135, 2, 10}},
  };
  for (const Case& c : cases) {
    Bounds b = ArrowJoinBounds(c.p, c.side, c.t);
    EXPECT_EQ(b.x, c.want.x) << c.name;
    EXPECT_EQ(b.y, c.want.y) << c.name;
    EXPECT_EQ(b.w, c.want.w) << c.name;
    EXPECT_EQ(b.h, c.want.h) << c.name;
  }
}

}  // namespace
}  // namespace vorn::component
