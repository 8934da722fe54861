// The Sankey layout of a graph of 500 nodes and 2,000 links over 32 iterations, beside d3-sankey
// 0.12.3 under node on the same graph (installed in tools/d3-sankey by scripts/install-deps). Node
// times its layouts itself, so its start is not counted; its figure is its fastest of 20 runs.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench_check.h"
#include "d3_sankey_peer.h"
#include "vorn/headless_components/sankey.h"

namespace {

constexpr int kNodes = 500, kLinks = 2000, kIterations = 32;

struct Graph {
  std::vector<vorn::SankeyLink> links = sankey_bench::FlowLinks(kNodes, kLinks, 13, 500);
  vorn::Sankey settings;
  Graph() {
    settings.nodeWidth = 12, settings.nodePadding = 4, settings.align = vorn::SankeyAlign::Justify;
    settings.iterations = kIterations;
    settings.x0 = 0, settings.y0 = 0, settings.x1 = 4000, settings.y1 = 3000;
  }
  std::string Json() const { return sankey_bench::D3SankeyJson(kNodes, links, kIterations, 12, 4, 4000, 3000); }
};

const Graph& TheGraph() {
  static Graph g;
  return g;
}

void BM_SankeyLayout500x2000(benchmark::State& state) {
  const Graph& g = TheGraph();
  for (auto _ : state) {
    vorn::SankeyGraph out;
    if (vorn::SankeyLayout(g.settings, kNodes, g.links.data(), kLinks, &out) != 0 || out.links.len != kLinks) {
      state.SkipWithError("the layout refused the graph");
      break;
    }
    benchmark::DoNotOptimize(out.nodes.els[kNodes - 1].y0);
  }
}

void BM_D3SankeyUnderNode(benchmark::State& state) { sankey_bench::D3SankeyUnderNode(state, TheGraph().Json()); }

}  // namespace

BENCHMARK(BM_SankeyLayout500x2000)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_D3SankeyUnderNode)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

MVX_BENCHMARK_MAIN();
