// Layout engine cost. A file-list-sized tree: 10k rows of 6 measured leaves (70k nodes) under
// one column. "Cold" clears every node cache first; "warm" lays out again with nothing changed,
// which the node caches should answer almost entirely.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench_check.h"
#include "vorn/layout/layout.h"

using namespace taffy;

namespace {

constexpr int kRows = 10000;
constexpr int kCells = 6;

// A fixed amount of work standing in for text measurement.
LayoutOutput FixedCostMeasure(const LayoutInput& in, NodeId node, void*, const Style&, void*) {
  uint64_t h = 1469598103934665603ull ^ node;
  for (int i = 0; i < 64; i++) h = (h ^ (uint64_t)i) * 1099511628211ull;
  benchmark::DoNotOptimize(h);
  return OutputFromSize({40.0f + (float)(h & 7), 16});
}

struct BenchTree {
  TaffyTree tree;
  NodeId root = 0;
  std::vector<NodeId> all;

  BenchTree() {
    tree.Init(kRows * (kCells + 1) + 1);
    Style column;
    column.flexDirection = FlexDirection::Column;
    Style row;
    Style cell;
    cell.flexGrow = 1;
    std::vector<NodeId> rows;
    for (int r = 0; r < kRows; r++) {
      NodeId cells[kCells];
      for (NodeId& c : cells) {
        c = tree.NewLeaf(cell);
        all.push_back(c);
      }
      rows.push_back(tree.NewWithChildren(row, cells, kCells));
      all.push_back(rows.back());
    }
    root = tree.NewWithChildren(column, rows.data(), (int)rows.size());
    all.push_back(root);
  }
  ~BenchTree() { tree.Free(); }
  // The column holds every row, each as tall as its measured cells (16): anything else means
  // the layout skipped rows or measured nothing.
  bool Right() const {
    const taffy::Layout& last = tree.GetLayout(all[all.size() - 2]);
    return tree.GetLayout(root).size.h == 16.0f * kRows && last.location.y == 16.0f * (kRows - 1);
  }
  void Layout() {
    tree.ComputeLayoutWithMeasure(root, {AvailableSpace::Definite(1200), AvailableSpace::Definite(800)},
                                  FixedCostMeasure, nullptr);
  }
};

void BM_ColdLayout70k(benchmark::State& state) {
  BenchTree t;
  for (auto _ : state) {
    state.PauseTiming();
    for (NodeId n : t.all) t.tree.CacheClear(n);
    state.ResumeTiming();
    t.Layout();
  }
  if (!t.Right()) state.SkipWithError("the column's rows are not where 10,000 rows of 16 put them");
  state.SetItemsProcessed(state.iterations() * (int64_t)t.all.size());
}
BENCHMARK(BM_ColdLayout70k)->Unit(benchmark::kMillisecond);

void BM_WarmLayout70k(benchmark::State& state) {
  BenchTree t;
  t.Layout();
  for (auto _ : state) t.Layout();
  if (!t.Right()) state.SkipWithError("the column's rows are not where 10,000 rows of 16 put them");
  state.SetItemsProcessed(state.iterations() * (int64_t)t.all.size());
}
BENCHMARK(BM_WarmLayout70k)->Unit(benchmark::kMillisecond);

// A wrapping row of 2,000 items of varied widths, broken greedily or balanced into 10 lines.
void WrapRow(benchmark::State& state, FlexWrap wrap) {
  TaffyTree tree;
  tree.Init(2001);
  std::vector<NodeId> items;
  for (int i = 0; i < 2000; i++) {
    Style s;
    s.size.width = CompactLength::Length(20.0f + (float)((i * 37) % 80));
    s.size.height = CompactLength::Length(16);
    items.push_back(tree.NewLeaf(s));
  }
  Style row;
  row.flexWrap = wrap;
  row.lineCount = 10;
  row.size.width = CompactLength::Length(12000);
  NodeId root = tree.NewWithChildren(row, items.data(), (int)items.size());
  for (auto _ : state) {
    tree.MarkDirty(root);
    tree.ComputeLayout(root, {AvailableSpace::Definite(12000), AvailableSpace::MaxContent()});
  }
  // The items' widths add up to about 10 lines of 12,000: the last item sits on a later line
  // than the first, and no item spills past the row.
  const Layout& last = tree.GetLayout(items.back());
  if (!(last.location.y > 0) || last.location.x + last.size.w > 12000.5f) {
    state.SkipWithError("the row did not wrap its items into lines");
  }
  tree.Free();
}
void BM_WrapGreedy2000(benchmark::State& state) { WrapRow(state, FlexWrap::Wrap); }
void BM_WrapBalanced2000x10(benchmark::State& state) { WrapRow(state, FlexWrap::Balanced); }
BENCHMARK(BM_WrapGreedy2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WrapBalanced2000x10)->Unit(benchmark::kMicrosecond);

}  // namespace

MVX_BENCHMARK_MAIN();
