// The layout pass over a 10,000-row list (each row a name, a size and a date in a flex row) on a
// warm window cache: a frame with nothing changed, and a frame where one leaf's text changed
// width. The tree is rebuilt before each frame, as entities do; only the pass is timed. Prints
// ms per frame for both and their ratio (the goal: within 2x), from the median frame of each run
// and the median of five rounds: on a loaded machine a preempted frame or a busy second would
// otherwise weigh in.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_check.h"
#include "vorn/base/arena.h"
#include "vorn/elements/element.h"
#include "vorn/elements/fonts.h"
#include "vorn/elements/paint_ctx.h"
#include "vorn/layout_pass/layout_el.h"
#include "vorn/text/paint_app.h"
#include "vorn/text/text_measure.h"

namespace {

using namespace vorn;

constexpr int kRows = 10000;
constexpr int kFrames = 20;

struct Rows {
  std::vector<std::string> names, sizes;
};

Rows MakeRows() {
  Rows r;
  for (int i = 0; i < kRows; i++) {
    r.names.push_back("document " + std::to_string(i) + ".txt");
    r.sizes.push_back(std::to_string(i % 997) + " KB");
  }
  return r;
}

El* Build(base::Arena* a, const Rows& rows, const std::string& changed, El** lastRow) {
  El* root = Div(a)->FlexCol();
  for (int i = 0; i < kRows; i++) {
    const std::string& size = i == kRows / 2 && !changed.empty() ? changed : rows.sizes[i];
    El* row = Div(a)->FlexRow()->Gap(8)->PadX(6)->H(22)->ItemsCenter();
    row->Child(TextEl(a, base::Str(rows.names[i].data(), int(rows.names[i].size())))->Font(13)->Grow(1));
    row->Child(TextEl(a, base::Str(size.data(), int(size.size())))->Font(13));
    row->Child(TextEl(a, base::Str("12 Mar 2026"))->Font(13));
    root->Child(row);
    *lastRow = row;
  }
  return root;
}

bool gMisplaced = false;  // a frame's last row was not below all the others

// Frames on one warm cache; `vary` alternates the changed leaf's text between two widths.
double MsPerFrame(bool vary) {
  Rows rows = MakeRows();
  PaintCtx pc;
  pc.paintApp = PaintAppNew();
  LayoutCache* cache = LayoutCacheNew();
  std::vector<double> frames;
  for (int f = -2; f < kFrames; f++) {  // two untimed frames warm the cache and the memo
    base::Arena* a = base::ArenaNew();
    std::string changed = vary ? (f % 2 ? "1 KB" : "1,000,000 KB") : "";
    El* last = nullptr;
    El* root = Build(a, rows, changed, &last);
    TextMeasBeginFrame(&pc);
    auto t0 = std::chrono::steady_clock::now();
    LayoutElIn(cache, &pc, root, 0, 0, 800, 600, false, 16, RgbaBlack());
    auto d = std::chrono::steady_clock::now() - t0;
    TextMeasEndFrame(&pc);
    if (f >= 0) frames.push_back(std::chrono::duration<double, std::milli>(d).count());
    // Rows one under another in a column that the window's height shrinks them toward, each
    // still a line of text tall (13 points, so over 10): a pass that skipped rows or laid out
    // nothing puts the last one higher.
    if (!(last->bounds.y >= 10.0f * (kRows - 1) && last->bounds.h > 10.0f)) gMisplaced = true;
    base::ArenaDelete(a);
  }
  LayoutCacheFree(cache);
  TextMeasClear(&pc);
  PaintAppFree(pc.paintApp);
  std::sort(frames.begin(), frames.end());
  return (frames[kFrames / 2 - 1] + frames[kFrames / 2]) / 2;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Rounds of an unchanged run then a changed run, side by side in time, so that both see the same
// load; the ratio is the median of the rounds' ratios.
constexpr int kRounds = 5;
std::vector<double> gUnchangedMs, gChangedMs, gRatios;

void BM_WarmFramesUnchangedThenOneLeafChanged(benchmark::State& state) {
  for (auto _ : state) {
    for (int r = 0; r < kRounds; r++) {
      gUnchangedMs.push_back(MsPerFrame(false));
      gChangedMs.push_back(MsPerFrame(true));
      gRatios.push_back(gChangedMs.back() / gUnchangedMs.back());
    }
  }
  state.counters["unchanged_ms_per_frame"] = Median(gUnchangedMs);
  state.counters["one_leaf_changed_ms_per_frame"] = Median(gChangedMs);
  if (gMisplaced) state.SkipWithError("the last row is not below 10,000 rows of text");
}
BENCHMARK(BM_WarmFramesUnchangedThenOneLeafChanged)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  CheckedReporter reporter;
  int verdict = BenchRunChecked(&reporter);
  benchmark::Shutdown();
  if (!gRatios.empty()) {
    std::printf("one leaf changed / unchanged: %.2fx (%.1f ms / %.1f ms; medians of %d rounds)\n", Median(gRatios),
                Median(gChangedMs), Median(gUnchangedMs), kRounds);
  }
  return verdict;
}
