// Recording a render into the spec arena beside the same records appended to standard containers:
// 20,000 nodes, each a Push, three PushOps (a keyword, a style with a number, a call with a string)
// and an Attach under one of 200 group nodes, so 100,000 building calls a run. The peer appends
// the same records with std::string copies to libstdc++ vectors (each node's ops and children in
// vectors of their own); it checks nothing. Ours copies every text into the arena and checks
// every rule (liveness, single parent, nesting walk). Each run starts from an emptied arena or
// emptied vectors, as a render does. The ratio ours / peer is printed at the end (the figure per
// call is each run's time divided by its 100,000 calls).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench_check.h"
#include "fs_bench_util.h"
#include "vorn/shell/spec_arena.h"

namespace {

using namespace vorn::shell;

constexpr int kNodes = 20000;
constexpr int kGroups = 200;
constexpr int kCalls = kNodes * 5;

// The ids the script gave its rows ("row-0" .. "row-999"), made once.
const std::vector<std::string>& Ids() {
  static std::vector<std::string> ids = [] {
    std::vector<std::string> v;
    for (int i = 0; i < 1000; i++) v.push_back("row-" + std::to_string(i));
    return v;
  }();
  return ids;
}

void BM_SpecArena(benchmark::State& state) {
  SpecArena arena;
  const std::vector<std::string>& ids = Ids();
  base::Str label("a label of the row", 18);
  for (auto _ : state) {
    arena.Reset();
    u32 groups[kGroups];
    for (int g = 0; g < kGroups; g++) {
      Component c;
      c.kind = 2;  // v_flex
      groups[g] = arena.Push(c);
    }
    for (int i = 0; i < kNodes; i++) {
      const std::string& id = ids[(size_t)(i % 1000)];
      Component c;
      c.kind = SpecDiv;
      c.id = base::Str(id.data(), (int)id.size());
      u32 node = arena.Push(c);
      SpecOp flex;
      flex.kind = SpecOpNullaryStyle;
      flex.name = base::Str("flex", 4);
      Bridged pad = Bridged::Number(i & 15);
      SpecOp p;
      p.kind = SpecOpStyle;
      p.name = base::Str("p", 1);
      p.args = &pad;
      p.arg_count = 1;
      Bridged text = Bridged::String(label);
      SpecOp tooltip;
      tooltip.kind = SpecOpCall;
      tooltip.name = base::Str("tooltip", 7);
      tooltip.args = &text;
      tooltip.arg_count = 1;
      bool ok = arena.PushOp(node, flex, nullptr) && arena.PushOp(node, p, nullptr) &&
                arena.PushOp(node, tooltip, nullptr) && arena.Attach(groups[i % kGroups], node, nullptr);
      if (!ok) {
        state.SkipWithError("a building call was refused");
        return;
      }
    }
    benchmark::DoNotOptimize(arena.structure);
  }
  if (arena.Len() != (u32)(kNodes + kGroups) || arena.nodes[kGroups]->ops.Size() != 3 ||
      arena.nodes[0]->children.Size() != kNodes / kGroups || arena.height[0] != 2) {
    state.SkipWithError("the arena does not hold the recorded render");
  }
  state.SetItemsProcessed(state.iterations() * kCalls);
  state.counters["ns_per_call"] =
      benchmark::Counter((double)kCalls, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

struct PeerArg {
  int kind = 0;
  double number = 0;
  std::string text;
};

struct PeerOp {
  int kind = 0;
  std::string name;
  std::vector<PeerArg> args;
};

struct PeerNode {
  int kind = 0;
  std::string id;
  std::vector<PeerOp> ops;
  std::vector<unsigned> children;
};

void BM_StdVectors(benchmark::State& state) {
  const std::vector<std::string>& ids = Ids();
  std::string label = "a label of the row";
  std::vector<PeerNode> nodes;
  std::vector<unsigned char> attached;
  for (auto _ : state) {
    nodes.clear();
    attached.clear();
    for (int g = 0; g < kGroups; g++) {
      nodes.push_back(PeerNode{2, std::string(), {}, {}});
      attached.push_back(0);
    }
    for (int i = 0; i < kNodes; i++) {
      nodes.push_back(PeerNode{0, ids[(size_t)(i % 1000)], {}, {}});
      attached.push_back(0);
      PeerNode& n = nodes.back();
      n.ops.push_back(PeerOp{0, std::string("flex"), {}});
      n.ops.push_back(PeerOp{1, std::string("p"), {PeerArg{2, (double)(i & 15), std::string()}}});
      n.ops.push_back(PeerOp{2, std::string("tooltip"), {PeerArg{3, 0, label}}});
      nodes[(size_t)(i % kGroups)].children.push_back((unsigned)(nodes.size() - 1));
      attached.back() = 1;
    }
    benchmark::DoNotOptimize(nodes.data());
  }
  if (nodes.size() != (size_t)(kNodes + kGroups) || nodes[0].children.size() != (size_t)(kNodes / kGroups)) {
    state.SkipWithError("the vectors do not hold the recorded render");
  }
  state.SetItemsProcessed(state.iterations() * kCalls);
  state.counters["ns_per_call"] =
      benchmark::Counter((double)kCalls, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_SpecArena)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StdVectors)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunWithRatios(argc, argv, {{"BM_SpecArena", "BM_StdVectors"}}); }
