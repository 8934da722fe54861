// Closing a headless window that shows n text fields, each an editor state the window keeps for
// its field: every state released makes the windows let go of it. The figure is the time of the
// close and its reap, printed beside n / 250 times the figure of 250 fields: a close that costs
// about that does its work once per field, and one that grows with n times n once per field per
// field. Medians of 5 windows, in milliseconds.
//   build/release/bench_input_release

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "vorn/base/exec.h"
#include "vorn/base/fmt.h"
#include "vorn/component/input.h"
#include "vorn/elements/element.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/window.h"
#include "vorn/text/input_state.h"

namespace {

using namespace vorn;
using Clock = std::chrono::steady_clock;

struct Fields {
  int count = 0;
  static El* Render(Fields* f, Ctx* ctx) {
    El* column = Div(ctx->arena)->FlexCol()->SizeFull();
    for (int i = 0; i < f->count; i++) {
      base::Str id = base::fmt("field-%d", i);
      InputState* state = EntityGet(ctx->app, ElementStateEntity<InputState>(ctx, id, base::Str("bench-field")));
      if (!state) continue;
      column->Child(component::Input::New(ctx, id, state)->W(200)->IntoEl());
    }
    return column;
  }
};

// The close of one window of n fields after its first frame; -1 when the frame painted fewer
// fields than it shows or a state outlived the close.
double CloseMs(int n) {
  App* app = TestAppNew();
  Entity<Fields> view = EntityNew<Fields>(app);
  EntityGet(app, view)->count = n;
  // Tall enough for every field to be painted: a headless frame has no pixels to pay for.
  Window* w = TestWindowOpen(app, view.id, 400, float(n * 40 + 100), 1);
  bool painted = w && w->paint.paintedInputs.len == n && w->focusList.len >= n;
  Clock::time_point t0 = Clock::now();
  WindowClosed(w);  // what the platform reports of a closed window; a test window has no native one
  ReapClosedWindows();
  double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
  bool released = w && w->closed && w->keyed.len == 0 && ReapQueueLength() == 0;
  TestAppFree(app);
  return painted && released ? ms : -1;
}

double MedianCloseMs(int n) {
  std::vector<double> runs;
  for (int i = 0; i < 5; i++) runs.push_back(CloseMs(n));
  if (*std::min_element(runs.begin(), runs.end()) < 0) return -1;
  std::sort(runs.begin(), runs.end());
  return runs[runs.size() / 2];
}

}  // namespace

int main() {
  const int kBase = 250;
  double base = MedianCloseMs(kBase);
  if (base < 0) {
    std::fprintf(stderr, "benchmark FAILED: the window did not paint or release its %d fields\n", kBase);
    return 1;
  }
  std::printf("%8s %12s %16s %8s\n", "fields", "close ms", "linear from 250", "ratio");
  for (int n : {kBase, 1000, 2000, 4000}) {
    double ms = n == kBase ? base : MedianCloseMs(n);
    if (ms < 0) {
      std::fprintf(stderr, "benchmark FAILED: the window did not paint or release its %d fields\n", n);
      return 1;
    }
    double linear = base * n / kBase;
    std::printf("%8d %12.2f %16.2f %8.2f\n", n, ms, linear, ms / linear);
  }
  return 0;
}
