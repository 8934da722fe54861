// Boxes filled straight into the pixels during a replay against the same boxes filled through
// Cairo: the very same bytes over a noisy background of every alpha, for opaque and translucent
// colours, fractional corners and sides, boxes cut by the target's edges and by clips on pixel
// edges, denser and fractional device scales and a faded context;
// nothing for a box without area or colour; and Cairo's fill where a replay does not blit, another
// operator is set or the box crosses its clip.

#include <cairo.h>

#include <random>
#include <vector>

#include "band_fixture.h"
#include "paint_test_canvas.h"
#include "vorn/image/render_image.h"
#include "vorn/paint/paint_backend.h"

namespace vorn {
namespace {

struct Box {
  f32 x, y, w, h;
  Rgba color;
};

// Boxes over a w x h target (in points), some reaching past its edges, some as large as it, some
// thinner than a pixel,
// in colours of every alpha (opaque half the time).
std::vector<Box> RandomBoxes(int count, f32 w, f32 h, u32 seed) {
  std::mt19937 rng(seed);
  auto real = [&rng](f32 lo, f32 hi) { return std::uniform_real_distribution<f32>(lo, hi)(rng); };
  std::vector<Box> out;
  for (int i = 0; i < count; i++) {
    Box b{real(-3, w - 2), real(-3, h - 2), real(0.02f, w / 3), real(0.02f, h / 3), {}};
    if (i % 5 == 0) b.w = real(0.01f, 0.9f);
    if (i % 7 == 0) b.h = real(0.01f, 0.9f);
    if (i % 9 == 0) b.x = std::round(b.x), b.w = std::round(b.w) + 1;  // whole pixels
    if (i % 11 == 4) b.x = real(-2, 2), b.y = real(-2, 2), b.w = w + real(-1, 2), b.h = h + real(-1, 2);  // a backdrop
    u8 alpha = i % 2 ? 255 : i % 6 == 0 ? u8(1 + rng() % 254) : u8(rng() % 256);
    b.color = Rgba{u8(rng()), u8(rng()), u8(rng()), alpha};
    out.push_back(b);
  }
  return out;
}

struct BoxTarget {
  int w, h;
  f64 scale;
  f32 opacity;
  Bounds clip;  // the boxes' clip in points, on pixel edges; empty for none
};

// The noise, then the boxes straight into the pixels (`direct`) or each through Cairo's fill; the
// count of boxes the direct way took goes into *blitted.
std::vector<u8> BoxPaint(const BoxTarget& t, const std::vector<Box>& boxes, bool direct, int* blitted) {
  std::vector<u8> noise = BandNoise(t.w, t.h, 77);
  RenderImage* background = RenderImageFromBgra(TestPaintApp(), noise.data(), t.w, t.h);
  *blitted = 0;
  BlitFrame frame{t.w, t.h, t.scale, t.opacity, direct};
  std::vector<u8> pixels = PaintBlitFrame(frame, background, [&](PaintCtx* ctx, const Bounds& all, bool began) {
    Bounds clip = t.clip.w > 0 ? t.clip : all;
    EXPECT_EQ(began, direct);
    for (const Box& b : boxes) {
      if (began && PaintBackendBlitBox(ctx, b.x, b.y, b.w, b.h, b.color, clip)) {
        ++*blitted;
      } else {
        PaintBackendCanvasPushClip(ctx, clip.x, clip.y, clip.w, clip.h);
        PaintBackendCanvasFillRound(ctx, b.x, b.y, b.w, b.h, 0, b.color);
        PaintBackendCanvasPopClip(ctx);
      }
    }
  });
  RenderImageRelease(background);
  return pixels;
}

TEST(PaintBackendBox, DrawnDirectlyItGivesCairosVeryPixels) {
  const BoxTarget targets[] = {{48, 40, 1, 1, {}},
                               {64, 48, 2, 1, {}},
                               {60, 50, 1.25, 1, {}},
                               {48, 40, 1, 0.6f, {}},
                               {48, 40, 1, 1, {5, 3, 30, 26}},
                               {64, 48, 2, 1, {2.5f, 4, 20, 15.5f}}};
  for (const BoxTarget& t : targets) {
    for (u32 seed = 1; seed <= 6; seed++) {
      SCOPED_TRACE(testing::Message() << "scale " << t.scale << ", opacity " << t.opacity << ", seed " << seed);
      std::vector<Box> boxes = RandomBoxes(50, f32(t.w / t.scale), f32(t.h / t.scale), seed);
      int direct = 0, viaCairo = 0;
      std::vector<u8> drawn = BoxPaint(t, boxes, true, &direct);
      std::vector<u8> cairo = BoxPaint(t, boxes, false, &viaCairo);
      EXPECT_EQ(direct, 50) << "every box went straight into the pixels";
      int wrong = 0;
      for (size_t i = 0; i < drawn.size(); i++) {
        if (drawn[i] != cairo[i] && wrong++ < 5)
          ADD_FAILURE() << "pixel " << i / 4 % size_t(t.w) << "," << i / 4 / size_t(t.w) << " byte " << i % 4 << ": "
                        << int(drawn[i]) << " not " << int(cairo[i]);
      }
      EXPECT_EQ(wrong, 0);
      EXPECT_GT(ComparePixels(drawn, BandNoise(t.w, t.h, 77), 0).over, 100) << "the boxes drew";
    }
  }
}

TEST(PaintBackendBox, NothingToFillOrCairosToFill) {
  constexpr int w = 40, h = 30;
  PaintCtx ctx;
  ctx.paintApp = TestPaintApp();
  ASSERT_TRUE(PaintTargetBeginOffscreen(&ctx, w, h));
  const Bounds all{0, 0, w, h};
  const Rgba red{255, 0, 0, 255};
  EXPECT_FALSE(PaintBackendBlitBox(&ctx, 4, 4, 10, 10, red, all)) << "no replay blits";
  ASSERT_TRUE(PaintBackendBlitBegin(&ctx));
  // Nothing to fill: taken, nothing drawn.
  EXPECT_TRUE(PaintBackendBlitBox(&ctx, 4, 4, 0, 10, red, all));
  EXPECT_TRUE(PaintBackendBlitBox(&ctx, 4, 4, 10, -2, red, all));
  EXPECT_TRUE(PaintBackendBlitBox(&ctx, 4, 4, 10, 10, Rgba{255, 0, 0, 0}, all));
  EXPECT_TRUE(PaintBackendBlitBox(&ctx, NAN, 4, 10, 10, red, all));
  // Cairo's to fill: crossing a fractional edge of its clip, under another operator or antialiasing.
  EXPECT_FALSE(PaintBackendBlitBox(&ctx, 4, 4, 10, 10, red, Bounds{6.5f, 0, 30, 30}));
  EXPECT_FALSE(PaintBackendBlitBox(&ctx, 4, 4, 10, 10, red, Bounds{0, 0, 30, 9.25f}));
  cairo_set_operator(ctx.target->context, CAIRO_OPERATOR_SOURCE);
  EXPECT_FALSE(PaintBackendBlitBox(&ctx, 4, 4, 10, 10, red, all));
  cairo_set_operator(ctx.target->context, CAIRO_OPERATOR_OVER);
  cairo_set_antialias(ctx.target->context, CAIRO_ANTIALIAS_NONE);
  EXPECT_FALSE(PaintBackendBlitBox(&ctx, 4, 4, 10, 10, red, all)) << "pixels snapped";
  cairo_set_antialias(ctx.target->context, CAIRO_ANTIALIAS_DEFAULT);
  PaintBackendBlitEnd(&ctx);
  std::vector<u8> pixels(size_t(w * h * 4));
  ASSERT_TRUE(PaintTargetEndOffscreen(&ctx, pixels.data()));
  for (u8 v : pixels) ASSERT_EQ(v, 0) << "a box that was not taken, or had nothing to fill, drew";
  PaintTargetFree(&ctx);
}

}  // namespace
}  // namespace vorn
