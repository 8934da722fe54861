// The hover overlay of a chart as elements: the cross line (hairline or band), the dots on the
// hovered points with their halos, and the tooltip's root with the card (a popover surface beside
// the pointer, or the whole overlay), faded with the hover progress and gliding on the pointer
// spring; and the attaching of the overlay to the chart element while it paints.

#include <algorithm>
#include <cstdio>

#include "vorn/base/hash.h"
#include "vorn/component/popover.h"
#include "vorn/data_view/chart_builder.h"
#include "vorn/data_view/chart_tooltip.h"
#include "vorn/elements/element.h"
#include "vorn/elements/paint_ctx.h"
#include "vorn/headless_components/paint_services.h"
#include "vorn/layout_pass/layout_cache.h"
#include "vorn/layout_pass/runtime_services.h"
#include "vorn/runtime/window.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {

namespace {

constexpr f32 kFull = -2;  // a size of the whole parent
constexpr f32 kBandAlpha = 0.08f;
constexpr f32 kHaloAlpha = 0.2f;
constexpr f32 kCardMinWidth = 150;
constexpr f32 kCardFont = 12;
// Spring slots of the glide, per chart: the cross line's two axes and each dot's two axes.
constexpr u32 kCrossXKey = 988315181u;
constexpr u32 kCrossYKey = 971537562u;
constexpr u32 kDotXKey = 1196912828u;
constexpr u32 kDotYKey = 1717019017u;

El* FullOverlay(base::Arena* arena) { return Div(arena)->Absolute()->Left(0)->Top(0)->SizeFull(); }

f32 BaseSize(const Ctx* ctx) { return ctx && ctx->window ? WindowRemSize(ctx->window) : 16; }

// The 30-bit key of dot i: a hash below 2 counts as 1.
u32 DotKey(int i) {
  char text[16];
  int n = std::snprintf(text, sizeof text, "%d", i);
  u32 h = base::Fnv1a32(base::kFnv32Offset, text, size_t(n > 0 ? n : 0)) & 0x3FFFFFFFu;
  return h < 2 ? 1 : h;
}

}  // namespace

