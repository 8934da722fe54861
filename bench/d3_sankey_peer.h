#pragma once
// The Sankey benchmarks' shared graph and peer: a random acyclic flow (links hopping forward in a
// shuffled node order, so the flow has many columns), its JSON for the d3-sankey script in
// tools/d3-sankey, and the benchmark body that runs d3-sankey 0.12.3 under node on it. Node times
// its own layouts, so its start is not counted; the figure is its fastest of 20 runs.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "bench_temp.h"
#include "vorn/headless_components/sankey.h"

namespace sankey_bench {

// `count` distinct links among `nodes` nodes, each from a node to one up to `longest_hop` places
// later in a shuffled order, with values 1 to 100 in tenths.
inline std::vector<vorn::SankeyLink> FlowLinks(int nodes, int count, int longest_hop, unsigned seed) {
  std::mt19937 rng(seed);
  std::vector<int> order(nodes);
  for (int i = 0; i < nodes; i++) order[i] = i;
  std::shuffle(order.begin(), order.end(), rng);
  std::set<std::pair<int, int>> seen;
  std::uniform_int_distribution<int> node(0, nodes - 1);
  std::uniform_real_distribution<double> value(1, 100);
  std::vector<vorn::SankeyLink> links;
  while (int(links.size()) < count) {
    int a = node(rng), b = a + 1 + std::uniform_int_distribution<int>(0, longest_hop - 1)(rng);
    if (b >= nodes || !seen.insert({a, b}).second) continue;
    links.push_back({order[a], order[b], std::round(value(rng) * 10) / 10});
  }
  return links;
}

// One graph line for tools/d3-sankey/sankey-layout.js (justify alignment).
inline std::string D3SankeyJson(int nodes, const std::vector<vorn::SankeyLink>& links, int iterations, float node_width,
                                float node_padding, float width, float height) {
  std::ostringstream o;
  o.precision(17);
  o << "{\"n\":" << nodes << ",\"links\":[";
  for (size_t i = 0; i < links.size(); i++)
    o << (i ? "," : "") << "[" << links[i].source << "," << links[i].target << "," << links[i].value << "]";
  o << "],\"align\":\"justify\",\"iterations\":" << iterations << ",\"nodeWidth\":" << node_width
    << ",\"nodePadding\":" << node_padding << ",\"extent\":[0,0," << width << "," << height << "]}\n";
  return o.str();
}

// The benchmark body: d3-sankey's fastest layout of the graph, as manual time.
inline void D3SankeyUnderNode(benchmark::State& state, const std::string& json) {
  std::string file = BenchRunDir() + "/sankey.json";
  const char* path = file.c_str();
  int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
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
  if (fd >= 0) unlink(path);
}

}  // namespace sankey_bench
