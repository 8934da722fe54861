// A headless window that shows n text fields, each an editor state the window keeps for its
// field. Three figures, each printed beside n / 250 times its figure of 250 fields: a cost about
// that does its work once per field, and one that grows with n times n once per field per field.
// - frame: a steady frame of the open window (build, layout, paint), median of 7 frames;
// - release half: every other field's state released while the window stays open, each making
//   the windows let go of it, median of 5 windows;
// - close: the close and its reap, median of 5 windows.
// In milliseconds.
//   build/release/bench_input_release

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "bench_timing.h"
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
  std::vector<EntityId> states;  // of the last frame, in field order
  static El* Render(Fields* f, Ctx* ctx) {
    El* column = Div(ctx->arena)->FlexCol()->SizeFull();
    f->states.clear();
    for (int i = 0; i < f->count; i++) {
      base::Str id = base::fmt("field-%d", i);
      EntityId entity = ElementStateEntity<InputState>(ctx, id, base::Str("bench-field")).id;
      InputState* state = static_cast<InputState*>(EntityGet(ctx->app, entity));
      if (!state) continue;
      f->states.push_back(entity);
      column->Child(component::Input::New(ctx, id, state)->W(200)->IntoEl());
    }
    return column;
  }
};

double MsSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

// -1 for no runs or when any run failed its check.
double Median(const std::vector<double>& runs) {
  if (runs.empty() || *std::min_element(runs.begin(), runs.end()) < 0) return -1;
  return BenchMedian(runs);
}

struct Figures {
  double frame = -1, releaseHalf = -1, close = -1;
};

// A window of n fields after its first frame; null when the frame painted fewer fields than it
// shows.
Window* OpenFields(App* app, int n) {
  Entity<Fields> view = EntityNew<Fields>(app);
  EntityGet(app, view)->count = n;
  // Tall enough for every field to be painted: a headless frame has no pixels to pay for.
  Window* w = TestWindowOpen(app, view.id, 400, float(n * 40 + 100), 1);
  bool painted = w && w->paint.paintedInputs.len == n && w->focusList.len >= n;
  return painted ? w : nullptr;
}

double FrameMs(int n) {
  App* app = TestAppNew();
  Window* w = OpenFields(app, n);
  std::vector<double> runs;
  for (int i = 0; w && i < 7; i++) {
    AppInvalidate(w);
    Clock::time_point t0 = Clock::now();
    TestDraw(w);
    double ms = MsSince(t0);
    runs.push_back(w->paint.paintedInputs.len == n ? ms : -1);
  }
  TestAppFree(app);
  return w ? Median(runs) : -1;
}

// Every other field's state released with the window open; -1 when a released state is still
// listed as painted or a kept one no longer is.
double ReleaseHalfMs(int n) {
  App* app = TestAppNew();
  Window* w = OpenFields(app, n);
  Fields* fields = w ? static_cast<Fields*>(EntityGet(app, w->root)) : nullptr;
  if (!fields || int(fields->states.size()) != n) {
    TestAppFree(app);
    return -1;
  }
  Clock::time_point t0 = Clock::now();
  for (int i = 0; i < n; i += 2) EntityDrop(app, fields->states[i]);
  double ms = MsSince(t0);
  int listed = 0;
  for (InputState* p : w->paint.paintedInputs) listed += p != nullptr;
  TestAppFree(app);
  return listed == n / 2 ? ms : -1;
}

// The close and its reap; -1 when a state outlived the close.
double CloseMs(int n) {
  App* app = TestAppNew();
  Window* w = OpenFields(app, n);
  if (!w) {
    TestAppFree(app);
    return -1;
  }
  Clock::time_point t0 = Clock::now();
  WindowClosed(w);  // what the platform reports of a closed window; a test window has no native one
  ReapClosedWindows();
  double ms = MsSince(t0);
  bool released = w->closed && w->keyed.len == 0 && ReapQueueLength() == 0;
  TestAppFree(app);
  return released ? ms : -1;
}

Figures Measure(int n) {
  Figures f;
  f.frame = FrameMs(n);
  std::vector<double> releases, closes;
  for (int i = 0; i < 5; i++) {
    releases.push_back(ReleaseHalfMs(n));
    closes.push_back(CloseMs(n));
  }
  f.releaseHalf = Median(releases);
  f.close = Median(closes);
  return f;
}

void PrintRow(const char* what, int n, double ms, double base) {
  double linear = base * n / 250;
  std::printf("%-14s %8d %12.2f %16.2f %8.2f %12.2f\n", what, n, ms, linear, ms / linear, ms * 1000 / n);
}

}  // namespace

int main() {
  const int kBase = 250;
  const int sizes[] = {kBase, 1000, 2000, 4000};
  Figures figures[4];
  for (int i = 0; i < 4; i++) {
    figures[i] = Measure(sizes[i]);
    if (figures[i].frame < 0 || figures[i].releaseHalf < 0 || figures[i].close < 0) {
      std::fprintf(stderr, "benchmark FAILED: the window did not paint or release its %d fields\n", sizes[i]);
      return 1;
    }
  }
  std::printf("%-14s %8s %12s %16s %8s %12s\n", "", "fields", "ms", "linear from 250", "ratio", "us per field");
  for (int i = 0; i < 4; i++) PrintRow("frame", sizes[i], figures[i].frame, figures[0].frame);
  for (int i = 0; i < 4; i++) PrintRow("release half", sizes[i], figures[i].releaseHalf, figures[0].releaseHalf);
  for (int i = 0; i < 4; i++) PrintRow("close", sizes[i], figures[i].close, figures[0].close);
  return 0;
}
