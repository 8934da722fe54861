/*
 * Draws single shapes through the PaintBackendCanvas calls and reads pixels back, with expected
 * values worked out from pixel geometry: whole-number edges give full or empty pixels, so most
 * checks can be exact. The first three tests need no canvas and call the fade and row helpers on
 * plain values and arrays. The others share the fixture's ctx, whose opacity and clips stay in
 * force from one call to the next, so the order of calls inside a test is part of what it checks.
 * Pixels read back are premultiplied, while the colours passed in are not.
 */
#include <cairo.h>

#include <cmath>
#include <limits>

#include "paint_test_canvas.h"
#include "vorn/image/render_image.h"
#include "vorn/paint/paint_backend.h"

namespace vorn {
namespace {

// Opacity is limited to 0..1 and NaN counts as 0; the product is rounded to nearest, so 3 x 0.25 =
// 0.75 gives 1 and 255 x 0.25 = 63.75 gives 64.
TEST(PaintColorFaded, OpacityRule) {
  struct Case {
    f32 opacity;
    u8 alpha, want;
  } cases[] = {
      {1, 200, 200},    {1.5f, 200, 200}, {0.5f, 255, 128},  // 127.5 rounds up
      {-1, 255, 0},     {0.25f, 3, 1},    {0, 255, 0},      {std::numeric_limits<f32>::quiet_NaN(), 255, 0},
      {2, 255, 255},    {0, 200, 0},      {-1, 200, 0},     {0.5f, 3, 2},  // 1.5 rounds up
      {0.25f, 255, 64},
  };
  for (const Case& c : cases) {
    Rgba out = PaintColorFaded(Rgba{10, 20, 30, c.alpha}, c.opacity);
    EXPECT_EQ(out.a, c.want) << "opacity " << c.opacity << " alpha " << int(c.alpha);
    // Fading touches alpha alone: Rgba is not premultiplied, so scaling the channels too would
    // darken the colour a second time when it is drawn.
    EXPECT_EQ(out.r, 10);
    EXPECT_EQ(out.b, 30);
  }
}

// Red keeps about 0.21 of its value (53 of 255) and green about 0.71 (91 of 128). The weighting is
// linear, so it can work on premultiplied bytes directly, and the grey stays at or below its
// alpha.
TEST(PaintRows, GreyOfRedAndWhiteKeepsAlpha) {
  // B, G, R, A: pure red, white, half-covered premultiplied green, transparent.
  const u8 src[16] = {0, 0, 255, 255, 255, 255, 255, 255, 0, 128, 0, 128, 0, 0, 0, 0};
  u8 dst[16] = {};
  PaintGrayBgraRows(dst, 16, src, 16, 4, 1);
  const u8 want[16] = {53, 53, 53, 255, 255, 255, 255, 255, 91, 91, 91, 128, 0, 0, 0, 0};
  for (int i = 0; i < 16; i++) EXPECT_EQ(dst[i], want[i]) << "byte " << i;
}

TEST(PaintRows, CopyHonoursBothStrides) {
  // Each 12-byte source row holds two pixels and four bytes of padding (99). The second row starts
  // at src[12] and must land at dst[8]; a mixed-up stride would break the run 1..16 or let a 99
  // through.
  const u8 src[2 * 12] = {1, 2, 3, 4, 5, 6, 7, 8, 99, 99, 99, 99, 9, 10, 11, 12, 13, 14, 15, 16, 99, 99, 99, 99};
  u8 dst[2 * 8] = {};
  PaintCopyBgraRows(dst, 8, src, 12, 2, 2);
  for (int i = 0; i < 16; i++) EXPECT_EQ(dst[i], i + 1);
}

using PaintBackendTest = PaintCanvasTest;

// The rectangle covers 5..15 on both axes, so pixels 5 to 14 are full and 4 and 15 stay empty.
TEST_F(PaintBackendTest, FillRectCoversExactlyItsPixels) {
  PaintBackendCanvasFillRect(&ctx, 5, 5, 10, 10, kRed);
  PaintBackendCanvasFillRect(&ctx, 20, 5, 0, 10, kRed);  // empty: nothing
  EXPECT_EQ(At(5, 5), kRedPx);
  EXPECT_EQ(At(14, 14), kRedPx);
  EXPECT_EQ(At(4, 5), kNone);
  EXPECT_EQ(At(15, 14), kNone);
  EXPECT_EQ(At(20, 5), kNone);
}

TEST_F(PaintBackendTest, OpacityHalvesTheAlpha) {
  ctx.opacity = 0.5f;
  PaintBackendCanvasFillRect(&ctx, 0, 0, 10, 10, kRed);
  // 255 x 0.5 = 127.5 rounds to 128, and premultiplied red equals the alpha.
  EXPECT_EQ(At(5, 5), (Bgra{0, 0, 128, 128}));
}

TEST_F(PaintBackendTest, RoundedCornersClampTheRadius) {
  // Radius 50 on 20 x 10 becomes 5: the left and right ends are half circles around (5, 5) and (15, 5).
  PaintBackendCanvasFillRound(&ctx, 0, 0, 20, 10, 50, kRed);
  EXPECT_EQ(At(0, 0), kNone);  // nearest point (1, 1) lies 5.66 from (5, 5)
  EXPECT_EQ(At(19, 9), kNone);
  EXPECT_EQ(At(10, 0), kRedPx);  // the straight top edge
  EXPECT_EQ(At(1, 5), kRedPx);   // farthest point (1, 6) lies 4.12 from (5, 5)
  // Its outer corner (1, 1) lies outside the arc and its inner corner (2, 2), 4.24 from (5, 5),
  // inside. The exact coverage is up to the rasteriser, so only the bounds are checked.
  Bgra edge = At(1, 1);          // crossed by the arc
  EXPECT_GT(edge.a, 0);
  EXPECT_LT(edge.a, 255);
}

TEST_F(PaintBackendTest, ZeroRadiusIsAPlainRectangle) {
  PaintBackendCanvasFillRound(&ctx, 0, 0, 20, 10, 0, kRed);
  EXPECT_EQ(At(0, 0), kRedPx);
  EXPECT_EQ(At(19, 9), kRedPx);
}

TEST_F(PaintBackendTest, StrokeLiesInsideTheRectangle) {
  // A 2-point stroke of (10, 10, 10, 10) strokes (11, 11, 8, 8): bands 10..12 and 18..20.
  PaintBackendCanvasStrokeRound(&ctx, 10, 10, 10, 10, 0, 2, kRed, nullptr);
  EXPECT_EQ(At(9, 15), kNone);
  EXPECT_EQ(At(10, 15), kRedPx);
  EXPECT_EQ(At(11, 15), kRedPx);
  EXPECT_EQ(At(12, 15), kNone);
  EXPECT_EQ(At(19, 15), kRedPx);
  EXPECT_EQ(At(20, 15), kNone);
  EXPECT_EQ(At(15, 10), kRedPx);
  EXPECT_EQ(At(15, 12), kNone);
}

TEST_F(PaintBackendTest, DashLengthsAreMultipliedByTheWidth) {
  // Dash (3, 2) on a 2-point line: 6 on, 4 off, from x = 0; rows 4 and 5 are covered.
  const f32 dash[2] = {3, 2};
  PaintBackendCanvasLine(&ctx, 0, 5, 40, 5, 2, kRed, dash);
  PaintBackendCanvasLine(&ctx, 0, 20, 40, 20, 2, kRed, nullptr);  // the dash does not carry over
  struct Probe {
    int x;
    bool on;
  } probes[] = {{0, true}, {5, true}, {6, false}, {7, false}, {9, false}, {10, true}, {15, true}, {16, false}};
  for (const Probe& p : probes) EXPECT_EQ(At(p.x, 4), p.on ? kRedPx : kNone) << "x " << p.x;
  // Cairo keeps the dash in its context. x = 7 falls in the first line's gap (6..10), so a
  // leftover dash would leave this pixel empty.
  EXPECT_EQ(At(7, 19), kRedPx);
}

TEST_F(PaintBackendTest, DashedStrokeOfARectangle) {
  // Dash (1, 1) at line width 2: 2 on, 2 off along the top edge from (11, 11) rightwards.
  const f32 dash[2] = {1, 1};
  // The top edge is drawn at 11..13 and 15..17 and skipped at 13..15 and 17..19.
  PaintBackendCanvasStrokeRound(&ctx, 10, 10, 10, 10, 0, 2, kRed, dash);
  EXPECT_EQ(At(11, 10), kRedPx);
  EXPECT_EQ(At(12, 10), kRedPx);
  EXPECT_EQ(At(13, 10), kNone);
  EXPECT_EQ(At(15, 10), kRedPx);
  EXPECT_EQ(At(17, 10), kNone);
}

TEST_F(PaintBackendTest, ClearCopiesTheColourInsideTheClip) {
  PaintBackendCanvasFillRect(&ctx, 0, 0, W, H, kRed);
  PaintBackendCanvasPushClip(&ctx, 0, 0, 10, 10);
  PaintBackendCanvasClear(&ctx, Rgba{0, 0, 255, 128});
  PaintBackendCanvasPopClip(&ctx);
  // Blending would have left red at 127 and alpha at 255; copying stores the new colour
  // premultiplied, 255 x 128 / 255 = 128.
  EXPECT_EQ(At(5, 5), (Bgra{128, 0, 0, 128}));  // replaced, not blended over red
  EXPECT_EQ(At(15, 15), kRedPx);
}

TEST_F(PaintBackendTest, ClipsNestAndPopInOrder) {
  PaintBackendCanvasPushClip(&ctx, 0, 0, 20, 20);
  // Clips intersect: 0..20 and 10..30 leave 10..20. The probes at (25, 15) and (5, 15) each lie in
  // just one of the two.
  PaintBackendCanvasPushClip(&ctx, 10, 10, 20, 20);
  PaintBackendCanvasFillRect(&ctx, 0, 0, W, H, kRed);  // only 10..20 on both axes
  PaintBackendCanvasPopClip(&ctx);
  // This square lies outside the inner clip, so it shows only if the first pop restored the outer
  // one.
  PaintBackendCanvasFillRect(&ctx, 0, 0, 5, 5, kBlue);  // inside the outer clip
  PaintBackendCanvasPopClip(&ctx);
  PaintBackendCanvasPopClip(&ctx);  // unmatched: nothing
  // Outside both clips: it shows that no clip is left after the extra pop.
  PaintBackendCanvasFillRect(&ctx, 35, 25, 5, 5, kBlue);
  EXPECT_EQ(At(15, 15), kRedPx);
  EXPECT_EQ(At(25, 15), kNone);
  EXPECT_EQ(At(5, 15), kNone);
  EXPECT_EQ(At(2, 2), kBluePx);
  EXPECT_EQ(At(37, 27), kBluePx);
}

TEST_F(PaintBackendTest, EllipseFillsOrStrokes) {
  // The number before the colour is the line width; 0 fills the ellipse.
  PaintBackendCanvasEllipse(&ctx, 10, 15, 8, 5, 0, kRed);
  PaintBackendCanvasEllipse(&ctx, 30, 15, 8, 8, 2, kBlue);
  PaintBackendCanvasEllipse(&ctx, 10, 5, 0, 5, 0, kBlue);  // no width: nothing
  EXPECT_EQ(At(10, 15), kRedPx);
  EXPECT_EQ(At(3, 15), kRedPx);  // x 3..4 lies inside 2..18 at the middle rows
  EXPECT_EQ(At(10, 9), kNone);   // above y = 10
  EXPECT_EQ(At(30, 15), kNone);  // a stroked ring is hollow
  EXPECT_EQ(At(22, 15), kBluePx);
  EXPECT_EQ(At(10, 4), kNone);
}

// A Cairo context that has entered an error state ignores all further drawing, so one bad matrix
// or dash (all zeros or a negative length is an error) would lose the rest of the frame.
TEST_F(PaintBackendTest, HostileValuesDoNotBreakTheFrame) {
  const f32 nan = std::numeric_limits<f32>::quiet_NaN(), inf = std::numeric_limits<f32>::infinity();
  const f32 zeroDash[2] = {0, 0}, negativeDash[2] = {-1, 2}, nanDash[2] = {nan, 1};
  PaintBackendCanvasFillRect(&ctx, nan, 0, 10, 10, kBlue);
  PaintBackendCanvasFillRect(&ctx, -inf, 0, inf, 10, kBlue);
  PaintBackendCanvasFillRect(&ctx, 1e30f, 1e30f, 1e30f, 1e30f, kBlue);
  PaintBackendCanvasFillRound(&ctx, 0, 0, 10, 10, nan, kBlue);  // a NaN radius is no rounding
  PaintBackendCanvasStrokeRound(&ctx, 0, 0, 10, 10, 2, 1e30f, kBlue, zeroDash);
  PaintBackendCanvasLine(&ctx, 0, 0, 10, 10, 2, kBlue, negativeDash);
  PaintBackendCanvasLine(&ctx, 0, 0, 10, 10, inf, kBlue, nanDash);
  PaintBackendCanvasEllipse(&ctx, 5, 5, 1e-30f, 1e-30f, 0, kBlue);
  PaintBackendCanvasEllipse(&ctx, 5, 5, inf, inf, 0, kBlue);
  PaintBackendCanvasPopClip(&ctx);
  Path* p = PaintBackendPathNew(&ctx, true);
  PaintBackendPathArcTo(p, 5, 5, 5, 0, 1e30f, true);  // a sweep of many turns draws one
  PaintBackendPathLineTo(p, nan, 3);
  PaintBackendPathFill(&ctx, p, kBlue, inf, nan);
  PaintBackendPathStroke(&ctx, p, inf, kBlue, true, 0, 0);
  PaintBackendPathFillGradient(&ctx, p, nan, 0, inf, 0, kBlue, kRed, 0, 0);
  PaintBackendPathFree(p);
  ASSERT_EQ(cairo_status(ctx.target->context), CAIRO_STATUS_SUCCESS);
  // Drawn last, so the probe reads red whatever the calls above left on the canvas.
  PaintBackendCanvasFillRect(&ctx, 30, 20, 4, 4, kRed);  // the frame goes on drawing
  EXPECT_EQ(At(31, 21), kRedPx);
}

TEST_F(PaintBackendTest, InfiniteRectangleIsClampedToCoverEverything) {
  const f32 inf = std::numeric_limits<f32>::infinity();
  PaintBackendCanvasFillRect(&ctx, -inf, -inf, inf, inf, kRed);  // right edge NaN: nothing
  // -1e9 + inf is still inf, not NaN, so the far edges can be clamped; the two opposite corner
  // pixels show that the whole canvas is covered.
  PaintBackendCanvasFillRect(&ctx, -1e9f, -1e9f, inf, inf, kBlue);
  EXPECT_EQ(At(0, 0), kBluePx);
  EXPECT_EQ(At(W - 1, H - 1), kBluePx);
}

TEST_F(PaintBackendTest, NullContextAndNoTargetDrawNothing) {
  // A default PaintCtx has no target, so drawing through it must return early; the fixture's own
  // canvas stays empty.
  PaintCtx bare;
  PaintBackendCanvasFillRect(&bare, 0, 0, 10, 10, kRed);
  PaintBackendCanvasFillRect(nullptr, 0, 0, 10, 10, kRed);
  PaintBackendCanvasPushClip(&bare, 0, 0, 1, 1);
  EXPECT_EQ(PaintBackendPathNew(nullptr, true), nullptr);
  EXPECT_EQ(At(5, 5), kNone);
}

}  // namespace
}  // namespace vorn
