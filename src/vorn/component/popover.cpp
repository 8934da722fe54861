// The popover surface: colours and radius from the theme of the application's active mode (the
// built-in defaults without an application), and three shadow records in the element's arena.
// The first record is a spread-only outline in the faded foreground, which replaces a border so
// that the surface never changes its element's size.

#include "vorn/component/popover.h"

#include "vorn/component/builder.h"
#include "vorn/elements/element.h"
#include "vorn/theme/theme.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {

namespace {

constexpr int kPopoverShadowCount = 3;
// The outline's share of the foreground's alpha: visible on any background, never a hard line.
constexpr float kPopoverOutlineAlpha = 0.1f;
// The drop shadow's two layers: black at about a tenth of full alpha.
constexpr u8 kPopoverDropAlpha = 0x1A;

}  // namespace

El* PopoverSurface(Ctx* ctx, El* el) {
  if (!el) return nullptr;
  const Theme& t = *ThemeNow(CtxApp(ctx));
  el->Bg(ThemeTokenByKey(t, "popover.background"));
  el->Fg(t.popover_foreground);
  // Shadows belong to the frame: without an arena the element keeps none, not heap copies.
  el->Shadows(nullptr, 0);
  if (el->arena) {
    auto* shadows = static_cast<BoxShadow*>(
        el->arena->Push(u64(sizeof(BoxShadow)) * kPopoverShadowCount, alignof(BoxShadow), true));
    if (shadows) {
      shadows[0] = BoxShadow{0, 0, 0, 1, ThemeScaleAlpha(t.foreground, kPopoverOutlineAlpha), 0};
      shadows[1] = BoxShadow{0, 4, 3, -1, Rgba{0, 0, 0, kPopoverDropAlpha}, 0};
      shadows[2] = BoxShadow{0, 2, 2, -2, Rgba{0, 0, 0, kPopoverDropAlpha}, 0};
      el->style.shadows = shadows;
      el->style.shadowCount = kPopoverShadowCount;
    }
  }
  el->Radius(t.radius);
  return el;
}

}  // namespace vorn::component
