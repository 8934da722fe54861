// The frame driver's own cost per headless frame: an empty window, and a window whose root
// renders a tree of 1,000, 10,000 and 30,000 elements (built in the frame arena each frame, ids
// collected, hooks walked); the element rate shows whether the cost grows linearly. Layout and painting are entry
// points only here, so the figure is the driver's bookkeeping plus building the tree: rendering, arenas, sweeps and the
// timing ring.
#include <benchmark/benchmark.h>

#include "vorn/elements/element.h"
#include "vorn/platform/headless/test_platform.h"

namespace {

using namespace vorn;

struct WideView {
  int count = 0;
  static El* Render(WideView* v, Ctx* ctx) {
    El* root = Div(ctx->arena);
    for (int i = 0; i < v->count; i++) root->Child(Div(ctx->arena)->H(10));
    return root;
  }
};

void FrameOfTree(benchmark::State& state) {
  App* app = TestAppNew();
  Entity<WideView> view = EntityNew<WideView>(app);
  EntityGet(app, view)->count = (int)state.range(0);
  Window* w = TestWindowOpen(app, view.id, 800, 600, 1);
  for (auto _ : state) TestDraw(w);
  state.SetItemsProcessed(state.iterations() * (state.range(0) > 0 ? state.range(0) : 1));
  TestAppFree(app);
}
BENCHMARK(FrameOfTree)->Arg(0)->Arg(1000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
