// The frame-rate HUD: a near-black card 172 px wide with the headline rate, the frame-time trace
// behind it, the present interval, mean and 95th-percentile frame times, the share of frames over
// budget, invalidations per frame and this process's CPU and memory; a click folds it to one line,
// a secondary press swaps the headline between the sustainable and the presented rate. Drawing it
// takes the window's new frame timings; the readings are recomputed at most twice a second. Its
// placement keeps it 12 px in from the anchored edge or corner, above the page.

#include <cmath>
#include <new>

#include "vorn/base/fmt.h"
#include "vorn/base/hash.h"
#include "vorn/base/kit_clock.h"
#include "vorn/elements/element.h"
#include "vorn/runtime/window.h"
#include "vorn/runtime/window_native.h"
#include "vorn/shell/fps_monitor.h"

namespace vorn {

namespace {

constexpr f32 kHudInset = 12, kHudWidth = 172, kTraceHeight = 35;
constexpr f64 kReadingsPeriod = 0.5;  // seconds between recomputed readings
constexpr f32 kChartEase = 0.04f;     // share of the way a shrinking trace scale moves per render
constexpr int kHudLevel = 102;        // above the shell root's toasts

// The display's refresh period becomes the budget when the window moved to another display.
void FpsReadDisplay(FpsMonitor* m, Window* w) {
  if (!w) return;
  u32 display = PlatWindowDisplay(w);
  if (display == 0 || (m->display_known && display == m->display)) return;
  m->display_known = true;
  m->display = display;
  m->display_period = PlatDisplayRefreshPeriod(display);
  FpsMonitorAdoptDisplayPeriod(m, m->display_period);
}

void FpsComputeReadings(FpsMonitor* m, f64 now) {
  const FrameSampler* s = &m->sampler;
  f32 mean = FrameSamplerMeanDraw(s);
  m->sustainable_fps = FpsSustainableRate(mean, m->display_period);
  m->present_fps = FrameSamplerFps(s);
  m->present_interval_ms = m->present_fps > 0 ? 1000.0f / m->present_fps : 0;
  m->mean_ms = mean * 1000;
  m->p95_ms = FrameSamplerPercentileDraw(s, 0.95f) * 1000;
  m->drop_percent = FrameSamplerOverBudget(s, m->frame_budget) * 100;
  m->mean_invalidations = FrameSamplerMeanInvalidations(s);
  m->readings_time = now;
}

// A spike raises the trace's top at once; calm lowers it gently, so the trace does not jump.
void FpsUpdateChartScale(FpsMonitor* m) {
  f32 peak = FrameSamplerPeakDraw(&m->sampler);
  f32 target = peak > m->frame_budget * 2 ? peak : m->frame_budget * 2;
  if (target > m->chart_scale) {
    m->chart_scale = target;
  } else {
    m->chart_scale += (target - m->chart_scale) * kChartEase;
  }
}

El* FpsText(base::Arena* a, base::Str text, Rgba colour) { return TextEl(a, text)->Fg(colour); }

}  // namespace

El* FpsRow(Ctx* ctx) { return Div(ctx->arena)->FlexRow()->WFrac(1)->JustifyBetween()->Gap(8)->PadY(1); }

El* FpsReading(Ctx* ctx, base::Str caption, base::Str value, Rgba colour, const FpsStyle& style) {
  return FpsRow(ctx)->Child(FpsText(ctx->arena, caption, style.muted))->Child(FpsText(ctx->arena, value, colour));
}

El* FpsPair(Ctx* ctx, base::Str caption, base::Str value, Rgba colour, const FpsStyle& style) {
  return Div(ctx->arena)
      ->FlexRow()
      ->Gap(4)
      ->Child(FpsText(ctx->arena, caption, style.muted))
      ->Child(FpsText(ctx->arena, value, colour));
}

namespace {

El* FpsCompactEl(FpsMonitor* m, Ctx* ctx, El* root, f32 headline, const FpsStyle& style) {
  base::Arena* a = ctx->arena;
  root->FlexRow()->ItemsCenter()->PadX(6)->PadY(2)->Gap(4)->Radius(3);
  if (!m->headline_present) root->Child(FpsText(a, base::Str("MAX"), style.muted));
  root->Child(Div(a)->W(25)->FlexRow()->JustifyEnd()->Child(FpsText(a, base::fmt("%.0f", headline), style.text)));
  return root->Child(FpsText(a, base::Str("FPS"), style.muted));
}

El* FpsHeadlineStrip(FpsMonitor* m, Ctx* ctx, f32 headline, const FpsStyle& style) {
  base::Arena* a = ctx->arena;
  El* trace = Div(a)->Absolute()->Top(0)->Left(0)->SizeFull()->PaintHook(&PaintFpsTrace, m);
  El* max = Div(a)->W(28)->H(10)->FlexRow()->JustifyEnd()->Child(
      FpsText(a, base::Str(m->headline_present ? "" : "MAX"), style.muted));
  El* value = Div(a)->W(70)->H(28)->FlexRow()->JustifyCenter()->ItemsCenter()->Child(
      FpsText(a, base::fmt("%.0f", headline), style.text)->Font(28)->LineHeight(1));
  El* unit = Div(a)->W(28)->Child(FpsText(a, base::Str("FPS"), style.muted));
  El* row = Div(a)->FlexRow()->Grow(1)->ItemsEnd()->JustifyCenter()->Gap(4)->Child(max)->Child(value)->Child(unit);
  return Div(a)->FlexRow()->WFrac(1)->H(kTraceHeight)->ClipY()->Child(trace)->Child(row);
}

El* FpsFullEl(FpsMonitor* m, Ctx* ctx, El* root, f32 headline, const FpsStyle& style) {
  root->FlexCol()->W(kHudWidth)->PadX(8)->PadY(6)->Radius(4);
  root->Child(FpsHeadlineStrip(m, ctx, headline, style));
  f32 budget = m->frame_budget;
  root->Child(FpsReading(ctx, base::Str("INTERVAL"), base::fmt("%.1f ms", m->present_interval_ms), style.text, style));
  root->Child(FpsReading(ctx, base::Str("FRAME"), base::fmt("%.1f ms", m->mean_ms),
                         FpsLevelColor(m->mean_ms / 1000, budget), style));
  root->Child(FpsReading(ctx, base::Str("P95"), base::fmt("%.1f ms", m->p95_ms),
                         FpsLevelColor(m->p95_ms / 1000, budget), style));
  // Dropped frames warn but never alarm: one slow frame in a hundred is not an emergency.
  Rgba drop = m->drop_percent > 0 ? style.warning : style.good;
  root->Child(FpsRow(ctx)
                  ->Child(FpsPair(ctx, base::Str("DROP"), base::fmt("%.1f%%", m->drop_percent), drop, style))
                  ->Child(FpsPair(ctx, base::Str("INV"), base::fmt("%.1f", m->mean_invalidations), style.text, style)));
  if (m->resources_on && m->resources_valid) {
    const ResourceSample& r = m->last_resources;
    if (r.gpu >= 0) root->Child(FpsReading(ctx, base::Str("GPU"), base::fmt("%.1f%%", r.gpu), style.text, style));
    root->Child(FpsRow(ctx)
                    ->Child(FpsPair(ctx, base::Str("CPU"), FpsFormatCpuTemp(r.cpu), style.text, style))
                    ->Child(FpsPair(ctx, base::Str("MEM"), FpsFormatBytesTemp(r.memory), style.text, style)));
  }
  return root;
}

}  // namespace

El* FpsMonitor::Render(FpsMonitor* m, Ctx* ctx) {
  // Shown again after a stop: fresh statistics, with the first frames discarded again.
  if (m->stopped) {
    m->stopped = false;
    FrameSamplerReset(&m->sampler);
  }
  m->render_count++;
  FrameSamplerTick(&m->sampler, ctx->window);
  FpsReadDisplay(m, ctx->window);
  f64 now = TimeNow();
  if (m->readings_time < 0 || now - m->readings_time >= kReadingsPeriod) FpsComputeReadings(m, now);
  FpsUpdateChartScale(m);
  FpsMonitorArmClock(m, ctx);

  const FpsStyle& style = FpsStyleDark();
  f32 headline = m->headline_present ? m->present_fps : m->sustainable_fps;
  Entity<FpsMonitor> self{ctx->self};
  El* root = Div(ctx->arena)->Id(base::Str("fps-monitor"))->Mono()->Font(10)->Fg(style.text);
  root->Bg(BackgroundSolidOf(style.background))->SuppressTextSelection();
  root->OnClick(Listen(self, &FpsMonitor::OnToggleCompact))->OnMouseDown(Listen(self, &FpsMonitor::OnToggleHeadline));
  return m->compact ? FpsCompactEl(m, ctx, root, headline, style) : FpsFullEl(m, ctx, root, headline, style);
}

void FpsMonitor::OnToggleCompact(FpsMonitor* m, Ctx* ctx, const ClickEvent*) {
  m->compact = !m->compact;
  NotifyEntity(ctx->app, ctx->self, ctx->window);
}

void FpsMonitor::OnToggleHeadline(FpsMonitor* m, Ctx* ctx, const MouseButtonEvent* e) {
  if (!e || e->button != 1) return;
  m->headline_present = !m->headline_present;
  if (ctx->window) ctx->window->ptr.stopPropagation = true;
  NotifyEntity(ctx->app, ctx->self, ctx->window);
}

// --- Placement ---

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
  if (!m) return Div(ctx->arena);
  if (options.frame_budget > 0) FpsMonitorSetFrameBudget(m, options.frame_budget);
  El* hud = EntityRender(ctx->app, ctx->window, ctx->arena, monitor.id);
  El* wrapper = Div(ctx->arena)->Absolute()->FlexRow()->ZIndex(kHudLevel);
  switch (options.anchor) {
    case FpsTopLeft:
      wrapper->Top(kHudInset)->Left(kHudInset);
      break;
    case FpsTopRight:
      wrapper->Top(kHudInset)->Right(kHudInset);
      break;
    case FpsBottomLeft:
      wrapper->Left(kHudInset)->Bottom(kHudInset);
      break;
    case FpsBottomRight:
      wrapper->Bottom(kHudInset)->Right(kHudInset);
      break;
    case FpsTopCenter:
      wrapper->Top(kHudInset)->Left(0)->Right(0)->JustifyCenter();
      break;
    case FpsBottomCenter:
      wrapper->Left(0)->Right(0)->Bottom(kHudInset)->JustifyCenter();
      break;
    case FpsLeftCenter:
      wrapper->Top(0)->Bottom(0)->Left(kHudInset)->ItemsCenter();
      break;
    case FpsRightCenter:
      wrapper->Top(0)->Bottom(0)->Right(kHudInset)->ItemsCenter();
      break;
  }
  return hud ? wrapper->Child(hud) : wrapper;
}

El* FpsMonitorEl(Ctx* ctx, FpsHudOptions options) {
  Entity<FpsMonitor> monitor = FpsWindowMonitor(ctx);
  if (!monitor.id.Valid()) return Div(ctx->arena);
  return FpsOverlayEl(ctx, monitor, options);
}

}  // namespace vorn
