// The frame driver's own cost per headless frame: an empty window, and a window whose root
// renders a tree of 1,000, 10,000 and 30,000 elements (built in the frame arena each frame, ids
// collected, hooks walked); the element rate shows whether the cost grows linearly. Layout and painting are entry
// points only here, so the figure is the driver's bookkeeping plus building the tree: rendering, arenas, sweeps and the
// timing ring.
// Then frames of 1,000, 2,000, 10,000 and 30,000 list rows (a flex row of a name, a size and a date),
// each phase timed as the driver runs it: build into an arena reset each frame, layout on a warm
// window cache, paint into an 800 x 600 image surface. Prints ms per phase, us per row, the
// 30k / 10k, 10k / 2k and 10k / 1k ratios of the whole frame (and of each phase), and the size of the element
// record.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench_check.h"
#include "vorn/base/arena.h"
#include "vorn/elements/element.h"
#include "vorn/elements/paint_ctx.h"
#include "vorn/layout/tree.h"
#include "vorn/layout_pass/layout_el.h"
#include "vorn/paint/paint_el.h"
#include "vorn/paint/paint_target.h"
#include "vorn/paint/scene.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/hit_records.h"
#include "vorn/text/paint_app.h"
#include "vorn/text/text_measure.h"

namespace {

using namespace vorn;

struct WideView {
  int count = 0;
  static El* Render(WideView* v, Ctx* ctx) {
    El* root = Div(ctx->arena);
    for (int i = 0; i < v->count; i++) root->Child(Div(ctx->arena)->H(10));
    return root;
  }
};

void FrameOfTree(benchmark::State& state) {
  App* app = TestAppNew();
  Entity<WideView> view = EntityNew<WideView>(app);
  EntityGet(app, view)->count = (int)state.range(0);
  Window* w = TestWindowOpen(app, view.id, 800, 600, 1);
  for (auto _ : state) TestDraw(w);
  state.SetItemsProcessed(state.iterations() * (state.range(0) > 0 ? state.range(0) : 1));
  TestAppFree(app);
}
BENCHMARK(FrameOfTree)->Arg(0)->Arg(1000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMicrosecond);

constexpr int kRowsW = 800, kRowsH = 600;

struct RowTexts {
  std::vector<std::string> names, sizes;
  explicit RowTexts(int n) {
    for (int i = 0; i < n; i++) {
      names.push_back("document " + std::to_string(i) + ".txt");
      sizes.push_back(std::to_string(i % 997) + " KB");
    }
  }
};

El* BuildRows(base::Arena* a, const RowTexts& t, El** lastRow = nullptr) {
  ElRunScope run(a);  // as the driver builds a frame: elements from runs of the rewound arena
  El* root = Div(a)->FlexCol();
  for (size_t i = 0; i < t.names.size(); i++) {
    El* row = Div(a)->FlexRow()->Gap(8)->PadX(6)->H(22)->ItemsCenter();
    row->Child(TextEl(a, base::Str(t.names[i].data(), int(t.names[i].size())))->Font(13)->Grow(1));
    row->Child(TextEl(a, base::Str(t.sizes[i].data(), int(t.sizes[i].size())))->Font(13));
    row->Child(TextEl(a, base::Str("12 Mar 2026"))->Font(13));
    root->Child(row);
    if (lastRow) *lastRow = row;
  }
  return root;
}

double MsSince(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

std::map<int, double> gRowFrameMs;  // rows -> ms per whole frame
struct RowPhases {
  double build = 0, layout = 0, paint = 0;
};
std::map<int, RowPhases> gRowPhaseMs;  // rows -> ms per phase
std::map<int, RowPhases> gRowLeastMs;  // rows -> the least ms of each phase over the frames

void FrameOfRows(benchmark::State& state) {
  int rows = int(state.range(0));
  RowTexts texts(rows);
  PaintCtx pc;
  pc.paintApp = PaintAppNew();
  pc.viewportW = kRowsW, pc.viewportH = kRowsH;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kRowsW, kRowsH);
  cairo_t* cr = cairo_create(surface);
  LayoutCache* cache = LayoutCacheNew();
  // As the driver's frame arena after its first frame of this size: one block twice the frame.
  base::Arena* first = base::ArenaNew();
  BuildRows(first, texts);
  base::ArenaParams params;
  params.reserveSize = (base::ArenaUsed(first) * 2 + (64u << 20) - 1) / (64u << 20) * (64u << 20);
  base::ArenaDelete(first);
  base::Arena* arena = base::ArenaAlloc(params);
  double build = 0, layout = 0, paint = 0;
  // The least of each phase over the frames: on a shared machine the mean carries whatever else
  // ran beside the frame, the least one is the frame's own cost.
  double buildMin = 1e9, layoutMin = 1e9, paintMin = 1e9, frameMin = 1e9;
  int frames = 0;
  for (int warm = 0; warm < 2; warm++) {  // the cache and the measurement memo fill
    arena->Reset();
    El* root = BuildRows(arena, texts);
    TextMeasBeginFrame(&pc);
    LayoutElIn(cache, &pc, root, 0, 0, kRowsW, kRowsH, false, 16, RgbaBlack());
    TextMeasEndFrame(&pc);
  }
  bool misplaced = false;
  Bounds lastBounds{};
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    arena->Reset();
    El* last = nullptr;
    El* root = BuildRows(arena, texts, &last);
    double b = MsSince(t0);
    TextMeasBeginFrame(&pc);
    t0 = std::chrono::steady_clock::now();
    LayoutElIn(cache, &pc, root, 0, 0, kRowsW, kRowsH, false, 16, RgbaBlack());
    double l = MsSince(t0);
    // Rows one under another in a column that the window's height shrinks them toward, each
    // still a line of text tall (13 points, so over 10): a layout that skipped rows or laid out
    // nothing puts the last one higher.
    misplaced |= !(last->bounds.y >= 10.0f * float(rows - 1) && last->bounds.h > 10.0f);
    lastBounds = last->bounds;
    t0 = std::chrono::steady_clock::now();
    pc.textHits.Clear();
    pc.hits.Clear();
    pc.textIndex = 0;
    pc.hitIndex = -1;
    PaintTargetBegin(&pc, cr, kRowsW, kRowsH);
    PaintEl(&pc, root);
    PaintTargetEnd(&pc);
    scene::Invalidate(&pc);  // replayed whole, as a changed frame is
    double p = MsSince(t0);
    build += b, layout += l, paint += p;
    buildMin = std::min(buildMin, b), layoutMin = std::min(layoutMin, l), paintMin = std::min(paintMin, p);
    frameMin = std::min(frameMin, b + l + p);
    TextMeasEndFrame(&pc);
    frames++;
  }
  if (misplaced) {
    std::string why = "the last row is at y " + std::to_string(lastBounds.y) + ", " + std::to_string(lastBounds.h) +
                      " tall: not below all the others";
    state.SkipWithError(why.c_str());
  }
  state.counters["build_ms"] = build / frames;
  state.counters["layout_ms"] = layout / frames;
  state.counters["paint_ms"] = paint / frames;
  state.counters["build_min_ms"] = buildMin;
  state.counters["layout_min_ms"] = layoutMin;
  state.counters["paint_min_ms"] = paintMin;
  state.counters["frame_min_ms"] = frameMin;
  state.counters["us_per_row"] = (build + layout + paint) * 1000 / frames / rows;
  state.counters["el_record_bytes"] = double(sizeof(El));
  gRowFrameMs[rows] = (build + layout + paint) / frames;
  gRowPhaseMs[rows] = RowPhases{build / frames, layout / frames, paint / frames};
  gRowLeastMs[rows] = RowPhases{buildMin, layoutMin, paintMin};
  base::ArenaDelete(arena);
  LayoutCacheFree(cache);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  TextMeasClear(&pc);
  PaintAppFree(pc.paintApp);
}
BENCHMARK(FrameOfRows)->Arg(1000)->Arg(2000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  CheckedReporter reporter;
  int verdict = BenchRunChecked(&reporter);
  benchmark::Shutdown();
  std::printf("element record: %zu bytes (cold record %zu bytes, made only for an element that uses one)\n", sizeof(El),
              sizeof(ElCold));
  std::printf("layout node record: %zu bytes walked, %zu bytes of result caches beside it\n", sizeof(taffy::NodeData),
              sizeof(taffy::NodeCold));
  if (gRowFrameMs.count(10000) && gRowFrameMs.count(30000)) {
    std::printf("frame of rows, 30k / 10k: %.2fx (3.0 is linear)\n", gRowFrameMs[30000] / gRowFrameMs[10000]);
  }
  if (gRowFrameMs.count(1000) && gRowFrameMs.count(10000)) {
    std::printf("frame of rows, 10k / 1k: %.2fx (10.0 is linear)\n", gRowFrameMs[10000] / gRowFrameMs[1000]);
  }
  // A frame of 1,000 rows runs largely from the processor's caches (about 1.2 KB of element and
  // layout node per element); the cost per row at 2,000 shows how much of the 10k / 1k ratio is
  // that step and how much is growth beyond it.
  if (gRowFrameMs.count(2000) && gRowFrameMs.count(10000)) {
    std::printf("frame of rows, 10k / 2k: %.2fx (5.0 is linear)\n", gRowFrameMs[10000] / gRowFrameMs[2000]);
  }
  // Each phase on its own: which one grows faster than the rows.
  auto phases = [](std::map<int, RowPhases>& m, int big, int small, const char* label) {
    if (!m.count(big) || !m.count(small)) return;
    const RowPhases& b = m[big];
    const RowPhases& s = m[small];
    std::printf("%s: build %.2fx layout %.2fx paint %.2fx\n", label, b.build / s.build, b.layout / s.layout,
                b.paint / s.paint);
  };
  phases(gRowPhaseMs, 10000, 1000, "phases, 10k / 1k");
  phases(gRowPhaseMs, 30000, 10000, "phases, 30k / 10k");
  // The same from each phase's least frame, which other work on the machine disturbs least.
  phases(gRowLeastMs, 10000, 1000, "least phases, 10k / 1k");
  phases(gRowLeastMs, 30000, 10000, "least phases, 30k / 10k");
  return verdict;
}
