// The frame-rate monitor: anchor names, the sampler's warm-up and ring, the budget rules, level
// colours, the trace as a person sees it, and the resource job, applied when its monitor lives,
// completing into nothing when the monitor was dropped while it ran, and freed once by its last
// holder whatever the order: the pool's shutdown discarding it before the monitor dropped, the
// drop taking it out of the queue, or the drop mid-sample with the pool stopping before it ends.

#include "vorn/shell/fps_monitor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "el_tree.h"
#include "headless_frame.h"
#include "vorn/base/exec.h"
#include "vorn/base/sys_monitor.h"
#include "vorn/elements/element.h"
#include "vorn/platform/headless/headless.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/app.h"
#include "vorn/runtime/window.h"
#include "vorn/runtime/window_native.h"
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

std::string StdOf(base::Str s) { return std::string(s.s, (size_t)s.len); }

// Timings of frames each started 10 ms after the last, lasting their index in ms.
std::vector<FrameTiming> FpsTimings(int count, int first = 0, u64 invalidations = 1) {
  std::vector<FrameTiming> out((size_t)count);
  for (int i = 0; i < count; i++) {
    out[(size_t)i].start = (first + i) * 0.01;
    out[(size_t)i].duration = (f32)(first + i) / 1000;
    out[(size_t)i].invalidations = invalidations;
  }
  return out;
}

std::vector<int> SampleMs(const FrameSampler& s) {
  std::vector<int> out;
  for (u32 i = 0; i < s.count; i++) out.push_back((int)std::lround(s.samples[i].duration * 1000));
  return out;
}

TEST(FrameSampler, TheWaitingBatchAndEightMoreAreSkippedThenTheRingKeepsTheNewest) {
  FrameSampler s;
  FrameSamplerReset(&s);
  std::vector<FrameTiming> first = FpsTimings(50);
  FrameSamplerIngest(&s, first.data(), 50, 1);
  EXPECT_EQ(s.count, 0u) << "the batch that was waiting when the monitor started";
  std::vector<FrameTiming> next = FpsTimings(10, 50);
  FrameSamplerIngest(&s, next.data(), 10, 1);
  EXPECT_EQ(SampleMs(s), (std::vector<int>{58, 59})) << "then eight more skipped";

  std::vector<FrameTiming> many = FpsTimings(119, 60);
  FrameSamplerIngest(&s, many.data(), 119, 1);
  ASSERT_EQ(s.count, 120u);
  EXPECT_EQ(SampleMs(s).front(), 59) << "a full ring dropped the oldest";
  EXPECT_EQ(SampleMs(s).back(), 178);

  FrameSamplerSetCapacity(&s, 0);
  EXPECT_EQ(s.capacity, 1u);
  EXPECT_EQ(SampleMs(s), (std::vector<int>{178})) << "only the newest";
  FrameSamplerSetCapacity(&s, 500);
  EXPECT_EQ(s.capacity, 120u);
  FrameSamplerReset(&s);
  EXPECT_EQ(s.capacity, 120u) << "a reset keeps the capacity";
  EXPECT_EQ(s.skip, (u32)kFpsWarmupFrames);
  EXPECT_FALSE(s.primed);
}

TEST(FrameSampler, FramesOnlyTheMonitorAskedForAreLeftOut) {
  struct Case {
    const char* name;
    u64 invalidations;  // of the frame that answers the monitor's two own redraws
    int samples;        // of the three frames
  } cases[] = {
      {"two redraws of its own only", 2, 2},
      {"fewer than its own", 1, 2},
      {"a page change as well", 3, 3},
  };
  for (const Case& c : cases) {
    FrameSampler s;
    s.primed = true;
    s.skip = 0;
    FrameSamplerExpectOwnFrame(&s, 1.0);
    FrameSamplerExpectOwnFrame(&s, 1.2);
    EXPECT_EQ(s.own_frames, 2u);
    EXPECT_EQ(s.own_frame_time, 1.0) << "the first request sets the time";
    FrameTiming t[3];
    t[0].start = 0.5, t[0].duration = 0.001f, t[0].invalidations = 1;  // begun before the request
    t[1].start = 1.0, t[1].duration = 0.002f, t[1].invalidations = c.invalidations;
    t[2].start = 1.1, t[2].duration = 0.003f, t[2].invalidations = 1;
    FrameSamplerIngest(&s, t, 3, 1.5);
    EXPECT_EQ((int)s.count, c.samples) << c.name;
    EXPECT_EQ(s.own_frame_time, -1) << c.name << ": the expectation is answered";
    EXPECT_EQ(s.own_frames, 0u) << c.name;
  }
}

