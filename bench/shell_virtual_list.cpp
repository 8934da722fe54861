// A frame of a 1,000,000-item vertical virtual list whose 50 visible 24-pixel rows come from a
// script's range renderer (the view's stored description materialized again, the list laid out,
// the rows asked of the script in a layout call, recorded, keyed, materialized, laid out and
// painted), beside the kit's own virtual list in C++ building the same rows in the same window.
// The list stays where it is, as between two scroll steps: the script view is not rendered again,
// only its rows. 300 frames a run after 20 untimed ones, median of 7 runs; the goal is at most 3x.
// A run whose rows did not reach the script, or whose peer built no rows, fails the benchmark.

#include <quickjs.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_timing.h"
#include "shell_bench_util.h"
#include "vorn/elements/element.h"
#include "vorn/headless_components/virtual_list.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/shell/policy.h"
#include "vorn/shell/runtime_impl.h"
#include "vorn/shell/script_view.h"
#include "vorn/shell/shell_runtime.h"
#include "vorn/shell/view_type.h"

namespace {

constexpr int kItems = 1000000;
constexpr int kFrames = 300;
constexpr int kWarm = 20;
constexpr int kRuns = 7;
constexpr float kWidth = 400, kHeight = 1200;  // 50 rows of 24 pixels

const char kView[] = R"(
const V = __vorn;
globalThis.rowsBuilt = 0;
export default class Big extends V.View {
  render() {
    const rows = (range) => {
      const out = [];
      for (let i = range.start; i < range.end; i++) {
        out.push(V.h_flex().h(24).px_2().bg(i % 2 ? 'surface' : 'muted').child('Row ' + i));
      }
      globalThis.rowsBuilt += out.length;
      return out;
    };
    return V.v_flex().size_full()
      .child(V.v_virtual_list('rows', 1000000, 24, (i) => 'r' + i, rows).size_full());
  }
}
)";

// --- The peer: the kit's virtual list with rows built in C++ ---

int gPeerRows = 0;

vorn::El* PeerRow(void*, vorn::Ctx* ctx, int index) {
  gPeerRows++;
  char text[32];
  int len = std::snprintf(text, sizeof text, "Row %d", index);
  vorn::Rgba bg = index % 2 ? vorn::RgbaHex(0xf4f4f5) : vorn::RgbaHex(0xe4e4e7);
  return vorn::Div(ctx->arena)
      ->FlexRow()
      ->ItemsCenter()
      ->H(24)
      ->PadX(8)
      ->Bg(vorn::BackgroundSolidOf(bg))
      ->Child(vorn::TextEl(ctx->arena, base::StrDup(ctx->arena, base::Str(text, len))));
}

struct PeerRoot {
  static vorn::El* Render(PeerRoot*, vorn::Ctx* ctx) {
    vorn::VirtualListOpts o;
    o.count = kItems;
    o.item_size = 24;
    o.render_item = &PeerRow;
    return vorn::Div(ctx->arena)->SizeFull()->Child(vorn::v_virtual_list(ctx, base::Str("rows"), o));
  }
};

// Seconds per frame over kFrames frames of the window.
double FrameSeconds(vorn::Window* window) {
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kFrames; i++) vorn::TestDraw(window);
  std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
  return spent.count() / kFrames;
}

// The script's frame time; negative when it failed.
double ScriptRun() {
  vorn::App* app = vorn::TestAppNew();
  vorn::ShellError error;
  vorn::ShellRuntime* runtime = vorn::ShellRuntime::New(app, &error, nullptr);
  if (!runtime) {
    std::fprintf(stderr, "benchmark FAILED: %s\n", error.text ? error.text : "no runtime");
    vorn::TestAppFree(app);
    return -1;
  }
  vorn::ViewType* type = runtime->LoadSource(base::Str("big"), base::Str(kView, (int)sizeof kView - 1), &error);
  double seconds = -1;
  if (type) {
    vorn::EntityId view = vorn::ScriptView::New(app, runtime, type, nullptr);
    vorn::Window* window = vorn::TestWindowOpen(app, view, kWidth, kHeight, 1);
    for (int i = 0; i < kWarm; i++) vorn::TestDraw(window);
    std::string before = ShellBenchGlobal(runtime, "rowsBuilt");
    seconds = FrameSeconds(window);
    long built = std::stol(ShellBenchGlobal(runtime, "rowsBuilt")) - std::stol(before);
    if (built < 50L * kFrames) {
      std::fprintf(stderr, "benchmark FAILED: the script built %ld rows in %d frames\n", built, kFrames);
      seconds = -1;
    }
  } else {
    std::fprintf(stderr, "benchmark FAILED: %s\n", error.text ? error.text : "the view did not load");
  }
  vorn::ShellErrorClear(&error);
  vorn::ViewTypeRelease(type);
  vorn::TestAppFree(app);
  runtime->Release();
  return seconds;
}

double PeerRun() {
  vorn::App* app = vorn::TestAppNew();
  auto root = vorn::EntityNew<PeerRoot>(app);
  vorn::Window* window = vorn::TestWindowOpen(app, root.id, kWidth, kHeight, 1);
  for (int i = 0; i < kWarm; i++) vorn::TestDraw(window);
  gPeerRows = 0;
  double seconds = FrameSeconds(window);
  if (gPeerRows < 50 * kFrames) {
    std::fprintf(stderr, "benchmark FAILED: the peer built %d rows in %d frames\n", gPeerRows, kFrames);
    seconds = -1;
  }
  vorn::TestAppFree(app);
  return seconds;
}

}  // namespace

int main() {
  std::vector<double> script, peer;
  for (int run = 0; run < kRuns; run++) {
    double s = ScriptRun(), p = PeerRun();
    if (s < 0 || p < 0) return 1;
    script.push_back(s);
    peer.push_back(p);
  }
  double s = BenchMedian(script), p = BenchMedian(peer);
  std::printf("virtual list of %d items, 50 rows in view, one frame (median of %d runs of %d frames):\n", kItems, kRuns,
              kFrames);
  std::printf("  script rows   %8.3f ms\n", s * 1e3);
  std::printf("  kit C++ rows  %8.3f ms\n", p * 1e3);
  std::printf("  ratio %.2fx (goal: at most 3x)\n", s / p);
  return 0;
}
