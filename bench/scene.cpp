// The retained scene on a frame of 20,000 primitives (10,000 rectangles, 8,000 texts, 2,000 paths)
// in a 1920 x 1080 viewport: recording the frame, ending it (flatten, hash and compare with the
// previous frame) and a full replay into a 1920 x 1080 Cairo image surface. The paths are 1,800
// small row icons (drawn from coverage masks) and 200 large chart curves (drawn from the path
// cache). The replay benchmark prints the cache hit rates of the second frame.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>

#include "bench_check.h"
#include "surface_check.h"
#include "vorn/elements/paint_ctx.h"
#include "vorn/paint/canvas.h"
#include "vorn/paint/paint_target.h"
#include "vorn/paint/scene.h"
#include "vorn/text/paint_app.h"
#include "vorn/text/text_layout.h"

namespace vorn {
namespace {

constexpr int kW = 1920, kH = 1080;
constexpr int kRects = 10000, kTexts = 8000, kIcons = 1800, kCurves = 200;
constexpr int kLayouts = 64;  // distinct texts; each is drawn many times, as file names repeat

struct Bench {
  PaintCtx ctx;
  cairo_surface_t* surface = nullptr;
  cairo_t* cr = nullptr;
  TextLayout* layouts[kLayouts] = {};

  Bench() {
    ctx.paintApp = PaintAppNew();
    ctx.viewportW = kW;
    ctx.viewportH = kH;
    surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kW, kH);
    cr = cairo_create(surface);
    for (int i = 0; i < kLayouts; i++) {
      std::string name = "Document " + std::to_string(i * 7919) + " final.txt";
      layouts[i] =
          TextLayoutShape(&ctx, base::Str(name.c_str(), int(name.size())), 13, 0, false, 0, 0, nullptr, kTextAlignLeft);
    }
  }
};

Bench& B() {
  static Bench* b = new Bench();
  return *b;
}

void Icon(PaintCtx* ctx, f32 x, f32 y) {
  Path* p = PathNew(ctx, true);
  PathMoveTo(ctx, p, x, y);
  PathLineTo(ctx, p, x + 7, y);
  PathLineTo(ctx, p, x + 10, y + 3);
  PathLineTo(ctx, p, x + 10, y + 12);
  PathLineTo(ctx, p, x, y + 12);
  PathClose(ctx, p);
  PathFill(ctx, p, Rgba{90, 140, 220, 255}, 0, 0);
}

void Curve(PaintCtx* ctx, int i) {
  f32 x = f32(i % 8) * 240, y = f32(i / 8) * 43;
  Path* p = PathNew(ctx, true);
  PathMoveTo(ctx, p, x, y + 20);
  for (int k = 1; k <= 8; k++)
    PathCubicTo(ctx, p, x + k * 25 - 15, y, x + k * 25 - 8, y + 40, x + k * 25, y + 20 + 10 * std::sin(f32(i + k)));
  PathStroke(ctx, p, 1.5f, Rgba{200, 60, 40, 255}, false, 0, 0);
}

// One frame of the listing: rows of rectangles, texts and icons, with charts over the top.
void RecordFrame(PaintCtx* ctx) {
  CanvasClear(ctx, Rgba{250, 250, 250, 255});
  for (int i = 0; i < kRects; i++) {
    f32 x = f32(i % 10) * 192, y = f32((i / 10) % 270) * 4;
    CanvasFillRect(ctx, x, y, 180, 3, Rgba{u8(i % 200), 200, 220, 255});
  }
  for (int i = 0; i < kTexts; i++) {
    f32 x = f32(i % 8) * 240 + 16, y = f32((i / 8) % 1000) * 1.08f;
    scene::RecTextDraw(ctx, B().layouts[i % kLayouts], x, y, Rgba{20, 20, 20, 255}, false, 0);
  }
  for (int i = 0; i < kIcons; i++) Icon(ctx, f32(i % 9) * 213 + 2, f32((i / 9) % 200) * 5.4f);
  for (int i = 0; i < kCurves; i++) Curve(ctx, i);
}

void BM_SceneRecord(benchmark::State& state) {
  PaintCtx* ctx = &B().ctx;
  for (auto _ : state) {
    scene::FrameBegin(ctx);
    RecordFrame(ctx);
    scene::FrameEnd(ctx, nullptr);
  }
  state.counters["prims"] = scene::Stats(ctx).prims;
  if (scene::Stats(ctx).prims < kRects + kTexts + kIcons + kCurves) {
    state.SkipWithError("the frame recorded fewer primitives than it draws");
  }
}

// Only the end of the frame: flattening, hashing every primitive and comparing the frame hash.
void BM_SceneFlattenHashCompare(benchmark::State& state) {
  PaintCtx* ctx = &B().ctx;
  bool changed = true;
  for (auto _ : state) {
    scene::FrameBegin(ctx);
    RecordFrame(ctx);
    auto start = std::chrono::steady_clock::now();
    changed = scene::FrameEnd(ctx, nullptr);
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  state.counters["unchanged"] = changed ? 0 : 1;
  // The same frame again and again: every frame after the first must compare unchanged.
  if (state.iterations() > 1 && changed) state.SkipWithError("an unchanged frame compared as changed");
}

// A full replay of the frame to 1920 x 1080; the first two frames are painted through the paint
// target, and the second one's cache figures are printed.
void BM_SceneReplay(benchmark::State& state) {
  Bench& b = B();
  PaintCtx* ctx = &b.ctx;
  scene::Reset(ctx);
  scene::SceneStats first{}, second{};
  for (int frame = 0; frame < 2; frame++) {
    first = scene::Stats(ctx);
    PaintTargetBegin(ctx, b.cr, kW, kH);
    RecordFrame(ctx);
    auto start = std::chrono::steady_clock::now();
    PaintTargetEnd(ctx);
    f64 ms = std::chrono::duration<f64, std::milli>(std::chrono::steady_clock::now() - start).count();
    second = scene::Stats(ctx);
    std::printf("frame %d: end and replay %.1f ms\n", frame + 1, ms);
  }
  int pathUses = (second.pathHits - first.pathHits) + (second.pathBuilds - first.pathBuilds);
  int maskUses = (second.maskHits - first.maskHits) + (second.masksBuilt - first.masksBuilt);
  std::printf("second frame: path cache %d hits of %d (%.1f%%), masks %d hits of %d (%.1f%%), %d masks held\n",
              second.pathHits - first.pathHits, pathUses,
              pathUses ? 100.0 * (second.pathHits - first.pathHits) / pathUses : 0.0, second.maskHits - first.maskHits,
              maskUses, maskUses ? 100.0 * (second.maskHits - first.maskHits) / maskUses : 0.0, second.masksHeld);
  PaintTargetBegin(ctx, b.cr, kW, kH);
  RecordFrame(ctx);
  scene::FrameEnd(ctx, nullptr);
  for (auto _ : state) scene::Replay(ctx, nullptr, scene::ReplayAll);
  // The rows of rectangles alone cover about 70% of the surface.
  if (SurfaceShareUnlike(b.surface, 0xfafafa) < 0.5) state.SkipWithError("the replay left the surface mostly empty");
  PaintTargetFree(ctx);
  scene::SceneStats st = scene::Stats(ctx);
  state.counters["culled"] = st.culled;
  state.counters["clipSwitches"] = st.clipSwitches;
}

BENCHMARK(BM_SceneRecord)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SceneFlattenHashCompare)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SceneReplay)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace vorn

MVX_BENCHMARK_MAIN();
