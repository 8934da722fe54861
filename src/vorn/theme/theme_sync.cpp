// Theme propagation: the active theme written into the runtime style (what elements and
// painting fall back to) and into the base theme (what the headless components, the text view
// and the plots read), plus the scrollbar mode taken from the desktop's scroller preference.
// Both records are rewritten whole on every sync, so no stale field survives a theme change.

#include <cmath>

#include "vorn/runtime/plat.h"
#include "vorn/runtime/system_scrollbars.h"
#include "vorn/theme/base_theme.h"
#include "vorn/theme/semantic_tokens.h"
#include "vorn/theme/text_view_defaults.h"
#include "vorn/theme/theme_state.h"

namespace vorn {

namespace {

u8 MixChannel(u8 primary, u8 foreground) {
  // The second weight is what 1 - 0.85 gives in single precision.
  float v = primary * 0.85f + foreground * 0.14999998f;
  return (u8)std::lround(v);  // halves away from zero
}

RuntimeStyle RuntimeStyleOf(const Theme& t) {
  // The runtime style's fields in record order: see RuntimeStyle for the meaning of each slot.
  RuntimeStyle r;
  r.background = t.background;
  r.foreground = t.foreground;
  r.mutedForeground = t.muted_foreground;
  r.border = t.border;
  r.borderSoft = t.chart_grid;
  r.focusBorder = t.ring;
  r.accent = t.base_blue;
  r.accentForeground = t.popover_background;
  r.foregroundStrong = t.popover_foreground;
  r.progressFill = ThemeTokenByKey(t, "progress.bar.background");
  r.shadeLight = ThemeTokenByKey(t, "scrollbar.thumb.background");
  r.shadeMedium = ThemeTokenByKey(t, "scrollbar.thumb.hover.background");
  r.clearBg = ThemeTokenByKey(t, "scrollbar.background");
  r.primaryBg = ThemeTokenByKey(t, "primary.background");
  r.primaryForeground = t.primary_foreground;
  r.primaryHoverColor = ThemePrimaryHoverMix(t.primary_background, t.foreground);
  r.outlineHoverBg = ThemeTokenByKey(t, "muted.background");
  r.secondaryBg = ThemeTokenByKey(t, "secondary.background");
  r.secondaryForeground = t.secondary_foreground;
  r.secondaryHoverColor = t.secondary_hover_background;
  r.compactBg = t.secondary_active_background;
  r.radius = t.radius;
  r.fontSize = t.font_size;
  r.scrollbarMode = t.scrollbar_mode;
  r.reserved = t.focus_ring;
  return r;
}

// The theme fills every track state with its scrollbar background (the active track also gets
// the border colour) and the thumbs with its thumb colours and radius; thickness, inset and
// minimum length stay unset, so they come from the kit's defaults.
void SetScrollbarStyles(const Theme& t, ScrollbarStyles* s) {
  ScrollbarTrackStyle* tracks[] = {&s->track, &s->track_hover, &s->track_active};
  for (ScrollbarTrackStyle* tr : tracks) {
    tr->background = BackgroundSolidOf(t.scrollbar_background);
    tr->has_background = true;
  }
  s->track_active.border = t.border;
  s->track_active.has_border = true;
  s->thumb.background = ThemeTokenByKey(t, "scrollbar.thumb.background");
  s->thumb_hover.background = ThemeTokenByKey(t, "scrollbar.thumb.hover.background");
  ScrollbarThumbStyle* thumbs[] = {&s->thumb, &s->thumb_hover};
  for (ScrollbarThumbStyle* th : thumbs) {
    th->has_background = true;
    th->radius = t.radius;
    th->has_radius = true;
  }
  s->thumb_active = s->thumb_hover;
}

motion::Transition TransitionOf(f32 durationMs, Easing easing) {
  motion::Transition tr;
  tr.duration = durationMs;
  tr.easing = easing;
  return tr;
}

base_theme::Theme BaseThemeOf(const Theme& t) {
  base_theme::Theme b;
  b.is_dark = t.mode == ThemeModeDark;
  SemanticThemeTokens k = ThemeSemanticTokens(t, t.font_size);
  b.colors = k.colors;
  b.radius = k.radius;
  b.spacing = k.spacing;
  b.typography = k.typography;
  b.shadows = k.shadows;
  b.scrollbar_mode = t.scrollbar_mode;
  // What the scrollbar motion of the mode is without reduced motion: 2 s before hiding, 0.3 s
  // in, 0.5 s out, 0.3 s thumb width, hover sliding in only in hover mode.
  b.scrollbar_motion = ScrollbarMotion{2, 0.3f, 0.5f, 0.3f, 0, u8(t.scrollbar_mode == ScrollbarHover ? 1 : 0)};
  SetScrollbarStyles(t, &b.scrollbar_styles);
  b.resize_handle = t.border;
  b.resize_handle_active = t.drag_border;
  b.has_resize_handle = true;
  b.has_resize_handle_active = true;
  b.pointer_spring = Spring{t.motion.duration_fast, 1, 0.1f, true};
  b.tooltip_enter = TransitionOf(t.motion.duration_fast, t.motion.ease_enter);
  b.tooltip_exit = TransitionOf(t.motion.duration_fast, t.motion.ease_exit);
  Easing appear;
  appear.kind = EasingFunction;
  appear.function = &PlotAppearEasing;
  b.plot_appear = TransitionOf(1000, appear);
  b.caret_blink = t.caret_blink;
  return b;
}

}  // namespace

Rgba ThemePrimaryHoverMix(Rgba p, Rgba f) {
  return Rgba{MixChannel(p.r, f.r), MixChannel(p.g, f.g), MixChannel(p.b, f.b), MixChannel(p.a, f.a)};
}

void ThemeSyncRuntime(App* app, const AppThemeState* state) {
  if (!app || !state) return;
  RuntimeStyleInstall(app, RuntimeStyleOf(state->mode == ThemeModeDark ? state->dark : state->light));
}

void ThemeSyncBase(App* app) {
  if (!app) return;
  const Theme* t = ThemeNow(app);
  BaseThemeSet(app, BaseThemeOf(*t));
  component::TextViewInstallDefaults(app);
}

void ThemeSyncScrollbarAppearance(App* app) {
  if (!app || Plat() == PlatHeadlessBackend()) return;
  ScrollbarModeSet(app, PlatAutoHideScrollbars() ? ScrollbarAfterScrollOrHover : ScrollbarHover);
}

}  // namespace vorn
