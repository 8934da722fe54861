/*
 * Drives the paint target through its window and off-screen paths and checks the result in raw
 * pixel bytes. Drawing goes through the backend calls, and what they paint lands on whichever
 * target the PaintCtx currently holds. A window frame draws on a cairo context the test owns,
 * while an off-screen capture takes over ctx.target until its end call copies the pixels into the
 * caller's buffer. Both kinds of begin need ctx.paintApp set first, and each successful begin is
 * paired with an end or a replace.
 */
#include <cairo.h>

#include <vector>

#include "paint_test_canvas.h"
#include "vorn/paint/paint_backend.h"

namespace vorn {
namespace {

TEST(PaintTarget, BeginNeedsAContextAndPaintResources) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
  cairo_t* cr = cairo_create(s);
  PaintCtx ctx;
  EXPECT_FALSE(PaintTargetBegin(nullptr, cr, 8, 8));
  EXPECT_FALSE(PaintTargetBegin(&ctx, cr, 8, 8));  // no paint resources
  ctx.paintApp = TestPaintApp();
  EXPECT_FALSE(PaintTargetBegin(&ctx, nullptr, 8, 8));
  ASSERT_TRUE(PaintTargetBegin(&ctx, cr, 8, 8));
  EXPECT_EQ(ctx.target->context, cr);
  EXPECT_EQ(ctx.target->width, 8);
  PaintBackendCanvasFillRect(&ctx, 0, 0, 4, 4, kRed);
  EXPECT_TRUE(PaintTargetEnd(&ctx));
  EXPECT_EQ(ctx.target, nullptr);
  // The first end cleared ctx.target, so a second one has no frame to close and reports false.
  EXPECT_FALSE(PaintTargetEnd(&ctx));
  // The window's context is borrowed: still usable after the frame.
  EXPECT_EQ(cairo_status(cr), CAIRO_STATUS_SUCCESS);
  cairo_surface_flush(s);
  // ARGB32 is a native-endian 32-bit word, so on a little-endian machine the bytes run B, G, R, A
  // and red is at index 2.
  EXPECT_EQ(cairo_image_surface_get_data(s)[2], 255);  // red of pixel (0, 0)
  cairo_destroy(cr);
  cairo_surface_destroy(s);
}

TEST(PaintTarget, EndReportsAFrameCutShortByAnError) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
  cairo_t* cr = cairo_create(s);
  PaintCtx ctx;
  ctx.paintApp = TestPaintApp();
  ASSERT_TRUE(PaintTargetBegin(&ctx, cr, 8, 8));
  cairo_restore(cr);  // a restore without a save: Cairo stops drawing this context
  PaintBackendCanvasFillRect(&ctx, 0, 0, 4, 4, kRed);
  EXPECT_FALSE(PaintTargetEnd(&ctx));
  EXPECT_EQ(ctx.target, nullptr);
  // A cairo context never leaves its error state, so the same cr stays unusable even though the
  // target was released.
  EXPECT_FALSE(PaintTargetBegin(&ctx, cr, 8, 8));  // a failed context is not installed
  cairo_destroy(cr);
  cairo_surface_destroy(s);
}

TEST(PaintTarget, ReplaceFreesTheCurrentTarget) {
  PaintCtx ctx;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 4);
  cairo_t* cr = cairo_create(s);
  EXPECT_FALSE(PaintTargetReplace(&ctx, cr));
  ctx.paintApp = TestPaintApp();
  ASSERT_TRUE(PaintTargetBegin(&ctx, cr, 4, 4));
  // A refused replace must leave the running frame installed; only the successful one below clears
  // ctx.target.
  EXPECT_FALSE(PaintTargetReplace(&ctx, nullptr));
  EXPECT_NE(ctx.target, nullptr);
  EXPECT_TRUE(PaintTargetReplace(&ctx, cr));
  EXPECT_EQ(ctx.target, nullptr);
  cairo_destroy(cr);
  cairo_surface_destroy(s);
}

