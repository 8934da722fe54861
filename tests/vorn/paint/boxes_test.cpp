// The box painters as scene primitives: which kind each painter records, with what payload,
// and that an empty box records nothing. Frames record into the retained scene of a paint
// target over an image surface; the primitives are read before the frame ends.

#include "vorn/paint/boxes.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include "paint_colors.h"
#include "vorn/elements/element.h"
#include "vorn/elements/paint_ctx.h"
#include "vorn/paint/paint_target.h"
#include "vorn/paint/scene.h"
#include "vorn/paint/scene_args.h"
#include "vorn/text/paint_app.h"

namespace vorn {
namespace {

class BoxPrimitivesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // gSceneOn is a global, so its old value is kept for TearDown to put back. Otherwise the
    // setting would leak into later tests.
    savedSwitch = gSceneOn;
    gSceneOn = 0;  // the scene on
    static PaintApp* app = PaintAppNew();
    ctx.paintApp = app;
    ctx.viewportW = 200, ctx.viewportH = 100;
    surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 200, 100);
    cr = cairo_create(surface);
    ASSERT_TRUE(PaintTargetBegin(&ctx, cr, 200, 100));
    // Prims() and PathOf() go through ctx.scene, so a failure here must be fatal: gtest then skips
    // the test body.
    ASSERT_TRUE(ctx.scene && scene::Recording());
  }
  void TearDown() override {
    // The order matters: the frame ends while the scene, cr and the surface still exist, and only
    // then is each of them released.
    EXPECT_TRUE(PaintTargetEnd(&ctx));
    scene::Free(&ctx);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    gSceneOn = savedSwitch;
  }
  // Primitives pile up for the whole frame, so a second painter call in a test adds to the first
  // one's and the indices run on.
  base::Vec<scene::Prim>& Prims() { return ctx.scene->prims; }
  const scene::PathRec& PathOf(const scene::Prim& p) { return ctx.scene->pathRecs[p.index]; }
  // All paths share one verb array, and a record owns verbCount entries from firstVerb. Each close
  // ends one outline, so the result is the number of closed outlines.
  int Closes(const scene::PathRec& r) {
    int n = 0;
    for (int i = 0; i < r.verbCount; i++) n += ctx.scene->verbs[r.firstVerb + i] == scene::RecVerbClose;
    return n;
  }
  PaintCtx ctx;
  cairo_surface_t* surface = nullptr;
  cairo_t* cr = nullptr;
  unsigned char savedSwitch = 0;
};

TEST_F(BoxPrimitivesTest, EmptyBoxesRecordNothing) {
  Background bg = BackgroundSolidOf(kRed);
  FillBackground(&ctx, 0, 0, 0, 10, 4, nullptr, bg);
  FillCorners(&ctx, 0, 0, 10, 0, Corners{1, 2, 3, 4}, kRed);
  StrokeCorners(&ctx, 0, 0, -1, 10, Corners{1, 2, 3, 4}, 1, kRed);
  DrawRoundStroke(&ctx, 0, 0, 0, 10, 2, 1, kRed);
  // Whole, per-side and dashed borders are all set on this one element, and the zero width below
  // must still stop it from recording anything.
  El* el = Div(nullptr)->Border(2, kRed)->BorderT(3, kRed)->Dashed();
  PaintBoxBorders(&ctx, el, Bounds{5, 5, 0, 20}, false);
  // At scale 1 the edges 5 and 5.4 both snap to 5. The box is not empty as given, only after
  // snapping.
  PaintBoxBackground(&ctx, el, Bounds{5, 5, 0.4f, 20}, bg);  // snaps to zero width
  ElFree(el);
  EXPECT_EQ(Prims().len, 0);
}

TEST_F(BoxPrimitivesTest, SolidBackgroundIsOneRoundedRectWithTheRadiusCapped) {
  // The radius of 50 is cut to half the smaller side, 20 / 2 = 10, and v[4] holds the result.
  FillBackground(&ctx, 10, 20, 100, 20, 50, nullptr, BackgroundSolidOf(kRed));
  ASSERT_EQ(Prims().len, 1);
  EXPECT_EQ(Prims()[0].kind, scene::PrimRound);
  EXPECT_FLOAT_EQ(Prims()[0].v[4], 10);
}

TEST_F(BoxPrimitivesTest, NinetyDegreeGradientRunsAcrossTheMiddle) {
  FillBackground(&ctx, 0, 0, 200, 100, 0, nullptr, BackgroundLinear(90, ColorStop{kRed, 0}, ColorStop{kBlue, 1}));
  ASSERT_EQ(Prims().len, 1);
  const scene::Prim& p = Prims()[0];
  EXPECT_EQ(p.kind, scene::PrimPathGradient);
  // v[0] to v[3] are the start and end points of the gradient, here (0, 50) to (200, 50), halfway
  // down the 100 high box. The stop at 0 goes to color and the one at 1 to color2.
  EXPECT_NEAR(p.v[0], 0, 1e-3);
  EXPECT_NEAR(p.v[1], 50, 1e-3);
  EXPECT_NEAR(p.v[2], 200, 1e-3);
  EXPECT_NEAR(p.v[3], 50, 1e-3);
  EXPECT_EQ(p.color, kRed);
  EXPECT_EQ(p.color2, kBlue);
}