TEST(FrameSampler, PresentsOfTheLastSecondGiveTheRate) {
  FrameSampler s;
  f64 times[] = {0.0, 0.5, 1.0, 1.25, 1.5};
  FrameSamplerIngestPresents(&s, times, 5, 1.5);
  EXPECT_EQ(s.present_count, 4u) << "the present more than 1 s old is dropped";
  EXPECT_FLOAT_EQ(FrameSamplerFps(&s), 3 / 1.0f);
  EXPECT_FLOAT_EQ(FrameSamplerPresentInterval(&s), 1 / 3.0f);
  FrameSamplerIngestPresents(&s, nullptr, 0, 2.4);
  EXPECT_EQ(s.present_count, 1u);
  EXPECT_EQ(FrameSamplerFps(&s), 0) << "one present has no rate";
  EXPECT_EQ(FrameSamplerPresentInterval(&s), 0);
  FrameTiming unpresented[2];
  unpresented[0].start = 2.4, unpresented[1].start = 2.41;
  s.primed = true;
  FrameSamplerIngest(&s, unpresented, 2, 2.42);
  EXPECT_EQ(s.present_count, 1u) << "frames that were not presented add no present";
}

TEST(FrameSampler, Statistics) {
  FrameSampler s;
  s.skip = 0;
  FrameSample one{0.007f, 3};
  FrameSamplerIngestDraws(&s, &one, 1);
  EXPECT_FLOAT_EQ(FrameSamplerPercentileDraw(&s, 0.95f), 0.007f) << "one sample: that sample";
  FrameSamplerReset(&s);
  s.skip = 0;
  // 21 samples of 1..21 ms given out of order.
  std::vector<FrameSample> draws;
  for (int i = 0; i < 21; i++) draws.push_back(FrameSample{(f32)((i * 8) % 21 + 1) / 1000, (u64)(i % 3)});
  FrameSamplerIngestDraws(&s, draws.data(), 21);
  EXPECT_FLOAT_EQ(FrameSamplerPercentileDraw(&s, 0.95f), 0.020f) << "the 20th smallest, index 19";
  EXPECT_FLOAT_EQ(FrameSamplerPercentileDraw(&s, 2), 0.021f) << "a fraction above 1 is 1";
  EXPECT_FLOAT_EQ(FrameSamplerPercentileDraw(&s, -1), 0.001f);
  EXPECT_FLOAT_EQ(FrameSamplerMeanDraw(&s), 0.011f);
  EXPECT_FLOAT_EQ(FrameSamplerPeakDraw(&s), 0.021f);
  EXPECT_FLOAT_EQ(FrameSamplerMeanInvalidations(&s), 1);
  EXPECT_FLOAT_EQ(FrameSamplerOverBudget(&s, 0.016f), 5 / 21.0f) << "17 to 21 ms";
  FrameSampler empty;
  EXPECT_EQ(FrameSamplerMeanDraw(&empty) + FrameSamplerPercentileDraw(&empty, 0.5f) + FrameSamplerPeakDraw(&empty) +
                FrameSamplerMeanInvalidations(&empty) + FrameSamplerOverBudget(&empty, 0.01f),
            0);
  EXPECT_EQ(FpsSustainableRate(0, 1 / 60.0), 0);
  EXPECT_FLOAT_EQ(FpsSustainableRate(0.004f, 0), 250) << "not capped without a known display";
  EXPECT_FLOAT_EQ(FpsSustainableRate(0.004f, 1 / 60.0), 60) << "capped at the display's rate";
  EXPECT_FLOAT_EQ(FpsSustainableRate(0.025f, 1 / 60.0), 40);
}

