// The frame-rate monitor's entity, sampler, budget, colours, trace painter and resource job. The
// job record is held by the pool and by its monitor (JobHolds): the pool thread only writes the
// sample, the main thread owns the back pointer, and the last holder to let go frees the record,
// so a monitor dropped after the pool discarded its job at shutdown touches no freed record.

#include "vorn/shell/fps_monitor.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "vorn/base/exec.h"
#include "vorn/base/exec_job_holds.h"
#include "vorn/base/fmt.h"
#include "vorn/base/kit_clock.h"
#include "vorn/base/sys_monitor.h"
#include "vorn/elements/element.h"
#include "vorn/elements/paint_ctx.h"
#include "vorn/paint/canvas.h"
#include "vorn/runtime/window.h"

namespace vorn {

namespace {
// The index is the FpsAnchor value, so the order must follow the enum: index 4, "top_center", is
// FpsTopCenter. A reordered entry would make FpsAnchorFromName return the wrong anchor.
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

void FrameSamplerReset(FrameSampler* s) {
  if (!s) return;
  // The capacity is a setting and survives. The rest returns to its defaults, which restores the
  // 8-sample warm-up, clears primed and sets last_frame to 0, so the next tick treats what the
  // ring holds as the waiting batch.
  u32 capacity = s->capacity;
  *s = FrameSampler{};
  s->capacity = capacity;
}

namespace {

// A capacity outside 1 to 120 falls back to the full array, which keeps the write index in
// FrameSamplerIngestDraws inside samples.
u32 SamplerCapacity(const FrameSampler* s) {
  return s->capacity >= 1 && s->capacity <= (u32)kFpsSamples ? s->capacity : (u32)kFpsSamples;
}

// Drops the oldest n samples, shifting the rest down.
void SamplerDropOldest(FrameSampler* s, u32 n) {
  if (n >= s->count) {
    s->count = 0;
    return;
  }
  std::memmove(s->samples, s->samples + n, (s->count - n) * sizeof(FrameSample));
  s->count -= n;
}

}  // namespace

void FrameSamplerSetCapacity(FrameSampler* s, int count) {
  if (!s) return;
  s->capacity = (u32)(count < 1 ? 1 : count > kFpsSamples ? kFpsSamples : count);
  // Shrinking keeps the newest samples: 120 held and a new capacity of 30 drops the oldest 90.
  if (s->count > s->capacity) SamplerDropOldest(s, s->count - s->capacity);
}

void FrameSamplerIngestDraws(FrameSampler* s, const FrameSample* samples, int count) {
  if (!s || !samples) return;
  u32 capacity = SamplerCapacity(s);
  for (int i = 0; i < count; i++) {
    // The frames right after a start carry start-up work (fonts, first layouts), not the rate.
    if (s->skip > 0) {
      s->skip--;
      continue;
    }
    // Makes room for exactly one sample; at 120 of 120 that is 120 - 120 + 1 = 1. The comparison
    // before it keeps the unsigned subtraction from wrapping.
    if (s->count >= capacity) SamplerDropOldest(s, s->count - capacity + 1);
    s->samples[s->count++] = samples[i];
  }
}

void FrameSamplerExpectOwnFrame(FrameSampler* s, f64 time) {
  if (!s) return;
  // Only the first request sets the time; later ones raise the count until FrameSamplerIngest
  // meets the frame that answers them all.
  if (s->own_frames == 0) s->own_frame_time = time;
  s->own_frames++;
}

void FrameSamplerIngestPresents(FrameSampler* s, const f64* times, int count, f64 now) {
  if (!s) return;
  for (int i = 0; times && i < count; i++) {
    if (s->present_count == (u32)kFpsPresents) {
      std::memmove(s->presents, s->presents + 1, (kFpsPresents - 1) * sizeof(f64));
      s->present_count--;
    }
    s->presents[s->present_count++] = times[i];
  }
  // Times are oldest first, so expiry stops at the first recent one. With now at 10.0 and a window
  // of 1.0, a present at 8.9 goes and one at exactly 9.0 stays.
  u32 old = 0;
  while (old < s->present_count && now - s->presents[old] > kFpsPresentWindow) old++;
  if (old == 0) return;
  std::memmove(s->presents, s->presents + old, (s->present_count - old) * sizeof(f64));
  s->present_count -= old;
}

void FrameSamplerIngest(FrameSampler* s, const FrameTiming* timings, int count, f64 now) {
  if (!s || !timings || count <= 0) return;
  // The local arrays hold 256 entries, so a longer run keeps its newest part: of 300 timings the
  // first 44 are passed over.
  if (count > kFpsTimingBatch) {
    timings += count - kFpsTimingBatch;
    count = kFpsTimingBatch;
  }
  FrameSample draws[kFpsTimingBatch];
  f64 presents[kFpsTimingBatch];
  int draw_count = 0, present_count = 0;
  u64 own = s->own_frames;
  for (int i = 0; i < count; i++) {
    const FrameTiming& t = timings[i];
    // The first frame that starts after the monitor asked for its own redraws answers them; when
    // nothing else asked for it, it measures the monitor, not the page.
    if (own != 0 && !(s->own_frame_time > t.start)) {
      // With 2 own requests, a frame with 2 invalidations is the monitor's alone and is left out,
      // present time included; one with 3 was also wanted by something else and stays. The
      // expectation is cleared in both cases, so later frames count normally.
      bool only_own = own >= t.invalidations;
      s->own_frame_time = -1;
      s->own_frames = 0;
      own = 0;
      if (only_own) continue;
    }
    draws[draw_count++] = FrameSample{t.duration, t.invalidations};
    // A negative presented time marks a frame without one; its draw time still counts.
    if (t.presented >= 0) presents[present_count++] = t.presented;
  }
  // The batch that was waiting when the monitor started is history, not this page's rate.
  if (!s->primed) {
    s->primed = true;
    // Added before the draws are ingested, so the batch uses up its own share: 20 waiting frames
    // make skip 8 + 20 = 28, and if all 20 reach the draws, 8 remain for the frames that follow.
    // Presents are not skipped; they leave by age.
    s->skip += (u32)count;
  }
  FrameSamplerIngestDraws(s, draws, draw_count);
  FrameSamplerIngestPresents(s, presents, present_count, now);
}

void FrameSamplerTick(FrameSampler* s, Window* w) {
  if (!s || !w) return;
  u64 counter = w->frame;
  u64 from = s->last_frame;
  // Timings further back than the ring's size have been overwritten, so reading starts at the
  // oldest slot still held. Testing the counter first keeps the unsigned subtraction from wrapping
  // in a young window.
  if (counter > (u64)kFrameTimingSlots && from < counter - kFrameTimingSlots) from = counter - kFrameTimingSlots;
  // A counter below last_frame gives an empty range, and last_frame then falls back in step with
  // it.
  if (from > counter) from = counter;
  FrameTiming batch[kFrameTimingSlots];
  int n = 0;
  for (u64 f = from; f < counter; f++) batch[n++] = w->timings[f % kFrameTimingSlots];
  s->last_frame = counter;
  FrameSamplerIngest(s, batch, n, TimeNow());
}

f32 FrameSamplerFps(const FrameSampler* s) {
  if (!s || s->present_count < 2) return 0;
  // N presents enclose N - 1 intervals: 61 presents over 1.0 s give 60. Fewer than two, or a span
  // of zero, give 0.
  f64 span = s->presents[s->present_count - 1] - s->presents[0];
  return span > 0 ? (f32)((s->present_count - 1) / span) : 0;
}

f32 FrameSamplerPresentInterval(const FrameSampler* s) {
  f32 fps = FrameSamplerFps(s);
  return fps > 0 ? 1.0f / fps : 0;
}

f32 FpsSustainableRate(f32 mean_seconds, f64 refresh_period) {
  if (!(mean_seconds > 0)) return 0;
  f32 rate = 1.0f / mean_seconds;
  // A mean draw of 4 ms would allow 250 frames a second, but a 1/60 s refresh period caps that at
  // 60. A period of 0 leaves the rate uncapped.
  if (refresh_period > 0 && rate > (f32)(1.0 / refresh_period)) rate = (f32)(1.0 / refresh_period);
  return rate;
}

f32 FrameSamplerMeanDraw(const FrameSampler* s) {
  if (!s || s->count == 0) return 0;
  f64 sum = 0;
  for (u32 i = 0; i < s->count; i++) sum += s->samples[i].duration;
  return (f32)(sum / s->count);
}

f32 FrameSamplerPercentileDraw(const FrameSampler* s, f32 fraction) {
  if (!s || s->count == 0) return 0;
  // Sorts a copy, because the sampler's own order is by age and both the trace and the dropping of
  // old samples depend on it.
  f32 sorted[kFpsSamples];
  for (u32 i = 0; i < s->count; i++) sorted[i] = s->samples[i].duration;
  std::sort(sorted, sorted + s->count);
  f32 f = fraction < 0 ? 0 : fraction > 1 ? 1 : fraction;
  // Picks the nearest rank without interpolating: 120 samples at 0.95 give 119 * 0.95 = 113.05, so
  // index 113.
  u32 index = (u32)std::lround((f64)(s->count - 1) * f);
  return sorted[index < s->count ? index : s->count - 1];
}

f32 FrameSamplerMeanInvalidations(const FrameSampler* s) {
  if (!s || s->count == 0) return 0;
  f64 sum = 0;
  for (u32 i = 0; i < s->count; i++) sum += (f64)s->samples[i].invalidations;
  return (f32)(sum / s->count);
}

f32 FrameSamplerPeakDraw(const FrameSampler* s) {
  f32 peak = 0;
  for (u32 i = 0; s && i < s->count; i++) peak = s->samples[i].duration > peak ? s->samples[i].duration : peak;
  return peak;
}

f32 FrameSamplerOverBudget(const FrameSampler* s, f32 budget) {
  if (!s || s->count == 0) return 0;
  u32 over = 0;
  // A frame exactly at the budget is not over it, which matches FpsLevelColor. The result is a
  // share from 0 to 1.
  for (u32 i = 0; i < s->count; i++) over += s->samples[i].duration > budget ? 1 : 0;
  return (f32)over / (f32)s->count;
}

// --- Resources ---

void ResourceHistoryPush(ResourceHistory* h, const ResourceSample& sample, f64 time) {
  if (!h) return;
  if (h->count == (u32)kFpsResourceHistory) {
    // Both arrays shift together, so times[i] stays the time of samples[i].
    std::memmove(h->times, h->times + 1, (kFpsResourceHistory - 1) * sizeof(f64));
    std::memmove(h->samples, h->samples + 1, (kFpsResourceHistory - 1) * sizeof(ResourceSample));
    h->count--;
  }
  h->times[h->count] = time;
  h->samples[h->count] = sample;
  h->count++;
  u32 old = 0;
  while (old < h->count && time - h->times[old] > h->window) old++;
  if (old == 0) return;
  std::memmove(h->times, h->times + old, (h->count - old) * sizeof(f64));
  std::memmove(h->samples, h->samples + old, (h->count - old) * sizeof(ResourceSample));
  h->count -= old;
}

bool ResourceHistoryMean(const ResourceHistory* h, ResourceSample* out) {
  if (!h || h->count == 0 || !out) return false;
  f64 cpu = 0, memory = 0, gpu = 0;
  // Unknown GPU readings are left out of the sum and the divisor: 20, -1 and 40 average to 30.
  // With none known the mean stays -1.
  u32 gpu_count = 0;
  for (u32 i = 0; i < h->count; i++) {
    cpu += h->samples[i].cpu;
    memory += (f64)h->samples[i].memory;
    if (h->samples[i].gpu >= 0) gpu += h->samples[i].gpu, gpu_count++;
  }
  out->cpu = (f32)(cpu / h->count);
  out->memory = (u64)(memory / h->count);
  out->gpu = gpu_count ? (f32)(gpu / gpu_count) : -1;
  return true;
}

bool ResourceProbeSample(ResourceProbe* probe, ResourceSample* out) {
  if (!probe || !out) return false;
  // The process's own clock, not the kit's: a pinned test clock would never let time advance.
  f64 now = ClockMonotonicSecondsSinceStart();
  u64 cpu = 0, resident = 0;
  // A failed read leaves the previous values alone, so the next good one covers the longer
  // interval.
  if (!SysReadOwnProcess(&cpu, &resident)) return false;
  u64 previous_cpu = probe->previous_cpu;
  f64 previous_time = probe->previous_time;
  bool was_primed = probe->primed;
  probe->previous_cpu = cpu;
  probe->previous_time = now;
  // A share needs two readings, so the first call only stores the baseline for the next. The same
  // exit avoids dividing by zero when the clock has not moved.
  if (!was_primed || !(now > previous_time)) {
    probe->primed = true;
    GpuAvailable();
    return false;
  }
  ResourceSample sample;
  sample.memory = resident;
  sample.gpu = GpuUsagePercent();
  // A counter that went backwards counts as no use; the unsigned difference would wrap to a huge
  // value.
  f64 used = cpu >= previous_cpu ? (f64)(cpu - previous_cpu) : 0;
  // CPU time is in 100 ns units, 1e7 to the second: 2,500,000 units over 0.5 s are 0.25 s of work,
  // or 50 percent.
  sample.cpu = (f32)(used / ((now - previous_time) * 1e7) * 100.0);
  ResourceHistoryPush(&probe->history, sample, now);
  return ResourceHistoryMean(&probe->history, out);
}

// --- Budget and colours ---

void FpsMonitorSetFrameBudget(FpsMonitor* monitor, f32 seconds) {
  if (!monitor || !(seconds > 0) || !std::isfinite(seconds)) return;
  // Set even when the value is unchanged, so that a later display change cannot replace the
  // script's budget.
  monitor->budget_set = true;
  // FpsOverlayEl may pass the same budget on each draw; returning here keeps the trace scale that
  // has since adapted to the peaks.
  if (monitor->frame_budget == seconds) return;
  monitor->frame_budget = seconds;
  monitor->chart_scale = seconds * 2;
}

void FpsMonitorAdoptDisplayPeriod(FpsMonitor* monitor, f64 seconds) {
  if (!monitor || monitor->budget_set) return;
  // budget_set stays false here, so the period of the next display can still replace this one.
  f32 budget = seconds > 0 && std::isfinite(seconds) ? (f32)seconds : 1.0f / 60.0f;
  if (monitor->frame_budget == budget) return;
  monitor->frame_budget = budget;
  monitor->chart_scale = budget * 2;
}

bool FpsRenderWatchTick(u64 render_count, u64* last_seen, int* idle_ticks) {
  if (render_count != *last_seen) {
    *last_seen = render_count;
    *idle_ticks = 0;
    return false;
  }
  (*idle_ticks)++;
  // One tick without a render is tolerated, because OnClockTick then asks for a redraw that has
  // until the next tick to arrive.
  return *idle_ticks > 1;
}

const FpsStyle& FpsStyleDark() {
  // The values are positional and must follow FpsStyle's field order: background, text, muted,
  // good, warning, bad.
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

base::Str FpsFormatCpuTemp(f32 percent) {
  return percent < 10 ? base::fmt("%.1f%%", percent) : base::fmt("%.0f%%", percent);
}

base::Str FpsFormatBytesTemp(u64 bytes) {
  // The units are powers of 1024 despite their labels: 536870912 bytes print as "512 MB" and
  // 1610612736 as "1.50 GB".
  constexpr f64 kGiB = 1073741824.0, kMiB = 1048576.0;
  return (f64)bytes < kGiB ? base::fmt("%.0f MB", (f64)bytes / kMiB) : base::fmt("%.2f GB", (f64)bytes / kGiB);
}

// --- Trace ---

void PaintFpsTrace(PaintCtx* ctx, El* el, void* data) {
  const auto* m = static_cast<const FpsMonitor*>(data);
  if (!ctx || !el || !m) return;
  const FrameSampler& s = m->sampler;
  const Bounds& b = el->bounds;
  if (s.count < 2 || !(b.w > 0) || !(b.h > 0)) return;
  f32 scale = m->chart_scale > 0.000001f ? m->chart_scale : 0.000001f;
  const f32 capacity = (f32)(s.capacity >= s.count ? s.capacity : s.count);
  // Each sample has a fixed slot counted from the right: with 30 of 120 samples the first sits at
  // slot 90.5 and the last at 119.5, so a filling trace grows in from the right edge. Durations
  // above the scale are held at the top.
  auto point = [&](u32 i, f32* x, f32* y) {
    f32 t = s.samples[i].duration / scale;
    t = t < 0 ? 0 : t > 1 ? 1 : t;
    *x = b.x + (capacity - (f32)s.count + (f32)i + 0.5f) * b.w / capacity;
    *y = b.y + b.h * (1 - t);
  };
  f32 px, py;
  point(0, &px, &py);
  for (u32 i = 1; i < s.count; i++) {
    f32 x, y;
    point(i, &x, &y);
    Rgba c = FpsLevelColor(s.samples[i].duration, m->frame_budget);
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
  ResourceProbe probe;          // the job's own copy: the worker touches nothing else
  ResourceSample sample;
  // The monitor's probe_generation at the start; a different value on completion means the result
  // is out of date.
  u64 generation = 0;
  bool ok = false;
  JobHolds holds;  // the pool's and the monitor's
};

namespace {

bool FpsDefaultProbe(ResourceProbe* probe, ResourceSample* out, void*) { return ResourceProbeSample(probe, out); }

FpsProbeFn gFpsProbe = &FpsDefaultProbe;
void* gFpsProbeUser = nullptr;

void FpsResourceWork(FpsResourceJob* job) { job->ok = gFpsProbe(&job->probe, &job->sample, gFpsProbeUser); }

// Runs on the main thread. The monitor's job fields are cleared first, so that the next clock tick
// can start another reading.
void FpsResourceDone(FpsResourceJob* job) {
  // A set owner still holds this job: the monitor is alive and waits for it.
  if (FpsMonitor* m = job->owner) {
    m->job = nullptr;
    m->pending_job = 0;
    job->owner = nullptr;
    if (job->generation == m->probe_generation) {
      // Copied back even when the reading failed: the first one returns false but stores the
      // baseline, and without it each later job would start unprimed and never give a result.
      m->probe = job->probe;
      if (job->ok) {
        m->last_resources = job->sample;
        m->resources_valid = true;
        // Announced before the redraw is requested, so the sampler can tell the frame it causes
        // from the page's own.
        FrameSamplerExpectOwnFrame(&m->sampler, TimeNow());
        NotifyEntity(job->app, job->monitor, m->clock_window);
      }
    }
    JobLetGo(job);  // the monitor's hold
  }
  // This may free the record, so nothing may touch the job afterwards.
  JobLetGo(job);  // the pool's hold
}

// Gives up the pool's hold alone; the monitor keeps its own until FpsForgetJob.
void FpsResourceDiscard(FpsResourceJob* job) { JobLetGo(job); }

}  // namespace

// FpsResourceWork reads this pair on the pool thread without a lock, so change it only while no
// job is queued or running.
void FpsSetResourceProbe(FpsProbeFn probe, void* user) {
  gFpsProbe = probe ? probe : &FpsDefaultProbe;
  gFpsProbeUser = probe ? user : nullptr;
}

bool FpsMonitorStartResourceJob(FpsMonitor* monitor, App* app, EntityId self) {
  if (!monitor || monitor->job || !monitor->resources_on) return false;
  auto* job = new (std::nothrow) FpsResourceJob();
  if (!job) return false;
  // The record is complete before ExecSpawn, since a worker may pick it up at once. It gets a copy
  // of the probe, which leaves the monitor's to the main thread.
  job->app = app;
  job->monitor = self;
  job->owner = monitor;
  job->probe = monitor->probe;
  job->generation = monitor->probe_generation;
  int id = ExecSpawn(base::MakeFunc0(&FpsResourceWork, job), base::MakeFunc0(&FpsResourceDone, job),
                     base::MakeFunc0(&FpsResourceDiscard, job));
  // Nothing was queued, so no callback will release the record and it is deleted directly.
  if (id == 0) {
    delete job;
    return false;
  }
  monitor->job = job;
  monitor->pending_job = id;
  return true;
}

namespace {

// A queued job is removed; a running one completes later and finds no monitor; one the pool
// already discarded (at shutdown, before entities drop) is freed here.
void FpsForgetJob(FpsMonitor* m) {
  if (!m->job) return;
  JobAbandon(m->job, m->pending_job);
  // Cleared so that a second stop, such as the destructor's after an idle clock, finds nothing
  // left to release.
  m->job = nullptr;
  m->pending_job = 0;
}

}  // namespace

// --- Clock ---

void FpsMonitorStop(FpsMonitor* m) {
  if (m->clock_timer && m->clock_window) WindowCancelTimer(m->clock_window, m->clock_timer);
  m->clock_timer = 0;
  m->clock_window = nullptr;
  // Tells the next Render to reset the sampler before it counts frames again.
  m->stopped = true;
  m->probe_generation++;
  FpsForgetJob(m);
  // An unprimed probe takes a new baseline, so the CPU share after a restart does not average over
  // the time the monitor was hidden.
  m->probe = ResourceProbe{};
  m->last_resources = ResourceSample{};
  m->resources_valid = false;
}

void FpsMonitor::OnClockTick(FpsMonitor* m, Ctx* ctx, const TickEvent*) {
  if (!m || !ctx) return;
  // An unrendered monitor stops its own clock here; the next Render arms it again.
  if (FpsRenderWatchTick(m->render_count, &m->seen_render_count, &m->idle_ticks)) {
    FpsMonitorStop(m);
    return;
  }
  FrameSamplerExpectOwnFrame(&m->sampler, TimeNow());
  NotifyEntity(ctx->app, ctx->self, m->clock_window);
  if (m->resources_on && !m->job) FpsMonitorStartResourceJob(m, ctx->app, ctx->self);
}

// Called on each render, so an armed clock returns at once. The interval is fixed when the timer
// is armed: 0.5 s gives 500 ms, while 0.05 s is raised to 200 ms.
void FpsMonitorArmClock(FpsMonitor* m, Ctx* ctx) {
  if (m->clock_timer || !ctx->window) return;
  int ms = 500;
  if (m->resources_on) {
    ms = (int)std::lround(m->resource_interval * 1000.0);
    if (ms < 200) ms = 200;
  }
  m->clock_timer =
      WindowArmTimer(ctx->window, ms, Listen(Entity<FpsMonitor>{ctx->self}, &FpsMonitor::OnClockTick), true);
  if (!m->clock_timer) {
    m->clock_window = nullptr;
    return;
  }
  // Set before the immediate tick below, which passes clock_window to its redraw request.
  m->clock_window = ctx->window;
  m->seen_render_count = m->render_count;
  m->idle_ticks = 0;
  // The immediate tick sees no new render and so counts as the first idle one, which does not stop
  // the clock. It starts the baseline reading now, so usage can show after the next one.
  if (m->resources_on) {
    Ctx tick{ctx->app, ctx->window, ctx->arena, ctx->self, 0};
    TickEvent e{ms};
    FpsMonitor::OnClockTick(m, &tick, &e);
  }
}

FpsMonitor::~FpsMonitor() { FpsMonitorStop(this); }

}  // namespace vorn
