#pragma once
// What the flow band tests share: a noisy premultiplied background of every alpha, random bands of
// every kind a chart makes (steep, reversed, thin, fractional, wider than the target), the
// off-screen frame a direct draw is painted in over that background, and a run of bands filled
// straight into such a frame.

#include <cairo.h>
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <vector>

#include "paint_test_canvas.h"
#include "vorn/image/render_image.h"
#include "vorn/paint/paint_backend.h"

namespace vorn {

// Premultiplied BGRA noise of every alpha, so the OVER composite shows its rounding.
inline std::vector<u8> BandNoise(int w, int h, u32 seed) {
  std::vector<u8> px(size_t(w * h * 4));
  for (size_t i = 0; i < px.size(); i += 4) {
    seed = seed * 1664525u + 1013904223u;
    u8 a = (seed >> 8 & 3) == 0 ? 255 : u8(seed >> 24);
    for (int c = 0; c < 3; c++) {
      seed = seed * 1664525u + 1013904223u;
      px[i + size_t(c)] = a ? u8((seed >> 24) % (a + 1u)) : 0;
    }
    px[i + 3] = a;
  }
  return px;
}

// Bands across a w x h target in translucent colours, some reaching past its edges, some under a
// fractional clip of their own.
inline std::vector<FlowBandDraw> RandomBands(int count, int w, int h, u32 seed) {
  std::mt19937 rng(seed);
  auto real = [&rng](f32 lo, f32 hi) { return std::uniform_real_distribution<f32>(lo, hi)(rng); };
  const Bounds all{0, 0, f32(w), f32(h)};
  std::vector<FlowBandDraw> out;
  for (int i = 0; i < count; i++) {
    FlowBandDraw b;
    f32 x0 = real(-20, f32(w) * 0.8f), x1 = x0 + real(0.3f, f32(w));
    if (i % 5 == 1) x1 = x0 + real(1, 6);  // steep: a few columns for a long fall
    if (i % 7 == 3) std::swap(x0, x1);     // drawn from right to left
    f32 y0 = real(-10, f32(h)), y1 = real(-10, f32(h));
    f32 a = i % 6 == 2 ? real(0.05f, 0.9f) : real(1, 24);  // thinner than a pixel now and then
    f32 c = i % 6 == 2 ? real(0.05f, 0.9f) : real(1, 24);
    b.band = FlowBand{x0, y0, y0 + a, x1, y1, y1 + c};
    b.from = Rgba{u8(rng()), u8(rng()), u8(rng()), u8(40 + rng() % 216)};
    b.to = Rgba{u8(rng()), u8(rng()), u8(rng()), u8(40 + rng() % 216)};
    b.clip = i % 4 == 0 ? Bounds{real(0, f32(w) / 2), real(0, f32(h) / 2), real(8, f32(w)), real(8, f32(h))} : all;
    out.push_back(b);
  }
  return out;
}

// The off-screen frame a direct draw is compared in: w x h device pixels at scale, its primitives
// drawn at opacity, the direct blits begun only when direct.
struct BlitFrame {
  int w = 0, h = 0;
  f64 scale = 1;
  f32 opacity = 1;
  bool direct = true;
};

// The background over the frame's whole target, then draw (given the target's bounds in points
// and whether the direct blits began) at the frame's opacity; the target's pixels.
inline std::vector<u8> PaintBlitFrame(const BlitFrame& f, RenderImage* background,
                                      const std::function<void(PaintCtx*, const Bounds& all, bool began)>& draw) {
  PaintCtx ctx;
  ctx.paintApp = TestPaintApp();
  std::vector<u8> pixels(size_t(f.w * f.h * 4));
  EXPECT_TRUE(PaintTargetBeginOffscreen(&ctx, f.w, f.h));
  cairo_scale(ctx.target->context, f.scale, f.scale);
  Bounds all{0, 0, f32(f.w / f.scale), f32(f.h / f.scale)};
  PaintBackendRenderImageDraw(&ctx, background, all, all, 0, 0, false);
  bool began = f.direct && PaintBackendBlitBegin(&ctx);
  ctx.opacity = f.opacity;
  draw(&ctx, all, began);
  ctx.opacity = 1;
  if (began) PaintBackendBlitEnd(&ctx);
  EXPECT_TRUE(PaintTargetEndOffscreen(&ctx, pixels.data()));
  PaintTargetFree(&ctx);
  return pixels;
}

// The noise, then the bands filled straight into the pixels: one by one, or as one run when
// `asRun` (with the run's count taken put in *taken).
inline std::vector<u8> BandRunPaint(const std::vector<FlowBandDraw>& bands, int w, int h, bool asRun,
                                    int* taken = nullptr) {
  std::vector<u8> noise = BandNoise(w, h, 31);
  RenderImage* background = RenderImageFromBgra(TestPaintApp(), noise.data(), w, h);
  std::vector<u8> pixels = PaintBlitFrame(BlitFrame{w, h}, background, [&](PaintCtx* ctx, const Bounds&, bool began) {
    EXPECT_TRUE(began);
    if (asRun) {
      int n = PaintBackendBlitFlowBands(ctx, bands.data(), int(bands.size()), nullptr, 0);
      if (taken) *taken = n;
    } else {
      for (const FlowBandDraw& b : bands) EXPECT_TRUE(PaintBackendBlitFlowBand(ctx, b.band, b.from, b.to, b.clip));
    }
  });
  RenderImageRelease(background);
  return pixels;
}

}  // namespace vorn