TEST(FpsResources, HistoryKeepsThreeSecondsAndTheGpuMeanSkipsUnknowns) {
  ResourceHistory h;
  ResourceSample out;
  EXPECT_FALSE(ResourceHistoryMean(&h, &out));
  ResourceHistoryPush(&h, ResourceSample{10, 100, -1}, 0);
  ResourceHistoryPush(&h, ResourceSample{20, 300, 40}, 1);
  ResourceHistoryPush(&h, ResourceSample{60, 500, -1}, 2);
  ASSERT_TRUE(ResourceHistoryMean(&h, &out));
  EXPECT_FLOAT_EQ(out.cpu, 30);
  EXPECT_EQ(out.memory, 300u);
  EXPECT_FLOAT_EQ(out.gpu, 40) << "over the readings that know it";
  ResourceHistoryPush(&h, ResourceSample{0, 0, -1}, 3.5);
  EXPECT_EQ(h.count, 3u) << "the reading more than 3 s old is dropped";
  ASSERT_TRUE(ResourceHistoryMean(&h, &out));
  EXPECT_FLOAT_EQ(out.gpu, 40);
  ResourceHistoryPush(&h, ResourceSample{0, 0, -1}, 5);
  ResourceHistoryMean(&h, &out);
  EXPECT_FLOAT_EQ(out.gpu, -1) << "none known";
  ResourceHistory full;
  for (int i = 0; i < 40; i++) ResourceHistoryPush(&full, ResourceSample{(f32)i, 0, -1}, i * 0.01);
  EXPECT_EQ(full.count, 32u);
  EXPECT_EQ(full.samples[0].cpu, 8) << "the oldest went first";

  EXPECT_EQ(StdOf(FpsFormatCpuTemp(9.94f)), "9.9%");
  EXPECT_EQ(StdOf(FpsFormatCpuTemp(10)), "10%");
  EXPECT_EQ(StdOf(FpsFormatCpuTemp(250.4f)), "250%");
  EXPECT_EQ(StdOf(FpsFormatBytesTemp(52428800)), "50 MB");
  EXPECT_EQ(StdOf(FpsFormatBytesTemp(1073741823)), "1024 MB");
  EXPECT_EQ(StdOf(FpsFormatBytesTemp(1610612736)), "1.50 GB");
}

// This process read from the proc tree: the first reading primes the probe, the second gives the
// CPU share over the interval, the resident size, and no GPU share (none can be read here).
TEST(FpsResources, TheProbeReadsThisProcess) {
  ResourceProbe probe;
  ResourceSample out;
  EXPECT_FALSE(ResourceProbeSample(&probe, &out)) << "the first reading only primes";
  EXPECT_TRUE(probe.primed);
  // Work until the process's CPU time has moved by a few of the kernel's ticks, however long a busy
  // machine keeps this thread waiting (a fixed stretch of wall time may hold no tick at all).
  u64 start = 0, now = 0, resident_now = 0;
  ASSERT_TRUE(SysReadOwnProcess(&start, &resident_now));
  volatile u64 spin = 0;
  f64 deadline = ClockMonotonicSecondsSinceStart() + 60;
  do {
    for (int i = 0; i < 100000; i++) spin = spin + 1;
    ASSERT_TRUE(SysReadOwnProcess(&now, &resident_now));
  } while (now < start + 3 * 100000 && ClockMonotonicSecondsSinceStart() < deadline);
  ASSERT_TRUE(ResourceProbeSample(&probe, &out));
  EXPECT_GT(out.cpu, 0);
  EXPECT_EQ(out.gpu, -1);
  u64 cpu = 0, resident = 0;
  ASSERT_TRUE(SysReadOwnProcess(&cpu, &resident));
  EXPECT_GT(out.memory, resident / 2);
  EXPECT_LT(out.memory, resident * 2);
  EXPECT_EQ(probe.history.count, 1u);
}

