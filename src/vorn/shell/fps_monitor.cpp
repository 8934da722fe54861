// The frame-rate monitor's entity, sampler, budget, colours, trace painter and resource job. The
// job record is shared between the pool thread (which only writes the sample) and the main thread
// (which owns the back pointer): the monitor's drop either cancels a queued job (its discard frees
// the record) or clears the back pointer of a running one, whose completion then frees the record
// and touches nothing else.

#include "vorn/shell/fps_monitor.h"

#include <cmath>
#include <new>

#include "vorn/base/exec.h"
#include "vorn/base/sys_monitor.h"
#include "vorn/elements/element.h"
#include "vorn/elements/paint_ctx.h"
#include "vorn/paint/canvas.h"
#include "vorn/runtime/window.h"

namespace vorn {

namespace {
constexpr const char* kAnchorNames[kFpsAnchorCount] = {"top_left",   "top_right",     "bottom_left", "bottom_right",
                                                       "top_center", "bottom_center", "left_center", "right_center"};
}  // namespace

const char* const* FpsAnchorNames() { return kAnchorNames; }

bool FpsAnchorFromName(base::Str name, FpsAnchor* out) {
  for (int i = 0; i < kFpsAnchorCount; i++) {
    if (!base::StrEq(name, kAnchorNames[i])) continue;
    if (out) *out = (FpsAnchor)i;
    return true;
  }
  return false;
}

// --- Sampler ---

void FpsSampler::Reset() {
  count = next = 0;
  warmup = kFpsWarmupFrames;
}

void FpsSampler::Record(f32 seconds) {
  // The frames right after a reset carry start-up work (fonts, first layouts), not the rate.
  if (warmup > 0) {
    warmup--;
    return;
  }
  samples[next] = seconds;
  next = (next + 1) % kFpsSamples;
  if (count < kFpsSamples) count++;
}

f32 FpsSampler::At(int i) const {
  int first = count < kFpsSamples ? 0 : next;
  return samples[(first + i) % kFpsSamples];
}

// --- Budget and colours ---

void FpsMonitorSetFrameBudget(FpsMonitor* monitor, f32 seconds) {
  if (!monitor || !(seconds > 0) || !std::isfinite(seconds)) return;
  monitor->frame_budget = seconds;
  monitor->budget_set = true;
  monitor->chart_scale = seconds * 2;
}

void FpsMonitorAdoptDisplayPeriod(FpsMonitor* monitor, f64 seconds) {
  if (!monitor || !(seconds > 0) || !std::isfinite(seconds)) return;
  monitor->display_period = seconds;
  if (monitor->budget_set) return;
  monitor->frame_budget = (f32)seconds;
  monitor->chart_scale = (f32)seconds * 2;
}

const FpsStyle& FpsStyleDark() {
  static const FpsStyle style{
      HslaToRgba(Hsla{0, 0, 0.04f, 0.92f}),     HslaToRgba(Hsla{0, 0, 0.98f, 1}),
      HslaToRgba(Hsla{0, 0, 0.62f, 1}),         HslaToRgba(Hsla{0.41f, 0.95f, 0.56f, 1}),
      HslaToRgba(Hsla{0.11f, 0.95f, 0.60f, 1}), HslaToRgba(Hsla{0.99f, 0.90f, 0.62f, 1}),
  };
  return style;
}

Rgba FpsLevelColor(f32 value, f32 budget) {
  const FpsStyle& s = FpsStyleDark();
  if (value <= budget) return s.good;
  return value <= budget * 2 ? s.warning : s.bad;
}

// --- Trace ---

void PaintFpsTrace(PaintCtx* ctx, El* el, void* data) {
  const auto* m = static_cast<const FpsMonitor*>(data);
  if (!ctx || !el || !m) return;
  const FpsSampler& s = m->sampler;
  const Bounds& b = el->bounds;
  if (s.count < 2 || !(b.w > 0) || !(b.h > 0)) return;
  f32 scale = m->chart_scale > 0.000001f ? m->chart_scale : 0.000001f;
  const int capacity = kFpsSamples;
  auto point = [&](int i, f32* x, f32* y) {
    f32 t = s.At(i) / scale;
    t = t < 0 ? 0 : t > 1 ? 1 : t;
    *x = b.x + ((f32)(capacity - s.count + i) + 0.5f) * b.w / capacity;
    *y = b.y + b.h * (1 - t);
  };
  f32 px, py;
  point(0, &px, &py);
  for (int i = 1; i < s.count; i++) {
    f32 x, y;
    point(i, &x, &y);
    Rgba c = FpsLevelColor(s.At(i), m->frame_budget);
    c.a = (u8)std::lround(c.a * 0.35f);
    // The canvas fades by the paint context's opacity and records a line primitive when a scene
    // is being recorded.
    CanvasLine(ctx, px, py, x, y, 1, c, nullptr);
    px = x, py = y;
  }
}

// --- Resource job ---

struct FpsResourceJob {
  App* app = nullptr;
  EntityId monitor = kNoEntity;
  FpsMonitor* owner = nullptr;  // main thread only; cleared when the monitor goes
  FpsResourceSample sample;
  u64 generation = 0;
  bool ok = false;
};

namespace {

FpsProbeFn gProbe = &FpsProbeProcess;
void* gProbeUser = nullptr;

void JobWork(FpsResourceJob* job) { job->ok = gProbe(&job->sample, gProbeUser); }

void JobDone(FpsResourceJob* job) {
  FpsMonitor* m = job->owner;
  if (m && m->job == job) {
    m->job = nullptr;
    m->pending_job = 0;
    if (job->ok && job->generation == m->probe_generation) {
      m->last_sample = job->sample;
      m->samples_applied++;
    }
  }
  delete job;
}

void JobDiscard(FpsResourceJob* job) { delete job; }

}  // namespace

bool FpsProbeProcess(FpsResourceSample* out, void*) {
  u64 cpu = 0, resident = 0;
  if (!SysReadOwnProcess(&cpu, &resident)) return false;
  out->cpu_seconds = (f64)cpu / 1e7;
  out->resident_bytes = (f64)resident;
  return true;
}

void FpsSetResourceProbe(FpsProbeFn probe, void* user) {
  gProbe = probe ? probe : &FpsProbeProcess;
  gProbeUser = probe ? user : nullptr;
}

bool FpsMonitorStartResourceJob(FpsMonitor* monitor, App* app, EntityId self) {
  if (!monitor || monitor->job || !monitor->resources_on) return false;
  auto* job = new (std::nothrow) FpsResourceJob();
  if (!job) return false;
  job->app = app;
  job->monitor = self;
  job->owner = monitor;
  job->generation = monitor->probe_generation;
  int id = ExecSpawn(base::MakeFunc0(&JobWork, job), base::MakeFunc0(&JobDone, job), base::MakeFunc0(&JobDiscard, job));
  if (id == 0) {
    delete job;
    return false;
  }
  monitor->job = job;
  monitor->pending_job = id;
  return true;
}

FpsMonitor::~FpsMonitor() {
  if (clock_timer && clock_window) WindowCancelTimer(clock_window, clock_timer);
  if (!job) return;
  // A queued job is removed and its discard frees the record; a running one completes later and
  // finds no monitor.
  if (!ExecCancel(pending_job)) job->owner = nullptr;
  job = nullptr;
}

}  // namespace vorn
