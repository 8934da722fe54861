// Flow bands drawn straight into the pixels during a replay against the same bands filled
// through Cairo: the same pixels within antialiasing over a noisy background, for level, falling,
// steep, reversed, thin and fractional bands, bands cut by the target's edges and by fractional
// clips, a denser device and a translucent context; nothing for a band of no width; and the
// direct way refused where a replay does not blit.

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "band_fixture.h"
#include "paint_test_canvas.h"
#include "scene_frame.h"
#include "vorn/image/render_image.h"
#include "vorn/paint/canvas.h"
#include "vorn/paint/paint_backend.h"

namespace vorn {
namespace {

constexpr int kBandW = 64, kBandH = 48;
constexpr Rgba kBandFrom{220, 40, 30, 200}, kBandTo{20, 90, 230, 140};

struct BandCase {
  const char* name;
  FlowBand band;
  Bounds clip;  // the primitive's clip, in points
  f64 scale;
  f32 opacity;
};

// The background, then the band through the blit when `direct`, else through Cairo under the clip.
std::vector<u8> BandPaint(const BandCase& c, RenderImage* background, bool direct, bool* blitted, int w = kBandW,
                          int h = kBandH, Rgba from = kBandFrom, Rgba to = kBandTo) {
  BlitFrame frame{w, h, c.scale, c.opacity, direct};
  return PaintBlitFrame(frame, background, [&](PaintCtx* ctx, const Bounds&, bool began) {
    *blitted = began && PaintBackendBlitFlowBand(ctx, c.band, from, to, c.clip);
    if (!*blitted) {
      PaintBackendCanvasPushClip(ctx, c.clip.x, c.clip.y, c.clip.w, c.clip.h);
      PaintBackendFillFlowBand(ctx, c.band, from, to);
      PaintBackendCanvasPopClip(ctx);
    }
  });
}

// Differences Cairo's own antialiasing allows: it flattens the cubics to within a tenth of a pixel
// and samples coverage on a grid, so an edge pixel may differ by a few levels; inside the band
// and away from it the pixels agree to a level or two.
constexpr int kBandEdgeTolerance = 16, kBandTolerance = 3;

TEST(PaintBackendFlowBand, DrawnDirectlyItGivesCairosPixelsWithinAntialiasing) {
  const Bounds all{0, 0, kBandW, kBandH};
  const BandCase cases[] = {
      {"level", {4, 10, 22, 60, 10, 22}, all, 1, 1},
      {"falling and narrowing", {3, 2, 20, 58, 30, 36}, all, 1, 1},
      {"rising, fractional ends", {2.3f, 40.6f, 46.2f, 61.7f, 3.1f, 9.4f}, all, 1, 1},
      {"steep: forty pixels down over five", {20, 0, 6, 25, 40, 46}, all, 1, 1},
      {"drawn from right to left", {60, 5, 15, 6, 30, 44}, all, 1, 1},
      {"thinner than a pixel", {2, 20.2f, 20.5f, 62, 28.6f, 28.9f}, all, 1, 1},
      {"a sliver of a column wide", {30.2f, 10, 30, 30.6f, 14, 34}, all, 1, 1},
      {"past the target's edges", {-20, -15, 10, 90, 30, 70}, all, 1, 1},
      {"cut by a fractional clip", {2, 4, 30, 62, 16, 44}, {7.5f, 6.25f, 30.5f, 20.75f}, 1, 1},
      {"twice the density", {1.5f, 2, 9, 30, 12, 22.5f}, {0, 0, 32, 24}, 2, 1},
      {"a translucent context", {4, 8, 26, 60, 14, 40}, all, 1, 0.5f},
      {"edges given the wrong way round", {4, 30, 10, 60, 40, 20}, all, 1, 1},
  };
  std::vector<u8> noise = BandNoise(kBandW, kBandH, 5);
  RenderImage* background = RenderImageFromBgra(TestPaintApp(), noise.data(), kBandW, kBandH);
  ASSERT_NE(background, nullptr);
  for (const BandCase& c : cases) {
    SCOPED_TRACE(c.name);
    bool blitted = false, viaCairo = true;
    std::vector<u8> direct = BandPaint(c, background, true, &blitted);
    std::vector<u8> cairo = BandPaint(c, background, false, &viaCairo);
    EXPECT_TRUE(blitted);
    EXPECT_FALSE(viaCairo);
    PixelDiff d = ComparePixels(direct, cairo, kBandTolerance);
    EXPECT_LE(d.maxDiff, kBandEdgeTolerance);
    // Only edge pixels may differ by more than a level or two, and few of them.
    EXPECT_LE(d.over, kBandW * 2) << "max " << d.maxDiff;
    // And the band was drawn at all: the background changed.
    EXPECT_GT(ComparePixels(direct, noise, 0).over, 20);
  }
  RenderImageRelease(background);
}

// Every pixel wholly inside a band is the exact OVER composite of the band's colour on the
// background, over every background alpha, whichever rows of a column are blended together.
TEST(PaintBackendFlowBand, WholePixelsInsideABandAreTheExactComposite) {
  std::vector<u8> noise = BandNoise(kBandW, kBandH, 17);
  RenderImage* background = RenderImageFromBgra(TestPaintApp(), noise.data(), kBandW, kBandH);
  ASSERT_NE(background, nullptr);
  const Bounds all{0, 0, kBandW, kBandH};
  const Rgba colours[] = {{200, 120, 40, 255}, {30, 160, 220, 77}, {255, 255, 255, 1}, {0, 0, 0, 254}};
  for (Rgba colour : colours) {
    for (int top = 1; top <= 4; top++) {
      SCOPED_TRACE(testing::Message() << "alpha " << int(colour.a) << ", top row " << top);
      const BandCase band{"level", {2, f32(top), f32(top + 37), 62, f32(top), f32(top + 37)}, all, 1, 1};
      BandCase none = band;
      none.clip = Bounds{0, 0, 0, 0};
      bool blitted = false, untouched = false;
      std::vector<u8> drawn = BandPaint(band, background, true, &blitted, kBandW, kBandH, colour, colour);
      std::vector<u8> under = BandPaint(none, background, true, &untouched, kBandW, kBandH, colour, colour);
      ASSERT_TRUE(blitted);
      // BGRA bytes of the premultiplied colour.
      const f64 source[4] = {std::round(colour.b * colour.a / 255.0), std::round(colour.g * colour.a / 255.0),
                             std::round(colour.r * colour.a / 255.0), f64(colour.a)};
      int wrong = 0;
      for (int y = top; y < top + 37; y++) {
        for (int x = 2; x < 62; x++) {
          for (int ch = 0; ch < 4; ch++) {
            size_t i = size_t((y * kBandW + x) * 4 + ch);
            int expected = int(source[ch] + std::round(under[i] * (255.0 - colour.a) / 255.0));
            if (drawn[i] != expected && wrong++ < 5)
              ADD_FAILURE() << "pixel " << x << "," << y << " byte " << ch << ": " << int(drawn[i]) << " not "
                            << expected;
          }
        }
      }
      EXPECT_EQ(wrong, 0);
    }
  }
  RenderImageRelease(background);
}

// A level band's partly covered pixels are the exact OVER composite of its colour scaled by the
// share of the pixel it covers (edges a quarter, half or three quarters into a row, a band thinner
// than a row, a column half covered at the band's start), over every background alpha, whichever
// rows of a column are blended together; the rows beside the band keep their pixels.
TEST(PaintBackendFlowBand, PartlyCoveredPixelsAreTheExactCompositeOfTheirShare) {
  std::vector<u8> noise = BandNoise(kBandW, kBandH, 23);
  RenderImage* background = RenderImageFromBgra(TestPaintApp(), noise.data(), kBandW, kBandH);
  ASSERT_NE(background, nullptr);
  const Bounds all{0, 0, kBandW, kBandH};
  struct Edges {
    f32 top, bottom;
  } edges[] = {{1.25f, 20.75f}, {2.5f, 30.25f}, {3.75f, 9.5f}, {4.25f, 4.75f}, {5.75f, 6.5f}, {6, 13.25f}};
  const Rgba colours[] = {{200, 120, 40, 255}, {30, 160, 220, 77}};
  constexpr f32 left = 2.5f, right = 62;  // column 2 is half covered
  for (Rgba colour : colours) {
    for (Edges e : edges) {
      SCOPED_TRACE(testing::Message() << "alpha " << int(colour.a) << ", edges " << e.top << " to " << e.bottom);
      const BandCase band{"level", {left, e.top, e.bottom, right, e.top, e.bottom}, all, 1, 1};
      bool blitted = false;
      std::vector<u8> drawn = BandPaint(band, background, true, &blitted, kBandW, kBandH, colour, colour);
      ASSERT_TRUE(blitted);
      BandCase none = band;
      none.clip = Bounds{0, 0, 0, 0};
      std::vector<u8> under = BandPaint(none, background, true, &blitted, kBandW, kBandH, colour, colour);
      const f64 source[4] = {std::round(colour.b * colour.a / 255.0), std::round(colour.g * colour.a / 255.0),
                             std::round(colour.r * colour.a / 255.0), f64(colour.a)};
      int wrong = 0;
      for (int y = 0; y < kBandH; y++) {
        for (int x = 2; x < 62; x++) {
          f64 share = std::max(0.0, std::min<f64>(e.bottom, y + 1) - std::max<f64>(e.top, y)) * (x == 2 ? 0.5 : 1.0);
          int m = int(share * 255 + 0.5);
          f64 scaled[4];
          for (int ch = 0; ch < 4; ch++) scaled[ch] = std::round(source[ch] * m / 255);
          for (int ch = 0; ch < 4; ch++) {
            size_t i = size_t((y * kBandW + x) * 4 + ch);
            int expected = int(scaled[ch] + std::round(under[i] * (255.0 - scaled[3]) / 255.0));
            if (drawn[i] != expected && wrong++ < 5)
              ADD_FAILURE() << "pixel " << x << "," << y << " byte " << ch << " (share " << share
                            << "): " << int(drawn[i]) << " not " << expected;
          }
        }
      }
      EXPECT_EQ(wrong, 0);
    }
  }
  RenderImageRelease(background);
}

// A chart's links bring many more colour pairs than a few: each of 48 bands of its own opaque
// colour, drawn into its own row, then all of them again in the other order, shows its own colour.
TEST(PaintBackendFlowBand, ManyColourPairsEachShowTheirOwnColour) {
  PaintCtx ctx;
  ctx.paintApp = TestPaintApp();
  ASSERT_TRUE(PaintTargetBeginOffscreen(&ctx, kBandW, kBandH));
  ASSERT_TRUE(PaintBackendBlitBegin(&ctx));
  const Bounds all{0, 0, kBandW, kBandH};
  auto colour = [](int i, int pass) { return Rgba{u8(i * 5), u8(250 - i * 5), u8(i * 3 + pass * 40), 255}; };
  for (int pass = 0; pass < 2; pass++) {
    for (int k = 0; k < kBandH; k++) {
      int i = pass == 0 ? k : kBandH - 1 - k;
      Rgba c = colour(i, pass);
      EXPECT_TRUE(
          PaintBackendBlitFlowBand(&ctx, FlowBand{0, f32(i), f32(i + 1), kBandW, f32(i), f32(i + 1)}, c, c, all));
    }
  }
  PaintBackendBlitEnd(&ctx);
  std::vector<u8> pixels(size_t(kBandW * kBandH * 4));
  ASSERT_TRUE(PaintTargetEndOffscreen(&ctx, pixels.data()));
  PaintTargetFree(&ctx);
  for (int y = 0; y < kBandH; y++) {
    Rgba c = colour(y, 1);
    for (int x = 0; x < kBandW; x += 7) {
      const u8* p = pixels.data() + (y * kBandW + x) * 4;
      ASSERT_EQ(int(p[2]), c.r) << x << "," << y;
      ASSERT_EQ(int(p[1]), c.g) << x << "," << y;
      ASSERT_EQ(int(p[0]), c.b) << x << "," << y;
      ASSERT_EQ(int(p[3]), 255) << x << "," << y;
    }
  }
}

TEST(PaintBackendFlowBand, NoWidthOrNoCoordinatesDrawNothingAndNoReplayMeansCairo) {
  PaintCtx ctx;
  ctx.paintApp = TestPaintApp();
  ASSERT_TRUE(PaintTargetBeginOffscreen(&ctx, kBandW, kBandH));
  const Bounds all{0, 0, kBandW, kBandH};
  const FlowBand band{4, 10, 22, 60, 10, 22};
  EXPECT_FALSE(PaintBackendBlitFlowBand(&ctx, band, kBandFrom, kBandTo, all)) << "no replay blits";
  ASSERT_TRUE(PaintBackendBlitBegin(&ctx));
  const FlowBand empty[] = {
      {30, 4, 40, 30, 8, 44},       // no width
      {NAN, 4, 40, 30, 8, 44},      // not a coordinate
      {-90, 4, 40, -70, 8, 44},     // wholly left of the target
      {4, 100, 120, 60, 130, 160},  // wholly below it
  };
  for (const FlowBand& b : empty) EXPECT_TRUE(PaintBackendBlitFlowBand(&ctx, b, kBandFrom, kBandTo, all));
  EXPECT_TRUE(PaintBackendBlitFlowBand(&ctx, band, kBandFrom, kBandTo, Bounds{0, 40, 64, 0})) << "an empty clip";
  // Another operator is Cairo's to apply.
  cairo_set_operator(ctx.target->context, CAIRO_OPERATOR_SOURCE);
  EXPECT_FALSE(PaintBackendBlitFlowBand(&ctx, band, kBandFrom, kBandTo, all));
  cairo_set_operator(ctx.target->context, CAIRO_OPERATOR_OVER);
  PaintBackendBlitEnd(&ctx);
  std::vector<u8> pixels(size_t(kBandW * kBandH * 4));
  ASSERT_TRUE(PaintTargetEndOffscreen(&ctx, pixels.data()));
  for (u8 v : pixels) ASSERT_EQ(v, 0) << "a band without area drew";
  PaintTargetFree(&ctx);
}

// Bands far larger than the target (a chart scrolled or zoomed far) cost only the visible
// columns and rows, and a band of huge coordinates draws what Cairo draws there.
TEST(PaintBackendFlowBand, HugeBandsDrawOnlyTheirVisiblePart) {
  std::vector<u8> noise = BandNoise(kBandW, kBandH, 9);
  RenderImage* background = RenderImageFromBgra(TestPaintApp(), noise.data(), kBandW, kBandH);
  ASSERT_NE(background, nullptr);
  const BandCase c{"huge", {-400000, -300000, 300000, 400000, -200000, 200000}, {0, 0, kBandW, kBandH}, 1, 1};
  bool blitted = false, viaCairo = true;
  std::vector<u8> direct = BandPaint(c, background, true, &blitted);
  std::vector<u8> cairo = BandPaint(c, background, false, &viaCairo);
  EXPECT_TRUE(blitted);
  PixelDiff d = ComparePixels(direct, cairo, kBandTolerance);
  EXPECT_LE(d.maxDiff, kBandEdgeTolerance);
  EXPECT_EQ(d.over, 0);
  RenderImageRelease(background);
}

// A band across a wide target, one end past its left side: Cairo's pixels all along, no column
// left out or drawn twice.
TEST(PaintBackendFlowBand, AWideBandMatchesCairoAllAlong) {
  constexpr int w = 700, h = 40;
  std::vector<u8> noise = BandNoise(w, h, 13);
  RenderImage* background = RenderImageFromBgra(TestPaintApp(), noise.data(), w, h);
  ASSERT_NE(background, nullptr);
  const BandCase c{"wide", {-3.5f, 2, 14, 690.25f, 20, 37}, {0, 0, w, h}, 1, 1};
  bool blitted = false, viaCairo = true;
  std::vector<u8> direct = BandPaint(c, background, true, &blitted, w, h);
  std::vector<u8> cairo = BandPaint(c, background, false, &viaCairo, w, h);
  EXPECT_TRUE(blitted);
  PixelDiff d = ComparePixels(direct, cairo, kBandTolerance);
  EXPECT_LE(d.maxDiff, kBandEdgeTolerance);
  EXPECT_LE(d.over, w * 2);
  EXPECT_GT(ComparePixels(direct, noise, 0).over, w * 10);
  RenderImageRelease(background);
}

// A run of bands gives the pixels of filling its bands one by one on one thread, whether the
// calling thread fills it alone or shares its columns with a pool job, and a band filled on its
// own with both threads gives them too: bands of every kind cross the strips' edges, where a
// column's pieces depend on the column before it.
TEST(PaintBackendFlowBand, ARunGivesThePixelsOfItsBandsDrawnOneByOne) {
  struct Case {
    const char* name;
    int w, h, count;
    u32 seed;
  } cases[] = {{"a chart's worth", 320, 120, 90, 3},
               {"narrower than one strip each", 40, 60, 25, 8},
               {"a wide target", 900, 64, 40, 12}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<FlowBandDraw> bands = RandomBands(c.count, c.w, c.h, c.seed);
    PaintBackendSetFlowBandThreads(1);
    std::vector<u8> alone = BandRunPaint(bands, c.w, c.h, false);
    EXPECT_GT(ComparePixels(alone, BandNoise(c.w, c.h, 31), 0).over, c.w * 4) << "the bands drew";
    for (int threads : {1, 2}) {
      SCOPED_TRACE(testing::Message() << threads << " thread(s)");
      PaintBackendSetFlowBandThreads(threads);
      int taken = 0;
      EXPECT_TRUE(BandRunPaint(bands, c.w, c.h, true, &taken) == alone);
      EXPECT_EQ(taken, c.count);
      EXPECT_TRUE(BandRunPaint(bands, c.w, c.h, false) == alone);
    }
  }
  PaintBackendSetFlowBandThreads(0);
}

// A run stops before a band that Cairo must draw (an infinite coordinate, which Cairo clamps),
// having filled the bands before it; one that draws nothing is taken.
TEST(PaintBackendFlowBand, ARunStopsBeforeABandLeftToCairo) {
  constexpr int w = 200, h = 80;
  std::vector<FlowBandDraw> bands = RandomBands(12, w, h, 5);
  bands[3].band.x0 = NAN;  // nothing, as Cairo draws nothing
  bands[7].band.top1 = INFINITY;
  std::vector<FlowBandDraw> before(bands.begin(), bands.begin() + 7);
  for (int threads : {1, 2}) {
    PaintBackendSetFlowBandThreads(threads);
    int taken = -1;
    std::vector<u8> run = BandRunPaint(bands, w, h, true, &taken);
    EXPECT_EQ(taken, 7) << threads;
    EXPECT_TRUE(run == BandRunPaint(before, w, h, false)) << threads;
  }
  PaintBackendSetFlowBandThreads(0);
}

// Pixels that later square fills of an opaque colour set outright are left alone by a run of
// bands, and the picture once the fills are drawn is the very one of blending them: bands under
// boxes of every kind (fractional, past the target's edges, translucent ones that set nothing),
// on one thread and two, at one and two device pixels a point.
TEST(PaintBackendFlowBand, PixelsThatLaterFillsSetOutrightAreLeftAlone) {
  struct Box {
    Bounds b;
    Rgba color;
  };
  for (f64 scale : {1.0, 2.0}) {
    constexpr int w = 320, h = 120;
    const f32 pw = f32(w / scale), ph = f32(h / scale);
    std::vector<FlowBandDraw> bands = RandomBands(70, int(pw), int(ph), 19);
    std::mt19937 rng(23);
    auto real = [&rng](f32 lo, f32 hi) { return std::uniform_real_distribution<f32>(lo, hi)(rng); };
    std::vector<Box> boxes;
    for (int i = 0; i < 60; i++) {
      u8 alpha = i % 5 == 0 ? u8(60 + i) : 255;  // a few translucent, which set nothing outright
      // A third of them only a few device rows high: fewer whole rows than the blend's groups.
      f32 height = i % 3 == 1 ? real(1.2f, 5.8f) / f32(scale) : real(0.5f, ph / 2);
      boxes.push_back(Box{{real(-4, pw - 4), real(-4, ph - 4), real(0.5f, 14), height},
                          Rgba{u8(rng()), u8(rng()), u8(rng()), alpha}});
    }
    std::vector<u8> noise = BandNoise(w, h, 29);
    RenderImage* background = RenderImageFromBgra(TestPaintApp(), noise.data(), w, h);
    // The bands (leaving the later fills' whole pixels alone when `skip`), then the boxes; the
    // pixels after the bands go into *between.
    auto paint = [&](bool skip, std::vector<u8>* between, std::vector<PaintPixelRect>* hidden) {
      PaintCtx ctx;
      ctx.paintApp = TestPaintApp();
      std::vector<u8> pixels(size_t(w * h * 4));
      EXPECT_TRUE(PaintTargetBeginOffscreen(&ctx, w, h));
      cairo_scale(ctx.target->context, scale, scale);
      Bounds all{0, 0, pw, ph};
      PaintBackendRenderImageDraw(&ctx, background, all, all, 0, 0, false);
      EXPECT_TRUE(PaintBackendBlitBegin(&ctx));
      hidden->clear();
      for (const Box& b : boxes) {
        PaintPixelRect r;
        if (PaintBackendBoxWholePixels(&ctx, b.b.x, b.b.y, b.b.w, b.b.h, b.color, all, &r)) {
          EXPECT_EQ(b.color.a, 255) << "a translucent fill sets nothing outright";
          hidden->push_back(r);
        }
      }
      EXPECT_EQ(PaintBackendBlitFlowBands(&ctx, bands.data(), int(bands.size()), skip ? hidden->data() : nullptr,
                                          skip ? int(hidden->size()) : 0),
                int(bands.size()));
      cairo_surface_t* surface = cairo_get_target(ctx.target->context);
      cairo_surface_flush(surface);
      const u8* data = cairo_image_surface_get_data(surface);
      between->assign(data, data + size_t(w * h * 4));
      for (const Box& b : boxes) EXPECT_TRUE(PaintBackendBlitBox(&ctx, b.b.x, b.b.y, b.b.w, b.b.h, b.color, all));
      PaintBackendBlitEnd(&ctx);
      EXPECT_TRUE(PaintTargetEndOffscreen(&ctx, pixels.data()));
      PaintTargetFree(&ctx);
      return pixels;
    };
    for (int threads : {1, 2}) {
      SCOPED_TRACE(testing::Message() << "scale " << scale << ", " << threads << " thread(s)");
      PaintBackendSetFlowBandThreads(threads);
      std::vector<u8> skippedBetween, blendedBetween;
      std::vector<PaintPixelRect> hidden;
      std::vector<u8> skipped = paint(true, &skippedBetween, &hidden);
      std::vector<u8> blended = paint(false, &blendedBetween, &hidden);
      EXPECT_GT(hidden.size(), 20u);
      EXPECT_TRUE(skipped == blended) << "the finished pictures differ";
      // The pixels left alone all lie in the fills' whole pixels, and many were.
      int alone = 0, outside = 0;
      for (int y = 0; y < h; y++) {
        for (int x = 0; x < w; x++) {
          size_t i = size_t((y * w + x) * 4);
          if (std::equal(&skippedBetween[i], &skippedBetween[i] + 4, &blendedBetween[i])) continue;
          alone++;
          bool inside = false;
          for (const PaintPixelRect& r : hidden) inside = inside || (x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1);
          outside += !inside;
        }
      }
      EXPECT_GT(alone, 500);
      EXPECT_EQ(outside, 0);
    }
    PaintBackendSetFlowBandThreads(0);
    RenderImageRelease(background);
  }
}

// The whole pixels of a square fill: those wholly inside the box, its clip and the target, for an
// opaque colour only, and none for a box under a clip that cuts it part way into a pixel.
TEST(PaintBackendFlowBand, AFillsWholePixelsLieInsideItItsClipAndTheTarget) {
  PaintCtx ctx;
  ctx.paintApp = TestPaintApp();
  ASSERT_TRUE(PaintTargetBeginOffscreen(&ctx, 40, 30));
  const Bounds all{0, 0, 40, 30};
  const Rgba opaque{10, 20, 30, 255};
  PaintPixelRect r;
  EXPECT_FALSE(PaintBackendBoxWholePixels(&ctx, 2, 2, 10, 10, opaque, all, &r)) << "no replay blits";
  ASSERT_TRUE(PaintBackendBlitBegin(&ctx));
  struct Case {
    Bounds box, clip;
    Rgba color;
    bool some;
    PaintPixelRect whole;
  } cases[] = {
      {{2.5f, 3.25f, 10, 6.5f}, all, opaque, true, {3, 4, 12, 9}},
      {{-5, 20, 50, 20}, all, opaque, true, {0, 20, 40, 30}},
      {{2, 2, 10, 10}, {4, 0, 3, 30}, opaque, true, {4, 2, 7, 12}},
      {{2, 2, 10, 10}, all, Rgba{10, 20, 30, 254}, false, {}},
      {{2.2f, 2, 0.7f, 10}, all, opaque, false, {}},
      {{2, 2, 10, 10}, {4.5f, 0, 3, 30}, opaque, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.box.x << "," << c.box.y << " " << c.box.w << "x" << c.box.h);
    r = PaintPixelRect{};
    ASSERT_EQ(PaintBackendBoxWholePixels(&ctx, c.box.x, c.box.y, c.box.w, c.box.h, c.color, c.clip, &r), c.some);
    if (!c.some) continue;
    EXPECT_EQ(r.x0, c.whole.x0);
    EXPECT_EQ(r.y0, c.whole.y0);
    EXPECT_EQ(r.x1, c.whole.x1);
    EXPECT_EQ(r.y1, c.whole.y1);
  }
  PaintBackendBlitEnd(&ctx);
  PaintTargetFree(&ctx);
}

// A recorded band replays through the blit with the pixels of drawing it directly through Cairo.
TEST(PaintBackendFlowBand, ARecordedBandReplaysAsDrawnDirectly) {
  auto paint = [](PaintCtx* ctx) {
    CanvasFillRect(ctx, 0, 0, kBandW, kBandH, Rgba{250, 250, 245, 255});
    CanvasFillFlowBand(ctx, FlowBand{3, 2, 20, 58, 30, 36}, kBandFrom, kBandTo);
    CanvasPushClip(ctx, 10.5f, 0, 30, kBandH);
    CanvasFillFlowBand(ctx, FlowBand{60, 5, 15, 6, 30, 44}, Rgba{0, 160, 60, 255}, Rgba{250, 200, 0, 120});
    CanvasPopClip(ctx);
  };
  SceneFrame recorded(kBandW, kBandH);
  recorded.Paint(paint);
  EXPECT_EQ(scene::Stats(&recorded.ctx).bandBlits, 2);
  std::vector<u8> direct;
  {
    SceneOffScope off;
    SceneFrame frame(kBandW, kBandH);
    frame.Paint(paint);
    direct = frame.Pixels();
  }
  PixelDiff d = ComparePixels(recorded.Pixels(), direct, kBandTolerance);
  EXPECT_LE(d.maxDiff, kBandEdgeTolerance);
  EXPECT_LE(d.over, kBandW * 2);
  EXPECT_GT(ComparePixels(recorded.Pixels(), std::vector<u8>(direct.size(), 0), 0).over, 0);
}

}  // namespace
}  // namespace vorn
