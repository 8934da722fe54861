#include <cmath>

#include "paint_test_canvas.h"
#include "vorn/paint/paint_backend.h"

namespace vorn {
namespace {

using PaintPathTest = PaintCanvasTest;

// Two nested squares drawn in the same direction: the inner one is a hole only under even-odd.
Path* NestedSquares(PaintCtx* ctx, bool nonZero) {
  Path* p = PaintBackendPathNew(ctx, nonZero);
  const f32 squares[2][2] = {{2, 20}, {7, 10}};  // origin, side
  for (const auto& s : squares) {
    PaintBackendPathMoveTo(p, s[0], s[0]);
    PaintBackendPathLineTo(p, s[0] + s[1], s[0]);
    PaintBackendPathLineTo(p, s[0] + s[1], s[0] + s[1]);
    PaintBackendPathLineTo(p, s[0], s[0] + s[1]);
    PaintBackendPathClose(p);
  }
  return p;
}

TEST_F(PaintPathTest, FillRuleDecidesTheHole) {
  Path* nonZero = NestedSquares(&ctx, true);
  Path* evenOdd = NestedSquares(&ctx, false);
  PaintBackendPathFill(&ctx, nonZero, kRed, 0, 0);
  PaintBackendPathFill(&ctx, evenOdd, kRed, 20, 0);  // drawn 20 points to the right
  PaintBackendPathFree(nonZero);
  PaintBackendPathFree(evenOdd);
  EXPECT_EQ(At(12, 12), kRedPx);  // inner square, non-zero
  EXPECT_EQ(At(32, 12), kNone);   // inner square, even-odd
  EXPECT_EQ(At(23, 3), kRedPx);   // ring, even-odd
  EXPECT_EQ(At(1, 12), kNone);
}

TEST_F(PaintPathTest, LineWithoutAnOpenSubpathStartsThere) {
  // From the origin the shape would include the wedge between y = x and y = 2x / 3 left of x = 10.
  Path* p = PaintBackendPathNew(&ctx, true);
  PaintBackendPathLineTo(p, 10, 10);
  PaintBackendPathLineTo(p, 30, 10);
  PaintBackendPathLineTo(p, 30, 20);
  PaintBackendPathClose(p);
  EXPECT_FLOAT_EQ(p->x, 10);  // closing returns to the start of the subpath
  EXPECT_FLOAT_EQ(p->y, 10);
  PaintBackendPathFill(&ctx, p, kRed, 0, 0);
  PaintBackendPathFree(p);
  EXPECT_EQ(At(6, 5), kNone);
  EXPECT_EQ(At(25, 11), kRedPx);
}

TEST_F(PaintPathTest, CubicWithoutAnOpenSubpathOnlyMoves) {
  Path* p = PaintBackendPathNew(&ctx, true);
  PaintBackendPathCubicTo(p, 0, 30, 40, 30, 20, 0);
  EXPECT_EQ(p->commands.len, 1);
  EXPECT_EQ(p->commands[0].verb, PathVerbMove);
  EXPECT_EQ(p->open, 1);
  PaintBackendPathFree(p);
}

TEST_F(PaintPathTest, ArcsFollowTheirDirection) {
  // The upper half of a circle around (10, 15) from angle pi to 2 pi with increasing angles
  // (y grows downwards, so increasing angles from pi pass through 3 pi / 2, the top).
  Path* up = PaintBackendPathNew(&ctx, true);
  PaintBackendPathArcTo(up, 10, 15, 8, (f32)M_PI, (f32)(2 * M_PI), true);
  PaintBackendPathClose(up);
  Path* down = PaintBackendPathNew(&ctx, true);
  PaintBackendPathArcTo(down, 30, 15, 8, (f32)M_PI, (f32)(2 * M_PI), false);
  PaintBackendPathClose(down);
  EXPECT_NEAR(up->x, 2, 1e-4);  // back at the arc's start after closing
  PaintBackendPathFill(&ctx, up, kRed, 0, 0);
  PaintBackendPathFill(&ctx, down, kRed, 0, 0);
  PaintBackendPathFree(up);
  PaintBackendPathFree(down);
  EXPECT_EQ(At(10, 10), kRedPx);
  EXPECT_EQ(At(10, 19), kNone);
  EXPECT_EQ(At(30, 10), kNone);
  EXPECT_EQ(At(30, 19), kRedPx);
}

TEST_F(PaintPathTest, RoundCapsReachPastTheEnds) {
  Path* p = PaintBackendPathNew(&ctx, true);
  PaintBackendPathMoveTo(p, 10, 8);
  PaintBackendPathLineTo(p, 30, 8);
  PaintBackendPathStroke(&ctx, p, 6, kRed, true, 0, 0);
  PaintBackendPathStroke(&ctx, p, 6, kRed, false, 0, 14);  // butt caps, 14 points lower
  PaintBackendPathFree(p);
  EXPECT_EQ(At(8, 8), kRedPx);  // inside the round cap (radius 3 around (10, 8))
  EXPECT_EQ(At(8, 22), kNone);  // a butt cap ends at x = 10
  EXPECT_EQ(At(20, 22), kRedPx);
}

TEST_F(PaintPathTest, GradientFillExtendsPastItsEnds) {
  Path* p = PaintBackendPathNew(&ctx, true);
  PaintBackendPathMoveTo(p, 0, 0);
  PaintBackendPathLineTo(p, 40, 0);
  PaintBackendPathLineTo(p, 40, 10);
  PaintBackendPathLineTo(p, 0, 10);
  PaintBackendPathClose(p);
  // From red at x = 10 to blue at x = 30; left of 10 stays red, right of 30 stays blue.
  PaintBackendPathFillGradient(&ctx, p, 10, 0, 30, 0, kRed, Rgba{0, 0, 255, 255}, 0, 0);
  ctx.opacity = 0.5f;
  PaintBackendPathFillGradient(&ctx, p, 10, 0, 30, 0, kRed, kRed, 0, 15);
  PaintBackendPathFree(p);
  EXPECT_EQ(At(2, 5), kRedPx);
  EXPECT_EQ(At(37, 5), (Bgra{255, 0, 0, 255}));
  Bgra mid = At(19, 5);  // x = 19.5: 47.5 % of the way
  EXPECT_NEAR(mid.r, 134, 3);
  EXPECT_NEAR(mid.b, 121, 3);
  EXPECT_EQ(At(2, 20), (Bgra{0, 0, 128, 128}));  // opacity reaches gradients
}

TEST_F(PaintPathTest, GradientStrokeColoursOnlyTheStroke) {
  Path* p = PaintBackendPathNew(&ctx, true);
  PaintBackendPathMoveTo(p, 0, 15);
  PaintBackendPathLineTo(p, 40, 15);
  PaintBackendPathStrokeGradient(&ctx, p, 4, 0, 0, 40, 0, kRed, Rgba{0, 0, 255, 255}, false, 0, 0);
  PaintBackendPathFree(p);
  Bgra left = At(1, 14), right = At(38, 15);
  EXPECT_GT(left.r, 240);
  EXPECT_GT(right.b, 240);
  EXPECT_EQ(At(20, 12), kNone);  // the stroke covers y 13..17 only
}

TEST_F(PaintPathTest, EmptyPathDrawsNothing) {
  Path* p = PaintBackendPathNew(&ctx, true);
  PaintBackendPathClose(p);  // nothing open: nothing added
  EXPECT_EQ(p->commands.len, 0);
  PaintBackendPathFill(&ctx, p, kRed, 0, 0);
  PaintBackendPathFree(p);
  EXPECT_EQ(At(0, 0), kNone);
}

}  // namespace
}  // namespace vorn