namespace plot {

El* CrossLine::IntoEl(Ctx* ctx) const {
  base::Arena* arena = ctx ? ctx->arena : nullptr;
  const Theme* theme = ChartTheme(ctx);
  Rgba color =
      line ? RgbaMixHsl(theme->border, theme->foreground, 0.8f) : ChartAlphaTimes(theme->foreground, kBandAlpha);
  f32 thickness = line ? 0 : band_width;
  El* root = FullOverlay(arena);
  if (!root) return nullptr;
  if (ShowVertical()) {
    El* part = Div(arena)->Absolute()->Left(x - thickness / 2)->Top(top)->W(thickness)->H(has_height ? height : kFull);
    if (line) part->BorderL(1, color);
    else part->Bg(BackgroundSolidOf(color));
    root->Child(part);
  }
  if (ShowHorizontal()) {
    El* part = Div(arena)->Absolute()->Left(left)->Top(y - thickness / 2)->W(has_width ? width : kFull)->H(thickness);
    if (line) part->BorderT(1, color);
    else part->Bg(BackgroundSolidOf(color));
    root->Child(part);
  }
  return root;
}

El* Dot::IntoEl(Ctx* ctx) const {
  base::Arena* arena = ctx ? ctx->arena : nullptr;
  El* dot = Div(arena)->Absolute()->W(size)->H(size)->Radius(size / 2)->Border(1, stroke)->Bg(BackgroundSolidOf(fill));
  dot->Left(x - (size / 2 - 0.5f))->Top(y - (size / 2 - 0.5f));
  if (!(halo > 0)) return dot;
  El* disc = Div(arena)->Absolute()->W(halo)->H(halo)->Radius(halo / 2);
  disc->Bg(BackgroundSolidOf(ChartAlphaTimes(fill, kHaloAlpha)))->Left(x - halo / 2)->Top(y - halo / 2);
  return FullOverlay(arena)->Child(disc)->Child(dot);
}

namespace {

El* RowEl(Ctx* ctx, const TooltipRow& row, bool swatches, f32 base, const Theme* theme) {
  base::Arena* arena = ctx->arena;
  El* group = Div(arena)->FlexRow()->ItemsCenter()->Gap(0.375f * base);
  if (swatches) {
    El* square = Div(arena)->W(0.5f * base)->H(0.5f * base)->Radius(theme->radius / 2);
    if (row.has_swatch) square->Bg(BackgroundSolidOf(row.swatch));
    group->Child(square);
  }
  group->Child(TextEl(arena, row.name)->Fg(theme->muted_foreground));
  El* value = TextEl(arena, row.value);
  if (row.value_color_set) value->Fg(row.value_color);
  return Div(arena)->FlexRow()->ItemsCenter()->JustifyBetween()->Gap(0.75f * base)->Child(group)->Child(value);
}

El* CardEl(Tooltip& t, f32 u) {
  Ctx* ctx = t.ctx;
  base::Arena* arena = t.arena;
  const Theme* theme = ChartTheme(ctx);
  f32 base = BaseSize(ctx);
  El* card = Div(arena)->FlexCol()->Gap(0.25f * base)->Font(kCardFont);
  if (t.titled) card->Child(TextEl(arena, t.title)->Weight(600));
  if (t.titled || t.rows.Size() > 0) {
    bool swatches = TooltipHasSwatches(t.rows);
    for (const TooltipRow& row : t.rows) card->Child(RowEl(ctx, row, swatches, base, theme));
  } else {
    for (El* child : t.children) card->Child(child);
  }
  f32 opacity = std::clamp(u, 0.0f, 1.0f);
  if (!t.appearance) return card->SizeFull()->Opacity(opacity);
  PopoverSurface(ctx, card)->Absolute()->MinW(kCardMinWidth)->Pad(0.5f * base)->Opacity(opacity);
  if (t.point.x < t.plot_size.w / 2) card->Left(t.point.x + t.gap);
  else card->Right(t.plot_size.w - t.point.x + t.gap);
  if (t.point.y < t.plot_size.h / 2) card->Top(t.point.y + t.gap);
  else card->Bottom(t.plot_size.h - t.point.y + t.gap);
  return card;
}

}  // namespace

El* Tooltip::IntoEl() {
  f32 u = progress >= 0 ? progress : vorn::plot::HoverProgress(ctx);
  bool entering = vorn::plot::IsHoverEntering(ctx);
  Spring spring = vorn::plot::PointerSpring(ctx ? ctx->app : nullptr);
  spring.enabled = spring.enabled && !entering;  // the first position of a hover is taken at once
  bool springs = glide && ctx && ctx->window;
  auto glided = [&](u32 key, f32 target) { return springs ? SpringValue(ctx, key, target, spring) : target; };
  El* root = FullOverlay(arena);
  if (!root) return nullptr;
  root->Opacity(std::clamp(u, 0.0f, 1.0f));
  if (has_cross) {
    CrossLine line = cross;
    if (line.ShowVertical()) line.x = glided(kCrossXKey, line.x);
    if (line.ShowHorizontal()) line.y = glided(kCrossYKey, line.y);
    root->Child(line.IntoEl(ctx));
  }
  int i = 0;
  for (const Dot& d : dots) {
    Dot dot = d;
    u32 k = DotKey(i++);
    dot.x = glided(k + kDotXKey, dot.x), dot.y = glided(k + kDotYKey, dot.y);
    dot.halo *= u;  // the halo grows in with the tooltip
    root->Child(dot.IntoEl(ctx));
  }
  return root->Child(CardEl(*this, u)->Deferred());
}

void PlotOverlayAttach(PaintCtx* pc, El* chart, Bounds bounds, El* overlay) {
  if (!pc || !chart || !overlay) return;
  LayoutMeasureCacheReset();
  gMeasureDepth++;
  f32 font = chart->style.fontSize > 0 ? chart->style.fontSize : (pc->window ? WindowRemSize(pc->window) : 16);
  Rgba color = ThemeNow(pc->app)->foreground;
  LayoutElIn(&gMeasureCache, pc, overlay, bounds.x, bounds.y, bounds.w, bounds.h, false, font, color);
  gMeasureDepth--;
  chart->Child(overlay);
}

}  // namespace plot
}  // namespace vorn::component
