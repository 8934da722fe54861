// Pointer look-ups over a large painted frame: 1,000 pointer probes against 10,000 hit
// rectangles (HitTest) and against 5,000 text hits (TextHitFind in nearest mode), beside a
// Boost.Geometry R-tree answering the same probes (the topmost rectangle under the point, and
// the nearest text box by the same vertical-first score). The budget is 50 µs per pointer move;
// each benchmark reports the time per probe and checks that both sides agree on every answer.
#include <benchmark/benchmark.h>

// Boost 1.74's geometry includes headers that Boost itself marks deprecated; the note is not ours.
#define BOOST_ALLOW_DEPRECATED_HEADERS
#include <boost/geometry.hpp>
#include <boost/geometry/index/rtree.hpp>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "bench_check.h"
#include "vorn/elements/paint_ctx.h"
#include "vorn/paint/text_hit.h"
#include "vorn/runtime/hit_records.h"
#include "vorn/runtime/input_dispatch.h"

namespace vorn {
namespace {

namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;
using BPoint = bg::model::point<f32, 2, bg::cs::cartesian>;
using BBox = bg::model::box<BPoint>;
using BEntry = std::pair<BBox, int>;
using RTree = bgi::rtree<BEntry, bgi::quadratic<16>>;

constexpr int kW = 1920, kH = 1080;
constexpr int kHitRects = 10000, kTextHits = 5000, kProbes = 1000;

BBox BoxOf(const Bounds& b) { return BBox(BPoint(b.x, b.y), BPoint(b.x + b.w, b.y + b.h)); }

bool Contains(const Bounds& b, f32 x, f32 y) { return x >= b.x && x < b.x + b.w && y >= b.y && y < b.y + b.h; }

f32 AxisDistance(f32 v, f32 start, f32 length) {
  if (v < start) return start - v;
  return v > start + length ? v - (start + length) : 0;
}

// A file list's worth of records: rows and their cells as hit rectangles, file names as text hits
// in a few columns of short lines, and pointer positions spread over the window.
struct Frame {
  PaintCtx ctx;
  std::vector<base::PointF> probes;
  std::vector<std::string> names;
  RTree hitTree, textTree;

  Frame() {
    ctx.viewportW = kW, ctx.viewportH = kH;
    std::mt19937 rng(29);
    std::uniform_real_distribution<f32> ux(0, kW), uy(0, kH), uw(8, 240), uh(8, 60);
    for (int i = 0; i < kHitRects; i++) {
      HitRect r{};
      r.bounds = Bounds{ux(rng), uy(rng), uw(rng), uh(rng)};
      r.id = i + 1;
      r.parent = -1;
      ctx.hits.Append(r);
      hitTree.insert(BEntry(BoxOf(r.bounds), i));
    }
    names.reserve(kTextHits);
    for (int i = 0; i < kTextHits; i++) names.push_back("Document " + std::to_string(i * 7919) + ".txt");
    for (int i = 0; i < kTextHits; i++) {
      TextHit h{};
      h.box = Bounds{f32(i % 5) * 380 + 20, f32(i / 5) * 1.08f, 300, 1};
      h.text = base::Str(names[i].c_str(), int(names[i].size()));
      h.fontSize = 13;
      h.textStart = i * 32;
      ctx.textHits.Append(h);
      textTree.insert(BEntry(BoxOf(h.box), i));
    }
    for (int i = 0; i < kProbes; i++) probes.push_back(base::PointF{ux(rng), uy(rng)});
  }
};

Frame& F() {
  static Frame* f = new Frame();
  return *f;
}

// The peer of HitTest: the R-tree's candidates under the point, the latest-registered winning.
int TreeHitTest(const Frame& f, base::PointF p) {
  int best = -1;
  for (auto it = f.hitTree.qbegin(bgi::intersects(BPoint(p.x, p.y))); it != f.hitTree.qend(); ++it) {
    const Bounds& b = f.ctx.hits[it->second].bounds;
    if (Contains(b, p.x, p.y) && it->second > best) best = it->second;
  }
  return best < 0 ? 0 : f.ctx.hits[best].id;
}

// The peer of nearest-mode TextHitFind: the R-tree's nearest boxes are visited closest first
// (Euclidean), and the search stops once no box can beat the best vertical-first score.
int TreeNearestText(const Frame& f, base::PointF p) {
  int best = -1;
  f32 bestScore = 1e9f;
  for (auto it = f.textTree.qbegin(bgi::nearest(BPoint(p.x, p.y), unsigned(f.ctx.textHits.len)));
       it != f.textTree.qend(); ++it) {
    const Bounds& b = f.ctx.textHits[it->second].box;
    f32 dy = AxisDistance(p.y, b.y, b.h), dx = AxisDistance(p.x, b.x, b.w);
    f32 score = dy * 1000 + dx;
    if (score < bestScore || (score == bestScore && it->second > best)) best = it->second, bestScore = score;
    // Every later box is at least this far away; its vertical share alone can no longer win.
    if (f32(bg::distance(BPoint(p.x, p.y), it->first)) > bestScore) break;
  }
  return best < 0 ? -1 : f.ctx.textHits[best].textStart;
}

// Seconds per probe, printed with an SI suffix ("612n" is 612 ns).
void Report(benchmark::State& state) {
  state.counters["per_probe"] = benchmark::Counter(double(state.iterations()) * kProbes,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_HitTest(benchmark::State& state) {
  Frame& f = F();
  for (auto _ : state) {
    int sum = 0;
    for (const base::PointF& p : f.probes) sum += HitTest(&f.ctx, p.x, p.y);
    benchmark::DoNotOptimize(sum);
  }
  Report(state);
}

void BM_HitTestRTree(benchmark::State& state) {
  Frame& f = F();
  for (const base::PointF& p : f.probes) {
    if (TreeHitTest(f, p) != HitTest(&f.ctx, p.x, p.y)) state.SkipWithError("the R-tree disagrees with HitTest");
  }
  for (auto _ : state) {
    int sum = 0;
    for (const base::PointF& p : f.probes) sum += TreeHitTest(f, p);
    benchmark::DoNotOptimize(sum);
  }
  Report(state);
}

void BM_TextHitFindNearest(benchmark::State& state) {
  Frame& f = F();
  TextHitQuery q;
  q.nearest = true;
  for (auto _ : state) {
    int sum = 0;
    for (const base::PointF& p : f.probes) {
      TextHit* h = TextHitFind(&f.ctx, p.x, p.y, q, nullptr, nullptr);
      sum += h ? h->textStart : 0;
    }
    benchmark::DoNotOptimize(sum);
  }
  Report(state);
}

void BM_TextNearestRTree(benchmark::State& state) {
  Frame& f = F();
  TextHitQuery q;
  q.nearest = true;
  for (const base::PointF& p : f.probes) {
    TextHit* h = TextHitFind(&f.ctx, p.x, p.y, q, nullptr, nullptr);
    if (TreeNearestText(f, p) != (h ? h->textStart : -1)) state.SkipWithError("the R-tree disagrees with TextHitFind");
  }
  for (auto _ : state) {
    int sum = 0;
    for (const base::PointF& p : f.probes) sum += TreeNearestText(f, p);
    benchmark::DoNotOptimize(sum);
  }
  Report(state);
}

BENCHMARK(BM_HitTest)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HitTestRTree)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TextHitFindNearest)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TextNearestRTree)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vorn

MVX_BENCHMARK_MAIN();