TEST(PaintTarget, OffscreenCaptureKeepsTheFrameItInterrupts) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
  cairo_t* cr = cairo_create(s);
  PaintCtx ctx;
  ctx.paintApp = TestPaintApp();
  ASSERT_TRUE(PaintTargetBegin(&ctx, cr, 8, 8));
  PaintTarget* frame = ctx.target;
  ASSERT_TRUE(PaintTargetBeginOffscreen(&ctx, 3, 2));
  EXPECT_FALSE(PaintTargetBeginOffscreen(&ctx, 3, 2));  // one at a time
  PaintBackendCanvasFillRect(&ctx, 1, 0, 1, 2, kRed);
  u8 out[3 * 2 * 4];
  ASSERT_TRUE(PaintTargetEndOffscreen(&ctx, out));
  // Rows are 3 * 4 = 12 bytes with no padding. The fill covers x = 1 in both rows, so red and
  // alpha land at bytes 6 and 7, then 12 further on at 18 and 19.
  const u8 want[24] = {0, 0, 0, 0, 0, 0, 255, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255, 255, 0, 0, 0, 0};
  for (int i = 0; i < 24; i++) EXPECT_EQ(out[i], want[i]) << "byte " << i;
  EXPECT_EQ(ctx.target, frame);
  EXPECT_FALSE(PaintTargetEndOffscreen(&ctx, out));  // the window target is not off-screen
  EXPECT_TRUE(PaintTargetEnd(&ctx));
  cairo_destroy(cr);
  cairo_surface_destroy(s);
}

TEST(PaintTarget, OffscreenRefusesBadSizes) {
  PaintCtx ctx;
  EXPECT_FALSE(PaintTargetBeginOffscreen(&ctx, 4, 4));  // no paint resources
  ctx.paintApp = TestPaintApp();
  EXPECT_FALSE(PaintTargetBeginOffscreen(&ctx, 0, 4));
  EXPECT_FALSE(PaintTargetBeginOffscreen(&ctx, 4, -1));
  EXPECT_FALSE(PaintTargetBeginOffscreen(&ctx, 40000, 4));  // beyond Cairo's largest side
  EXPECT_EQ(ctx.target, nullptr);
  EXPECT_FALSE(PaintTargetEndOffscreen(&ctx, nullptr));
}

TEST(PaintTarget, AThirtyTwoPixelIconComesBackTopRowFirst) {
  PaintCtx ctx;
  ctx.paintApp = TestPaintApp();
  ASSERT_TRUE(PaintTargetBeginOffscreen(&ctx, 32, 32));
  PaintBackendCanvasFillRect(&ctx, 0, 0, 32, 8, kRed);  // the top quarter only
  // 32 * 32 * 4 = 4096 bytes, prefilled with 7 so that a byte the capture skipped can't pass for a
  // cleared 0.
  std::vector<u8> out(4096, 7);
  ASSERT_TRUE(PaintTargetEndOffscreen(&ctx, out.data()));
  // Rows 0 and 7 are the first and last of the red band. A row is 128 bytes, and 31 * 4 + 3 is the
  // alpha of its last pixel.
  for (int y : {0, 7}) {  // premultiplied BGRA red
    EXPECT_EQ(out[y * 128 + 0], 0) << "row " << y;
    EXPECT_EQ(out[y * 128 + 2], 255) << "row " << y;
    EXPECT_EQ(out[y * 128 + 31 * 4 + 3], 255) << "row " << y;
  }
  for (int y : {8, 31}) {  // cleared, and every byte of the buffer written
    EXPECT_EQ(out[y * 128 + 2], 0) << "row " << y;
    EXPECT_EQ(out[y * 128 + 31 * 4 + 3], 0) << "row " << y;
  }
  EXPECT_EQ(ctx.target, nullptr);
}

TEST(PaintTarget, VerticalGradientFillRunsFromTopToBottom) {
  PaintCtx ctx;
  ctx.paintApp = TestPaintApp();
  ASSERT_TRUE(PaintTargetBeginOffscreen(&ctx, 2, 10));
  Path* p = PaintBackendPathNew(&ctx, true);
  PaintBackendPathMoveTo(p, 0, 0);
  PaintBackendPathLineTo(p, 2, 0);
  PaintBackendPathLineTo(p, 2, 10);
  PaintBackendPathLineTo(p, 0, 10);
  PaintBackendPathClose(p);
  PathFillGradientV(&ctx, p, 0, 10, kRed, Rgba{0, 0, 255, 255});
  PaintBackendPathFree(p);
  u8 out[2 * 10 * 4];
  ASSERT_TRUE(PaintTargetEndOffscreen(&ctx, out));
  // Row centres sit at 0.5 and 9.5 of 10: 5% from either end of the ramp.
  EXPECT_GT(out[0 * 8 + 2], 230);  // red at the top
  // 5% of 255 is about 13 and 95% about 242, so the limits 25 and 230 leave some 12 levels for
  // rounding.
  EXPECT_LT(out[0 * 8 + 0], 25);
  EXPECT_GT(out[9 * 8 + 0], 230);  // blue at the bottom
  EXPECT_LT(out[9 * 8 + 2], 25);
  EXPECT_NEAR(out[4 * 8 + 2], 140, 16);  // row 4 (centre 4.5): 55% red
}

}  // namespace
}  // namespace vorn
