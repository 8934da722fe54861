// The Sankey layout: refused endpoints and cycles, columns by alignment, the column that sets the
// vertical scale, links that fill a node taller than their sum, the staircase of equal single
// nodes, zero iterations, the square-root scale and values that are not finite, collisions and
// link reordering on their own, a 3-column diagram in pixels, and a differential against
// d3-sankey under node on 200 random acyclic graphs.

#include "vorn/headless_components/sankey.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "plot_frame.h"
#include "test_files.h"
#include "vorn/headless_components/plot.h"
#include "vorn/paint/canvas.h"

namespace vorn {
namespace {

Sankey SankeyIn(f32 width, f32 height, f32 padding, SankeyAlign align, int iterations) {
  Sankey s;
  s.nodeWidth = 10, s.nodePadding = padding, s.align = align, s.iterations = iterations;
  s.x0 = 0, s.y0 = 0, s.x1 = width, s.y1 = height;
  return s;
}

TEST(SankeyTopology, RefusesBadEndpointsAndCycles) {
  struct Case {
    const char* name;
    int n;
    std::vector<SankeyLink> links;
    int result, error;
  } cases[] = {
      {"a link to node n", 3, {{0, 1, 1}, {1, 3, 1}}, 1, 3},
      {"a link from -1", 3, {{-1, 1, 1}}, 1, -1},
      {"two nodes in a cycle", 2, {{0, 1, 1}, {1, 0, 1}}, 2, 0},
      {"a node linked to itself", 2, {{0, 0, 1}}, 2, 0},
      {"a chain", 3, {{0, 1, 1}, {1, 2, 1}}, 0, 0},
      {"no nodes", 0, {}, 0, 0},
  };
  Sankey s = SankeyIn(100, 100, 5, SankeyAlign::Justify, 6);
  for (const Case& c : cases) {
    SankeyGraph g;
    EXPECT_EQ(SankeyLayout(s, c.n, c.links.data(), int(c.links.size()), &g), c.result) << c.name;
    EXPECT_EQ(g.error, c.error) << c.name;
    if (c.result == 1) EXPECT_EQ(g.nodes.len, 0) << c.name;
  }
}

TEST(SankeyLayers, SinksAndSourcesMoveByAlignment) {
  // 0 -> 1 -> 2, a sink 3 after 0, and a source 4 straight into 2.
  const SankeyLink links[] = {{0, 1, 5}, {1, 2, 5}, {0, 3, 5}, {4, 2, 5}};
  struct Case {
    SankeyAlign align;
    int layers[5];
  } cases[] = {
      {SankeyAlign::Justify, {0, 1, 2, 2, 0}},  // the sink goes to the last column
      {SankeyAlign::Left, {0, 1, 2, 1, 0}},     // it stays at its depth
      {SankeyAlign::Right, {0, 1, 2, 2, 1}},    // the short source moves right
      {SankeyAlign::Center, {0, 1, 2, 1, 1}},   // a source sits before its nearest target
  };
  for (const Case& c : cases) {
    SankeyGraph g;
    ASSERT_EQ(SankeyLayout(SankeyIn(210, 100, 5, c.align, 6), 5, links, 4, &g), 0);
    for (int i = 0; i < 5; i++) {
      EXPECT_EQ(g.nodes[i].layer, c.layers[i]) << int(c.align) << " node " << i;
      EXPECT_FLOAT_EQ(g.nodes[i].x0, 100.0f * c.layers[i]) << int(c.align) << " node " << i;
      EXPECT_FLOAT_EQ(g.nodes[i].x1, g.nodes[i].x0 + 10);
    }
    EXPECT_EQ(SankeyLayerCount(&g), 3);
  }
  SankeyGraph g;
  ASSERT_EQ(SankeyLayout(SankeyIn(210, 100, 5, SankeyAlign::Left, 6), 5, links, 4, &g), 0);
  const int depth[] = {0, 1, 2, 1, 0}, height[] = {2, 1, 0, 0, 1};
  for (int i = 0; i < 5; i++) EXPECT_EQ(g.nodes[i].depth, depth[i]) << i;
  for (int i = 0; i < 5; i++) EXPECT_EQ(g.nodes[i].height, height[i]) << i;
}

TEST(SankeyScale, TheTightestColumnSetsKy) {
  const SankeyLink links[] = {{0, 1, 10}, {0, 2, 20}, {0, 3, 30}};
  SankeyGraph g;
  ASSERT_EQ(SankeyLayout(SankeyIn(100, 300, 10, SankeyAlign::Justify, 6), 4, links, 3, &g), 0);
  f32 ky = (300.0f - 20) / 60;
  for (int i = 0; i < 3; i++) EXPECT_NEAR(g.links[i].width, ky * g.links[i].value, 1e-3) << i;
  EXPECT_NEAR(g.nodes[0].y1 - g.nodes[0].y0, 60 * ky, 1e-3);
}

TEST(SankeyLinkEnds, LinksFillANodeTallerThanTheirSum) {
  const SankeyLink links[] = {{0, 2, 6}, {1, 2, 4}, {2, 3, 4}};
  SankeyGraph g;
  ASSERT_EQ(SankeyLayout(SankeyIn(300, 200, 10, SankeyAlign::Justify, 6), 4, links, 3, &g), 0);
  const SankeyNodeLayout& middle = g.nodes[2];
  EXPECT_DOUBLE_EQ(middle.value, 10);
  f32 ky = g.links[0].width / 6;
  EXPECT_NEAR(middle.y1 - middle.y0, 10 * ky, 1e-3);
  EXPECT_NEAR(g.links[2].sourceWidth, middle.y1 - middle.y0, 1e-3)
      << "the one outgoing link leaves with the full height";
  EXPECT_NEAR(g.links[2].y0, (middle.y0 + middle.y1) / 2, 1e-3);
  EXPECT_NEAR(g.links[2].width, 4 * ky, 1e-3);
  EXPECT_NEAR(g.links[0].targetWidth + g.links[1].targetWidth, middle.y1 - middle.y0, 1e-3);
}

TEST(SankeyStagger, EqualSingleNodesZigZag) {
  // Two sources into a chain of three single columns of equal height, 10 points shorter than the
  // extent: the middle of the chain sits min(15% of 290, 10 / 2) = 5 lower.
  const SankeyLink links[] = {{0, 2, 5}, {1, 2, 5}, {2, 3, 10}, {3, 4, 10}};
  for (int iterations : {0, 6}) {
    SankeyGraph g;
    ASSERT_EQ(SankeyLayout(SankeyIn(400, 300, 10, SankeyAlign::Justify, iterations), 5, links, 4, &g), 0);
    for (int i = 2; i < 5; i++) EXPECT_NEAR(g.nodes[i].y1 - g.nodes[i].y0, 290, 1e-3) << i;
    EXPECT_NEAR(g.nodes[2].y0, 5, 1e-3) << "centred";
    EXPECT_NEAR(g.nodes[3].y0, 10, 1e-3) << "staggered";
    EXPECT_NEAR(g.nodes[4].y0, 5, 1e-3) << "back in line";
    EXPECT_NEAR(g.links[2].y1, (g.nodes[3].y0 + g.nodes[3].y1) / 2, 1e-3) << "link ends move with their node";
  }
}

TEST(SankeyIterations, ZeroLeavesTheInitialPositionsCentred) {
  const SankeyLink links[] = {{0, 1, 10}, {0, 2, 20}};
  SankeyGraph g;
  ASSERT_EQ(SankeyLayout(SankeyIn(100, 100, 10, SankeyAlign::Justify, 0), 3, links, 2, &g), 0);
  const f32 want[3][2] = {{5, 95}, {0, 30}, {40, 100}};
  for (int i = 0; i < 3; i++) {
    EXPECT_NEAR(g.nodes[i].y0, want[i][0], 1e-4) << i;
    EXPECT_NEAR(g.nodes[i].y1, want[i][1], 1e-4) << i;
  }
  const f32 ends[2][4] = {{20, 15, 30, 30}, {65, 70, 60, 60}};  // y0, y1, source and target width
  for (int l = 0; l < 2; l++) {
    EXPECT_NEAR(g.links[l].y0, ends[l][0], 1e-4) << l;
    EXPECT_NEAR(g.links[l].y1, ends[l][1], 1e-4) << l;
    EXPECT_NEAR(g.links[l].sourceWidth, ends[l][2], 1e-4) << l;
    EXPECT_NEAR(g.links[l].targetWidth, ends[l][3], 1e-4) << l;
  }
}

TEST(SankeyValues, SquareRootsAndValuesThatAreNotNumbers) {
  const f64 nan = std::numeric_limits<f64>::quiet_NaN(), inf = std::numeric_limits<f64>::infinity();
  const SankeyLink links[] = {{0, 1, 16}, {0, 2, -9}, {0, 3, nan}, {0, 4, inf}};
  Sankey s = SankeyIn(100, 100, 5, SankeyAlign::Justify, 6);
  s.valueScale = SankeyValueScale::Sqrt;
  SankeyGraph g;
  ASSERT_EQ(SankeyLayout(s, 5, links, 4, &g), 0);
  const f64 want[] = {4, 0, 0, 0};
  for (int i = 0; i < 4; i++) EXPECT_DOUBLE_EQ(g.links[i].value, want[i]) << i;
  for (const SankeyNodeLayout& n : g.nodes) {
    EXPECT_TRUE(std::isfinite(n.y0) && std::isfinite(n.y1)) << n.index;
    EXPECT_GE(n.y1, n.y0) << n.index;
  }
  s.valueScale = SankeyValueScale::Linear;
  ASSERT_EQ(SankeyLayout(s, 5, links, 4, &g), 0);
  EXPECT_DOUBLE_EQ(g.links[0].value, 16);
  EXPECT_DOUBLE_EQ(g.links[2].value, 0);
  EXPECT_GE(g.nodes[2].y1, g.nodes[2].y0) << "a negative flow sizes nothing";
}

TEST(SankeySteps, CollisionsAndReorderingOnTheirOwn) {
  const SankeyLink links[] = {{0, 1, 1}, {0, 2, 1}};
  SankeyGraph g;
  Sankey s = SankeyIn(100, 200, 10, SankeyAlign::Justify, 0);
  ASSERT_EQ(SankeyTopology(s, 3, links, 2, &g), 0);
  g.nodes[1].y0 = 0, g.nodes[1].y1 = 50;
  g.nodes[2].y0 = 20, g.nodes[2].y1 = 70;
  const int column[] = {1, 2};
  ResolveCollisions(s, &g, column, 2, 1, 10);
  EXPECT_FLOAT_EQ(g.nodes[1].y0, 0);
  EXPECT_FLOAT_EQ(g.nodes[1].y1, 50);
  EXPECT_FLOAT_EQ(g.nodes[2].y0, 60);
  EXPECT_FLOAT_EQ(g.nodes[2].y1, 110);

  g.nodes[1].y0 = 50, g.nodes[2].y0 = 10;
  ReorderNodeLinks(&g, 1);  // node 1's source lists its outgoing links by their targets' tops
  const int* out = g.outgoing.els + g.nodes[0].outStart;
  EXPECT_EQ(out[0], 1);
  EXPECT_EQ(out[1], 0);
}

TEST(SankeyPaint, ThreeColumnsWithCurvedBands) {
  const SankeyLink links[] = {{0, 2, 30}, {1, 2, 10}, {2, 3, 25}, {2, 4, 15}, {1, 4, 5}};
  SankeyGraph g;
  ASSERT_EQ(SankeyLayout(SankeyIn(180, 140, 10, SankeyAlign::Justify, 6), 5, links, 5, &g), 0);
  ASSERT_EQ(SankeyLayerCount(&g), 3);
  SceneFrame f(200, 160);
  base::PointF origin{10, 10};
  const Rgba inks[] = {kPlotInk, kPlotInk2, kPlotInk3};
  f.Paint([&](PaintCtx* ctx) {
    for (const SankeyLinkLayout& l : g.links) {
      Path* band = plot::SankeyLinkPath(ctx, g.nodes[l.source], g.nodes[l.target], l, 1, origin);
      ASSERT_NE(band, nullptr);
      PathFill(ctx, band, RgbaOpacity(kPlotInk2, 0.4f), 0, 0);
      PathFree(ctx, band);
    }
    for (const SankeyNodeLayout& n : g.nodes)
      CanvasFillRect(ctx, origin.x + n.x0, origin.y + n.y0, n.x1 - n.x0, n.y1 - n.y0, inks[n.layer]);
  });
  SavePlotPng(f, "plot_sankey.png");
  for (const SankeyNodeLayout& n : g.nodes) {
    int cx = int(origin.x + (n.x0 + n.x1) / 2), cy = int(origin.y + (n.y0 + n.y1) / 2);
    EXPECT_TRUE(PlotPixelIs(f.At(cx, cy), inks[n.layer])) << n.index;
  }
  // The band of link 0 is curved: half way between its columns it lies between its two ends.
  const SankeyLinkLayout& l = g.links[0];
  f32 xm = origin.x + (g.nodes[0].x1 + g.nodes[2].x0) / 2, ym = origin.y + (l.y0 + l.y1) / 2;
  EXPECT_GT(f.At(int(xm), int(ym)).a, 0);
  EXPECT_NE(l.y0, l.y1);
}

// Reordering after a node moved sorts the outgoing lists of its sources by their targets' tops and
// the incoming lists of its targets by their sources' tops, ties by link index, and leaves the
// other lists alone: on random layered graphs with tops drawn from a few values (many ties), every
// node reordered in turn from lists shuffled out of order.
TEST(SankeySteps, ReorderingSortsTheNeighboursListsByTheirFarEnds) {
  std::mt19937 rng(149);
  for (int round = 0; round < 40; round++) {
    SCOPED_TRACE(testing::Message() << "graph " << round);
    int layers = std::uniform_int_distribution<int>(2, 5)(rng), per = std::uniform_int_distribution<int>(1, 7)(rng);
    int n = layers * per;
    std::vector<SankeyLink> links;
    std::uniform_int_distribution<int> inLayer(0, per - 1);
    for (int k = 0; k < n * 3; k++) {
      int from = std::uniform_int_distribution<int>(0, layers - 2)(rng);
      int to = std::uniform_int_distribution<int>(from + 1, layers - 1)(rng);
      links.push_back({from * per + inLayer(rng), to * per + inLayer(rng), 1});
    }
    SankeyGraph g;
    ASSERT_EQ(SankeyTopology(SankeyIn(100, 100, 5, SankeyAlign::Justify, 0), n, links.data(), int(links.size()), &g),
              0);
    for (int node = 0; node < n; node++) {
      for (SankeyNodeLayout& v : g.nodes) v.y0 = f32(std::uniform_int_distribution<int>(0, 3)(rng) * 10);
      for (int i = 0; i < n; i++) {
        std::shuffle(g.outgoing.els + g.nodes[i].outStart, g.outgoing.els + g.nodes[i].outStart + g.nodes[i].outCount,
                     rng);
        std::shuffle(g.incoming.els + g.nodes[i].inStart, g.incoming.els + g.nodes[i].inStart + g.nodes[i].inCount,
                     rng);
      }
      std::vector<int> outBefore(g.outgoing.els, g.outgoing.els + g.outgoing.len);
      std::vector<int> inBefore(g.incoming.els, g.incoming.els + g.incoming.len);
      ReorderNodeLinks(&g, node);
      auto sorted = [&](std::vector<int> list, bool byTarget) {
        std::sort(list.begin(), list.end(), [&](int a, int b) {
          f32 ka = g.nodes[byTarget ? g.links[a].target : g.links[a].source].y0;
          f32 kb = g.nodes[byTarget ? g.links[b].target : g.links[b].source].y0;
          return ka != kb ? ka < kb : a < b;
        });
        return list;
      };
      std::vector<bool> outTouched(n), inTouched(n);
      for (const SankeyLinkLayout& l : g.links) {
        if (l.target == node) outTouched[l.source] = true;
        if (l.source == node) inTouched[l.target] = true;
      }
      for (int i = 0; i < n; i++) {
        const SankeyNodeLayout& v = g.nodes[i];
        std::vector<int> out(g.outgoing.els + v.outStart, g.outgoing.els + v.outStart + v.outCount);
        std::vector<int> in(g.incoming.els + v.inStart, g.incoming.els + v.inStart + v.inCount);
        std::vector<int> oldOut(outBefore.begin() + v.outStart, outBefore.begin() + v.outStart + v.outCount);
        std::vector<int> oldIn(inBefore.begin() + v.inStart, inBefore.begin() + v.inStart + v.inCount);
        EXPECT_EQ(out, outTouched[i] ? sorted(oldOut, true) : oldOut) << "outgoing of " << i << " after " << node;
        EXPECT_EQ(in, inTouched[i] ? sorted(oldIn, false) : oldIn) << "incoming of " << i << " after " << node;
      }
    }
  }
}

// --- Differential against d3-sankey ---

struct RandomGraph {
  int n = 0;
  std::vector<SankeyLink> links;
  Sankey settings;
  const char* align = "justify";
  bool outDegreeOne = true;
};

RandomGraph MakeGraph(std::mt19937& rng, int kind) {
  RandomGraph g;
  g.n = std::uniform_int_distribution<int>(2, 24)(rng);
  std::vector<int> order(g.n);
  for (int i = 0; i < g.n; i++) order[i] = i;
  std::shuffle(order.begin(), order.end(), rng);  // links run forward in this order: acyclic
  std::uniform_real_distribution<f64> value(0.5, 100);
  std::uniform_real_distribution<f64> chance(0, 1);
  f64 density = kind == 0 ? 0.4 : 0.15;
  for (int a = 0; a < g.n; a++) {
    if (kind == 2) {  // an in-forest: at most one outgoing link per node
      if (a + 1 < g.n && chance(rng) < 0.85) {
        int b = std::uniform_int_distribution<int>(a + 1, g.n - 1)(rng);
        g.links.push_back({order[a], order[b], std::round(value(rng) * 10) / 10});
      }
      continue;
    }
    for (int b = a + 1; b < g.n; b++)
      if (chance(rng) < density) g.links.push_back({order[a], order[b], std::round(value(rng) * 10) / 10});
  }
  if (g.links.empty()) g.links.push_back({order[0], order[1], 1});  // d3 lays out no flow at all as NaN
  std::vector<int> out(g.n);
  for (const SankeyLink& l : g.links) g.outDegreeOne = ++out[l.source] <= 1 && g.outDegreeOne;
  const char* aligns[] = {"left", "right", "center", "justify"};
  const SankeyAlign values[] = {SankeyAlign::Left, SankeyAlign::Right, SankeyAlign::Center, SankeyAlign::Justify};
  int a = std::uniform_int_distribution<int>(0, 3)(rng);
  const int iterations[] = {0, 1, 6, 32};
  const f32 paddings[] = {0, 4, 10, 40};
  g.align = aligns[a];
  g.settings.align = values[a];
  g.settings.iterations = iterations[std::uniform_int_distribution<int>(0, 3)(rng)];
  g.settings.nodePadding = paddings[std::uniform_int_distribution<int>(0, 3)(rng)];
  g.settings.nodeWidth = f32(std::uniform_int_distribution<int>(4, 30)(rng));
  g.settings.x0 = 5, g.settings.y0 = 7;
  g.settings.x1 = f32(std::uniform_int_distribution<int>(300, 900)(rng));
  g.settings.y1 = f32(std::uniform_int_distribution<int>(200, 700)(rng));
  return g;
}

std::string GraphJson(const RandomGraph& g) {
  std::ostringstream o;
  o.precision(17);
  o << "{\"n\":" << g.n << ",\"links\":[";
  for (size_t i = 0; i < g.links.size(); i++)
    o << (i ? "," : "") << "[" << g.links[i].source << "," << g.links[i].target << "," << g.links[i].value << "]";
  const Sankey& s = g.settings;
  o << "],\"align\":\"" << g.align << "\",\"iterations\":" << s.iterations << ",\"nodeWidth\":" << s.nodeWidth
    << ",\"nodePadding\":" << s.nodePadding << ",\"extent\":[" << s.x0 << "," << s.y0 << "," << s.x1 << "," << s.y1
    << "]}";
  return o.str();
}

struct OracleNode {
  f64 layer, depth, height, value, x0, x1, y0, y1;
};
struct OracleGraph {
  std::vector<OracleNode> nodes;
  std::vector<f64> widths;
};

// Runs every graph through d3-sankey under node; false with a reason when it cannot.
bool RunOracle(const std::vector<RandomGraph>& graphs, std::vector<OracleGraph>* out, std::string* error) {
  std::string input = TestTempRoot() + "/mvx-sankey-XXXXXX";
  int fd = mkstemp(input.data());
  if (fd < 0) return *error = "no temporary file", false;
  std::string text;
  for (const RandomGraph& g : graphs) text += GraphJson(g) + "\n";
  bool wrote = write(fd, text.data(), text.size()) == ssize_t(text.size());
  close(fd);
  std::string cmd = "node '" + std::string(MVX_SOURCE_DIR) + "/tools/d3-sankey/sankey-layout.js' < '" + input + "'";
  FILE* p = wrote ? popen(cmd.c_str(), "r") : nullptr;
  if (!p) return unlink(input.c_str()), *error = "cannot run node", false;
  std::string all;
  char buf[1 << 16];
  for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) all.append(buf, n);
  int status = pclose(p);
  unlink(input.c_str());
  if (status != 0) return *error = "node failed (is tools/d3-sankey installed? scripts/install-deps does it)", false;
  std::istringstream in(all);
  std::string word;
  auto number = [&in]() {
    std::string t;
    in >> t;
    return std::strtod(t.c_str(), nullptr);  // also "NaN" and "Infinity"
  };
  while (in >> word) {
    if (word != "graph") return *error = "unexpected output: " + word, false;
    int n = int(number()), m = int(number());
    OracleGraph g;
    g.nodes.resize(n);
    for (OracleNode& node : g.nodes)
      for (f64* v : {&node.layer, &node.depth, &node.height, &node.value, &node.x0, &node.x1, &node.y0, &node.y1})
        *v = number();
    g.widths.resize(m);
    for (f64& w : g.widths) w = number();
    out->push_back(g);
  }
  return out->size() == graphs.size() || (*error = "missing graphs", false);
}

TEST(SankeyDifferential, MatchesD3SankeyOnRandomAcyclicGraphs) {
  std::mt19937 rng(20261217);
  std::vector<RandomGraph> graphs;
  for (int i = 0; i < 200; i++) graphs.push_back(MakeGraph(rng, i % 3));
  std::vector<OracleGraph> oracle;
  std::string error;
  ASSERT_TRUE(RunOracle(graphs, &oracle, &error)) << error;
  int positionsCompared = 0;
  for (size_t k = 0; k < graphs.size(); k++) {
    const RandomGraph& r = graphs[k];
    const OracleGraph& d3 = oracle[k];
    SankeyGraph g;
    ASSERT_EQ(SankeyLayout(r.settings, r.n, r.links.data(), int(r.links.size()), &g), 0) << k;
    for (int i = 0; i < r.n; i++) {
      const SankeyNodeLayout& ours = g.nodes[i];
      const OracleNode& theirs = d3.nodes[i];
      ASSERT_EQ(ours.layer, int(theirs.layer)) << "graph " << k << " node " << i;
      ASSERT_EQ(ours.depth, int(theirs.depth)) << "graph " << k << " node " << i;
      ASSERT_EQ(ours.height, int(theirs.height)) << "graph " << k << " node " << i;
      ASSERT_NEAR(ours.value, theirs.value, 1e-9 * std::max(1.0, theirs.value)) << "graph " << k << " node " << i;
      ASSERT_NEAR(ours.x0, theirs.x0, 1e-3) << "graph " << k << " node " << i;
      ASSERT_NEAR(ours.x1, theirs.x1, 1e-3) << "graph " << k << " node " << i;
      ASSERT_NEAR(ours.y1 - ours.y0, theirs.y1 - theirs.y0, 1e-3) << "graph " << k << " node " << i;
    }
    for (size_t l = 0; l < r.links.size(); l++)  // the vertical scale through every width
      ASSERT_NEAR(g.links[int(l)].width, d3.widths[l], 1e-3 * std::max(1.0, d3.widths[l])) << "graph " << k;
    // Positions: d3 leaves each node's outgoing links in input order before relaxing (its sort
    // compares tops not yet set), where this layout sorts them by their targets' tops; with no
    // relaxation, or no node with two outgoing links, the two agree. Columns are compared up to
    // the centring shift each column gets afterwards.
    // A padding that leaves no room for flow (every width 0) is left out too: its nodes are
    // points pushed about by rounding.
    if (r.settings.iterations != 0 && !r.outDegreeOne) continue;
    if (*std::max_element(d3.widths.begin(), d3.widths.end()) < 1e-6) continue;
    positionsCompared++;
    std::vector<int> first(r.n + 1, -1);
    for (int i = 0; i < r.n; i++) {
      int& ref = first[g.nodes[i].layer];
      if (ref < 0) ref = i;
      f64 oursRel = g.nodes[i].y0 - g.nodes[ref].y0, theirsRel = d3.nodes[i].y0 - d3.nodes[ref].y0;
      ASSERT_NEAR(oursRel, theirsRel, 2e-2) << "graph " << k << " node " << i << " in column " << g.nodes[i].layer;
    }
  }
  EXPECT_GE(positionsCompared, 80);
}

}  // namespace
}  // namespace vorn
