// The Sankey layout of a graph of 500 nodes and 2,000 links over 32 iterations, beside d3-sankey
// 0.12.3 under node on the same graph (installed in tools/d3-sankey by scripts/install-deps). Node
// times its layouts itself, so its start is not counted; its figure is its fastest of 20 runs.
#include <benchmark/benchmark.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "bench_check.h"
#include "vorn/headless_components/sankey.h"

namespace {

constexpr int kNodes = 500, kLinks = 2000, kIterations = 32;

struct Graph {
  std::vector<vorn::SankeyLink> links;
  vorn::Sankey settings;
  Graph() {
    std::mt19937 rng(500);
    std::vector<int> order(kNodes);
    for (int i = 0; i < kNodes; i++) order[i] = i;
    std::shuffle(order.begin(), order.end(), rng);
    std::set<std::pair<int, int>> seen;
    std::uniform_int_distribution<int> node(0, kNodes - 1);
    std::uniform_real_distribution<double> value(1, 100);
    while (int(links.size()) < kLinks) {
      // Mostly short hops forward in the order, so the graph has many columns, as flows do.
      int a = node(rng), b = a + 1 + std::uniform_int_distribution<int>(0, 12)(rng);
      if (b >= kNodes || !seen.insert({a, b}).second) continue;
      links.push_back({order[a], order[b], std::round(value(rng) * 10) / 10});
    }
    settings.nodeWidth = 12, settings.nodePadding = 4, settings.align = vorn::SankeyAlign::Justify;
    settings.iterations = kIterations;
    settings.x0 = 0, settings.y0 = 0, settings.x1 = 4000, settings.y1 = 3000;
  }
  std::string Json() const {
    std::ostringstream o;
    o.precision(17);
    o << "{\"n\":" << kNodes << ",\"links\":[";
    for (size_t i = 0; i < links.size(); i++)
      o << (i ? "," : "") << "[" << links[i].source << "," << links[i].target << "," << links[i].value << "]";
    o << "],\"align\":\"justify\",\"iterations\":" << kIterations << ",\"nodeWidth\":12,\"nodePadding\":4,"
      << "\"extent\":[0,0,4000,3000]}\n";
    return o.str();
  }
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

void BM_D3SankeyUnderNode(benchmark::State& state) {
  char path[] = "/tmp/mvx-sankey-bench-XXXXXX";
  int fd = mkstemp(path);
  std::string json = TheGraph().Json();
  bool wrote = fd >= 0 && write(fd, json.data(), json.size()) == ssize_t(json.size());
  if (fd >= 0) close(fd);
  std::string cmd = "node '" MVX_SOURCE_DIR "/tools/d3-sankey/sankey-layout.js' --bench 20 < " + std::string(path);
  for (auto _ : state) {
    FILE* p = wrote ? popen(cmd.c_str(), "r") : nullptr;
    double ms = 0;
    bool ok = p && fscanf(p, "%lf", &ms) == 1;
    if (p) ok = pclose(p) == 0 && ok;
    if (!ok || !(ms > 0)) {
      state.SkipWithError("node failed (scripts/install-deps installs tools/d3-sankey)");
      break;
    }
    state.SetIterationTime(ms / 1000);
  }
  unlink(path);
}

}  // namespace

BENCHMARK(BM_SankeyLayout500x2000)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_D3SankeyUnderNode)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

MVX_BENCHMARK_MAIN();
