// The kit's charts, headless, each frame built, laid out and painted into a 1200 x 400 image with
// the pointer over the chart and its tooltip shown (warm: the hover has faded in first).
//  - A 10,000-point area chart (smooth curve, gradient fill, grid, hover cross line, dot and card)
//    beside plain Cairo filling and stroking the same 10,000-point smooth curve, its control
//    points worked out once before the loop (so the peer only draws). The aim: at most 2x.
//  - A Sankey chart of 200 nodes and 1,000 links (labels, gradient links, hovered node and its
//    card; the layout runs in every frame) in a 1200 x 800 image. The aim: within one 16 ms frame.
//    Beside it the same frame with the links' columns drawn by the painting thread alone, without
//    the pool job that shares them (its last frame checked against the shared one's, byte for byte).
//    Printed beside it: d3-sankey 0.12.3 under node laying out the same graph (its fastest of 20
//    runs, timed by node itself; installed in tools/d3-sankey by scripts/install-deps), and the
//    kit's layout alone of that graph in that extent, the part of the frame d3-sankey's figure
//    compares with.
//   build/release/bench_charts
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <stdio.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bench_check.h"
#include "d3_sankey_peer.h"
#include "vorn/data_view/chart.h"
#include "vorn/elements/element.h"
#include "vorn/paint/paint_backend.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/window.h"
#include "vorn/theme/theme.h"
#include "vorn/theme/theme_state.h"

namespace {

constexpr int kPoints = 10000, kAreaW = 1200, kAreaH = 400;
constexpr int kNodes = 200, kLinks = 1000, kSankeyW = 1200, kSankeyH = 800;

const std::vector<float>& AreaValues() {
  static std::vector<float> v = [] {
    std::vector<float> out(kPoints);
    for (int i = 0; i < kPoints; i++) out[i] = 60 + 30 * std::sin(i * 0.002f) + 8 * std::sin(i * 0.37f);
    return out;
  }();
  return v;
}

// --- The kit's frames ---

struct AreaView {
  static vorn::El* Render(AreaView*, vorn::Ctx* ctx) {
    const std::vector<float>& v = AreaValues();
    auto* area = vorn::component::AreaChart::New(ctx, v.data(), kPoints, __FILE__, __LINE__);
    area->appear.enabled = false;
    area->tick_margin = 1000;  // a label every 1,000th point: the default labels every one
    area->axes.x_grid_lines = 6;
    area->axes.value_axis = true;
    area->Tooltip("Load");
    return vorn::Div(ctx->arena)->SizeFull()->Child(area->IntoEl()->W(kAreaW)->H(kAreaH));
  }
};

struct SankeyGraph {
  std::vector<vorn::SankeyLink> links = sankey_bench::FlowLinks(kNodes, kLinks, 21, 200);
  std::vector<std::string> names;
  SankeyGraph() {
    for (int i = 0; i < kNodes; i++) names.push_back("Account " + std::to_string(i));
  }
  // The chart's defaults: 6 iterations, nodes 10 wide and 16 apart (the padding shrinks to fit the
  // largest column in both); the extent is the image's.
  std::string Json() const { return sankey_bench::D3SankeyJson(kNodes, links, 6, 10, 16, kSankeyW, kSankeyH); }
};

const SankeyGraph& Graph() {
  static SankeyGraph g;
  return g;
}

struct SankeyView {
  static vorn::El* Render(SankeyView*, vorn::Ctx* ctx) {
    const SankeyGraph& g = Graph();
    auto* chart = vorn::component::SankeyChart::New(ctx, __FILE__, __LINE__);
    chart->appear.enabled = false;
    chart->ShowValues(true);
    for (const std::string& name : g.names) chart->Node(base::Str(name.data(), int(name.size())));
    for (const vorn::SankeyLink& l : g.links) chart->Link(l.source, l.target, l.value);
    return vorn::Div(ctx->arena)->SizeFull()->Child(chart->IntoEl()->W(kSankeyW)->H(kSankeyH));
  }
};

// A headless window of one chart drawn into an image surface of its size.
struct ChartWindow {
  vorn::App* app = nullptr;
  vorn::Window* w = nullptr;
  cairo_surface_t* surface = nullptr;
  int width, height;

