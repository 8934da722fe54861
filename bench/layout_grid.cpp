// Grid layout cost: a 100 x 100 grid of 10,000 auto-placed 10 px high items under an auto-fill
// template of 10 px columns in a 1000 px wide container. The tree is built from the same fixture
// JSON that tools/layout-conformance/bench-grid writes as a page for the browser, so the two
// times compare one layout. "Cold" clears every node cache first; "warm" lays out again
// unchanged, which the caches should answer almost entirely.
#include <benchmark/benchmark.h>

#include "../tests/vorn/layout/layout_fixture.h"
#include "bench_check.h"

using namespace layout_fixture;

namespace {

constexpr int kItems = 10000;

json GridFixture() {
  json root = {{"style",
                {{"display", "grid"},
                 {"width", 1000},
                 {"gridTemplateColumns", json::array({{{"repeat", "auto-fill"}, {"tracks", json::array({10})}}})}}}};
  json items = json::array();
  for (int i = 0; i < kItems; i++) items.push_back({{"style", {{"display", "block"}, {"height", 10}}}});
  root["children"] = items;
  return {{"viewport", {{"width", 1200}, {"height", 1200}}}, {"root", root}};
}

struct GridBench {
  json doc = GridFixture();
  FixtureTree t;
  NodeId root = 0;
  bool ok = t.Build(doc["root"], "root", &root);
  void Lay() { LayOutFixture(&t, root, FixtureViewport(doc)); }
};

void BM_Grid100x100Cold(benchmark::State& state) {
  GridBench b;
  if (!b.ok) state.SkipWithError(b.t.parser.error.c_str());
  for (auto _ : state) {
    state.PauseTiming();
    for (const Built& n : b.t.nodes) b.t.tree.CacheClear(n.id);
    state.ResumeTiming();
    b.Lay();
  }
  state.counters["height"] = b.t.tree.UnroundedLayout(b.root).size.h;  // 1000 when 100 rows
}
BENCHMARK(BM_Grid100x100Cold)->Unit(benchmark::kMillisecond);

void BM_Grid100x100Warm(benchmark::State& state) {
  GridBench b;
  if (!b.ok) state.SkipWithError(b.t.parser.error.c_str());
  b.Lay();
  for (auto _ : state) b.Lay();
}
BENCHMARK(BM_Grid100x100Warm)->Unit(benchmark::kMicrosecond);

}  // namespace

MVX_BENCHMARK_MAIN();