TEST(FpsBudget, TheScriptsBudgetWinsOverTheDisplayPeriod) {
  FpsMonitor m;
  EXPECT_FLOAT_EQ(m.frame_budget, 1.0f / 60);
  EXPECT_FLOAT_EQ(m.chart_scale, 1.0f / 30);
  FpsMonitorAdoptDisplayPeriod(&m, 1.0 / 120);
  EXPECT_FLOAT_EQ(m.frame_budget, 1.0f / 120);
  EXPECT_FLOAT_EQ(m.chart_scale, 1.0f / 60);
  FpsMonitorAdoptDisplayPeriod(&m, 0);
  EXPECT_FLOAT_EQ(m.frame_budget, 1.0f / 60) << "an unknown rate gives 1/60 s";
  FpsMonitorSetFrameBudget(&m, 0.008f);
  FpsMonitorAdoptDisplayPeriod(&m, 1.0 / 144);
  EXPECT_FLOAT_EQ(m.frame_budget, 0.008f) << "stays when the display changes";
  EXPECT_FLOAT_EQ(m.chart_scale, 0.016f);
  FpsMonitorSetFrameBudget(&m, -1);
  EXPECT_FLOAT_EQ(m.frame_budget, 0.008f) << "a budget that is not positive is ignored";
}

struct HudView {
  FpsHudOptions options;
  El* last = nullptr;  // the frame's tree, alive until the next frame
  static El* Render(HudView* v, Ctx* ctx) {
    v->last = Div(ctx->arena)
                  ->SizeFull()
                  ->Bg(BackgroundSolidOf(Rgba{255, 255, 255, 255}))
                  ->Child(FpsMonitorEl(ctx, v->options));
    return v->last;
  }
};

FpsMonitor* WindowMonitor(App* app, Window* w) {
  Ctx ctx{app, w, w->frameArena, kNoEntity, 0};
  return EntityGet(app, FpsWindowMonitor(&ctx));
}