  template <class View>
  ChartWindow(int width_, int height_, View*) : width(width_), height(height_) {
    app = vorn::TestAppNew();
    vorn::ThemeStateOf(app);
    vorn::Entity<View> view = vorn::EntityNew<View>(app);
    w = vorn::TestWindowOpen(app, view.id, width, height, 1);
    surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  }
  ~ChartWindow() {
    cairo_surface_destroy(surface);
    vorn::TestAppFree(app);
  }

  void Frame() {
    w->redraw = true;
    cairo_t* cr = cairo_create(surface);
    vorn::WindowDrawFrame(w, cr, width, height, width, height);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
  }
  // The pointer moved there and the hover given time to fade in fully.
  void Hover(base::PointF at) {
    vorn::TestSimulateMouseMove(w, at, false, vorn::MouseLeft, vorn::Modifiers{});
    for (int i = 0; i < 6; i++) {
      Frame();
      vorn::TestAdvanceClock(app, 100);
    }
    Frame();
  }
  const unsigned char* Pixels() { return cairo_image_surface_get_data(surface); }
  int Stride() { return cairo_image_surface_get_stride(surface); }
  // The sum of the channel differences between pixel (x, y) and the colour.
  int Distance(int x, int y, vorn::Rgba c) {
    const unsigned char* p = Pixels() + y * Stride() + x * 4;
    return std::abs(p[2] - c.r) + std::abs(p[1] - c.g) + std::abs(p[0] - c.b);
  }
  int DifferingFrom(const std::vector<unsigned char>& before) {
    int n = 0;
    for (int y = 0; y < height; y += 2)
      for (int x = 0; x < width; x += 2)
        n += std::memcmp(before.data() + y * Stride() + x * 4, Pixels() + y * Stride() + x * 4, 3) != 0;
    return n;
  }
  std::vector<unsigned char> Copy() {
    return std::vector<unsigned char>(Pixels(), Pixels() + size_t(Stride()) * height);
  }
};

void BM_AreaChart10kUnderHover(benchmark::State& state) {
  ChartWindow cw(kAreaW, kAreaH, static_cast<AreaView*>(nullptr));
  cw.Frame();
  std::vector<unsigned char> bare = cw.Copy();
  cw.Hover(base::PointF{400, 120});
  const vorn::Theme& t = *vorn::ThemeNow(cw.app);
  // The hover shows: the card's surface lies right of and below the pointer, where the bare
  // frame had none.
  vorn::Rgba surface = vorn::ThemeTokenByKey(t, "popover.background").color;
  if (cw.Distance(420, 131, surface) > 6 || cw.DifferingFrom(bare) < 200) {
    state.SkipWithError("the hovered frame shows no tooltip card");
    return;
  }
  for (auto _ : state) cw.Frame();
  cairo_surface_write_to_png(cw.surface, "bench_charts_area.png");
  // The chart drew its area: the fill below the curve in the middle of the plot.
  if (cw.Distance(kAreaW / 2, kAreaH - 40, t.background) < 10) state.SkipWithError("the area chart drew no area");
}

// The first control points a and second ones b of the natural cubic spline through p: the curve's
// second derivative is 0 at both ends, which makes the first control points one tridiagonal system
// (solved by elimination) and each second control point follows from the next first one.
void NaturalControls(const std::vector<float>& p, std::vector<float>* a, std::vector<float>* b) {
  int n = int(p.size()) - 1;  // segments
  std::vector<double> lower(n), diag(n), rhs(n);
  lower[0] = 0, diag[0] = 2, rhs[0] = p[0] + 2.0 * p[1];
  for (int i = 1; i < n - 1; i++) lower[i] = 1, diag[i] = 4, rhs[i] = 4.0 * p[i] + 2.0 * p[i + 1];
  lower[n - 1] = 2, diag[n - 1] = 7, rhs[n - 1] = 8.0 * p[n - 1] + p[n];
  for (int i = 1; i < n; i++) {
    double m = lower[i] / diag[i - 1];
    diag[i] -= m, rhs[i] -= m * rhs[i - 1];
  }
  a->assign(n, 0), b->assign(n, 0);
  (*a)[n - 1] = float(rhs[n - 1] / diag[n - 1]);
  for (int i = n - 2; i >= 0; i--) (*a)[i] = float((rhs[i] - (*a)[i + 1]) / diag[i]);
  for (int i = 0; i < n - 1; i++) (*b)[i] = 2 * p[i + 1] - (*a)[i + 1];
  (*b)[n - 1] = (p[n] + (*a)[n - 1]) / 2;
}

void BM_CairoArea10kFillStroke(benchmark::State& state) {
  // The same points over the same plot: 18 points at the bottom kept for labels, 10 above the top.
  const std::vector<float>& v = AreaValues();
  float lo = 0, hi = 0, plotH = kAreaH - 18;
  for (float x : v) hi = std::max(hi, x);
  std::vector<float> xs(kPoints), ys(kPoints);
  for (int i = 0; i < kPoints; i++) {
    xs[i] = float(kAreaW) * i / (kPoints - 1);
    ys[i] = plotH - (v[i] - lo) / (hi - lo) * (plotH - 10);
  }
  std::vector<float> ax, bx, ay, by;
  NaturalControls(xs, &ax, &bx);
  NaturalControls(ys, &ay, &by);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kAreaW, kAreaH);
  cairo_t* cr = cairo_create(surface);
  auto curve = [&] {
    for (int i = 0; i + 1 < kPoints; i++) cairo_curve_to(cr, ax[i], ay[i], bx[i], by[i], xs[i + 1], ys[i + 1]);
  };
  for (auto _ : state) {
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_move_to(cr, xs[0], plotH);
    cairo_line_to(cr, xs[0], ys[0]);
    curve();
    cairo_line_to(cr, xs[kPoints - 1], plotH);
    cairo_close_path(cr);
    cairo_pattern_t* fill = cairo_pattern_create_linear(0, 0, 0, plotH);
    cairo_pattern_add_color_stop_rgba(fill, 0, 0.2, 0.4, 0.9, 0.4);
    cairo_pattern_add_color_stop_rgba(fill, 1, 0.2, 0.4, 0.9, 0.4);
    cairo_set_source(cr, fill);
    cairo_fill(cr);
    cairo_pattern_destroy(fill);
    cairo_move_to(cr, xs[0], ys[0]);
    curve();
    cairo_set_source_rgb(cr, 0.2, 0.4, 0.9);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
  }
  cairo_surface_flush(surface);
  const unsigned char* px =
      cairo_image_surface_get_data(surface) + (kAreaH - 40) * cairo_image_surface_get_stride(surface);
  if (px[kAreaW / 2 * 4] == 255 && px[kAreaW / 2 * 4 + 2] == 255) state.SkipWithError("the peer drew no area");
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}

