// Grid item placement cost: 8,000 items (mostly auto-placed, some spanning 3 x 2 cells, some
// locked to a row or to a column) on a 10,000 x 10,000 explicit grid, past the cell bound so the
// occupancy matrix keeps the occupied runs of each track, beside the same items on a 10,000 x 400
// grid (4,000,000 cells, the largest kept at one byte per cell). Both grids give the same
// placements; the program checks that, and prints the two times side by side for the sparse
// flow and for grid-auto-flow dense. Freed blocks stay in the heap (mallopt below): a 4 MB cell
// matrix mapped afresh every run would time this machine's page faults, not placement.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "vorn/layout/grid.h"
#include "vorn/layout/layout.h"

namespace {

using namespace taffy;

constexpr int kItems = 8000;
constexpr uint16_t kColumns = 10000;
constexpr uint16_t kSparseRows = 10000;
constexpr uint16_t kDenseRows = 400;

GridPlacement Line(int16_t line) { return {1, line, 0, {}}; }
GridPlacement Span(uint16_t span) { return {2, 0, span, {}}; }

struct PlacementBench {
  TaffyTree tree;
  NodeId grid = 0;
  GridAutoFlow flow;
  std::vector<GridPlacementForTest> out = std::vector<GridPlacementForTest>(kItems);

  explicit PlacementBench(GridAutoFlow f) : flow(f) {
    tree.Init(kItems + 1);
    std::vector<NodeId> kids;
    for (int i = 0; i < kItems; i++) {
      Style s;
      if (i % 10 == 3) {
        s.gridColumn = {Span(3), {}};
        s.gridRow = {Span(2), {}};
      } else if (i % 50 == 7) {
        s.gridRow = {Line((int16_t)(1 + (i / 50) % 300)), {}};
      } else if (i % 70 == 11) {
        s.gridColumn = {Line((int16_t)(1 + (i * 37) % 9000)), {}};
      }
      kids.push_back(tree.NewLeaf(s));
    }
    Style g;
    g.display = Display::Grid;
    g.gridAutoFlow = flow;
    grid = tree.NewWithChildren(g, kids.data(), (int)kids.size());
  }
  ~PlacementBench() { tree.Free(); }

  int Place(uint16_t rows) {
    uint16_t columnCounts[3], rowCounts[3];
    return GridPlaceForTest(&tree, grid, kColumns, rows, flow, out.data(), kItems, columnCounts, rowCounts);
  }
};

bool SamePlacements(GridAutoFlow flow) {
  PlacementBench a(flow), b(flow);
  a.Place(kSparseRows);
  b.Place(kDenseRows);
  return memcmp(a.out.data(), b.out.data(), sizeof(GridPlacementForTest) * kItems) == 0;
}

double gMs[2][2];  // [dense flow][sparse matrix]

void Run(benchmark::State& state, GridAutoFlow flow, uint16_t rows) {
  PlacementBench b(flow);
  if (b.Place(rows) != kItems) state.SkipWithError("not every item was placed");
  double total = 0;
  int n = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(b.Place(rows));
    total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    n++;
  }
  bool denseFlow = flow == GridAutoFlow::RowDense;
  gMs[denseFlow][rows == kSparseRows] = n ? total / n : 0;
}

void BM_Place8000OnSparse10000x10000(benchmark::State& s) { Run(s, GridAutoFlow::Row, kSparseRows); }
void BM_Place8000OnDense10000x400(benchmark::State& s) { Run(s, GridAutoFlow::Row, kDenseRows); }
void BM_Place8000FlowDenseOnSparse10000x10000(benchmark::State& s) { Run(s, GridAutoFlow::RowDense, kSparseRows); }
void BM_Place8000FlowDenseOnDense10000x400(benchmark::State& s) { Run(s, GridAutoFlow::RowDense, kDenseRows); }
BENCHMARK(BM_Place8000OnSparse10000x10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Place8000OnDense10000x400)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Place8000FlowDenseOnSparse10000x10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Place8000FlowDenseOnDense10000x400)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  mallopt(M_MMAP_THRESHOLD, 256 << 20);
  mallopt(M_TRIM_THRESHOLD, 512 << 20);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  const char* names[2] = {"grid-auto-flow row", "grid-auto-flow row dense"};
  for (int f = 0; f < 2; f++) {
    if (gMs[f][0] <= 0 || gMs[f][1] <= 0) continue;
    bool same = SamePlacements(f ? GridAutoFlow::RowDense : GridAutoFlow::Row);
    std::printf("%s, 8000 items: sparse 10000 x 10000 %.2f ms, dense 10000 x 400 %.2f ms (%.2fx), placements %s\n",
                names[f], gMs[f][1], gMs[f][0], gMs[f][1] / gMs[f][0], same ? "equal" : "DIFFER");
  }
  return 0;
}
