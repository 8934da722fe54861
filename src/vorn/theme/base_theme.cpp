// The base theme record: its defaults, the application global behind Global and GlobalMut, and
// BaseThemeSet, which keeps running caret blinks in step with the blink setting it installs.
// The record's shadow lists are deep-copied by base::Vec, so every copy owns its own.

#include "vorn/theme/base_theme.h"

#include "vorn/runtime/app.h"
#include "vorn/runtime/caret_blink.h"

namespace vorn {

namespace {

motion::Transition EaseOutCubicTransition() {
  motion::Transition t;
  t.easing.kind = EasingFunction;
  t.easing.function = &EaseOutCubic;
  return t;
}

// A blink with no period never shows, whatever its stop time: such settings compare equal.
CursorBlink NormalisedBlink(CursorBlink b) { return b.intervalMs <= 0 ? CursorBlink{0, -1} : b; }

bool SameBlink(CursorBlink a, CursorBlink b) {
  a = NormalisedBlink(a);
  b = NormalisedBlink(b);
  return a.intervalMs == b.intervalMs && a.stopAfterMs == b.stopAfterMs;
}

}  // namespace

namespace base_theme {

Theme::Theme() {
  tooltip_enter = EaseOutCubicTransition();
  tooltip_exit = EaseOutCubicTransition();
  plot_appear = EaseOutCubicTransition();
}

Theme Theme::Global(const App* app) {
  const Theme* g = BaseThemeGlobal(app);
  return g ? *g : Theme();
}

Theme* Theme::GlobalMut(App* app) { return AppGlobalEnsure<Theme>(app); }

}  // namespace base_theme

base_theme::Theme* BaseThemeGlobal(const App* app) { return AppGlobalGet<base_theme::Theme>(app); }

CursorBlink BaseThemeCaretBlink(const App* app) {
  const base_theme::Theme* g = BaseThemeGlobal(app);
  return g ? g->caret_blink : CursorBlink{};
}

void BaseThemeSet(App* app, const base_theme::Theme& s) {
  base_theme::Theme* g = base_theme::Theme::GlobalMut(app);
  if (!g) return;
  CursorBlink old = g->caret_blink;
  if (&s != g) *g = s;  // base::Vec copies the shadow lists; the global keeps its own on self-set
  if (!SameBlink(old, g->caret_blink)) BlinkRetarget(app, NormalisedBlink(g->caret_blink));
}

namespace plot {
// Read in place: a copy of the whole theme (its shadow lists among it) on every glide of every
// hovered chart would allocate each frame for one small record.
Spring PointerSpring(const App* app) {
  const base_theme::Theme* g = BaseThemeGlobal(app);
  return g ? g->pointer_spring : Spring{};
}
}  // namespace plot

float PlotAppearEasing(float t) {
  float u = 1 - t;
  return 1 - u * u * u * u;
}

}  // namespace vorn