// The Sankey frame with its links' columns shared between the painting thread and a pool job
// (threads 0, the kit's default) or drawn by the painting thread alone (1).
void SankeyFrames(benchmark::State& state, int threads) {
  vorn::PaintBackendSetFlowBandThreads(threads);
  ChartWindow cw(kSankeyW, kSankeyH, static_cast<SankeyView*>(nullptr));
  cw.Frame();
  std::vector<unsigned char> bare = cw.Copy();
  // Find a node across the middle of the chart: over one, the links away from it dim, which
  // changes much of the image.
  bool hovered = false;
  for (int x = 4; x < kSankeyW && !hovered; x += 6) {
    cw.Hover(base::PointF{float(x), kSankeyH / 2.0f});
    hovered = cw.DifferingFrom(bare) > 5000;
  }
  if (!hovered) {
    state.SkipWithError("no node took the hover");
  } else {
    for (auto _ : state) cw.Frame();
    cairo_surface_write_to_png(cw.surface,
                               threads == 1 ? "bench_charts_sankey_one_thread.png" : "bench_charts_sankey.png");
    // Both ways give the same pixels: the shared frame's are kept for the lone thread's to match.
    static std::vector<unsigned char> shared;
    if (threads != 1) shared = cw.Copy();
    else if (!shared.empty() && shared != cw.Copy()) state.SkipWithError("one thread drew other pixels than two");
  }
  vorn::PaintBackendSetFlowBandThreads(0);
}