TEST_F(BoxPrimitivesTest, UnequalCornersBecomeOneClosedPathEqualOnesARoundedRect) {
  // The zero corner has no arc and the 30 is capped to 20 / 2 = 10, so this one call covers both
  // limits.
  FillCorners(&ctx, 0, 0, 40, 20, Corners{2, 4, 0, 30}, kRed);
  FillCorners(&ctx, 0, 0, 40, 20, Corners{3, 3, 3, 3}, kRed);
  StrokeCorners(&ctx, 0, 0, 40, 20, Corners{2, 4, 0, 0}, 1.5f, kRed);
  ASSERT_EQ(Prims().len, 3);
  EXPECT_EQ(Prims()[0].kind, scene::PrimPathFill);
  const scene::PathRec& rec = PathOf(Prims()[0]);
  // move, line, arc (tr), line, (no arc at br), line, arc (bl, capped to 10), line, arc (tl), close
  EXPECT_EQ(rec.verbCount, 9);
  EXPECT_EQ(Closes(rec), 1);
  EXPECT_EQ(Prims()[1].kind, scene::PrimRound);
  EXPECT_FLOAT_EQ(Prims()[1].v[4], 3);
  EXPECT_EQ(Prims()[2].kind, scene::PrimPathStroke);
  // A path stroke keeps its width in v[0], while a line keeps it in v[4].
  EXPECT_FLOAT_EQ(Prims()[2].v[0], 1.5f);
}

TEST_F(BoxPrimitivesTest, DashedBorderRecordsFourDashedLinesOrOneDashedOutline) {
  El* square = Div(nullptr)->Border(2, kRed)->Dashed()->DashArray(3, 2);
  PaintBoxBorders(&ctx, square, Bounds{10, 10, 40, 20}, false);
  ASSERT_EQ(Prims().len, 4);
  for (int i = 0; i < 4; i++) {
    EXPECT_EQ(Prims()[i].kind, scene::PrimLine) << i;
    EXPECT_TRUE(Prims()[i].flags & scene::PrimDashed) << i;
    EXPECT_FLOAT_EQ(Prims()[i].v[4], 2) << i;
    // v[5] and v[6] carry the two DashArray lengths in the order they were given.
    EXPECT_FLOAT_EQ(Prims()[i].v[5], 3) << i;
    EXPECT_FLOAT_EQ(Prims()[i].v[6], 2) << i;
  }
  // The top line's bounds: its two points grown by the width.
  EXPECT_FLOAT_EQ(Prims()[0].clipped.x, 8);
  EXPECT_FLOAT_EQ(Prims()[0].clipped.y, 9.5f);
  EXPECT_FLOAT_EQ(Prims()[0].clipped.h, 4);
  El* rounded = Div(nullptr)->Border(2, kRed)->Dashed()->Radius(4);
  PaintBoxBorders(&ctx, rounded, Bounds{10, 10, 40, 20}, false);
  // The four lines from the square box are still in the frame, so the rounded one adds only a
  // single primitive, at index 4.
  ASSERT_EQ(Prims().len, 5);
  EXPECT_EQ(Prims()[4].kind, scene::PrimStrokeRound);
  EXPECT_TRUE(Prims()[4].flags & scene::PrimDashed);
  ElFree(square);
  ElFree(rounded);
}

TEST_F(BoxPrimitivesTest, RoundedPerSideBorderIsAnEvenOddRingOfTwoOutlines) {
  El* el = Div(nullptr)->BorderT(2, kRed)->BorderL(1, kRed)->Radius(6);
  PaintBoxBorders(&ctx, el, Bounds{10, 10, 40, 20}, false);
  ASSERT_EQ(Prims().len, 1);
  EXPECT_EQ(Prims()[0].kind, scene::PrimPathFill);
  const scene::PathRec& rec = PathOf(Prims()[0]);
  // With the even-odd rule the area inside both outlines is left unpainted whichever way they run,
  // so only the band between them shows.
  EXPECT_EQ(rec.nonZero, 0);
  EXPECT_EQ(Closes(rec), 2);
  // Square corners: per-side lines instead, top then left.
  El* square = Div(nullptr)->BorderT(2, kRed)->BorderL(1, kRed);
  PaintBoxBorders(&ctx, square, Bounds{10, 10, 40, 20}, false);
  // One ring from before plus two lines. The top line is at 10 + 1 = 11, centred to 11.5, and the
  // left one at 10 + 0.5 = 10.5, already a centre.
  ASSERT_EQ(Prims().len, 3);
  EXPECT_EQ(Prims()[1].kind, scene::PrimLine);
  EXPECT_FLOAT_EQ(Prims()[1].v[1], 11.5f);
  EXPECT_FLOAT_EQ(Prims()[2].v[0], 10.5f);
  ElFree(el);
  ElFree(square);
}

TEST_F(BoxPrimitivesTest, RecordedColoursCarryTheContextOpacity) {
  ctx.opacity = 0.5f;
  FillBackground(&ctx, 0, 0, 10, 10, 0, nullptr, BackgroundSolidOf(kRed));
  ctx.opacity = -1;
  DrawLine(&ctx, 0, 0, 10, 0, 1, kRed);
  // Opacity is worked into the colour at the time of recording, so this reset leaves the two
  // primitives as they are.
  ctx.opacity = 1;
  ASSERT_EQ(Prims().len, 2);
  // 255 * 0.5 = 127.5 is rounded up to 128, while the shadow layers cut their alphas down. Red
  // stays at 255, so the colour is not premultiplied.
  EXPECT_EQ(Prims()[0].color.a, 128);
  EXPECT_EQ(Prims()[0].color.r, 255);
  // An opacity of -1 is held at 0, and the line is still recorded although it is fully
  // transparent.
  EXPECT_EQ(Prims()[1].color.a, 0);
}

}  // namespace
}  // namespace vorn
