// Projecting the accessibility tree of a 50,000-element frame: once unchanged (the steady state
// of an idle window) and once with one live region changing its text every frame. The figure to
// watch is the time per frame; the budget is 2 ms. The processor time per frame is printed
// beside it: on a loaded machine it is the steadier of the two.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "bench_check.h"
#include "vorn/base/arena.h"
#include "vorn/elements/element.h"
#include "vorn/runtime/accessibility.h"
#include "vorn/runtime/window.h"

namespace {

using namespace vorn;

constexpr int kRows = 50000;

struct Fixture {
  App* app = nullptr;
  Window* w = nullptr;
  base::Arena* treeArena = nullptr;
  El* root = nullptr;
  El* live = nullptr;
  std::vector<std::string> labels;

  Fixture() {
    app = AppMake(false);
    w = WindowOpen(app, base::Str("bench"), 800, 600, WinOpts{});
    w->frameArena = base::ArenaNew();
    treeArena = base::ArenaNew();
    labels.reserve(kRows);
    root = Div(treeArena)->Role(RoleList);
    live = Div(treeArena)->Role(RoleStatus)->AriaLive(LivePolite)->AriaLabel(base::Str("Ready"));
    root->Child(live);
    for (int i = 0; i < kRows - 2; i++) {
      labels.push_back("row " + std::to_string(i));
      El* row = Div(treeArena)->Role(RoleListItem)->FocusId(100000 + i);
      row->Child(TextEl(treeArena, base::Str(labels.back().c_str())));
      root->Child(row);
    }
  }
  ~Fixture() {
    base::ArenaDelete(treeArena);
    AppRelease(app, false);
  }
  void Project() {
    w->frameArena->Reset();
    AccessibilityFrameBegin(w);
    AccessibilityProject(w, root);
  }
};

void Report(const char* what, double ms, double cpuMs) {
  std::printf("accessibility projection (%s): %.3f ms per frame, %.3f ms processor time (budget 2 ms)\n", what, ms,
              cpuMs);
}

// Runs the benchmark's frames, each after `before`, and reports the mean time per frame.
template <class F>
void TimeFrames(benchmark::State& state, Fixture& f, const char* what, F before) {
  f.Project();
  auto start = std::chrono::steady_clock::now();
  std::clock_t cpuStart = std::clock();
  int frames = 0;
  for (auto _ : state) {
    before(frames);
    f.Project();
    frames++;
  }
  double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / frames;
  double cpuMs = double(std::clock() - cpuStart) * 1000.0 / CLOCKS_PER_SEC / frames;
  Report(what, ms, cpuMs);
  state.counters["nodes"] = double(f.w->accessibility->nodes.len);
  // Every element has a role, so each is a node: fewer means a frame projected less than the tree.
  if (f.w->accessibility->nodes.len < kRows) state.SkipWithError("the projection has fewer nodes than the tree");
}

void BM_ProjectUnchanged(benchmark::State& state) {
  Fixture f;
  TimeFrames(state, f, "50,000 elements, unchanged", [](int) {});
}

void BM_ProjectOneLiveChange(benchmark::State& state) {
  Fixture f;
  TimeFrames(state, f, "50,000 elements, one live region changed",
             [&](int frame) { f.live->AriaLabel(base::Str(frame % 2 ? "Copied 1 file" : "Copied 2 files")); });
}

BENCHMARK(BM_ProjectUnchanged)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProjectOneLiveChange)->Unit(benchmark::kMillisecond);

}  // namespace

MVX_BENCHMARK_MAIN();
