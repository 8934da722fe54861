// The appear and hover memory of plots. An appear scope's window slot holds the generation of its
// memory that the scope saw last; a slot that is new (the scope was not painted in the previous
// frame) makes the memory forget, so plots of a scope that comes back animate again. Hover memory
// keeps the last tooltip (its points copied into its own buffer) so a fading tooltip still shows
// its item. The hover visibility and the glide spring are keyed by the plot as well as by their
// names: keyed by the names alone, two charts in one window would share one visibility and one
// spring, and a hover over one would fade the other's tooltip in.

#include "vorn/headless_components/plot_motion.h"

#include <algorithm>

#include "vorn/elements/ids.h"
#include "vorn/elements/runtime_services.h"
#include "vorn/headless_components/motion_runtime.h"
#include "vorn/headless_components/motion_step.h"
#include "vorn/headless_components/spring.h"
#include "vorn/runtime/window.h"
#include "vorn/theme/base_theme.h"

namespace vorn {
namespace plot {

namespace {

// Any fixed distinct values.
constexpr u32 kScopeSalt = 0x5c0be001u;
constexpr u32 kMemorySalt = 0x3e30a1f2u;
constexpr u32 kHoverSalt = 0x40fe2b13u;

u32 NextGeneration(u32 g) { return g == 0 || g == 0xffffffffu ? 1 : g + 1; }

// The scope's memory, reset when the scope's slot is new or saw another generation; null outside a
// scope.
PlotAppearMemory* ScopeMemory(Ctx* ctx, u32 scope) {
  if (!scope) return nullptr;
  auto* slot = static_cast<u32*>(WindowPlotAppearScopeToken(ctx->window, scope));
  auto* memory = KeyedState<PlotAppearMemory>(ctx, KeyMix(scope, kMemorySalt));
  if (!slot || !memory) return memory;
  if (*slot == 0 || *slot != memory->generation) {
    memory->entries.Clear();
    memory->generation = NextGeneration(memory->generation);
    *slot = memory->generation;
  }
  return memory;
}

PlotAppearMemory::Entry* FindEntry(PlotAppearMemory* memory, u32 plot) {
  for (PlotAppearMemory::Entry& e : memory->entries)
    if (e.plotId == plot) return &e;
  return nullptr;
}

HoverMemory* HoverMemoryOf(Ctx* ctx) {
  if (!ctx || !ctx->window) return nullptr;
  return KeyedState<HoverMemory>(ctx, KeyMix(IdFoldName(ctx->scope, "__plot-hover"), kHoverSalt));
}

// A motion key of the plot: the name's key mixed with the plot's id.
u32 PlotMotionKey(Ctx* ctx, u32 nameKey) { return KeyMix(nameKey, ctx->scope); }

}  // namespace

u32 KeyMix(u32 h, u32 salt) {
  u32 g = h * 0x9e3779b1u;
  u32 k = g ^ (salt + 0x9e3779b9u + (g << 6) + (g >> 2));
  return k ? k : 1;
}

// --- Appear ---

Easing PlotAppear::LinearEasing() {
  Easing e;
  e.kind = EasingLinear;
  return e;
}

f32 PlotAppear::Progress() const { return progress >= 1 ? 1 : easing.Sample(progress); }

f32 PlotAppear::Staggered(int index, int count, f32 spread) const {
  if (count < 2 || progress >= 1) return Progress();
  spread = std::clamp(spread, 0.0f, 0.95f);
  f32 start = spread * f32(std::min(index, count - 1)) / f32(count - 1);
  f32 t = std::clamp((progress - start) / (1 - spread), 0.0f, 1.0f);
  return easing.Sample(t);
}

El* PlotAppearScope::New(Ctx* ctx, base::Str name, El* element) {
  if (!ctx) return element;
  u32 id = IdFoldName(ctx->scope, name);
  if (!element || element->ImageRec().plotAppearScope != 0) {
    El* div = Div(ctx->arena);
    if (!div) return element;
    div->Child(element);
    element = div;
  }
  element->WithPlotAppearScope(KeyMix(id, kScopeSalt));
  return element;
}

PlotAppear TrackAppear(Ctx* ctx, u64 dataKey) {
  PlotAppear shown;
  if (!ctx || !ctx->window || !ctx->app) return shown;
  u32 scope = WindowPlotAppearScope(ctx->window);
  PlotAppearMemory* memory = ScopeMemory(ctx, scope);
  PlotAppearMemory::Entry* entry = memory ? FindEntry(memory, ctx->scope) : nullptr;
  if (entry && entry->dataKey == dataKey) return shown;
  const base_theme::Theme* theme = BaseThemeGlobal(ctx->app);
  if (!theme) return shown;
  u32 h = 31 * IdFoldName(ctx->scope, "__plot-appear") + (u32(dataKey >> 32) ^ u32(dataKey));
  Presence presence;
  presence.key = scope ? KeyMix(h, scope) : h;
  presence.present = true;
  presence.transition.duration = theme->plot_appear.duration;
  presence.transition.delay = theme->plot_appear.delay;
  presence.transition.easing = PlotAppear::LinearEasing();
  PlotAppear out;
  out.progress = presence.Sample(ctx).value;
  out.easing = theme->plot_appear.easing;
  if (memory && out.progress >= 1) {
    if (entry) entry->dataKey = dataKey;
    else memory->entries.Append(PlotAppearMemory::Entry{ctx->scope, dataKey});
  }
  return out;
}

// --- Hover ---

TooltipState TooltipState::New(int index, base::PointF anchor, const base::PointF* points, int count) {
  TooltipState t;
  t.index = index, t.anchor = anchor, t.points = points, t.pointCount = count > 0 ? count : 0;
  return t;
}

bool TrackHover(Ctx* ctx, const TooltipState* tooltip, const base::PointF* pointer, PlotHover* out,
                base::PointF* outPointer) {
  if (!ctx || !out || !ctx->window) return false;
  HoverMemory* memory = HoverMemoryOf(ctx);
  if (!memory) return false;
  // Without a base theme the fade is instant, as the theme's defaults are.
  const base_theme::Theme* theme = BaseThemeGlobal(ctx->app);
  motion::Transition run = !theme ? motion::Transition{} : tooltip ? theme->tooltip_enter : theme->tooltip_exit;
  u32 key = PlotMotionKey(ctx, motion::TransitionId("__plot-hover", "progress").id);
  f32 visibility = std::clamp(MotionValueWithStatus<float>(ctx, key, tooltip ? 1.0f : 0.0f, run).value, 0.0f, 1.0f);
  if (tooltip && pointer) {
    int n = std::min(tooltip->points ? tooltip->pointCount : 0, kHoverPointsMax);
    std::copy(tooltip->points, tooltip->points + n, memory->pointsBuffer);
    memory->tooltip = TooltipState::New(tooltip->index, tooltip->anchor, memory->pointsBuffer, n);
    memory->pointer = *pointer;
    memory->active = true;
  }
  memory->visibility = visibility;
  memory->entering = tooltip && visibility == 0;
  if (!tooltip && visibility == 0) {
    memory->active = false;
    return false;
  }
  if (!memory->active) return false;
  out->tooltip = memory->tooltip;
  out->visibility = visibility;
  out->hovering = tooltip != nullptr;
  if (outPointer) *outPointer = memory->pointer;
  return true;
}

f32 HoverProgress(Ctx* ctx) {
  HoverMemory* memory = HoverMemoryOf(ctx);
  return memory ? memory->visibility : 1;
}

bool IsHoverEntering(Ctx* ctx) {
  HoverMemory* memory = HoverMemoryOf(ctx);
  return memory && memory->entering;
}

f32 PlotHover::Glide(Ctx* ctx, motion::TransitionId id, f32 target) const {
  if (!ctx) return target;
  Spring spring = PointerSpring(ctx->app);
  spring.enabled = !(hovering && visibility == 0);  // a newly shown tooltip jumps to its place
  return SpringValue(ctx, PlotMotionKey(ctx, id.id), target, spring);
}

}  // namespace plot
}  // namespace vorn
