#pragma once
// The frame-rate monitor entity: a window's recent frame times (a sampler that skips the warm-up
// frames after a reset), the frame budget they are judged against (the display's period until the
// script sets one), the dark style's level colours, the frame-time trace painter, and the
// resource readings a background job takes. The job holds a pointer back to its monitor that the
// monitor's drop clears, so a job still running when the monitor goes completes into nothing.
//
//   Render ── FrameSamplerTick (window's timing ring) ── readings every 0.5 s ── HUD ── PaintFpsTrace
//   OnClockTick (500 ms) ── redraw │ stop after two ticks unrendered ── FpsMonitorStartResourceJob
//   FpsMonitorStartResourceJob ── worker: ResourceProbeSample ── main: applied when still current
//   EntityDropT<FpsMonitor> ── timer cancelled ── job cancelled or orphaned

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/elements/color.h"
#include "vorn/runtime/app.h"
#include "vorn/runtime/input_records.h"
#include "vorn/runtime/window.h"

namespace vorn {

struct El;
struct PaintCtx;

enum FpsAnchor : u8 {
  FpsTopLeft = 0,
  FpsTopRight = 1,
  FpsBottomLeft = 2,
  FpsBottomRight = 3,
  FpsTopCenter = 4,
  FpsBottomCenter = 5,
  FpsLeftCenter = 6,
  FpsRightCenter = 7,
};
constexpr int kFpsAnchorCount = 8;

// The names in anchor order.
const char* const* FpsAnchorNames();
// False (out untouched) for any other name, compared exactly.
bool FpsAnchorFromName(base::Str name, FpsAnchor* out);

// --- Frame sampler ---

constexpr int kFpsSamples = 120;        // draw times kept
constexpr int kFpsPresents = 512;       // present times kept
constexpr int kFpsWarmupFrames = 8;     // samples dropped after the batch that was waiting at a reset
constexpr int kFpsTimingBatch = 256;    // the window's timing ring
constexpr f64 kFpsPresentWindow = 1.0;  // seconds of presents the rate is taken over

struct FrameSample {
  f32 duration = 0;  // seconds
  u64 invalidations = 0;
};

struct FrameSampler {
  FrameSample samples[kFpsSamples] = {};  // oldest first
  u32 count = 0;
  u32 capacity = kFpsSamples;       // 1..120
  f64 presents[kFpsPresents] = {};  // kit-clock seconds, oldest first
  u32 present_count = 0;
  u64 last_frame = 0;           // the window frame up to which timings were consumed
  u32 skip = kFpsWarmupFrames;  // samples still to drop
  bool primed = false;          // false until the first batch after a reset
  f64 own_frame_time = -1;      // when the monitor first asked for a redraw of its own; -1 none expected
  u64 own_frames = 0;           // redraws the monitor asked for since then
};

void FrameSamplerReset(FrameSampler* s);
void FrameSamplerSetCapacity(FrameSampler* s, int count);
void FrameSamplerIngestDraws(FrameSampler* s, const FrameSample* samples, int count);
void FrameSamplerExpectOwnFrame(FrameSampler* s, f64 time);
void FrameSamplerIngestPresents(FrameSampler* s, const f64* times, int count, f64 now);
// Timings oldest first; frames that only the monitor's own redraw requests caused are left out.
void FrameSamplerIngest(FrameSampler* s, const FrameTiming* timings, int count, f64 now);
// The window's frames since the last tick (at most its ring), ingested at the kit clock's time.
void FrameSamplerTick(FrameSampler* s, Window* window);
f32 FrameSamplerFps(const FrameSampler* s);
f32 FrameSamplerPresentInterval(const FrameSampler* s);
f32 FpsSustainableRate(f32 mean_seconds, f64 refresh_period);
f32 FrameSamplerMeanDraw(const FrameSampler* s);
f32 FrameSamplerPercentileDraw(const FrameSampler* s, f32 fraction);
f32 FrameSamplerMeanInvalidations(const FrameSampler* s);
f32 FrameSamplerPeakDraw(const FrameSampler* s);
f32 FrameSamplerOverBudget(const FrameSampler* s, f32 budget);

// --- Resources ---

// This process's share of one core over the last interval (percent; above 100 on several
// cores), its memory in bytes and its GPU share (percent, -1 when unknown).
struct ResourceSample {
  f32 cpu = 0;
  u64 memory = 0;
  f32 gpu = -1;
};

constexpr int kFpsResourceHistory = 32;

struct ResourceHistory {
  f64 times[kFpsResourceHistory] = {};
  ResourceSample samples[kFpsResourceHistory] = {};
  u32 count = 0;
  f32 window = 3.0f;  // seconds of readings averaged
};

struct ResourceProbe {
  u64 previous_cpu = 0;  // 100 ns units
  f64 previous_time = 0;
  bool primed = false;
  ResourceHistory history;
};

void ResourceHistoryPush(ResourceHistory* h, const ResourceSample& sample, f64 time);
bool ResourceHistoryMean(const ResourceHistory* h, ResourceSample* out);
// One reading of this process into the probe's history and its mean to *out; false on the first
// call, when time did not advance or when the process cannot be read.
bool ResourceProbeSample(ResourceProbe* probe, ResourceSample* out);

// --- Monitor ---

struct FpsResourceJob;

struct FpsMonitor {
  FrameSampler sampler;
  // Readings, computed at most every 0.5 s.
  f32 sustainable_fps = 0, present_fps = 0, present_interval_ms = 0, mean_ms = 0, p95_ms = 0, drop_percent = 0,
      mean_invalidations = 0;
  f64 readings_time = -1;
  f32 frame_budget = 1.0f / 60.0f;
  bool budget_set = false;
  bool headline_present = false;  // the headline shows the present rate instead of the sustainable one
  bool display_known = false;
  u32 display = 0;
  f64 display_period = 0;  // seconds per refresh; 0 unknown
  bool resources_on = true;
  f32 resource_interval = 0.5f;  // seconds between readings
  ResourceProbe probe;
  ResourceSample last_resources;
  bool resources_valid = false;
  Window* clock_window = nullptr;
  int clock_timer = 0;
  u64 render_count = 0, seen_render_count = 0;
  int idle_ticks = 0;
  bool stopped = false;
  u64 probe_generation = 0;
  int pending_job = 0;  // the pool's id of the running or queued job; 0 none
  FpsResourceJob* job = nullptr;
  bool compact = false;
  f32 chart_scale = 2.0f / 60.0f;  // the frame time at the top of the trace

