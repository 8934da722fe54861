// The frame-rate monitor: anchor names, the sampler's warm-up and ring, the budget rules, level
// colours, the trace as a person sees it, and the resource job, applied when its monitor lives and
// completing into nothing when the monitor was dropped while it ran.

#include "vorn/shell/fps_monitor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "headless_frame.h"
#include "vorn/base/exec.h"
#include "vorn/elements/element.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/app.h"
#include "vorn/runtime/window.h"
#include "vorn/shell/materializer.h"
#include "vorn/shell/spec_arena.h"

namespace vorn {
namespace {

TEST(FpsAnchors, KnownNamesOnlyExactly) {
  struct Case {
    const char* name;
    bool known;
    FpsAnchor anchor;
  } cases[] = {{"top_left", true, FpsTopLeft},       {"top_right", true, FpsTopRight},
               {"bottom_left", true, FpsBottomLeft}, {"bottom_right", true, FpsBottomRight},
               {"top_center", true, FpsTopCenter},   {"bottom_center", true, FpsBottomCenter},
               {"left_center", true, FpsLeftCenter}, {"right_center", true, FpsRightCenter},
               {"center", false, FpsTopLeft},        {"Top_Right", false, FpsTopLeft},
               {"TOP_LEFT", false, FpsTopLeft},      {"", false, FpsTopLeft}};
  for (const Case& c : cases) {
    FpsAnchor got = FpsTopLeft;
    EXPECT_EQ(FpsAnchorFromName(base::Str(c.name), &got), c.known) << c.name;
    EXPECT_EQ(got, c.anchor) << c.name;
  }
  EXPECT_STREQ(FpsAnchorNames()[FpsRightCenter], "right_center");
}

TEST(FpsSampler, SkipsTheWarmUpAndKeepsTheNewest) {
  FpsSampler s;
  for (int i = 0; i < kFpsWarmupFrames; i++) s.Record(9);
  EXPECT_EQ(s.count, 0) << "the first frames after a reset are not recorded";
  for (int i = 0; i < kFpsSamples + 5; i++) s.Record((f32)i);
  ASSERT_EQ(s.count, kFpsSamples);
  EXPECT_EQ(s.At(0), 5) << "oldest kept";
  EXPECT_EQ(s.At(kFpsSamples - 1), kFpsSamples + 4) << "newest last";
  s.Reset();
  s.Record(1);
  EXPECT_EQ(s.count, 0);
}

TEST(FpsBudget, TheScriptsBudgetWinsOverTheDisplayPeriod) {
  FpsMonitor m;
  EXPECT_FLOAT_EQ(m.frame_budget, 1.0f / 60);
  EXPECT_FLOAT_EQ(m.chart_scale, 1.0f / 30);
  FpsMonitorAdoptDisplayPeriod(&m, 1.0 / 120);
  EXPECT_FLOAT_EQ(m.frame_budget, 1.0f / 120);
  EXPECT_FLOAT_EQ(m.chart_scale, 1.0f / 60);
  FpsMonitorSetFrameBudget(&m, 0.02f);
  FpsMonitorAdoptDisplayPeriod(&m, 1.0 / 144);
  EXPECT_FLOAT_EQ(m.frame_budget, 0.02f);
  EXPECT_FLOAT_EQ(m.chart_scale, 0.04f);
  FpsMonitorSetFrameBudget(&m, -1);
  EXPECT_FLOAT_EQ(m.frame_budget, 0.02f) << "a budget that is not positive is ignored";
}

TEST(FpsLevels, GoodAtTheBudgetWarningAtTwiceBadAbove) {
  const FpsStyle& s = FpsStyleDark();
  const f32 b = 1.0f / 60;
  struct Case {
    f32 value;
    Rgba want;
  } cases[] = {{b * 0.5f, s.good}, {b, s.good}, {b * 1.01f, s.warning}, {b * 2, s.warning}, {b * 2.01f, s.bad}};
  for (const Case& c : cases) {
    Rgba got = FpsLevelColor(c.value, b);
    EXPECT_EQ(got.r, c.want.r) << c.value / b;
    EXPECT_EQ(got.g, c.want.g) << c.value / b;
    EXPECT_EQ(got.b, c.want.b) << c.value / b;
  }
  EXPECT_GT(s.good.g, s.good.r) << "good is green";
  EXPECT_GT(s.bad.r, s.bad.g) << "bad is red";
}

// --- Trace ---

// A 240-pixel trace (two pixels per sample column) over black.
struct TraceView {
  FpsMonitor* monitor = nullptr;
  f32 height = 0;
  static El* Render(TraceView* v, Ctx* ctx) {
    El* trace = Div(ctx->arena)->W(240)->H(v->height)->PaintHook(&PaintFpsTrace, v->monitor);
    return Div(ctx->arena)->SizeFull()->Bg(BackgroundSolidOf(Rgba{0, 0, 0, 255}))->Child(trace);
  }
};

TEST(FpsTrace, SamplesSitInTheirColumnsNewestAtTheRightInTheirLevelColour) {
  const f32 b = 1.0f / 60;
  const FpsStyle& style = FpsStyleDark();
  struct Case {
    const char* name;
    int samples;
    f32 value;    // every sample's draw time
    f32 height;   // chosen so that the line's row is whole
    int first_x;  // first inked column; -1 none
    Rgba colour;
  } cases[] = {
      {"one sample paints nothing", 1, b, 51, -1, {}},
      {"120 start half a column in", 120, b, 51, 1, style.good},
      {"60 start half way", 60, b, 51, 121, style.good},
      {"at one and a half budgets: warning", 120, b * 1.5f, 50, 1, style.warning},
  };
  for (const Case& c : cases) {
    App* app = TestAppNew();
    FpsMonitor monitor;
    monitor.sampler.warmup = 0;
    for (int i = 0; i < c.samples; i++) monitor.sampler.Record(c.value);
    auto view = EntityNew<TraceView>(app);
    *EntityGet(app, view) = TraceView{&monitor, c.height};
    Window* w = TestWindowOpen(app, view.id, 260, 60, 1);
    TestDraw(w);
    HeadlessFrame frame(w, 260, 60);
    frame.WritePng("shell_frames", "fps_trace.png");
    // y = height * (1 - value / (2 * budget)), on a half pixel: one whole row.
    int row = (int)std::floor(c.height * (1 - c.value / (2 * b)));
    int first = -1;
    for (int x = 0; x < 240 && first < 0; x++)
      if (frame.At(x, row)[3] && (frame.At(x, row)[0] | frame.At(x, row)[1] | frame.At(x, row)[2])) first = x;
    EXPECT_EQ(first, c.first_x) << c.name;
    if (c.first_x >= 0) {
      const u8* px = frame.At(120 + c.first_x / 2, row);
      f32 alpha = std::lround(255 * 0.35f) / 255.0f;
      EXPECT_NEAR(px[2], c.colour.r * alpha, 2) << c.name;
      EXPECT_NEAR(px[1], c.colour.g * alpha, 2) << c.name;
      EXPECT_NEAR(px[0], c.colour.b * alpha, 2) << c.name;
      EXPECT_EQ(frame.At(239, row - 3)[1], 0) << c.name << ": one row thick";
    }
    TestAppFree(app);
  }
}

// --- Resource job ---

TEST(FpsResourceJob, AReadingOfThisProcessIsApplied) {
  App* app = TestAppNew();
  FpsMonitor monitor;
  ASSERT_TRUE(FpsMonitorStartResourceJob(&monitor, app, kNoEntity));
  EXPECT_FALSE(FpsMonitorStartResourceJob(&monitor, app, kNoEntity)) << "one at a time";
  ASSERT_TRUE(ExecWaitIdle(20000));
  EXPECT_EQ(monitor.samples_applied, 1u);
  EXPECT_GT(monitor.last_sample.resident_bytes, 0);
  EXPECT_GE(monitor.last_sample.cpu_seconds, 0);
  EXPECT_EQ(monitor.job, nullptr);
  TestAppFree(app);
}

// A probe that holds its job until the test lets it go.
struct HeldProbe {
  std::mutex mu;
  std::condition_variable cv;
  bool entered = false, released = false;
  static bool Probe(FpsResourceSample* out, void* user) {
    auto* h = static_cast<HeldProbe*>(user);
    std::unique_lock<std::mutex> lock(h->mu);
    h->entered = true;
    h->cv.notify_all();
    h->cv.wait(lock, [h] { return h->released; });
    out->resident_bytes = 1;
    return true;
  }
};

TEST(FpsResourceJob, AMonitorDroppedWhileItsJobRunsIsLeftAlone) {
  App* app = TestAppNew();
  HeldProbe held;
  FpsSetResourceProbe(&HeldProbe::Probe, &held);
  Entity<FpsMonitor> monitor = EntityNewState<FpsMonitor>(app);
  ASSERT_TRUE(FpsMonitorStartResourceJob(EntityGet(app, monitor), app, monitor.id));
  {
    std::unique_lock<std::mutex> lock(held.mu);
    ASSERT_TRUE(held.cv.wait_for(lock, std::chrono::seconds(30), [&] { return held.entered; }))
        << "the job never started";
  }
  EntityDrop(app, monitor.id);  // the job is running: its record stays for its completion
  {
    std::lock_guard<std::mutex> lock(held.mu);
    held.released = true;
  }
  held.cv.notify_all();
  EXPECT_TRUE(ExecWaitIdle(30000)) << "the completion ran";
  FpsSetResourceProbe(nullptr, nullptr);
  TestAppFree(app);
}

// An fps_monitor() element is the window's one monitor, pinned at the top right with the budget
// its frame_budget gave (milliseconds in the script, seconds here).
struct InTreeView {
  El* hud = nullptr;
  static El* Render(InTreeView* v, Ctx* ctx) {
    shell::SpecArena spec;
    shell::Component c;
    c.kind = 33;  // FpsMonitor
    u32 node = spec.Push(c);
    shell::Bridged ms = shell::Bridged::Number(20);
    shell::SpecOp op;
    op.kind = shell::SpecOpCall;
    op.name = base::Str("frame_budget");
    op.args = &ms;
    op.arg_count = 1;
    shell::SpecError e;
    spec.PushOp(node, op, &e);
    ShellError error;
    v->hud = MaterializeNode(ctx, nullptr, &spec, node, &error);
    ShellErrorClear(&error);
    return Div(ctx->arena)->SizeFull()->Child(v->hud);
  }
};

TEST(FpsMonitorElement, IsTheWindowsMonitorPinnedTopRight) {
  App* app = TestAppNew();
  auto view = EntityNew<InTreeView>(app);
  Window* w = TestWindowOpen(app, view.id, 400, 300, 1);
  El* hud = EntityGet(app, view)->hud;
  ASSERT_NE(hud, nullptr);
  EXPECT_EQ(std::string(hud->id.s, (size_t)hud->id.len), "fps-monitor");
  EXPECT_EQ(hud->bounds.y, 12);
  EXPECT_EQ(hud->bounds.x + hud->bounds.w, 400 - 12);
  Ctx ctx{app, w, w->frameArena, kNoEntity, 0};
  FpsMonitor* monitor = EntityGet(app, FpsWindowMonitor(&ctx));
  ASSERT_NE(monitor, nullptr);
  EXPECT_FLOAT_EQ(monitor->frame_budget, 0.02f);
  ExecWaitIdle(20000);
  TestAppFree(app);
}

}  // namespace
}  // namespace vorn
