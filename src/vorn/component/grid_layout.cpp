// The themed defaults of the tile grid. Every colour comes from the active theme each frame; the
// ring shadows live in the frame arena because a state style keeps a pointer to its shadows until
// the tile is painted, while the dragged tile's lift is one shared list.

#include "vorn/component/grid_layout.h"

#include "vorn/component/builder.h"
#include "vorn/component/placement_shift.h"
#include "vorn/elements/element.h"
#include "vorn/theme/base_theme.h"
#include "vorn/theme/theme.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {

namespace {

constexpr f32 kGlSelectedRing = 2;
constexpr f32 kGlFocusRing = 3;       // the theme's soft ring at half alpha
constexpr f32 kGlFocusRingPlain = 1;  // without the theme's rings: a thin ring at full colour
constexpr f32 kGlGripSize = 6;
constexpr f32 kGlGripInset = 3;
constexpr f32 kGlGripBorder = 2;
constexpr f32 kGlGripAlpha = 0.35f;
constexpr f32 kGlGripHoverAlpha = 0.9f;
constexpr f32 kGlPlaceholderFill = 0.08f;
constexpr f32 kGlPlaceholderBorder = 0.5f;

// A one-shadow ring in the frame arena (the heap without one: kept for the process, as the
// builder that points at it is).
const BoxShadow* GlRing(base::Arena* arena, f32 spread, Rgba color) {
  BoxShadow* s = base::ArenaNew<BoxShadow>(arena);
  if (!s) return nullptr;
  s->spread = spread;
  s->color = color;
  return s;
}

StateStyle GlShadowStyle(const BoxShadow* list, int n) {
  StateStyle st;
  if (list) st.Shadows(list, n);
  return st;
}

}  // namespace

GridLayout* grid_layout(Ctx* ctx, base::Str id, Entity<GridLayoutState> state) {
  GridLayout* g = GridLayout::New(ctx, id, state);
  if (!g) return nullptr;
  App* app = CtxApp(ctx);
  const Theme& t = *ThemeNow(app);
  g->Gap(base_theme::Theme::Global(app).spacing.md);
  motion::Transition tr;
  tr.duration = t.motion.duration_normal;
  tr.easing = t.motion.ease_standard;
  g->Transition(tr);
  int lift = 0;
  const BoxShadow* lifted = GridTileShadows(&lift);
  g->DraggingItem(GlShadowStyle(lifted, lift));
  const GridLayoutState* s = ctx ? EntityGet(ctx->app, state) : nullptr;
  if (s && (s->draggable || s->resizable))
    g->SelectedItem(GlShadowStyle(GlRing(g->arena, kGlSelectedRing, t.primary_background), 1));
  const BoxShadow* focus = ThemeFocusRing(app) ? GlRing(g->arena, kGlFocusRing, ThemeScaleAlpha(t.ring, 0.5f))
                                               : GlRing(g->arena, kGlFocusRingPlain, t.ring);
  g->FocusedItem(GlShadowStyle(focus, 1));
  g->Placeholder(&GridPlaceholder, nullptr);
  g->ResizeHandle(&GridResizeGrip, nullptr);
  return g;
}

El* GridPlaceholder(Ctx* ctx, void*) {
  if (!ctx) return nullptr;
  const Theme& t = *ThemeNow(CtxApp(ctx));
  return Div(ctx->arena)
      ->SizeFull()
      ->Radius(t.radius_lg)
      ->Bg(BackgroundSolidOf(ThemeScaleAlpha(t.primary_background, kGlPlaceholderFill)))
      ->Border(1, ThemeScaleAlpha(t.primary_background, kGlPlaceholderBorder))
      ->Dashed();
}

El* GridResizeGrip(Ctx* ctx, void*) {
  if (!ctx) return nullptr;
  const Theme& t = *ThemeNow(CtxApp(ctx));
  El* grip = Div(ctx->arena)
                 ->Absolute()
                 ->W(kGlGripSize)
                 ->H(kGlGripSize)
                 ->Right(kGlGripInset)
                 ->Bottom(kGlGripInset)
                 ->BorderR(kGlGripBorder, ThemeScaleAlpha(t.muted_foreground, kGlGripAlpha))
                 ->BorderB(kGlGripBorder, ThemeScaleAlpha(t.muted_foreground, kGlGripAlpha))
                 ->GroupHoverBorder(ThemeScaleAlpha(t.muted_foreground, kGlGripHoverAlpha));
  return Div(ctx->arena)->SizeFull()->Group()->Child(grip);
}

}  // namespace vorn::component
