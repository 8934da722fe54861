#include <cairo.h>

#include <string>
#include <vector>

#include "paint_test_canvas.h"
#include "vorn/image/render_image.h"
#include "vorn/paint/paint_backend.h"
#include "vorn/paint/paint_backend_internal.h"

namespace vorn {
namespace {

constexpr int kBlitW = 40, kBlitH = 30;

// Premultiplied BGRA noise of every alpha (a colour channel never above its alpha), so an OVER
// composite that rounds differently from Cairo's shows in some pixel.
std::vector<u8> BlitNoise(int w, int h, u32 seed) {
  std::vector<u8> px(size_t(w * h * 4));
  for (size_t i = 0; i < px.size(); i += 4) {
    seed = seed * 1664525u + 1013904223u;
    u8 a = u8(seed >> 24);
    if ((seed >> 8 & 7) == 0) a = 0;
    if ((seed >> 8 & 7) == 1) a = 255;
    for (int c = 0; c < 3; c++) {
      seed = seed * 1664525u + 1013904223u;
      px[i + size_t(c)] = a ? u8((seed >> 24) % (a + 1u)) : 0;
    }
    px[i + 3] = a;
  }
  return px;
}

RenderImage* BlitImageOf(int w, int h, u32 seed) {
  std::vector<u8> px = BlitNoise(w, h, seed);
  return RenderImageFromBgra(TestPaintApp(), px.data(), w, h);
}

struct BlitCase {
  const char* name;
  Bounds box;         // where the 10 x 10 pixel frame goes, in points
  Bounds replayClip;  // the clip handed to the blit
  bool contextClip;   // a clip pushed on the context before the replay began
  Bounds contextClipRect;
  f64 scale;  // points to device pixels
  f32 opacity;
  bool blitted;  // drawn directly, not through Cairo
};

// Paints a noisy background and the frame onto a fresh target, through the blit when `direct`
// allows it, else through Cairo alone; returns the pixels and whether the blit drew.
std::vector<u8> BlitPaint(const BlitCase& c, RenderImage* background, RenderImage* frame, bool direct, bool* blitted,
                          void** kept = nullptr) {
  PaintCtx ctx;
  ctx.paintApp = TestPaintApp();
  std::vector<u8> pixels(size_t(kBlitW * kBlitH * 4));
  EXPECT_TRUE(PaintTargetBeginOffscreen(&ctx, kBlitW, kBlitH));
  cairo_scale(ctx.target->context, c.scale, c.scale);
  Bounds all{0, 0, f32(kBlitW / c.scale), f32(kBlitH / c.scale)};
  PaintBackendRenderImageDraw(&ctx, background, all, all, 0, 0, false);
  if (c.contextClip) {
    const Bounds& r = c.contextClipRect;
    PaintBackendCanvasPushClip(&ctx, r.x, r.y, r.w, r.h);
  }
  bool began = direct && PaintBackendBlitBegin(&ctx);
  ctx.opacity = c.opacity;
  *blitted = began && PaintBackendBlitImage(&ctx, frame, c.box, c.replayClip, kept);
  if (!*blitted) {
    PaintBackendCanvasPushClip(&ctx, c.replayClip.x, c.replayClip.y, c.replayClip.w, c.replayClip.h);
    PaintBackendRenderImageDraw(&ctx, frame, c.box, c.box, 0, 0, false);
    PaintBackendCanvasPopClip(&ctx);
  }
  ctx.opacity = 1;
  if (began) PaintBackendBlitEnd(&ctx);
  if (c.contextClip) PaintBackendCanvasPopClip(&ctx);
  EXPECT_TRUE(PaintTargetEndOffscreen(&ctx, pixels.data()));
  PaintTargetFree(&ctx);
  return pixels;
}

TEST(PaintBackendBlit, DrawsDirectlyWhatWholePixelClipsLeaveAndGivesCairosPixels) {
  const Bounds wide{0, 0, 40, 30};
  const BlitCase cases[] = {
      {"whole pixels inside every clip", {7, 5, 10, 10}, wide, false, {}, 1, 1, true},
      {"inside a whole-pixel context clip", {7, 5, 10, 10}, wide, true, {4, 4, 20, 20}, 1, 1, true},
      {"cut on the right by the replay's clip", {7, 5, 10, 10}, {0, 0, 12, 30}, false, {}, 1, 1, true},
      {"cut on the left by the replay's clip", {7, 5, 10, 10}, {9, 0, 31, 30}, false, {}, 1, 1, true},
      {"cut at the top by the replay's clip", {7, 5, 10, 10}, {0, 8, 40, 22}, false, {}, 1, 1, true},
      {"cut at the bottom by the replay's clip", {7, 5, 10, 10}, {0, 0, 40, 14}, false, {}, 1, 1, true},
      {"cut on every side by the replay's clip", {7, 5, 10, 10}, {9, 7, 5, 4}, false, {}, 1, 1, true},
      {"wholly outside the replay's clip", {7, 5, 10, 10}, {20, 0, 20, 30}, false, {}, 1, 1, true},
      {"cut by the replay's clip along half a pixel", {7, 5, 10, 10}, {0, 0, 12.5f, 30}, false, {}, 1, 1, false},
      {"cut by the context clip", {7, 5, 10, 10}, wide, true, {10, 0, 30, 30}, 1, 1, true},
      {"cut by both clips", {7, 5, 10, 10}, {0, 9, 40, 21}, true, {10, 0, 30, 30}, 1, 1, true},
      {"a clip of fractional edges", {7, 5, 10, 10}, wide, true, {2.5f, 2, 30, 20}, 1, 1, false},
      {"past the target's edge", {35, 25, 10, 10}, wide, false, {}, 1, 1, true},
      {"cut at twice the density", {3.5f, 2, 5, 5}, {0, 3.5f, 5, 15}, false, {}, 2, 1, true},
      {"half a pixel off", {7.5f, 5, 10, 10}, wide, false, {}, 1, 1, false},
      {"scaled, not one pixel per pixel", {7, 5, 12, 12}, wide, false, {}, 1, 1, false},
      {"translucent", {7, 5, 10, 10}, wide, false, {}, 1, 0.5f, false},
      {"twice the density, whole device pixels", {3.5f, 2, 5, 5}, {0, 0, 20, 15}, false, {}, 2, 1, true},
  };
  RenderImage* background = BlitImageOf(kBlitW, kBlitH, 7);
  RenderImage* frame = BlitImageOf(10, 10, 11);
  ASSERT_TRUE(background && frame);
  for (const BlitCase& c : cases) {
    SCOPED_TRACE(c.name);
    bool blitted = false, viaCairo = true;
    std::vector<u8> direct = BlitPaint(c, background, frame, true, &blitted);
    std::vector<u8> cairo = BlitPaint(c, background, frame, false, &viaCairo);
    EXPECT_EQ(blitted, c.blitted);
    EXPECT_FALSE(viaCairo);
    EXPECT_TRUE(direct == cairo) << "the direct pixels differ from Cairo's";
  }
  RenderImageRelease(background);
  RenderImageRelease(frame);
}

TEST(PaintBackendBlit, AKeptSourceDrawsWhatAFreshOneDraws) {
  // Three draws of one frame through the pixel image the first keeps, one of them cut, beside
  // the same draws through Cairo; the kept image lives on past the replay that made it.
  RenderImage* frame = BlitImageOf(10, 10, 5);
  ASSERT_TRUE(frame);
  const Bounds boxes[] = {{3, 2, 10, 10}, {20, 12, 10, 10}, {33, 25, 10, 10}};
  void* kept = nullptr;
  std::vector<u8> out[2];
  for (int direct = 0; direct < 2; direct++) {
    PaintCtx ctx;
    ctx.paintApp = TestPaintApp();
    out[direct].resize(size_t(kBlitW * kBlitH * 4));
    ASSERT_TRUE(PaintTargetBeginOffscreen(&ctx, kBlitW, kBlitH));
    bool began = direct && PaintBackendBlitBegin(&ctx);
    for (int round = 0; round < 2; round++) {
      for (const Bounds& box : boxes) {
        if (began && PaintBackendBlitImage(&ctx, frame, box, Bounds{0, 0, 40, 30}, &kept)) continue;
        EXPECT_FALSE(direct) << "every draw blits";
        PaintBackendRenderImageDraw(&ctx, frame, box, box, 0, 0, false);
      }
      if (began) PaintBackendBlitEnd(&ctx);
      began = direct && PaintBackendBlitBegin(&ctx);  // a second replay with the kept image
    }
    if (began) PaintBackendBlitEnd(&ctx);
    EXPECT_TRUE(PaintTargetEndOffscreen(&ctx, out[direct].data()));
    PaintTargetFree(&ctx);
  }
  EXPECT_NE(kept, nullptr);
  EXPECT_TRUE(out[0] == out[1]) << "the kept source's pixels differ from Cairo's";
  PaintBackendBlitSourceRelease(kept);
  RenderImageRelease(frame);
}

// Premultiplied BGRA in runs of four columns that are all clear, all opaque or mixed (noise),
// the run's kind shifting by row, so a frame holds fours of every kind and a clip cuts some.
std::vector<u8> BlitFours(int w, int h, u32 seed) {
  std::vector<u8> px = BlitNoise(w, h, seed);
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      u8* p = &px[size_t((y * w + x) * 4)];
      int kind = (x / 4 + y) % 3;
      if (kind == 0) p[0] = p[1] = p[2] = p[3] = 0;
      if (kind == 1) p[3] = 255;
    }
  return px;
}

TEST(PaintBackendBlit, FramesOfEverySizeAndRunOfPixelsGiveCairosPixelsKeptOrNot) {
  struct Frame {
    const char* name;
    int w, h;
    bool fours;  // clear, opaque and mixed fours rather than noise
  } frames[] = {
      {"noise", 10, 10, false},
      {"fours", 12, 6, true},
      {"fours and a column past them", 13, 7, true},
      {"narrower than four", 3, 5, true},
      {"an odd number of fours to draw", 8, 4, true},
      {"larger than the kept fours", 150, 60, true},
  };
  const Bounds wide{0, 0, 40, 30};
  // The last two leave columns inside one four of the frame, past its first column: 5 and 6, and
  // 1 alone.
  const Bounds clips[] = {wide,           {9, 0, 31, 30}, {0, 0, 14, 30}, {0, 7, 40, 4},
                          {10, 6, 3, 20}, {10, 0, 2, 30}, {6, 2, 1, 20}};
  RenderImage* background = BlitImageOf(kBlitW, kBlitH, 7);
  ASSERT_TRUE(background);
  // Later tests get the wide lanes back even when an assertion below ends this one early.
  struct WideLanesBack {
    ~WideLanesBack() { gBlitWideLanes = true; }
  } wideLanesBack;
  for (int lanes = 0; lanes < 2; lanes++)  // two fours at a time where the processor can, then one
    for (const Frame& f : frames) {
      gBlitWideLanes = lanes == 0;
      std::vector<u8> px = f.fours ? BlitFours(f.w, f.h, 29) : BlitNoise(f.w, f.h, 29);
      RenderImage* frame = RenderImageFromBgra(TestPaintApp(), px.data(), f.w, f.h);
      ASSERT_TRUE(frame) << f.name;
      void* kept = nullptr;
      for (const Bounds& clip : clips) {
        for (int round = 0; round < 2; round++) {  // made afresh, then from what the first kept
          SCOPED_TRACE(std::string(f.name) + (round ? ", kept" : ", fresh") + (lanes ? ", a four at a time" : ""));
          BlitCase c{"", {5, 3, f32(f.w), f32(f.h)}, clip, false, {}, 1, 1, true};
          bool blitted = false, viaCairo = true;
          std::vector<u8> direct = BlitPaint(c, background, frame, true, &blitted, &kept);
          std::vector<u8> cairo = BlitPaint(c, background, frame, false, &viaCairo);
          EXPECT_TRUE(blitted);
          EXPECT_TRUE(direct == cairo) << "the direct pixels differ from Cairo's";
        }
      }
      EXPECT_NE(kept, nullptr) << f.name;
      PaintBackendBlitSourceRelease(kept);
      RenderImageRelease(frame);
    }
  RenderImageRelease(background);
}

TEST(PaintBackendBlit, NothingWithoutABeginOnAnotherContextOrAfterTheEnd) {
  PaintCtx ctx;
  ctx.paintApp = TestPaintApp();
  ASSERT_TRUE(PaintTargetBeginOffscreen(&ctx, kBlitW, kBlitH));
  RenderImage* frame = BlitImageOf(10, 10, 3);
  Bounds box{0, 0, 10, 10}, clip{0, 0, 40, 30};
  EXPECT_FALSE(PaintBackendBlitImage(&ctx, frame, box, clip));
  ASSERT_TRUE(PaintBackendBlitBegin(&ctx));
  EXPECT_TRUE(PaintBackendBlitImage(&ctx, frame, box, clip));
  // Another context standing in for the target's (an overlay swapped in) is not blitted onto.
  cairo_surface_t* other = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kBlitW, kBlitH);
  cairo_t* swapped = cairo_create(other);
  cairo_t* own = ctx.target->context;
  ctx.target->context = swapped;
  EXPECT_FALSE(PaintBackendBlitImage(&ctx, frame, box, clip));
  ctx.target->context = own;
  cairo_destroy(swapped);
  cairo_surface_destroy(other);
  PaintBackendBlitEnd(&ctx);
  EXPECT_FALSE(PaintBackendBlitImage(&ctx, frame, box, clip));
  EXPECT_FALSE(PaintBackendBlitImage(nullptr, frame, box, clip));
  RenderImageRelease(frame);
  PaintTargetFree(&ctx);
}

}  // namespace
}  // namespace vorn
