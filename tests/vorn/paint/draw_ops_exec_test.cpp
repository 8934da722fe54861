// Executing draw-op streams: what gets painted where (pixel probes on direct drawing), the path
// records a recording scene receives, and how malformed or non-finite streams end.

#include "vorn/paint/vector_draw.h"

#include <cmath>
#include <limits>

#include "scene_frame.h"
#include "vorn/image/draw_ops.h"
#include "vorn/paint/draw_ops_template.h"
#include "vorn/text/text_measure.h"

namespace vorn {
namespace {

// A direct-drawing bitmap of 64 x 48 pixels for probes.
class DrawOpsTest : public PaintCanvasTestOf<64, 48> {
 protected:
  bool Run(const DrawOpsBuilder& b, DrawOpsTarget t) { return ExecuteDrawOps(&ctx, b.Data(), b.Len(), t); }
  // The rightmost column with ink in rows y0..y1.
  int RightmostInk(int y0, int y1) {
    int right = -1;
    for (int y = y0; y <= y1; y++)
      for (int x = 0; x < W; x++)
        if (At(x, y).a > 0 && x > right) right = x;
    return right;
  }
};

DrawOpsTarget Square(f32 size, Rgba tint = kRed) { return DrawOpsTarget{0, 0, size, size, tint, 0, false}; }

TEST_F(DrawOpsTest, RejectsMissingInputAndEmptyTargets) {
  DrawOpsBuilder b;
  b.Op(DrawOpFillRoundRect);
  for (float v : {0.f, 0.f, 24.f, 24.f, 0.f}) b.F32(v);
  EXPECT_FALSE(ExecuteDrawOps(nullptr, b.Data(), b.Len(), Square(24)));
  EXPECT_FALSE(ExecuteDrawOps(&ctx, nullptr, b.Len(), Square(24)));
  EXPECT_FALSE(ExecuteDrawOps(&ctx, b.Data(), 1, Square(24)));
  EXPECT_FALSE(Run(b, DrawOpsTarget{0, 0, 0, 24, kRed}));
  EXPECT_FALSE(Run(b, DrawOpsTarget{0, 0, 24, -1, kRed}));
  EXPECT_EQ(At(12, 12), kNone);
}

TEST_F(DrawOpsTest, OnlyEndPaintsNothingAndARecordWithoutEndPaints) {
  DrawOpsBuilder end;
  end.End();
  EXPECT_FALSE(Run(end, Square(24)));
  DrawOpsBuilder b;
  b.Op(DrawOpFillRoundRect);
  for (float v : {2.f, 2.f, 10.f, 10.f, 0.f}) b.F32(v);
  EXPECT_TRUE(Run(b, Square(24)));
  EXPECT_EQ(At(5, 5), kRedPx);
  EXPECT_EQ(At(14, 14), kNone);
}

TEST_F(DrawOpsTest, PendingPathIsStrokedAtTheEndInTheCurrentColour) {
  DrawOpsBuilder b;
  b.MoveTo(0, 12);
  b.LineTo(24, 12);  // no paint record
  Run(b, Square(24, kBlue));
  EXPECT_EQ(At(10, 11), kBluePx);  // width 2: rows 11 and 12
  EXPECT_EQ(At(10, 12), kBluePx);
  EXPECT_EQ(At(10, 13), kNone);
  EXPECT_EQ(At(10, 10), kNone);
}

TEST_F(DrawOpsTest, ViewBoxStretchesEachAxisAndTheStrokeWidthTakesTheMeanScale) {
  // 48 x 24: x doubles, y stays; the stroke width 2 becomes 2 x (2 + 1) / 2 = 3 points.
  DrawOpsBuilder b;
  b.Line(12, 0, 12, 24);
  Run(b, DrawOpsTarget{0, 0, 48, 24, kRed});
  EXPECT_EQ(At(23, 10), kRedPx);  // the line covers x 22.5 .. 25.5
  EXPECT_EQ(At(24, 10), kRedPx);
  EXPECT_NEAR(At(22, 10).a, 128, 2);
  EXPECT_NEAR(At(25, 10).a, 128, 2);
  EXPECT_EQ(At(21, 10), kNone);
}

TEST_F(DrawOpsTest, ViewBoxWithoutWidthCountsAs24) {
  DrawOpsBuilder b;
  b.ViewBox(0, 0, 0, 48);  // width 24, height 48: a 48 x 48 target scales x by 2, y by 1
  b.Op(DrawOpFillRoundRect);
  for (float v : {0.f, 0.f, 12.f, 12.f, 0.f}) b.F32(v);
  Run(b, Square(48));
  EXPECT_EQ(At(23, 11), kRedPx);
  EXPECT_EQ(At(25, 5), kNone);
  EXPECT_EQ(At(5, 13), kNone);
}

TEST_F(DrawOpsTest, CutRecordEndsTheStreamAfterWhatCameBefore) {
  DrawOpsBuilder b;
  b.Op(DrawOpFillRoundRect);
  for (float v : {0.f, 0.f, 6.f, 6.f, 0.f}) b.F32(v);
  b.MoveTo(12, 12);
  b.CubicTo(12, 20, 20, 20, 20, 12);
  EXPECT_TRUE(ExecuteDrawOps(&ctx, b.Data(), b.Len() - 1, Square(24)));  // last float cut off
  EXPECT_EQ(At(3, 3), kRedPx);
  EXPECT_EQ(At(16, 18), kNone);  // the curve never ran; the bare move strokes nothing
}

TEST_F(DrawOpsTest, MonochromeGreysEveryColour) {
  DrawOpsBuilder b;
  b.Color(Rgba{255, 0, 0, 128});
  b.Op(DrawOpFillRoundRect);
  for (float v : {0.f, 0.f, 24.f, 24.f, 0.f}) b.F32(v);
  Run(b, DrawOpsTarget{0, 0, 24, 24, kBlue, 0, true});
  // (54 x 255) >> 8 = 53 at alpha 128: premultiplied about 26.6 (the backend may truncate).
  Bgra p = At(12, 12);
  EXPECT_EQ(p.a, 128);
  EXPECT_NEAR(p.r, 27, 1);
  EXPECT_EQ(p.g, p.r);
  EXPECT_EQ(p.b, p.r);
  EXPECT_EQ(DrawOpsGrey(Rgba{255, 0, 0, 128}), (Rgba{53, 53, 53, 128}));
}

TEST_F(DrawOpsTest, TinyRadiusDrawsASharpRectangle) {
  DrawOpsBuilder b;
  b.Op(DrawOpFillRoundRect);
  for (float v : {0.f, 0.f, 24.f, 24.f, 0.005f}) b.F32(v);
  b.Op(DrawOpFillRoundRect);
  for (float v : {30.f, 0.f, 18.f, 18.f, 6.f}) b.F32(v);
  Run(b, Square(48));
  EXPECT_EQ(At(0, 0), kRedPx);  // the sharp corner is covered
  EXPECT_EQ(At(60, 0), kNone);  // a real radius leaves its corner empty
}

TEST_F(DrawOpsTest, RotationTurnsAboutTheTargetCentre) {
  DrawOpsBuilder b;
  b.Op(DrawOpFillRoundRect);
  for (float v : {0.f, 0.f, 6.f, 6.f, 0.f}) b.F32(v);       // the top-left corner
  Run(b, DrawOpsTarget{0, 0, 24, 24, kRed, 0.25f, false});  // a quarter turn clockwise: top right
  EXPECT_EQ(At(21, 3), kRedPx);
  EXPECT_EQ(At(3, 3), kNone);
}

TEST_F(DrawOpsTest, NonFiniteOperandsEndTheStream) {
  const float inf = std::numeric_limits<float>::infinity();
  DrawOpsBuilder b;
  b.Op(DrawOpFillRoundRect);
  for (float v : {0.f, 0.f, 6.f, 6.f, 0.f}) b.F32(v);
  b.MoveTo(0, 12);
  b.LineTo(inf, 12);
  b.Op(DrawOpFillRoundRect);
  for (float v : {12.f, 12.f, 6.f, 6.f, 0.f}) b.F32(v);
  b.StrokeWidth(std::nanf(""));
  EXPECT_TRUE(Run(b, Square(24)));
  EXPECT_EQ(At(3, 3), kRedPx);
  EXPECT_EQ(At(15, 15), kNone);  // after the infinite point nothing ran
  // A finite point that maps beyond the float range ends the stream as well.
  DrawOpsBuilder huge;
  huge.MoveTo(3e38f, 0);
  huge.LineTo(0, 0);
  huge.Op(DrawOpStroke);
  EXPECT_FALSE(Run(huge, Square(48)));
}

TEST_F(DrawOpsTest, TextShrinksOnlyToItsMaximumWidth) {
  const char* text = "MMMM";
  f32 size = 12, w = MeasureText(&ctx, text, size, 0, false, 0, 0).w;
  ASSERT_GT(w, 20);
  DrawOpsBuilder wide;
  wide.Text(0, 12, size, w * 2, 0, text);  // narrower than the limit: keeps its size
  Run(wide, Square(24));
  int kept = RightmostInk(0, 15);
  EXPECT_GT(kept, int(w * 0.85f));
  pixels.clear();
  PaintTargetFree(&ctx);
  ASSERT_TRUE(PaintTargetBeginOffscreen(&ctx, W, H));
  DrawOpsBuilder narrow;
  narrow.Text(0, 12, size, w / 2, 0, text);  // twice the limit: drawn at half the size
  Run(narrow, Square(24));
  int halved = RightmostInk(0, 15);
  EXPECT_LT(halved, int(w * 0.6f));
  EXPECT_GT(halved, int(w * 0.35f));
}

TEST(DrawOpsRecord, ArcIsAPolylineOfAtMostNineDegreeSegments) {
  gDrawingTemplates = false;  // the executor's own path records, not a kept drawing naming them
  SceneFrame f(48, 48);
  f.Paint([&](PaintCtx* ctx) {
    DrawOpsBuilder b;
    b.Op(DrawOpArc);
    for (float v : {12.f, 12.f, 8.f, 0.f, 90.f}) b.F32(v);
    ASSERT_TRUE(ExecuteDrawOps(ctx, b.Data(), b.Len(), DrawOpsTarget{0, 0, 24, 24, kRed}));
    ASSERT_TRUE(ctx->scene && ctx->scene->pathRecs.len >= 1);
    const scene::PathRec& r = ctx->scene->pathRecs.Last();
    EXPECT_EQ(r.verbCount, 12);  // a move and 11 lines through 12 points
    EXPECT_EQ(ctx->scene->verbs[r.firstVerb], scene::RecVerbMove);
    EXPECT_FLOAT_EQ(r.startX, 20);  // (12 + 8 cos 0, 12 + 8 sin 0)
    EXPECT_FLOAT_EQ(r.startY, 12);
    EXPECT_NEAR(r.maxY, 20, 1e-4);  // ends at (12, 20)
  });
  EXPECT_GT(f.At(19, 14).a, 200);  // the arc near its start is painted
  gDrawingTemplates = true;
}

}  // namespace
}  // namespace vorn