  // The HUD; also samples the window's frames and keeps its clock running while it is drawn.
  static El* Render(FpsMonitor* monitor, Ctx* ctx);
  static void OnClockTick(FpsMonitor* monitor, Ctx* ctx, const TickEvent* e);
  static void OnToggleCompact(FpsMonitor* monitor, Ctx* ctx, const ClickEvent* e);
  static void OnToggleHeadline(FpsMonitor* monitor, Ctx* ctx, const MouseButtonEvent* e);

  FpsMonitor() = default;
  FpsMonitor(const FpsMonitor&) = delete;
  FpsMonitor& operator=(const FpsMonitor&) = delete;
  // Cancels the timer and the job; a job already running is told that its monitor is gone.
  ~FpsMonitor();
};

// Sets the budget (the script's, in seconds) and the chart scale to twice it.
void FpsMonitorSetFrameBudget(FpsMonitor* monitor, f32 seconds);
// The display's refresh period (0 unknown: 1/60 s) becomes the budget only while none was set.
void FpsMonitorAdoptDisplayPeriod(FpsMonitor* monitor, f64 seconds);
// Two clock ticks in a row without a render: true (the monitor is no longer shown).
bool FpsRenderWatchTick(u64 render_count, u64* last_seen, int* idle_ticks);
// Arms the repeating clock on the Ctx's window unless armed (Ctx.self is the monitor's entity);
// with resources on, runs its first tick at once.
void FpsMonitorArmClock(FpsMonitor* monitor, Ctx* ctx);
// Cancels the clock and the job and clears the resource readings; the next render starts afresh.
void FpsMonitorStop(FpsMonitor* monitor);

struct FpsStyle {
  Rgba background, text, muted, good, warning, bad;
};
// Built once on first use.
const FpsStyle& FpsStyleDark();
// Good at or under the budget, warning up to twice it, bad above.
Rgba FpsLevelColor(f32 value, f32 budget);
// "%.1f%%" below 10, else "%.0f%%".
base::Str FpsFormatCpuTemp(f32 percent);
// Below 1 GiB in MB ("%.0f MB"), else in GB ("%.2f GB").
base::Str FpsFormatBytesTemp(u64 bytes);

// The trace element's paint hook (data: the monitor): the samples as a polyline, newest at the
// right edge, each segment in its newer point's level colour at 35 % alpha. Nothing under two
// samples or on an empty box.
void PaintFpsTrace(PaintCtx* ctx, El* el, void* monitor);

// Starts one reading on the worker pool unless one is pending; false when it cannot start.
bool FpsMonitorStartResourceJob(FpsMonitor* monitor, App* app, EntityId self);
// How the job reads this process (ResourceProbeSample on its copy of the probe); a test replaces
// it to hold a job while it runs. Null restores the default.
using FpsProbeFn = bool (*)(ResourceProbe* probe, ResourceSample* out, void* user);
void FpsSetResourceProbe(FpsProbeFn probe, void* user);

struct FpsHudOptions {
  FpsAnchor anchor = FpsTopRight;
  f32 frame_budget = 0;  // seconds; 0 keeps the monitor's
};
// The window's one monitor entity (kept in its keyed states, made on first use), so every HUD of a
// window shares one history; kNoEntity without a window.
Entity<FpsMonitor> FpsWindowMonitor(Ctx* ctx);
// The monitor drawn 12 px in from the anchored edge or corner, above the page; a positive budget
// becomes its budget.
El* FpsOverlayEl(Ctx* ctx, Entity<FpsMonitor> monitor, FpsHudOptions options);
// A row of full width with its two ends spread apart; a caption and its value in such a row; a
// caption and its value side by side.
El* FpsRow(Ctx* ctx);
El* FpsReading(Ctx* ctx, base::Str caption, base::Str value, Rgba colour, const FpsStyle& style);
El* FpsPair(Ctx* ctx, base::Str caption, base::Str value, Rgba colour, const FpsStyle& style);
// FpsOverlayEl of the window's monitor.
El* FpsMonitorEl(Ctx* ctx, FpsHudOptions options);

}  // namespace vorn
