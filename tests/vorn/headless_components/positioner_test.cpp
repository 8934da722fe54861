#include "vorn/headless_components/positioner.h"

#include <gtest/gtest.h>

namespace vorn {
namespace {

constexpr base::SizeF kWindow{400, 300};

TEST(PositionSideTest, PlacesBesideTheAnchorInsideTheMargin) {
  struct Case {
    const char* what;
    Bounds anchor;
    base::SizeF content;
    int placement;  // -1: none given
    Align align;
    float x, y;
    Placement side;
  };
  // Margin 4 and offset 2 throughout.
  const Bounds mid{150, 100, 100, 40};
  const Case cases[] = {
      {"no placement prefers top", mid, {80, 50}, -1, AlignCenter, 160, 48, PlacementTop},
      {"automatic prefers top", mid, {80, 50}, PlacementAuto, AlignCenter, 160, 48, PlacementTop},
      {"bottom", mid, {80, 50}, PlacementBottom, AlignStart, 150, 142, PlacementBottom},
      {"left", mid, {80, 50}, PlacementLeft, AlignStart, 68, 100, PlacementLeft},
      {"right end-aligned", mid, {80, 50}, PlacementRight, AlignEnd, 252, 90, PlacementRight},
      {"right without room flips left",
       {300, 100, 80, 40},
       {80, 50},
       PlacementRight,
       AlignStart,
       218,
       100,
       PlacementLeft},
      // Taller than both rooms: the larger room wins (below 136 > above 116), then kept inside.
      {"too tall, more room below", {150, 120, 100, 40}, {80, 200}, -1, AlignStart, 150, 96, PlacementBottom},
      {"too tall, more room above", {150, 140, 100, 40}, {80, 200}, PlacementBottom, AlignStart, 150, 4, PlacementTop},
      {"too tall, equal rooms go below",
       {150, 130, 100, 40},
       {80, 200},
       PlacementTop,
       AlignStart,
       150,
       96,
       PlacementBottom},
      // End alignment at the right window edge shifts left to keep the margin.
      {"end-aligned at the right edge",
       {350, 100, 50, 20},
       {100, 40},
       PlacementBottom,
       AlignEnd,
       296,
       122,
       PlacementBottom},
      {"wider than the window sticks to the left margin",
       {100, 100, 50, 20},
       {500, 40},
       PlacementBottom,
       AlignStart,
       4,
       122,
       PlacementBottom},
  };
  for (const Case& c : cases) {
    const Placement given = Placement(c.placement < 0 ? 0 : c.placement);
    ResolvedPosition r = PositionSide(c.anchor, c.content, kWindow, 4, c.placement < 0 ? nullptr : &given, c.align, 2);
    EXPECT_FLOAT_EQ(r.bounds.x, c.x) << c.what;
    EXPECT_FLOAT_EQ(r.bounds.y, c.y) << c.what;
    EXPECT_FLOAT_EQ(r.bounds.w, c.content.w) << c.what;
    EXPECT_FLOAT_EQ(r.bounds.h, c.content.h) << c.what;
    EXPECT_EQ(r.side, c.side) << c.what;
    EXPECT_TRUE(r.has_side) << c.what;
  }
}

TEST(PositionSideTest, MarginLimitsTheRoomOnEverySide) {
  // 54 above the anchor: a 50-high box fits at margin 4 but not at margin 5.
  const Bounds anchor{150, 54, 100, 20};
  ResolvedPosition r = PositionSide(anchor, {80, 50}, kWindow, 4, nullptr, AlignStart, 0);
  EXPECT_EQ(r.side, PlacementTop);
  EXPECT_FLOAT_EQ(r.bounds.y, 4);
  r = PositionSide(anchor, {80, 50}, kWindow, 5, nullptr, AlignStart, 0);
  EXPECT_EQ(r.side, PlacementBottom);
  EXPECT_FLOAT_EQ(r.bounds.y, 74);
}

}  // namespace
}  // namespace vorn
