// The paint target's scene handling: frames begin and end the scene, the overlay context takes the
// deferred layers, and direct drawing can be redirected into it.

#include <cairo.h>

#include "scene_frame.h"
#include "vorn/paint/canvas.h"
#include "vorn/paint/paint_target.h"

namespace vorn {

struct Window;

namespace {

// The overlay needs a window behind the context; these tests never reach into it.
int gWindowStandIn;
Window* StandInWindow() { return reinterpret_cast<Window*>(&gWindowStandIn); }

// Copies pixel (x, y) of a context's image surface.
Bgra PixelOf(cairo_t* cr, int x, int y) {
  cairo_surface_t* s = cairo_get_target(cr);
  cairo_surface_flush(s);
  const u8* p = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s) + x * 4;
  return {p[0], p[1], p[2], p[3]};
}

TEST(PaintTargetScene, OverlayNeedsAWindowATargetAndAViewport) {
  SceneFrame f(20, 10);
  EXPECT_FALSE(PrepareNativeOverlayTarget(&f.ctx));  // no target
  f.Paint([&](PaintCtx* ctx) {
    EXPECT_FALSE(PrepareNativeOverlayTarget(ctx));  // no window
    ctx->window = StandInWindow();
    ctx->viewportW = 0;
    EXPECT_FALSE(PrepareNativeOverlayTarget(ctx));
    ctx->viewportW = 20;
    ASSERT_TRUE(PrepareNativeOverlayTarget(ctx));
    cairo_t* overlay = ctx->target->overlay;
    EXPECT_TRUE(PrepareNativeOverlayTarget(ctx));  // made once
    EXPECT_EQ(ctx->target->overlay, overlay);
    ctx->window = nullptr;
  });
}

TEST(PaintTargetScene, DeferredLayersReplayIntoTheOverlay) {
  SceneFrame f(20, 10);
  cairo_t* overlay = nullptr;
  f.Paint([&](PaintCtx* ctx) {
    ctx->window = StandInWindow();
    ASSERT_TRUE(PrepareNativeOverlayTarget(ctx));
    overlay = cairo_reference(ctx->target->overlay);  // kept past the end of the frame
    CanvasFillRect(ctx, 0, 0, 10, 10, kRed);
    ctx->layer = 1;
    CanvasFillRect(ctx, 10, 0, 10, 10, kBlue);
    ctx->layer = 0;
    ctx->window = nullptr;
  });
  EXPECT_EQ(f.At(5, 5), kRedPx);
  EXPECT_EQ(f.At(15, 5), kNone);
  EXPECT_EQ(PixelOf(overlay, 5, 5), kNone);
  EXPECT_EQ(PixelOf(overlay, 15, 5), (Bgra{255, 0, 0, 255}));
  cairo_destroy(overlay);
}

TEST(PaintTargetScene, DirectDrawingGoesIntoTheOverlayUntilSwappedBack) {
  SceneFrame f(20, 10);
  SceneOffScope off;
  cairo_t* overlay = nullptr;
  f.Paint([&](PaintCtx* ctx) {
    ctx->window = StandInWindow();
    PaintTarget* t = PaintBeginDirectNativeOverlay(ctx);
    ASSERT_NE(t, nullptr);
    overlay = cairo_reference(t->context);
    CanvasFillRect(ctx, 0, 0, 10, 10, kRed);
    PaintEndDirectNativeOverlay(ctx, t);
    CanvasFillRect(ctx, 10, 0, 10, 10, kRed);
    ctx->window = nullptr;
  });
  EXPECT_EQ(PixelOf(overlay, 5, 5), kRedPx);
  EXPECT_EQ(f.At(5, 5), kNone);
  EXPECT_EQ(f.At(15, 5), kRedPx);
  cairo_destroy(overlay);
}

TEST(PaintTargetScene, ARecordedFrameStillReplaysAfterADirectOverlay) {
  SceneFrame f(20, 10);
  f.Paint([&](PaintCtx* ctx) {
    ctx->window = StandInWindow();
    PaintTarget* t = PaintBeginDirectNativeOverlay(ctx);
    ASSERT_NE(t, nullptr);
    PaintEndDirectNativeOverlay(ctx, t);
    CanvasFillRect(ctx, 0, 0, 10, 10, kRed);  // recorded
    ctx->window = nullptr;
  });
  EXPECT_EQ(f.At(5, 5), kRedPx);
}

TEST(PaintTargetScene, FramesBeginAndEndTheSceneUnlessItIsOff) {
  SceneFrame f(20, 10);
  f.Paint([&](PaintCtx* ctx) { EXPECT_TRUE(scene::Recording()); });
  EXPECT_FALSE(scene::Recording());
  EXPECT_EQ(scene::Stats(&f.ctx).framesEnded, 1);
  scene::gNoSceneBegin = true;
  f.Paint([&](PaintCtx* ctx) { EXPECT_FALSE(scene::Recording()); });
  scene::gNoSceneBegin = false;
  {
    SceneOffScope off;
    f.Paint([&](PaintCtx* ctx) { EXPECT_FALSE(scene::Recording()); });
  }
  EXPECT_EQ(scene::Stats(&f.ctx).framesEnded, 1);
}

TEST(PaintTargetScene, SceneFinishEndsAndReplaysOnce) {
  SceneFrame f(20, 10);
  f.Paint([&](PaintCtx* ctx) {
    CanvasFillRect(ctx, 0, 0, 10, 10, kRed);
    EXPECT_TRUE(PaintSceneFinish(ctx, false));  // the first frame is a change
    EXPECT_TRUE(PaintSceneFinish(ctx, false));  // nothing records any more
  });
  EXPECT_EQ(scene::Stats(&f.ctx).framesEnded, 1);
  EXPECT_EQ(f.At(5, 5), kRedPx);
}

}  // namespace
}  // namespace vorn
