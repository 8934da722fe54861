// Box geometry worked out by hand from the drawing rules: radius caps, device-pixel snapping
// (halves toward zero), pixel-centred border lines, ring corners and the layers of a blurred
// shadow with their falloff.

#include "vorn/paint/boxes.h"

#include <gtest/gtest.h>

#include <cmath>

#include "vorn/elements/paint_ctx.h"

namespace vorn {
namespace {

TEST(BoxGeometry, RadiusCapIsHalfTheSmallerSideNeverNegative) {
  EXPECT_FLOAT_EQ(BoxRadiusCap(100, 20), 10);
  EXPECT_FLOAT_EQ(BoxRadiusCap(7, 30), 3.5f);
  // Half of the smaller side would be -2.5 here. The cap stops at 0, so a caller never gets a
  // negative radius from an inverted box.
  EXPECT_FLOAT_EQ(BoxRadiusCap(-5, 10), 0);
}

TEST(BoxGeometry, DeviceScaleFollowsDpiAndFallsBackToOne) {
  PaintCtx ctx;
  // A fresh context gives scale 1, and 192 dpi gives 192 / 96 = 2. A dpi of 0 and a null context
  // must also give 1, since the snapping helpers divide by the scale.
  EXPECT_FLOAT_EQ(PaintDeviceScale(&ctx), 1);
  ctx.dpi = 192;
  EXPECT_FLOAT_EQ(PaintDeviceScale(&ctx), 2);
  ctx.dpi = 0;
  EXPECT_FLOAT_EQ(PaintDeviceScale(&ctx), 1);
  EXPECT_FLOAT_EQ(PaintDeviceScale(nullptr), 1);
}

// SnapEdge multiplies by the scale, rounds to a whole device pixel and divides back. At scale 2,
// 10.25 becomes 20.5, a tie that goes down to 20 and returns as 10, while 10.3 becomes 20.6, then
// 21, then 10.5. At scale 1.5, 5 becomes 7.5, then 7, then 4.666667.
TEST(BoxGeometry, SnapEdgeRoundsHalvesTowardZero) {
  struct Case {
    f32 v, scale, want;
  } cases[] = {
      {10.5f, 1, 10},  {10.6f, 1, 11},    {10.4f, 1, 10}, {-10.5f, 1, -10},     {-10.6f, 1, -11},
      {10.25f, 2, 10}, {10.3f, 2, 10.5f}, {0.3f, 1, 0},   {5, 1.5f, 4.666667f},
  };
  for (const Case& c : cases) EXPECT_NEAR(SnapEdge(c.v, c.scale), c.want, 1e-5) << c.v << " at " << c.scale;
}

TEST(BoxGeometry, SnapBoxSnapsEachEdgeAndNeverGoesNegative) {
  // The two edges are snapped and the width is their difference. Rounding the width 20.2 by itself
  // would give 20, not 21, and boxes that share an edge could then part or overlap.
  Bounds b = SnapBox(Bounds{10.5f, 3.4f, 20.2f, 0.3f}, 1);
  EXPECT_FLOAT_EQ(b.x, 10);
  EXPECT_FLOAT_EQ(b.y, 3);
  EXPECT_FLOAT_EQ(b.w, 21);  // right edge 30.7 -> 31
  EXPECT_FLOAT_EQ(b.h, 1);   // bottom 3.7 -> 4
  // The right edge lies at 5, left of the x of 10, so the difference of -5 is held at 0. The
  // height is worked out separately and keeps its 10.
  Bounds inverted = SnapBox(Bounds{10, 0, -5, 10}, 1);
  EXPECT_FLOAT_EQ(inverted.w, 0);
  EXPECT_FLOAT_EQ(inverted.h, 10);
}

TEST(BoxGeometry, PixelCentreAndNearestEdge) {
  EXPECT_FLOAT_EQ(PixelCentre(11, 1), 11.5f);
  EXPECT_FLOAT_EQ(PixelCentre(11.9f, 1), 11.5f);
  EXPECT_FLOAT_EQ(PixelCentre(11, 2), 11.25f);
  EXPECT_FLOAT_EQ(PixelNearest(10.5f, 1), 11);
  EXPECT_FLOAT_EQ(PixelNearest(10.4f, 1), 10);
}

TEST(BoxGeometry, CornersFromStyleAndRingInnerCorners) {
  Style st;
  st.radius = 6;
  Corners c = StyleCorners(st);
  EXPECT_TRUE(CornersEqual(c));
  EXPECT_FLOAT_EQ(c.br, 6);
  // The flag decides which fields count: with it set, the four separate radii replace the shared
  // one, although radius is still 6.
  st.flags |= StylePerCornerRadii;
  st.radiusTL = 1, st.radiusTR = 2, st.radiusBR = 3, st.radiusBL = 4;
  c = StyleCorners(st);
  EXPECT_FALSE(CornersEqual(c));
  EXPECT_FLOAT_EQ(c.bl, 4);

  // The widths come in the order left, top, right, bottom, and each inner corner loses the wider
  // of the two sides that meet there. Here only the top is 2 wide, so both top corners shrink from
  // 6 to 4 and the bottom ones stay.
  Corners inner = RingInnerCorners(Corners{6, 6, 6, 6}, 0, 2, 0, 0);
  EXPECT_FLOAT_EQ(inner.tl, 4);
  EXPECT_FLOAT_EQ(inner.tr, 4);
  EXPECT_FLOAT_EQ(inner.br, 6);
  EXPECT_FLOAT_EQ(inner.bl, 6);
  // Top right is 8 - max(1, 2) = 6. Both bottom corners meet the 9 wide bottom side, and 8 - 9 is
  // held at 0.
  inner = RingInnerCorners(Corners{3, 8, 8, 8}, 5, 1, 2, 9);
  EXPECT_FLOAT_EQ(inner.tl, 0);  // 3 - 5 stays at 0
  EXPECT_FLOAT_EQ(inner.tr, 6);
  EXPECT_FLOAT_EQ(inner.br, 0);
  EXPECT_FLOAT_EQ(inner.bl, 0);
}

// --- Shadows ---

BoxShadow Shadow(f32 dx, f32 dy, f32 blur, f32 spread, u8 alpha = 255) {
  BoxShadow s;
  s.x = dx, s.y = dy, s.blur = blur, s.spread = spread;
  s.color = Rgba{0, 0, 0, alpha};
  return s;
}

TEST(BoxShadowLayers, AlmostNoBlurIsOneSolidBoxMovedAndSpread) {
  // BoxShadowLayers is given no array length, so the caller must pass room for kShadowLayerMax
  // layers.
  ShadowLayer layers[kShadowLayerMax];
  ASSERT_EQ(BoxShadowLayers(Shadow(3, 4, 0.005f, 2), Bounds{10, 10, 40, 20}, 4, layers), 1);
  // The offset moves the box and the spread grows it on both sides: x is 10 + 3 - 2 = 11 and the
  // width is 40 + 2 * 2 = 44.
  EXPECT_FLOAT_EQ(layers[0].box.x, 11);
  EXPECT_FLOAT_EQ(layers[0].box.y, 12);
  EXPECT_FLOAT_EQ(layers[0].box.w, 44);
  EXPECT_FLOAT_EQ(layers[0].box.h, 24);
  EXPECT_FLOAT_EQ(layers[0].radius, 6);  // spread + radius
  EXPECT_EQ(layers[0].color.a, 255);
}

TEST(BoxShadowLayers, SmallBlurGivesThreeLayersFromTheOutsideIn) {
  ShadowLayer layers[kShadowLayerMax];
  ASSERT_EQ(BoxShadowLayers(Shadow(0, 0, 1.2f, 0), Bounds{10, 10, 40, 20}, 0, layers), 3);
  // n = 2: d = 1.2, 0.6, 0; coverages 0.5 e^-2, 0.5 (e^-0.5 - e^-2), 0.5 (1 - e^-0.5).
  const f32 grow[] = {1.2f, 0.6f, 0};
  // Alphas are 255 times the coverage, cut down to whole numbers: 17.25, 60.08 and 50.17 become
  // 17, 60 and 50.
  const int alpha[] = {17, 60, 50};
  for (int i = 0; i < 3; i++) {
    EXPECT_NEAR(layers[i].box.x, 10 - grow[i], 1e-5) << i;
    EXPECT_NEAR(layers[i].box.w, 40 + 2 * grow[i], 1e-5) << i;
    EXPECT_NEAR(layers[i].radius, grow[i], 1e-5) << i;
    EXPECT_EQ(layers[i].color.a, alpha[i]) << i;
  }
}

TEST(BoxShadowLayers, LargeBlurIsCappedAt33LayersWhoseCoverageSumsToHalf) {
  ShadowLayer layers[kShadowLayerMax];
  int n = BoxShadowLayers(Shadow(0, 0, 100, 0), Bounds{0, 0, 50, 50}, 0, layers);
  // 32 steps outward plus the layer at distance 0 make 33, which is why the last one, layers[32],
  // has the box's own x.
  ASSERT_EQ(n, 33);
  EXPECT_NEAR(layers[0].box.x, -100, 1e-4);
  EXPECT_FLOAT_EQ(layers[32].box.x, 0);
  // The outermost layer is rounded by the grown distance (its box is far larger).
  EXPECT_NEAR(layers[0].radius, 100, 1e-4);
  // Sum of the (truncated) alphas stays just under half of 255.
  int sum = 0;
  // Each coverage is the difference between neighbouring falloff values, so the sum collapses to
  // 0.5, or 127.5 of 255. Truncation takes less than 1 from each of the 33 layers, which gives the
  // lower bound.
  for (int i = 0; i < n; i++) sum += layers[i].color.a;
  EXPECT_LE(sum, 128);
  EXPECT_GE(sum, 128 - 33);
}

TEST(BoxShadowLayers, SkipsInsetTransparentAndEmptyShadows) {
  ShadowLayer layers[kShadowLayerMax];
  BoxShadow inset = Shadow(0, 0, 4, 0);
  inset.inset = 1;
  EXPECT_EQ(BoxShadowLayers(inset, Bounds{0, 0, 10, 10}, 0, layers), 0);
  EXPECT_EQ(BoxShadowLayers(Shadow(0, 0, 4, 0, 0), Bounds{0, 0, 10, 10}, 0, layers), 0);
  // A spread of -5 takes 5 from each side of the 10 wide box and leaves no width to paint.
  EXPECT_EQ(BoxShadowLayers(Shadow(0, 0, 4, -5), Bounds{0, 0, 10, 10}, 0, layers), 0);
  // An endless blur has no box; a huge finite one still takes 33 layers.
  EXPECT_EQ(BoxShadowLayers(Shadow(0, 0, INFINITY, 0), Bounds{0, 0, 10, 10}, 0, layers), 0);
  EXPECT_EQ(BoxShadowLayers(Shadow(0, 0, 1e30f, 0), Bounds{0, 0, 10, 10}, 0, layers), 33);
  // A negative spread larger than the radius gives square corners.
  ASSERT_EQ(BoxShadowLayers(Shadow(0, 0, 0, -2), Bounds{0, 0, 10, 10}, 1, layers), 1);
  EXPECT_FLOAT_EQ(layers[0].radius, 0);
}

// --- Border lines ---

TEST(BorderLines, DashedLinesSitOnPixelCentresAcrossAndPixelEdgesAlong) {
  BoxLine lines[4];
  // Across, each line lies half its width inside the box and then moves to a pixel centre: the top
  // is 10 + 1 = 11, so 11.5, and the bottom 30 - 1 = 29, so 29.5. Along, the ends keep the box's
  // snapped edges, 10 and 50.
  DashedBorderLines(Bounds{10, 10, 40, 20}, 2, 1, lines);
  const BoxLine want[4] = {
      {10, 11.5f, 50, 11.5f, 2}, {10, 29.5f, 50, 29.5f, 2}, {11.5f, 10, 11.5f, 30, 2}, {49.5f, 10, 49.5f, 30, 2}};
  for (int i = 0; i < 4; i++) {
    EXPECT_FLOAT_EQ(lines[i].x0, want[i].x0) << i;
    EXPECT_FLOAT_EQ(lines[i].y0, want[i].y0) << i;
    EXPECT_FLOAT_EQ(lines[i].x1, want[i].x1) << i;
    EXPECT_FLOAT_EQ(lines[i].y1, want[i].y1) << i;
    EXPECT_FLOAT_EQ(lines[i].width, 2) << i;
  }
  DashedBorderLines(Bounds{10.3f, 10, 40, 20}, 1, 2, lines);
  EXPECT_FLOAT_EQ(lines[0].x0, 10.5f);   // floor(20.6 + 0.5) / 2
  EXPECT_FLOAT_EQ(lines[2].x0, 10.75f);  // (floor(21.6) + 0.5) / 2
}

TEST(BorderLines, SideLinesInOrderTopBottomLeftRightOnlyForPositiveSides) {
  Style st;
  st.borderT = 2;
  st.borderL = 3;
  BoxLine lines[4];
  // Sides without a width leave no gap in the array, so the left line is lines[1] here. Once all
  // four sides are set, lines[1] is the bottom one and left moves to lines[2]. Callers must go by
  // the returned count.
  ASSERT_EQ(SideBorderLines(Bounds{10, 10, 40, 20}, st, 1, lines), 2);
  EXPECT_FLOAT_EQ(lines[0].y0, 11.5f);  // centre y + 1, on the pixel centre
  EXPECT_FLOAT_EQ(lines[0].x0, 10);
  EXPECT_FLOAT_EQ(lines[0].x1, 50);
  EXPECT_FLOAT_EQ(lines[0].width, 2);
  EXPECT_FLOAT_EQ(lines[1].x0, 11.5f);  // left: 10 + 1.5
  EXPECT_FLOAT_EQ(lines[1].y0, 10);
  EXPECT_FLOAT_EQ(lines[1].y1, 30);
  st.borderB = 1;
  st.borderR = 4;
  ASSERT_EQ(SideBorderLines(Bounds{10, 10, 40, 20}, st, 1, lines), 4);
  EXPECT_FLOAT_EQ(lines[1].y0, 29.5f);  // bottom: 30 - 0.5
  EXPECT_FLOAT_EQ(lines[3].x0, 48.5f);  // right: 50 - 2 -> centre of pixel 48
}

}  // namespace
}  // namespace vorn
