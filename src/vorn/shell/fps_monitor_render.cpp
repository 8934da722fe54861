// The frame-rate HUD: a dark card with the rate of the last second's frames in its level colour,
// the frame-time trace, and this process's CPU time and resident size. Drawing it records the
// window's previous frame in the sampler and asks for another frame, so the HUD keeps measuring
// while it is shown; its placement keeps it 12 px in from the anchored edge, above the page.

#include <cmath>
#include <new>

#include "vorn/base/fmt.h"
#include "vorn/base/hash.h"
#include "vorn/base/kit_clock.h"
#include "vorn/elements/element.h"
#include "vorn/runtime/window.h"
#include "vorn/shell/fps_monitor.h"

namespace vorn {

namespace {

constexpr f32 kHudInset = 12, kHudWidth = 200, kTraceHeight = 40;
constexpr int kHudLevel = 102;  // above the shell root's toasts

void SampleWindow(FpsMonitor* m, Window* w) {
  if (!w || w->frame == 0 || w->frame - 1 == m->sampled_frame) return;
  const FrameTiming& t = w->timings[(w->frame - 1) % kFrameTimingSlots];
  if (t.start < 0) return;
  m->sampled_frame = w->frame - 1;
  m->sampler.Record(t.duration);
}

// Frames begun in the last second of the window's timing ring, newest back.
int FramesInLastSecond(const Window* w) {
  if (!w || w->frame == 0) return 0;
  const FrameTiming& newest = w->timings[(w->frame - 1) % kFrameTimingSlots];
  int n = 0;
  for (u64 f = w->frame; f > 0 && n < kFrameTimingSlots; f--, n++) {
    const FrameTiming& t = w->timings[(f - 1) % kFrameTimingSlots];
    if (t.start < 0 || newest.start - t.start >= 1.0) break;
  }
  return n;
}

f32 MeanSample(const FpsSampler& s) {
  if (s.count == 0) return 0;
  f32 sum = 0;
  for (int i = 0; i < s.count; i++) sum += s.At(i);
  return sum / (f32)s.count;
}

}  // namespace

El* FpsMonitor::Render(FpsMonitor* m, Ctx* ctx) {
  base::Arena* a = ctx->arena;
  Window* w = ctx->window;
  SampleWindow(m, w);
  if (w) WindowRequestAnimationFrame(w);
  f64 now = TimeNow();
  if (m->resources_on && (m->last_reading < 0 || now - m->last_reading >= m->resource_interval)) {
    if (FpsMonitorStartResourceJob(m, ctx->app, ctx->self)) m->last_reading = now;
  }
  const FpsStyle& style = FpsStyleDark();
  El* hud = Div(a)->Id(base::Str("fps-monitor"))->FlexCol()->Gap(4)->Pad(8)->Radius(6)->W(kHudWidth);
  hud->Bg(BackgroundSolidOf(style.background))->Fg(style.text)->Font(12);
  hud->Child(TextEl(a, base::fmt("%d FPS", FramesInLastSecond(w)))
                 ->Semibold()
                 ->Fg(FpsLevelColor(MeanSample(m->sampler), m->frame_budget)));
  hud->Child(Div(a)->H(kTraceHeight)->PaintHook(&PaintFpsTrace, m));
  const FpsResourceSample& r = m->last_sample;
  base::Str resources = r.resident_bytes < 0 ? base::Str("CPU - \xC2\xB7 RSS -")
                                             : base::fmt("CPU %.1f s \xC2\xB7 RSS %.0f MB", r.cpu_seconds,
                                                         r.resident_bytes / (1024.0 * 1024.0));
  hud->Child(TextEl(a, resources)->Fg(style.muted));
  return hud;
}

Entity<FpsMonitor> FpsWindowMonitor(Ctx* ctx) {
  if (!ctx || !ctx->window || !ctx->app) return Entity<FpsMonitor>{kNoEntity};
  static const u32 key = base::Fnv1a32(base::kFnv32Offset, "vorn::FpsMonitor", 16);
  // The slot holds the entity's handle; the entity itself lives with the App.
  auto* slot = KeyedState<EntityId>(ctx, key);
  if (!slot) return Entity<FpsMonitor>{kNoEntity};
  if (!EntityGet(ctx->app, Entity<FpsMonitor>{*slot})) *slot = EntityNew<FpsMonitor>(ctx->app).id;
  return Entity<FpsMonitor>{*slot};
}

El* FpsOverlayEl(Ctx* ctx, Entity<FpsMonitor> monitor, FpsHudOptions options) {
  FpsMonitor* m = EntityGet(ctx->app, monitor);
  if (!m) return nullptr;
  if (options.frame_budget > 0) FpsMonitorSetFrameBudget(m, options.frame_budget);
  El* hud = EntityRender(ctx->app, ctx->window, ctx->arena, monitor.id);
  if (!hud) return nullptr;
  hud->Absolute()->ZIndex(kHudLevel);
  FpsAnchor at = options.anchor;
  bool top = at == FpsTopLeft || at == FpsTopRight || at == FpsTopCenter;
  bool bottom = at == FpsBottomLeft || at == FpsBottomRight || at == FpsBottomCenter;
  bool left = at == FpsTopLeft || at == FpsBottomLeft || at == FpsLeftCenter;
  bool right = at == FpsTopRight || at == FpsBottomRight || at == FpsRightCenter;
  if (top) hud->Top(kHudInset);
  if (bottom) hud->Bottom(kHudInset);
  if (left) hud->Left(kHudInset);
  if (right) hud->Right(kHudInset);
  // Centred on the other axis: the box's middle on the parent's middle.
  if (!left && !right) hud->LeftRel(0.5f)->MarginL(-kHudWidth / 2);
  if (!top && !bottom) hud->TopRel(0.5f);
  return hud;
}

El* FpsMonitorEl(Ctx* ctx, FpsHudOptions options) { return FpsOverlayEl(ctx, FpsWindowMonitor(ctx), options); }

}  // namespace vorn
