// Layout engine cost on the browser conformance fixtures (tests/vorn/layout/conformance): every
// recorded tree is built once, then all of them are laid out per iteration. "Cold" clears every
// node cache first, so each tree is computed from scratch; "warm" lays them out again unchanged,
// which the node caches should answer almost entirely.
#include <benchmark/benchmark.h>

#include <deque>
#include <set>
#include <sstream>
#include <string>

#include "../tests/vorn/layout/layout_fixture.h"
#include "bench_check.h"

using namespace layout_fixture;

namespace {

struct FixtureSet {
  std::deque<json> docs;  // the built nodes point into these
  std::deque<FixtureTree> trees;
  std::vector<NodeId> roots;
  std::vector<base::SizeF> viewports;
  std::vector<std::string> names;  // of the loaded trees
  std::set<std::string> allowed;   // the fixtures the conformance test allows to differ
  size_t nodeCount = 0;
  size_t named = 0;  // fixture files found: each must load

  FixtureSet() {
    std::filesystem::path dir = std::filesystem::path(MVX_SOURCE_DIR) / "tests/vorn/layout/conformance";
    std::string allowlist;
    if (ReadFile(dir / "allowlist.txt", &allowlist)) {
      std::istringstream lines(allowlist);
      for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line[0] != '#') allowed.insert(line.substr(0, line.find(' ')));
      }
    }
    for (const std::string& name : FixtureNames(dir)) {
      named++;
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
      names.push_back(name);
      viewports.push_back(FixtureViewport(docs.back()));
      nodeCount += t.nodes.size();
    }
  }

  void LayOutAll() {
    for (size_t i = 0; i < roots.size(); i++) LayOutFixture(&trees[i], roots[i], viewports[i]);
  }

  // Why the timed layouts do not stand for the fixtures, or "": every fixture loaded, and each
  // tree's boxes are the browser's (but for those the conformance test allows to differ); a
  // layout that computed something else was timed for nothing.
  std::string Problem() {
    if (roots.empty() || roots.size() != named) {
      return std::to_string(roots.size()) + " of " + std::to_string(named) + " fixtures loaded";
    }
    for (size_t i = 0; i < trees.size(); i++) {
      if (allowed.count(names[i])) continue;
      std::string mismatch = trees[i].Compare();
      if (!mismatch.empty()) return names[i] + " differs from the browser: " + mismatch.substr(0, 200);
    }
    return "";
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
  if (std::string problem = set.Problem(); !problem.empty()) state.SkipWithError(problem.c_str());
  state.counters["fixtures"] = (double)set.roots.size();
  state.SetItemsProcessed(state.iterations() * (int64_t)set.nodeCount);
}
BENCHMARK(BM_FixturesCold)->Unit(benchmark::kMicrosecond);

void BM_FixturesWarm(benchmark::State& state) {
  FixtureSet set;
  set.LayOutAll();
  for (auto _ : state) set.LayOutAll();
  if (std::string problem = set.Problem(); !problem.empty()) state.SkipWithError(problem.c_str());
  state.counters["fixtures"] = (double)set.roots.size();
  state.SetItemsProcessed(state.iterations() * (int64_t)set.nodeCount);
}
BENCHMARK(BM_FixturesWarm)->Unit(benchmark::kMicrosecond);

}  // namespace

MVX_BENCHMARK_MAIN();
