// Layout engine cost on the browser conformance fixtures (tests/vorn/layout/conformance): every
// recorded tree is built once, then all of them are laid out per iteration. "Cold" clears every
// node cache first, so each tree is computed from scratch; "warm" lays them out again unchanged,
// which the node caches should answer almost entirely.
#include <benchmark/benchmark.h>

#include <deque>

#include "../tests/vorn/layout/layout_fixture.h"

using namespace layout_fixture;

namespace {

struct FixtureSet {
  std::deque<json> docs;  // the built nodes point into these
  std::deque<FixtureTree> trees;
  std::vector<NodeId> roots;
  std::vector<base::SizeF> viewports;
  size_t nodeCount = 0;

  FixtureSet() {
    std::filesystem::path dir = std::filesystem::path(MVX_SOURCE_DIR) / "tests/vorn/layout/conformance";
    for (const std::string& name : FixtureNames(dir)) {
      std::string text;
      if (!ReadFile(dir / (name + ".json"), &text)) continue;
      json doc = json::parse(text, nullptr, false);
      if (doc.is_discarded() || !doc.is_object() || !doc.contains("root")) continue;
      docs.push_back(std::move(doc));
      FixtureTree& t = trees.emplace_back();
      NodeId root = 0;
      if (!t.Build(docs.back()["root"], "root", &root)) {
        trees.pop_back();
        docs.pop_back();
        continue;
      }
      roots.push_back(root);
      viewports.push_back(FixtureViewport(docs.back()));
      nodeCount += t.nodes.size();
    }
  }

  void LayOutAll() {
    for (size_t i = 0; i < roots.size(); i++) LayOutFixture(&trees[i], roots[i], viewports[i]);
  }

  void ClearCaches() {
    for (FixtureTree& t : trees) {
      for (const Built& b : t.nodes) t.tree.CacheClear(b.id);
    }
  }
};

void BM_FixturesCold(benchmark::State& state) {
  FixtureSet set;
  for (auto _ : state) {
    state.PauseTiming();
    set.ClearCaches();
    state.ResumeTiming();
    set.LayOutAll();
  }
  state.counters["fixtures"] = (double)set.roots.size();
  state.SetItemsProcessed(state.iterations() * (int64_t)set.nodeCount);
}
BENCHMARK(BM_FixturesCold)->Unit(benchmark::kMicrosecond);

void BM_FixturesWarm(benchmark::State& state) {
  FixtureSet set;
  set.LayOutAll();
  for (auto _ : state) set.LayOutAll();
  state.counters["fixtures"] = (double)set.roots.size();
  state.SetItemsProcessed(state.iterations() * (int64_t)set.nodeCount);
}
BENCHMARK(BM_FixturesWarm)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