// The display's refresh rate gives the default budget: 120 Hz gives 1/120 s; a display without a
// rate, or a window on no display, 1/60 s.
TEST(FpsBudget, TheDefaultBudgetIsTheWindowsDisplayPeriod) {
  struct Case {
    f64 hz;
    bool on_display;
    f32 budget;
  } cases[] = {{120, true, 1.0f / 120}, {0, true, 1.0f / 60}, {144, false, 1.0f / 60}};
  for (const Case& c : cases) {
    App* app = TestAppNew();
    HeadlessSetRefreshRate(c.hz);
    auto view = EntityNew<HudView>(app);
    Window* w = nullptr;
    if (c.on_display) {
      w = WindowOpen(app, base::Str("fps"), 400, 300, WinOpts{});
      ASSERT_NE(w, nullptr);
      w->root = view.id;
      EXPECT_EQ(PlatWindowDisplay(w), 1u);
    } else {
      w = TestWindowOpen(app, view.id, 400, 300, 1);
    }
    TestDraw(w);
    FpsMonitor* m = WindowMonitor(app, w);
    ASSERT_NE(m, nullptr);
    EXPECT_FLOAT_EQ(m->frame_budget, c.budget) << c.hz;
    ExecWaitIdle(20000);
    TestAppFree(app);
  }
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
    monitor.sampler.skip = 0;
    std::vector<FrameSample> draws((size_t)c.samples, FrameSample{c.value, 1});
    FrameSamplerIngestDraws(&monitor.sampler, draws.data(), c.samples);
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

TEST(FpsResourceJob, TheSecondJobsReadingOfThisProcessIsApplied) {
  App* app = TestAppNew();
  FpsMonitor monitor;
  ASSERT_TRUE(FpsMonitorStartResourceJob(&monitor, app, kNoEntity));
  EXPECT_FALSE(FpsMonitorStartResourceJob(&monitor, app, kNoEntity)) << "one at a time";
  ASSERT_TRUE(ExecWaitIdle(20000));
  EXPECT_TRUE(monitor.probe.primed) << "the job's copy of the probe came back";
  EXPECT_FALSE(monitor.resources_valid) << "a first reading only primes";
  ASSERT_TRUE(FpsMonitorStartResourceJob(&monitor, app, kNoEntity));
  ASSERT_TRUE(ExecWaitIdle(20000));
  EXPECT_TRUE(monitor.resources_valid);
  EXPECT_GT(monitor.last_resources.memory, 0u);
  EXPECT_GE(monitor.last_resources.cpu, 0);
  EXPECT_EQ(monitor.last_resources.gpu, -1);
  EXPECT_EQ(monitor.job, nullptr);
  // A job started before a stop finds another generation and leaves the monitor alone.
  ASSERT_TRUE(FpsMonitorStartResourceJob(&monitor, app, kNoEntity));
  monitor.probe_generation++;
  monitor.resources_valid = false;
  ASSERT_TRUE(ExecWaitIdle(20000));
  EXPECT_FALSE(monitor.resources_valid);
  EXPECT_EQ(monitor.job, nullptr);
  TestAppFree(app);
}

// A probe that holds its job until the test lets it go.
struct HeldProbe {
  std::mutex mu;
  std::condition_variable cv;
  bool entered = false, released = false;
  static bool Probe(ResourceProbe*, ResourceSample* out, void* user) {
    auto* h = static_cast<HeldProbe*>(user);
    std::unique_lock<std::mutex> lock(h->mu);
    h->entered = true;
    h->cv.notify_all();
    h->cv.wait(lock, [h] { return h->released; });
    out->memory = 1;
    return true;
  }
  // Whether the job the probe holds has started sampling (30 s at most).
  bool WaitEntered() {
    std::unique_lock<std::mutex> lock(mu);
    return cv.wait_for(lock, std::chrono::seconds(30), [this] { return entered; });
  }
};

TEST(FpsResourceJob, AMonitorDroppedWhileItsJobRunsIsLeftAlone) {
  App* app = TestAppNew();
  HeldProbe held;
  FpsSetResourceProbe(&HeldProbe::Probe, &held);
  Entity<FpsMonitor> monitor = EntityNewState<FpsMonitor>(app);
  ASSERT_TRUE(FpsMonitorStartResourceJob(EntityGet(app, monitor), app, monitor.id));
  ASSERT_TRUE(held.WaitEntered()) << "the job never started";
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

// Holds every pool worker in a job of the test's own until opened, so a job spawned meanwhile
// stays queued. The gate opens, and waits for its jobs to leave it, when it goes out of scope too,
// so a case that fails midway leaves no worker blocked on it or reading it after it is gone.
struct FpsPoolGate {
  std::mutex mu;
  std::condition_variable cv;
  int spawned = 0, entered = 0, left = 0;
  bool open = false;
  static void Hold(FpsPoolGate* g) {
    std::unique_lock<std::mutex> lock(g->mu);
    g->entered++;
    g->cv.notify_all();
    g->cv.wait(lock, [g] { return g->open; });
    g->left++;
    g->cv.notify_all();
  }
  // True once every worker the pool may start is inside the gate.
  bool HoldEveryWorker() {
    for (int i = 0; i < kExecMaxWorkers; i++) {
      if (ExecSpawn(base::MakeFunc0(&FpsPoolGate::Hold, this), base::Func0{}) == 0) return false;
      std::lock_guard<std::mutex> lock(mu);
      spawned++;
    }
    std::unique_lock<std::mutex> lock(mu);
    return cv.wait_for(lock, std::chrono::seconds(30), [this] { return entered == kExecMaxWorkers; });
  }
  void Open() {
    {
      std::lock_guard<std::mutex> lock(mu);
      open = true;
    }
    cv.notify_all();
  }
  ~FpsPoolGate() {
    Open();
    std::unique_lock<std::mutex> lock(mu);
    cv.wait_for(lock, std::chrono::seconds(60), [this] { return left == spawned; });
  }
};

// The release's pool stop lasts only when no executor ran before the application was made: a
// test application restarts one that an earlier case left running. The cases that watch the
// workers leave a stopped pool stop such an executor first and restart it afterwards, so they
// see the same release whatever ran before them in the process.
struct FreshExecutor {
  bool was_running = ExecOnMainThread();
  FreshExecutor() {
    if (was_running) ExecShutdown();
  }
  ~FreshExecutor() {
    if (was_running) ExecInit();
  }
  FreshExecutor(const FreshExecutor&) = delete;
  FreshExecutor& operator=(const FreshExecutor&) = delete;
};

TEST(FpsResourceJob, AMonitorWhoseQueuedJobTheShutdownDiscardedDropsCleanly) {
  FreshExecutor fresh;
  App* app = TestAppNew();
  ASSERT_TRUE(ExecHasThreads());
  FpsPoolGate busy;
  ASSERT_TRUE(busy.HoldEveryWorker()) << "the workers did not all start";
  Entity<FpsMonitor> monitor = EntityNewState<FpsMonitor>(app);
  ASSERT_TRUE(FpsMonitorStartResourceJob(EntityGet(app, monitor), app, monitor.id));
  EXPECT_EQ(ExecPending(), kExecMaxWorkers + 1) << "the monitor's job waits behind the held workers";
  // The release stops the pool first, which discards the queued job, and drops the monitor after.
  TestAppFree(app);
  busy.Open();
  // The workers still use the gate until they leave the stopped pool.
  for (int pass = 0; pass < 30000 && ExecWorkerCount() > 0; pass++) base::PlatSleepMs(1);
  EXPECT_EQ(ExecWorkerCount(), 0);
}

// Counts the readings the jobs took.
struct CountingProbe {
  std::atomic<int> readings{0};
  static bool Probe(ResourceProbe*, ResourceSample* out, void* user) {
    static_cast<CountingProbe*>(user)->readings++;
    out->memory = 1;
    return true;
  }
};

TEST(FpsResourceJob, AMonitorDroppedWhileItsJobIsQueuedTakesTheJobBackUnrun) {
  App* app = TestAppNew();
  ASSERT_TRUE(ExecHasThreads());
  CountingProbe counted;
  FpsSetResourceProbe(&CountingProbe::Probe, &counted);
  FpsPoolGate busy;
  ASSERT_TRUE(busy.HoldEveryWorker()) << "the workers did not all start";
  Entity<FpsMonitor> monitor = EntityNewState<FpsMonitor>(app);
  ASSERT_TRUE(FpsMonitorStartResourceJob(EntityGet(app, monitor), app, monitor.id));
  ASSERT_EQ(ExecPending(), kExecMaxWorkers + 1);
  // The pool runs on: the drop takes the queued job out, and the record goes with the last holder.
  EntityDrop(app, monitor.id);
  EXPECT_EQ(ExecPending(), kExecMaxWorkers) << "the job left the queue";
  busy.Open();
  EXPECT_TRUE(ExecWaitIdle(30000));
  EXPECT_EQ(counted.readings.load(), 0) << "the dropped monitor's job never ran";
  FpsSetResourceProbe(nullptr, nullptr);
  TestAppFree(app);
}

TEST(FpsResourceJob, AMonitorDroppedMidSampleLeavesItsJobToThePoolThatStopsBeforeItEnds) {
  FreshExecutor fresh;
  App* app = TestAppNew();
  HeldProbe held;
  FpsSetResourceProbe(&HeldProbe::Probe, &held);
  Entity<FpsMonitor> monitor = EntityNewState<FpsMonitor>(app);
  ASSERT_TRUE(FpsMonitorStartResourceJob(EntityGet(app, monitor), app, monitor.id));
  ASSERT_TRUE(held.WaitEntered()) << "the job never started";
  EntityDrop(app, monitor.id);  // mid-sample: the record stays with the pool
  // The release stops the pool while the sample still runs: its completion can no longer reach
  // the main thread, so the pool's discard is the last holder.
  TestAppFree(app);
  {
    std::lock_guard<std::mutex> lock(held.mu);
    held.released = true;
  }
  held.cv.notify_all();
  for (int pass = 0; pass < 30000 && ExecWorkerCount() > 0; pass++) base::PlatSleepMs(1);
  EXPECT_EQ(ExecWorkerCount(), 0) << "the worker left the stopped pool";
  FpsSetResourceProbe(nullptr, nullptr);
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
  El* wrapper = EntityGet(app, view)->hud;
  ASSERT_NE(wrapper, nullptr);
  El* hud = wrapper->firstChild;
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

// The HUD as a person sees it: a near-black card 172 px wide, 12 px in from the top right, with
// the rate over the trace and the rows below; a click folds it to "MAX nn FPS"; a secondary
// press swaps the headline for the presented rate.
TEST(FpsHud, TheCardItsRowsAndItsCompactForm) {
  App* app = TestAppNew();
  auto view = EntityNew<HudView>(app);
  Window* w = TestWindowOpen(app, view.id, 400, 300, 1);
  // Frames of 10 ms that the page asked for, past the skipped ones; the readings are taken on
  // the pinned clock's next half second.
  for (int i = 0; i < 30; i++) {
    AppInvalidate(w);
    TestDraw(w);
  }
  FpsMonitor* m = WindowMonitor(app, w);
  ASSERT_NE(m, nullptr);
  TestAdvanceClock(app, 600);
  ExecWaitIdle(20000);
  TestRunUntilParked(app);
  AppInvalidate(w);
  TestDraw(w);
  const El* hud = ElTreeFindId(EntityGet(app, view)->last, "fps-monitor");
  ASSERT_NE(hud, nullptr);
  EXPECT_EQ(hud->bounds.w, 172);
  EXPECT_EQ(hud->bounds.y, 12);
  EXPECT_EQ(hud->bounds.x + hud->bounds.w, 400 - 12);
  std::vector<std::string> texts;
  ElTreeTexts(hud, &texts);
  std::string joined;
  for (const std::string& t : texts) joined += t + "|";
  EXPECT_EQ(joined.substr(0, joined.find("INTERVAL")),
            "MAX|" + std::string(base::fmt("%.0f", m->sustainable_fps).s) + "|FPS|")
      << joined;
  for (const char* caption : {"INTERVAL|", "FRAME|", "P95|", "DROP|", "INV|"})
    EXPECT_NE(joined.find(caption), std::string::npos) << caption << " in " << joined;
  EXPECT_NE(joined.find("|0.0 ms|"), std::string::npos) << "no presents headless: no interval; " << joined;
  HeadlessFrame frame(w, 400, 300);
  frame.WritePng("shell_frames", "fps_hud.png");
  // The card's lower left corner, clear of text: near-black over the white page.
  const u8* card = frame.At((int)hud->bounds.x + 3, (int)(hud->bounds.y + hud->bounds.h) - 3);
  EXPECT_LT(card[0] + card[1] + card[2], 3 * 40);
  const u8* page = frame.At((int)hud->bounds.x - 3, (int)hud->bounds.y + 20);
  EXPECT_EQ(page[1], 255) << "the page beside it";

  // A secondary press: the presented rate, without the MAX caption; a click folds it.
  TestSimulateMouseDown(w, base::PointF{hud->bounds.x + 40, hud->bounds.y + 60}, MouseRight, Modifiers{}, 1);
  TestDraw(w);
  EXPECT_TRUE(m->headline_present);
  m->headline_present = false;
  AppInvalidate(w);
  TestDraw(w);
  hud = ElTreeFindId(EntityGet(app, view)->last, "fps-monitor");
  TestSimulateClick(w, base::PointF{hud->bounds.x + 40, hud->bounds.y + 60}, Modifiers{});
  TestDraw(w);
  EXPECT_TRUE(m->compact);
  hud = ElTreeFindId(EntityGet(app, view)->last, "fps-monitor");
  texts.clear();
  ElTreeTexts(hud, &texts);
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0] + " " + texts[2], "MAX FPS");
  EXPECT_LT(hud->bounds.w, 100);
  EXPECT_EQ(hud->bounds.x + hud->bounds.w, 400 - 12) << "still at the top right";
  HeadlessFrame compact(w, 400, 300);
  compact.WritePng("shell_frames", "fps_hud_compact.png");
  ExecWaitIdle(20000);
  TestAppFree(app);
}

TEST(FpsHud, EachAnchorKeepsItTwelvePixelsFromItsEdge) {
  struct Case {
    FpsAnchor anchor;
    f32 x, y;  // of the card's top left; -1 centred on that axis
  } cases[] = {
      {FpsTopLeft, 12, 12},   {FpsTopRight, 400 - 12 - 172, 12}, {FpsBottomLeft, 12, -2}, {FpsBottomRight, 216, -2},
      {FpsTopCenter, -1, 12}, {FpsBottomCenter, -1, -2},         {FpsLeftCenter, 12, -1}, {FpsRightCenter, 216, -1},
  };
  for (const Case& c : cases) {
    App* app = TestAppNew();
    auto view = EntityNew<HudView>(app);
    EntityGet(app, view)->options.anchor = c.anchor;
    Window* w = TestWindowOpen(app, view.id, 400, 300, 1);
    TestDraw(w);
    const El* hud = ElTreeFindId(EntityGet(app, view)->last, "fps-monitor");
    ASSERT_NE(hud, nullptr);
    const Bounds& b = hud->bounds;
    if (c.x >= 0) EXPECT_EQ(b.x, c.x) << FpsAnchorNames()[c.anchor];
    if (c.x < 0) EXPECT_NEAR(b.x + b.w / 2, 200, 1) << FpsAnchorNames()[c.anchor];
    if (c.y >= 0) EXPECT_EQ(b.y, c.y) << FpsAnchorNames()[c.anchor];
    if (c.y == -2) EXPECT_EQ(b.y + b.h, 300 - 12) << FpsAnchorNames()[c.anchor];
    if (c.y == -1) EXPECT_NEAR(b.y + b.h / 2, 150, 1) << FpsAnchorNames()[c.anchor];
    ExecWaitIdle(20000);
    TestAppFree(app);
  }
}

// Shown, the monitor's clock redraws it twice a second; two ticks without a render stop it
// (timer, job and readings gone) and the next render starts again with a fresh sampler.
TEST(FpsHud, TheClockStopsTwoTicksAfterTheLastRenderAndARenderRestartsIt) {
  App* app = TestAppNew();
  auto view = EntityNew<HudView>(app);
  Window* w = TestWindowOpen(app, view.id, 400, 300, 1);
  TestDraw(w);
  FpsMonitor* m = WindowMonitor(app, w);
  ASSERT_NE(m, nullptr);
  EXPECT_NE(m->clock_timer, 0) << "armed by the first render";
  EXPECT_EQ(m->clock_window, w);
  EXPECT_TRUE(m->job != nullptr || m->probe.primed) << "the first tick ran at once";
  ExecWaitIdle(20000);
  TestRunUntilParked(app);
  Ctx ctx{app, w, w->frameArena, FpsWindowMonitor(&ctx).id, 0};
  TickEvent tick{500};
  u64 rendered = m->render_count;
  FpsMonitor::OnClockTick(m, &ctx, &tick);
  EXPECT_FALSE(m->stopped);
  EXPECT_EQ(m->sampler.own_frames, 1u) << "a redraw of its own is expected";
  FpsMonitor::OnClockTick(m, &ctx, &tick);
  EXPECT_FALSE(m->stopped) << "one idle tick is not enough";
  FpsMonitor::OnClockTick(m, &ctx, &tick);
  EXPECT_TRUE(m->stopped);
  EXPECT_EQ(m->clock_timer, 0);
  EXPECT_EQ(m->job, nullptr);
  EXPECT_FALSE(m->resources_valid);
  EXPECT_FALSE(m->probe.primed);
  EXPECT_EQ(m->render_count, rendered);
  m->sampler.count = 3;
  AppInvalidate(w);
  TestDraw(w);
  EXPECT_FALSE(m->stopped);
  EXPECT_EQ(m->sampler.count, 0u) << "fresh statistics";
  EXPECT_NE(m->clock_timer, 0) << "armed again";
  ExecWaitIdle(20000);
  TestAppFree(app);
}

}  // namespace
}  // namespace vorn
