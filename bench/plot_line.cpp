// A smooth (Natural) plot line through 100,000 points painted into a 2000 x 1000 image, drawn at
// once (no retained scene), beside a plain Cairo loop that strokes the same curve: cairo_curve_to
// with the same control points, into a surface of the same size.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cmath>
#include <vector>

#include "bench_check.h"
#include "vorn/elements/paint_ctx.h"
#include "vorn/headless_components/plot_series.h"
#include "vorn/paint/paint_target.h"
#include "vorn/paint/scene_args.h"
#include "vorn/text/runtime_services.h"

namespace {

constexpr int kPoints = 100000, kWidth = 2000, kHeight = 1000;

struct Sample {
  float x, y;
};

// Built on the first call and kept, so both benchmarks draw the same points and neither times
// their making. Points lie 2000 / 100000 = 0.02 pixels apart, from x = 0 to 1999.98, and y stays
// within 500 ± 420, that is 80 to 920, inside the image.
const std::vector<Sample>& Samples() {
  static std::vector<Sample> s = [] {
    std::vector<Sample> v(kPoints);
    for (int i = 0; i < kPoints; i++)
      v[i] = Sample{float(i) * kWidth / kPoints, 500 + 380 * std::sin(i * 0.003f) + 40 * std::sin(i * 0.7f)};
    return v;
  }();
  return s;
}

// The comma stores the coordinate first and then yields true, so a coordinate of 0, such as the
// first point's x, still counts as present.
bool SampleX(const void* r, int, void*, float* out) { return *out = static_cast<const Sample*>(r)->x, true; }
bool SampleY(const void* r, int, void*, float* out) { return *out = static_cast<const Sample*>(r)->y, true; }

// Whether any pixel of a BGRA image is inked.
bool Inked(const unsigned char* px, int stride) {
  // Byte 3 of each four-byte pixel is its alpha, so ink of any colour counts, even black. Rows are
  // stepped by the stride, which may be wider than the pixels.
  for (int y = 0; y < kHeight; y++)
    for (int x = 0; x < kWidth; x++)
      if (px[y * stride + x * 4 + 3]) return true;
  return false;
}

void BM_PlotLineNatural100k(benchmark::State& state) {
  vorn::gSceneOn = 1;  // drawn at once
  vorn::PaintCtx ctx;
  ctx.paintApp = vorn::PaintAppNew();
  if (!vorn::PaintTargetBeginOffscreen(&ctx, kWidth, kHeight)) {
    state.SkipWithError("no off-screen target");
    return;
  }
  const std::vector<Sample>& s = Samples();
  vorn::plot::Line line = vorn::plot::Line::New()
                              .Data(s.data(), kPoints, sizeof(Sample))
                              .X(SampleX, nullptr)
                              .Y(SampleY, nullptr)
                              .Stroke(vorn::BackgroundSolidOf(vorn::Rgba{20, 90, 200, 255}))
                              .Curve(vorn::ChartStroke::Natural);
  // Every iteration paints onto the same target; the pixels are read back and checked only after
  // the timed loop.
  for (auto _ : state) line.Paint(&ctx, vorn::Bounds{0, 0, kWidth, kHeight});
  std::vector<unsigned char> px(size_t(kWidth) * kHeight * 4);
  vorn::PaintTargetEndOffscreen(&ctx, px.data());
  if (!Inked(px.data(), kWidth * 4)) state.SkipWithError("the line drew nothing");
}

void BM_CairoCurveToLoop100k(benchmark::State& state) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
  cairo_t* cr = cairo_create(surface);
  const std::vector<Sample>& p = Samples();
  for (auto _ : state) {
    cairo_move_to(cr, p[0].x, p[0].y);
    for (int i = 0; i + 1 < kPoints; i++) {
      // At the ends the missing neighbour is replaced by the segment's own end: for i = 0 before
      // is p[0], and for i = 99,998 after is p[99,999].
      const Sample &a = p[i], &b = p[i + 1], &before = p[i > 0 ? i - 1 : 0],
                   &after = p[i + 2 < kPoints ? i + 2 : i + 1];
      // Each control point lies a sixth of the neighbours' distance from its end. Inside the line
      // that is 0.04 / 6, about 0.0067 pixels in x, a third of the 0.02 step.
      cairo_curve_to(cr, a.x + (b.x - before.x) / 6, a.y + (b.y - before.y) / 6, b.x - (after.x - a.x) / 6,
                     b.y - (after.y - a.y) / 6, b.x, b.y);
    }
    cairo_set_source_rgba(cr, 20 / 255.0, 90 / 255.0, 200 / 255.0, 1);
    cairo_set_line_width(cr, 1);
    // Stroking also clears the path, so the next iteration starts with an empty one instead of
    // adding to 99,999 old curves.
    cairo_stroke(cr);
  }
  // Cairo asks for a flush before its pixels are read directly.
  cairo_surface_flush(surface);
  if (!Inked(cairo_image_surface_get_data(surface), cairo_image_surface_get_stride(surface)))
    state.SkipWithError("the loop drew nothing");
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}

}  // namespace

BENCHMARK(BM_PlotLineNatural100k)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_CairoCurveToLoop100k)->Unit(benchmark::kMillisecond)->Iterations(10);

MVX_BENCHMARK_MAIN();
