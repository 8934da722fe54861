#pragma once
// The frame-rate monitor entity: a window's recent frame times (a sampler that skips the warm-up
// frames after a reset), the frame budget they are judged against (the display's period until the
// script sets one), the dark style's level colours, the frame-time trace painter, and the
// resource readings a background job takes. The job holds a pointer back to its monitor that the
// monitor's drop clears, so a job still running when the monitor goes completes into nothing.
//
//   FpsSamplerRecord ── samples (oldest first) ── PaintFpsTrace ── FpsLevelColor
//   FpsMonitorStartResourceJob ── worker: probe ── main: applied when still current │ discarded
//   EntityDropT<FpsMonitor> ── timer cancelled ── job cancelled or orphaned

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/elements/color.h"
#include "vorn/runtime/app.h"

namespace vorn {

struct El;
struct PaintCtx;
struct Window;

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

constexpr int kFpsSamples = 120;
constexpr int kFpsWarmupFrames = 8;

struct FpsSampler {
  f32 samples[kFpsSamples] = {};  // draw times in seconds, a ring
  int count = 0, next = 0;
  int warmup = kFpsWarmupFrames;  // frames still to skip

  void Reset();
  void Record(f32 seconds);
  // The i-th sample, oldest first.
  f32 At(int i) const;
};

// The readings of one resource sample of this process: CPU time and resident size.
struct FpsResourceSample {
  f64 cpu_seconds = -1;
  f64 resident_bytes = -1;
};

struct FpsResourceJob;
struct FpsMonitor;

struct FpsMonitor {
  FpsSampler sampler;
  f32 frame_budget = 1.0f / 60.0f;
  bool budget_set = false;
  f32 chart_scale = 2.0f / 60.0f;
  f64 display_period = -1, last_tick = -1;
  bool resources_on = true;
  f32 resource_interval = 0.5f;  // seconds between readings
  FpsResourceSample last_sample;
  u64 samples_applied = 0;
  u64 probe_generation = 0;
  bool compact = false, alternate_headline = false;
  int clock_timer = 0;
  Window* clock_window = nullptr;
  int pending_job = 0;  // the pool's id of the running or queued job; 0 none
  FpsResourceJob* job = nullptr;
  u64 sampled_frame = 0;  // the window frame whose timing was recorded last
  f64 last_reading = -1;  // kit-clock seconds of the last resource job started

  // The HUD: the rate, the frame-time trace and the resource readings; samples the window's last
  // frame and asks for the next while it is drawn.
  static El* Render(FpsMonitor* monitor, Ctx* ctx);

  FpsMonitor() = default;
  FpsMonitor(const FpsMonitor&) = delete;
  FpsMonitor& operator=(const FpsMonitor&) = delete;
  // Cancels the timer and the job; a job already running is told that its monitor is gone.
  ~FpsMonitor();
};

// Sets the budget (the script's, in seconds) and the chart scale to twice it.
void FpsMonitorSetFrameBudget(FpsMonitor* monitor, f32 seconds);
// The display's refresh period becomes the budget only while the script has set none.
void FpsMonitorAdoptDisplayPeriod(FpsMonitor* monitor, f64 seconds);

struct FpsStyle {
  Rgba background, text, muted, good, warning, bad;
};
// Built once on first use.
const FpsStyle& FpsStyleDark();
// Good at or under the budget, warning up to twice it, bad above.
Rgba FpsLevelColor(f32 value, f32 budget);

// The trace element's paint hook (data: the monitor): the samples as a polyline, newest at the
// right edge, each segment in its newer point's level colour at 35 % alpha. Nothing under two
// samples or on an empty box.
void PaintFpsTrace(PaintCtx* ctx, El* el, void* monitor);

// Starts one reading on the worker pool unless one is pending; false when it cannot start.
bool FpsMonitorStartResourceJob(FpsMonitor* monitor, App* app, EntityId self);
// How the job reads this process (from /proc); a test replaces it to hold a job while it runs.
using FpsProbeFn = bool (*)(FpsResourceSample* out, void* user);
void FpsSetResourceProbe(FpsProbeFn probe, void* user);
bool FpsProbeProcess(FpsResourceSample* out, void* user);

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
// FpsOverlayEl of the window's monitor.
El* FpsMonitorEl(Ctx* ctx, FpsHudOptions options);

}  // namespace vorn
