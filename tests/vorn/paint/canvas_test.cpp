// The canvas in both modes: direct drawing probed pixel by pixel, recorded primitives (colours,
// bounds, clips, path records, handles), and the same calls painted both ways into image surfaces.

#include "vorn/paint/canvas.h"

#include <cmath>

#include "scene_frame.h"
#include "vorn/image/render_image.h"
#include "vorn/paint/paint_target.h"

namespace vorn {
namespace {

// --- Direct drawing (no scene records) ---

using CanvasDirectTest = PaintCanvasTest;

TEST_F(CanvasDirectTest, ShapesDrawAtOnceWithoutAScene) {
  ASSERT_FALSE(CanvasRecording());
  CanvasFillRect(&ctx, 0, 0, 10, 10, kRed);
  CanvasFillRound(&ctx, 20, 0, 20, 10, 50, kRed);  // radius clamped to 5: the corner stays empty
  // A stroke width of 0 fills the ellipse: its centre, probed below, would stay empty under an
  // outline.
  CanvasEllipse(&ctx, 10, 20, 5, 5, 0, kBlue);
  EXPECT_EQ(At(5, 5), kRedPx);
  EXPECT_EQ(At(30, 5), kRedPx);
  EXPECT_EQ(At(20, 0), kNone);
  EXPECT_EQ(At(10, 20), (Bgra{255, 0, 0, 255}));
  // The ellipse ends at y 20 + 5 = 25, so row 27 is outside it.
  EXPECT_EQ(At(10, 27), kNone);
}

TEST_F(CanvasDirectTest, StrokedRoundRectangleLiesInsideItsBox) {
  // Width 2 on a 10 x 10 box strokes the rectangle (1, 1, 8, 8): pixels 0 and 1 are covered, 2 is not.
  CanvasStrokeRound(&ctx, 10, 10, 10, 10, 0, 2, kRed, nullptr);
  EXPECT_EQ(At(10, 15), kRedPx);
  EXPECT_EQ(At(11, 15), kRedPx);
  EXPECT_EQ(At(12, 15), kNone);
  EXPECT_EQ(At(9, 15), kNone);
  // The box ends at x 20, so the right-hand side of the stroke covers pixels 18 and 19.
  EXPECT_EQ(At(19, 15), kRedPx);
}

TEST_F(CanvasDirectTest, OpacityFadesDirectColours) {
  ctx.opacity = 0.5f;
  CanvasFillRect(&ctx, 0, 0, 4, 4, kWhite);
  EXPECT_EQ(At(1, 1), (Bgra{128, 128, 128, 128}));  // 127.5 rounds to 128, premultiplied
}

TEST_F(CanvasDirectTest, DirectPathLineStartsWhereItIsDrawn) {
  Path* p = PathNew(&ctx, true);
  ASSERT_NE(p, nullptr);
  EXPECT_FALSE(scene::IsRecordedHandle(p));
  PathLineTo(&ctx, p, 10, 10);  // no subpath is open: this is a move, not a line from the origin
  PathLineTo(&ctx, p, 30, 10);
  PathLineTo(&ctx, p, 30, 20);
  PathClose(&ctx, p);
  PathFill(&ctx, p, kRed, 0, 0);
  PathFree(&ctx, p);
  // Had the first line started at the origin, this pixel would be inside the shape: at x 6.5 the
  // edges y = x and y = 2x / 3 are at 6.5 and 4.33, on either side of 5.5.
  EXPECT_EQ(At(6, 5), kNone);
  EXPECT_EQ(At(25, 11), kRedPx);
}

TEST_F(CanvasDirectTest, ClipsPairUpAndLimitDrawing) {
  CanvasPushClip(&ctx, 0, 0, 10, 30);
  // A nested clip is intersected with the one around it: x 0..10 and x 5..35 leave 5..10. Pixel 2
  // probes the inner limit and pixel 12 the outer one.
  CanvasPushClip(&ctx, 5, 0, 30, 30);
  CanvasFillRect(&ctx, 0, 0, 40, 30, kRed);
  CanvasPopClip(&ctx);
  CanvasPopClip(&ctx);
  CanvasPopClip(&ctx);  // unpaired: ignored, the context stays usable
  CanvasFillRect(&ctx, 30, 0, 5, 5, kRed);
  EXPECT_EQ(At(2, 2), kNone);
  EXPECT_EQ(At(7, 2), kRedPx);
  EXPECT_EQ(At(12, 2), kNone);
  // This pixel is outside the intersection, so it turns red only if the pops gave back the full
  // area.
  EXPECT_EQ(At(32, 2), kRedPx);
}

TEST(CanvasHeapPath, EmittedCommandsKeepNoOpenSubpathRule) {
  Path* p = PathAlloc();
  ASSERT_NE(p, nullptr);
  // PathLineTo turns a first line into a move, but the PathEmit calls append exactly the verb they
  // are named for, so command 0 stays a line.
  PathEmitLine(p, 3, 4);  // appended as a line even without a move
  PathEmitCubic(p, 0, 0, 1, 1, 5, 6);
  PathEmitClose(p);
  PathEmitMove(p, NAN, 1);  // NaN values are dropped
  ASSERT_EQ(p->commands.len, 3);
  EXPECT_EQ(p->commands[0].verb, PathVerbLine);
  EXPECT_EQ(p->commands[1].verb, PathVerbCubic);
  EXPECT_EQ(p->commands[2].verb, PathVerbClose);
  PathDestroy(p);
}

// --- Recording ---

TEST(CanvasRecord, OpacityRuleAppliesToRecordedColours) {
  struct Case {
    f32 opacity;
    u8 alpha, expected;
  };
  // Opacity is limited to 0..1 before it scales alpha, and the product rounds to nearest: -1 gives
  // 0, 2 keeps 200, 0.25 x 6 = 1.5 gives 2, and 0.1 x 4 = 0.4 gives 0.
  const Case cases[] = {{0.5f, 255, 128}, {-1, 255, 0}, {1, 77, 77}, {2, 200, 200}, {0.25f, 6, 2}, {0.1f, 4, 0}};
  for (const Case& c : cases) {
    SceneFrame f(20, 20);
    f.Paint([&](PaintCtx* ctx) {
      ASSERT_TRUE(CanvasRecording());
      ctx->opacity = c.opacity;
      CanvasFillRect(ctx, 0, 0, 5, 5, Rgba{10, 20, 30, c.alpha});
      ctx->opacity = 1;
      // A colour faded to alpha 0 is still recorded, so the count is 1 in every case. A failed
      // ASSERT leaves just this lambda, and the loop goes on to the next case.
      ASSERT_EQ(f.ctx.scene->prims.len, 1);
      EXPECT_EQ(f.ctx.scene->prims[0].color, (Rgba{10, 20, 30, c.expected})) << c.opacity << " " << int(c.alpha);
    });
  }
}

TEST(CanvasRecord, PrimitiveBoundsFollowTheirKind) {
  SceneFrame f(100, 100);
  f.Paint([&](PaintCtx* ctx) {
    CanvasStrokeRound(ctx, 10, 10, 20, 20, 3, 2, kRed, nullptr);
    CanvasLine(ctx, 50, 50, 40, 60, 0, kRed, nullptr);  // width 0 grows by 1
    CanvasEllipse(ctx, 50, 50, 10, 5, 4, kRed);
    Path* p = PathNew(ctx, true);
    PathMoveTo(ctx, p, 20, 20);
    PathLineTo(ctx, p, 30, 25);
    PathStroke(ctx, p, 3, kRed, true, 0, 0);
  });
  const base::Vec<scene::Prim>& prims = f.ctx.scene->prims;
  ASSERT_EQ(prims.len, 4);
  struct Want {
    f32 x, y, w, h;
  };
  // Each box grows by the whole stroke width on every side, not by half of it. The ellipse spans
  // 40..60 by 45..55, and width 4 makes that 36..64 by 41..59. The path's points span 20..30 by
  // 20..25, and width 3 gives 17..33 by 17..28.
  const Want want[] = {{8, 8, 24, 24}, {39, 49, 12, 12}, {36, 41, 28, 18}, {17, 17, 16, 11}};
  for (int i = 0; i < 4; i++) {
    EXPECT_FLOAT_EQ(prims[i].clipped.x, want[i].x) << i;
    EXPECT_FLOAT_EQ(prims[i].clipped.y, want[i].y) << i;
    EXPECT_FLOAT_EQ(prims[i].clipped.w, want[i].w) << i;
    EXPECT_FLOAT_EQ(prims[i].clipped.h, want[i].h) << i;
  }
  EXPECT_EQ(prims[3].flags & scene::PrimRoundCaps, scene::PrimRoundCaps);
}

TEST(CanvasRecord, ClipOutsideTheCurrentClipIsEmptyAndCulled) {
  SceneFrame f(40, 40);
  f.Paint([&](PaintCtx* ctx) {
    CanvasPushClip(ctx, 0, 0, 10, 10);
    CanvasPushClip(ctx, 20, 20, 10, 10);
    CanvasFillRect(ctx, 0, 0, 40, 40, kRed);
    // The clips 0..10 and 20..30 do not meet. The result has width 0, not a negative one, and the
    // primitive is still recorded with it; culling shows up in the statistics after the frame.
    EXPECT_EQ(f.ctx.scene->prims.Last().clip.w, 0);
    CanvasPopClip(ctx);
    CanvasPopClip(ctx);
    EXPECT_FLOAT_EQ(f.ctx.scene->clip.w, 40);  // back to the viewport
  });
  EXPECT_EQ(scene::Stats(&f.ctx).culled, 1);
  // One probe lies in the inner clip and one in the outer, so ink let through by either clip alone
  // would show.
  EXPECT_EQ(f.At(25, 25), kNone);
  EXPECT_EQ(f.At(5, 5), kNone);
}

TEST(CanvasRecord, PathsBuiltSideBySideKeepTheirOwnVerbs) {
  // Two paths grown in turns: each record must still hold only its own verbs and points.
  SceneFrame f(40, 20);
  f.Paint([&](PaintCtx* ctx) {
    Path* a = PathNew(ctx, true);
    Path* b = PathNew(ctx, true);
    ASSERT_TRUE(scene::IsRecordedHandle(a));
    PathMoveTo(ctx, a, 0, 0);
    PathMoveTo(ctx, b, 20, 0);
    PathLineTo(ctx, a, 10, 0);
    PathLineTo(ctx, b, 30, 0);
    PathLineTo(ctx, a, 10, 10);
    PathLineTo(ctx, b, 30, 10);
    PathLineTo(ctx, a, 0, 10);
    PathLineTo(ctx, b, 20, 10);
    PathClose(ctx, a);
    PathClose(ctx, b);
    PathFill(ctx, a, kRed, 0, 0);
    PathFill(ctx, b, kBlue, 0, 0);
    const scene::PathRec* ra = scene::PathRecOf(a);
    const scene::PathRec* rb = scene::PathRecOf(b);
    ASSERT_TRUE(ra && rb);
    // A move, three lines and a close make five verbs, which puts the close at firstVerb + 4.
    EXPECT_EQ(ra->verbCount, 5);
    EXPECT_EQ(rb->verbCount, 5);
    EXPECT_FLOAT_EQ(ra->maxX, 10);
    EXPECT_FLOAT_EQ(rb->minX, 20);
    EXPECT_EQ(f.ctx.scene->verbs[rb->firstVerb + 4], scene::RecVerbClose);
  });
  EXPECT_EQ(f.At(5, 5), kRedPx);
  // The squares cover x 0..10 and 20..30. A point that strayed into the other path's record would
  // stretch its shape across this gap.
  EXPECT_EQ(f.At(15, 5), kNone);
  EXPECT_EQ(f.At(25, 5), (Bgra{255, 0, 0, 255}));
}

TEST(CanvasRecord, HandlesOfTheOtherModeAreIgnored) {
  SceneFrame f(20, 20);
  Path* kept = nullptr;
  Path* heap = PathAlloc();
  // The heap path is a real triangle, so filling it while recording would leave a primitive and
  // break the count of 0 below.
  PathEmitMove(heap, 0, 0);
  PathEmitLine(heap, 10, 0);
  PathEmitLine(heap, 10, 10);
  f.Paint([&](PaintCtx* ctx) {
    kept = PathNew(ctx, true);
    PathMoveTo(ctx, kept, 0, 0);
    PathFill(ctx, heap, kRed, 0, 0);                 // a heap path while recording: nothing
    PathMoveTo(ctx, scene::PathHandleOf(99), 1, 1);  // no such record: nothing
  });
  EXPECT_EQ(scene::Stats(&f.ctx).prims, 0);
  // After the frame the recorded handle must not be taken for a heap path.
  SceneOffScope off;
  f.Paint([&](PaintCtx* ctx) {
    EXPECT_FALSE(CanvasRecording());
    // The frame that made this handle is over. Line, fill and free must each recognise it and do
    // nothing, since treating it as a pointer to a heap path would touch memory that is not a
    // path.
    PathLineTo(ctx, kept, 5, 5);
    PathFill(ctx, kept, kRed, 0, 0);
    PathFree(ctx, kept);
  });
  PathDestroy(heap);
}

TEST(CanvasRecord, OffscreenCapturePausesRecordingAndDrawsDirectly) {
  SceneFrame f(20, 20);
  f.Paint([&](PaintCtx* ctx) {
    ASSERT_TRUE(PaintTargetBeginOffscreen(ctx, 4, 4));
    EXPECT_FALSE(CanvasRecording());
    CanvasFillRect(ctx, 0, 0, 4, 4, kRed);
    u8 px[4 * 4 * 4];
    ASSERT_TRUE(PaintTargetEndOffscreen(ctx, px));
    // Pixels are stored blue, green, red, alpha, so byte 2 is the red of the first one.
    EXPECT_EQ(px[2], 255);
    EXPECT_TRUE(CanvasRecording());
    // The fill went to the offscreen target, so the scene that resumes here holds no trace of it.
    EXPECT_EQ(f.ctx.scene->prims.len, 0);
  });
}

// --- Both modes give the same pixels ---

RenderImage* Checker(int n) {
  std::vector<u8> px(n * n * 4);
  for (int i = 0; i < n * n; i++) {
    bool dark = ((i % n) + (i / n)) % 2 == 0;
    px[i * 4 + 0] = dark ? 40 : 200;
    px[i * 4 + 1] = dark ? 90 : 30;
    px[i * 4 + 2] = dark ? 160 : 10;
    px[i * 4 + 3] = 255;
  }
  // The caller owns the image and hands it back with RenderImageRelease.
  return RenderImageFromBgra(TestPaintApp(), px.data(), n, n);
}

void PaintEverything(PaintCtx* ctx, RenderImage* image) {
  const f32 dash[2] = {3, 2};
  CanvasClear(ctx, Rgba{240, 240, 235, 255});
  CanvasFillRect(ctx, 4, 4, 50, 30, Rgba{30, 120, 200, 255});
  CanvasFillRound(ctx, 60, 4, 50, 30, 8, Rgba{200, 40, 40, 200});
  CanvasStrokeRound(ctx, 116, 4, 50, 30, 6, 2, Rgba{20, 20, 20, 255}, dash);
  CanvasLine(ctx, 4, 44, 150, 60, 3, Rgba{0, 160, 60, 255}, nullptr);
  CanvasEllipse(ctx, 30, 90, 20, 12, 0, Rgba{250, 180, 0, 255});
  CanvasEllipse(ctx, 80, 90, 20, 12, 3, Rgba{120, 0, 160, 255});
  CanvasEllipseGradient(ctx, 130, 90, 20, 14, 110, 80, 150, 100, kRed, kBlue);
  // The star reaches from y 105 to about 150, so this clip of y 110..140 cuts it at both ends and
  // a mode that ignored clips would differ visibly.
  CanvasPushClip(ctx, 0, 110, 60, 30);
  Path* star = PathNew(ctx, false);
  for (int i = 0; i < 5; i++) {
    // Each step turns 144 degrees from a start straight up at (30, 105), so the outline skips
    // every other corner and crosses itself.
    f32 a = f32(i * 4 * M_PI / 5 - M_PI / 2);
    if (i == 0) PathMoveTo(ctx, star, 30 + 25 * std::cos(a), 130 + 25 * std::sin(a));
    else PathLineTo(ctx, star, 30 + 25 * std::cos(a), 130 + 25 * std::sin(a));
  }
  PathClose(ctx, star);
  PathFill(ctx, star, Rgba{0, 0, 0, 255}, 0, 0);
  PathFree(ctx, star);
  CanvasPopClip(ctx);
  Path* wave = PathNew(ctx, true);
  PathMoveTo(ctx, wave, 70, 130);
  PathCubicTo(ctx, wave, 80, 110, 100, 150, 110, 130);
  // The arc starts at angle pi, which is (115, 130), five points to the right of the cubic's end
  // at (110, 130).
  PathArcTo(ctx, wave, 125, 130, 10, (f32)M_PI, 0, true);
  PathStroke(ctx, wave, 2, Rgba{200, 0, 100, 255}, true, 0, 0);
  // The same path is stroked a second time, so the first stroke must leave its outline in place.
  PathStrokeGradient(ctx, wave, 1, 70, 0, 140, 0, kBlue, kRed, false, 0, 0);
  PathFree(ctx, wave);
  // From here both modes must fade an image and a plain fill alike.
  ctx->opacity = 0.5f;
  RenderImageDraw(ctx, image, Bounds{150, 110, 20, 20}, Bounds{150, 110, 20, 20}, 0, 4, false);
  CanvasFillRect(ctx, 140, 40, 30, 30, Rgba{0, 0, 0, 255});
  ctx->opacity = 1;
}

void ExpectSamePixels(f32 scale) {
  RenderImage* image = Checker(8);
  ASSERT_NE(image, nullptr);
  SceneFrame recorded(180, 150, scale), direct(180, 150, scale);
  recorded.Paint([&](PaintCtx* ctx) { PaintEverything(ctx, image); });
  {
    // The scope ends before the comparison, so recording is off for the direct frame alone.
    SceneOffScope off;
    direct.Paint([&](PaintCtx* ctx) { PaintEverything(ctx, image); });
  }
  // Guards the comparison itself: if the first frame had not recorded, two direct drawings would
  // be compared and agree trivially.
  EXPECT_GT(scene::Stats(&recorded.ctx).prims, 10);
  EXPECT_EQ(direct.ctx.scene, nullptr);  // nothing was recorded with the scene off
  // Antialiased edges of paths drawn from coverage masks may differ a little from the platform's.
  PixelDiff d = ComparePixels(recorded.Pixels(), direct.Pixels(), 0);
  EXPECT_LE(d.maxDiff, 32);
  scene::SceneStats st = scene::Stats(&recorded.ctx);
  EXPECT_EQ(st.masksBuilt + st.pathBuilds, 3);  // the star, the wave's round stroke and its gradient stroke
  EXPECT_GE(st.masksBuilt, 1);
  // Frames are sized in points but probed in pixels, hence the scaling. This point is inside the
  // opaque rectangle, away from any edge, so the match must be exact.
  EXPECT_EQ(recorded.At(int(20 * scale), int(20 * scale)), direct.At(int(20 * scale), int(20 * scale)));
  // Inside the half-transparent black rectangle and clear of the line ending at (150, 60): this
  // compares blending over the clear colour.
  EXPECT_EQ(recorded.At(int(155 * scale), int(55 * scale)), direct.At(int(155 * scale), int(55 * scale)));
  RenderImageRelease(image);
}

TEST(CanvasModes, SceneAndDirectDrawingGiveTheSamePixels) { ExpectSamePixels(1); }

TEST(CanvasModes, SceneAndDirectDrawingGiveTheSamePixelsAtScaleTwo) { ExpectSamePixels(2); }

}  // namespace
}  // namespace vorn
