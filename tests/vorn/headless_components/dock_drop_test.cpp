// Dock geometry: drop zones by the 35 % bands, drop previews in both coordinate forms, the kit
// placement of a zone, side-dock sizes from the pointer with their clamps, mirrored placements
// and drag sessions.

#include "vorn/headless_components/dock_drop.h"

#include <gtest/gtest.h>

#include "vorn/headless_components/layout_direction.h"
#include "vorn/platform/headless/test_platform.h"

namespace vorn {
namespace {

// The drop-zone and sizing tests feed literal rectangles and pointers to the geometry functions
// and compare exactly, without a tolerance, since the inputs are chosen to give whole numbers.
// Rectangles go through SameBounds, which compares all four fields. Only the mirroring test needs
// an App, which it creates and frees itself, and only the drag test depends on a counter shared by
// the whole process.
bool SameBounds(Bounds a, Bounds b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

// On a 100 by 100 area 34 is still left and 66 already right, while 35 and 65 themselves belong to
// the centre. The horizontal bands are tested first, so the corner (10, 10) is left and not top.
// Points outside the area fall in the nearest band: x = -20 gives left, y = 400 gives bottom.
TEST(DockDropAt, BandsWithHorizontalFirst) {
  struct Case {
    f32 x, y;
    DockDrop want;
  } cases[] = {
      {34, 90, DockDropLeft},   {66, 90, DockDropRight},  {50, 34, DockDropTop},     {50, 66, DockDropBottom},
      {50, 50, DockDropCenter}, {35, 35, DockDropCenter}, {65, 65, DockDropCenter},  {10, 10, DockDropLeft},
      {90, 5, DockDropRight},   {-20, 50, DockDropLeft},  {50, 400, DockDropBottom},
  };
  for (const Case& c : cases) EXPECT_EQ(DockDropAt(Bounds{0, 0, 100, 100}, c.x, c.y), c.want) << c.x << "," << c.y;
  // Offset bounds: the bands follow the origin.
  EXPECT_EQ(DockDropAt(Bounds{100, 200, 200, 100}, 169, 250), DockDropLeft);
  EXPECT_EQ(DockDropAt(Bounds{100, 200, 200, 100}, 171, 250), DockDropCenter);
  // x = 200 lies between the side bands (170 to 230), so y decides: the top band ends at 200 + 35
  // = 235.
  EXPECT_EQ(DockDropAt(Bounds{100, 200, 200, 100}, 200, 234), DockDropTop);
}

// The right half starts at 10 + 100 = 110 and the bottom half at 20 + 50 = 70. The centre and a
// value outside the enum both cover the whole area.
TEST(DockDropPlaceholder, HalvesByZone) {
  const Bounds b{10, 20, 200, 100};
  struct Case {
    DockDrop drop;
    Bounds want;
  } cases[] = {
      {DockDropLeft, {10, 20, 100, 100}},
      {DockDropRight, {110, 20, 100, 100}},
      {DockDropTop, {10, 20, 200, 50}},
      {DockDropBottom, {10, 70, 200, 50}},
      {DockDropCenter, b},
      {DockDrop(8), b},
  };
  for (const Case& c : cases) EXPECT_TRUE(SameBounds(DockDropPlaceholder(b, c.drop), c.want)) << c.drop;
}

// Same halves as above but without the area's origin: the bottom half is at y = 50, not 70.
// PlacementAuto and a null placement both give the full size.
TEST(DockDropPlaceholder, KitPlacementsRelativeToTheOrigin) {
  const Bounds b{10, 20, 200, 100};
  struct Case {
    Placement placement;
    Bounds want;
  } cases[] = {{PlacementTop, {0, 0, 200, 50}},
               {PlacementBottom, {0, 50, 200, 50}},
               {PlacementLeft, {0, 0, 100, 100}},
               {PlacementRight, {100, 0, 100, 100}},
               {PlacementAuto, {0, 0, 200, 100}}};
  for (const Case& c : cases)
    EXPECT_TRUE(SameBounds(DropPlaceholderBounds::ForPlacement(b, &c.placement), c.want)) << int(c.placement);
  EXPECT_TRUE(SameBounds(DropPlaceholderBounds::ForPlacement(b, nullptr), Bounds{0, 0, 200, 100}));
}

TEST(SplitPlacementAt, MapsBandsAndLeavesTheCentreAlone) {
  const Bounds b{0, 0, 100, 100};
  struct Case {
    base::PointF p;
    Placement want;
  } cases[] = {
      {{10, 50}, PlacementLeft}, {{90, 50}, PlacementRight}, {{50, 10}, PlacementTop}, {{50, 90}, PlacementBottom}};
  for (const Case& c : cases) {
    // Starts at a value no case expects, so a call that fails to write the result is noticed.
    Placement out = PlacementAuto;
    EXPECT_TRUE(split_placement_at(b, c.p, &out));
    EXPECT_EQ(out, c.want);
  }
  Placement untouched = PlacementAuto;
  EXPECT_FALSE(split_placement_at(b, base::PointF{50, 50}, &untouched));
  EXPECT_EQ(untouched, PlacementAuto);
  // The output is optional; the return value alone tells whether a band was hit.
  EXPECT_TRUE(split_placement_at(b, base::PointF{10, 50}, nullptr));
}

TEST(DockSizing, SizeFromPointerAndClamp) {
  DockSizing left = DockSizing::New(DockLeft).WithAreaBounds(Bounds{0, 0, 800, 600}).WithOppositeDockSize(300);
  struct Case {
    DockSizing sizing;
    f32 size, want;
  } cases[] = {
      {left, 700, 400},  // 800 - 100 - 300
      {left, 250, 250},
      {left, 30, 100},
      {left.WithAreaWidth(150), 700, 100},  // the maximum never goes under 100
      {DockSizing::New(DockBottom).WithAreaHeight(600), 550, 500},
      {DockSizing::New(DockBottom).WithAreaHeight(600), 10, 100},
      {DockSizing::New(DockCenter), 30, 30},
      {DockSizing::New(DockPlacement(7)), 30, 30},
  };
  for (const Case& c : cases) EXPECT_EQ(c.sizing.Clamp(c.size), c.want) << int(c.sizing.placement) << " " << c.size;
  // This area spans x 100 to 900 and y 50 to 650. A left dock measures from the left edge (250 -
  // 100 = 150), a right dock back from 900, a bottom dock back from 650. The results of 50 lie
  // under the minimum of 100, so SizeFromPointer does not clamp and Clamp is a separate step.
  DockSizing area = DockSizing::New(DockLeft).WithAreaBounds(Bounds{100, 50, 800, 600});
  EXPECT_EQ(area.SizeFromPointer(base::PointF{250, 0}), 150);
  area.placement = DockRight;
  EXPECT_EQ(area.SizeFromPointer(base::PointF{850, 0}), 50);
  area.placement = DockBottom;
  EXPECT_EQ(area.SizeFromPointer(base::PointF{0, 600}), 50);
  area.placement = DockCenter;
  EXPECT_EQ(area.SizeFromPointer(base::PointF{0, 600}), 0);
}

TEST(DockPhysicalPlacement, MirrorsUnderRightToLeft) {
  // A null app counts as left-to-right, so placements pass through unchanged.
  EXPECT_FALSE(LayoutIsRtl(nullptr));
  EXPECT_EQ(DockPhysicalPlacement(DockLeft, nullptr), DockLeft);
  App* app = TestAppNew();
  EXPECT_FALSE(LayoutIsRtl(app));
  LayoutDirectionSetGlobal(app, LayoutRtl);
  EXPECT_TRUE(LayoutIsRtl(app));
  EXPECT_EQ(DockPhysicalPlacement(DockLeft, app), DockRight);
  EXPECT_EQ(DockPhysicalPlacement(DockRight, app), DockLeft);
  EXPECT_EQ(DockPhysicalPlacement(DockBottom, app), DockBottom);
  EXPECT_EQ(DockPhysicalPlacement(DockCenter, app), DockCenter);
  TestAppFree(app);
}

// Nothing else in this program takes a drag session, so the process's first two are 1 and 2.
TEST(DragPanel, SessionsStartAtOne) {
  // Equal arguments still give different sessions. Another DragPanel::New earlier in the process
  // would shift both numbers.
  DragPanel first = DragPanel::New(7, 9);
  DragPanel second = DragPanel::New(7, 9);
  EXPECT_EQ(first.session, 1u);
  EXPECT_EQ(second.session, 2u);
  EXPECT_EQ(first.panel, 7u);
  EXPECT_EQ(first.node, 9u);
  EXPECT_EQ(first.reserved[0] | first.reserved[1], 0u);
}

}  // namespace
}  // namespace vorn