void BM_SankeyChart200x1000UnderHover(benchmark::State& state) { SankeyFrames(state, 0); }
void BM_SankeyChart200x1000OneThread(benchmark::State& state) { SankeyFrames(state, 1); }

// The kit's layout alone, with the settings and extent the d3-sankey script gets.
void BM_SankeyLayout200x1000(benchmark::State& state) {
  const SankeyGraph& g = Graph();
  vorn::Sankey settings;
  settings.nodeWidth = 10, settings.nodePadding = 16, settings.align = vorn::SankeyAlign::Justify;
  settings.iterations = 6;
  settings.x0 = 0, settings.y0 = 0, settings.x1 = kSankeyW, settings.y1 = kSankeyH;
  for (auto _ : state) {
    vorn::SankeyGraph out;
    if (vorn::SankeyLayout(settings, kNodes, g.links.data(), kLinks, &out) != 0 || out.links.len != kLinks) {
      state.SkipWithError("the layout refused the graph");
      break;
    }
    benchmark::DoNotOptimize(out.nodes.els[kNodes - 1].y0);
  }
}

void BM_D3SankeyLayoutUnderNode(benchmark::State& state) { sankey_bench::D3SankeyUnderNode(state, Graph().Json()); }

// The checked reporter keeping each run's time per iteration, for the aims printed at the end.
class AimReporter : public CheckedReporter {
 public:
  std::map<std::string, double> ms;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (!r.error_occurred) ms[r.run_name.function_name] = r.GetAdjustedRealTime();
    }
    CheckedReporter::ReportRuns(runs);
  }
  void Aims() const {
    auto at = [&](const char* name) {
      auto it = ms.find(name);
      return it == ms.end() ? -1.0 : it->second;
    };
    double area = at("BM_AreaChart10kUnderHover"), cairo = at("BM_CairoArea10kFillStroke");
    if (area > 0 && cairo > 0)
      printf("area chart frame %.2f ms beside plain Cairo %.2f ms: %.2fx (aim: at most 2x) %s\n", area, cairo,
             area / cairo, area <= 2 * cairo ? "met" : "MISSED");
    double sankey = at("BM_SankeyChart200x1000UnderHover"), d3 = at("BM_D3SankeyLayoutUnderNode");
    double layout = at("BM_SankeyLayout200x1000"), alone = at("BM_SankeyChart200x1000OneThread");
    if (sankey > 0)
      printf(
          "Sankey chart frame %.2f ms (aim: within 16 ms) %s; its links on the painting thread alone %.2f ms; "
          "its layout alone %.2f ms, d3-sankey's %.2f ms\n",
          sankey, sankey <= 16 ? "met" : "MISSED", alone, layout, d3);
  }
};

}  // namespace

BENCHMARK(BM_AreaChart10kUnderHover)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_CairoArea10kFillStroke)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_SankeyChart200x1000UnderHover)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_SankeyChart200x1000OneThread)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_SankeyLayout200x1000)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_D3SankeyLayoutUnderNode)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  AimReporter reporter;
  int verdict = BenchRunChecked(&reporter);
  reporter.Aims();
  benchmark::Shutdown();
  return verdict;
}
