// The popover surface: the theme's popover colours and radius, the outline and drop-shadow
// records (replacing earlier shadows), the dark theme's outline after a mode switch, a gradient
// popover background, and the null and arena-less elements.

#include "vorn/component/popover.h"

#include <gtest/gtest.h>

#include "vorn/base/arena.h"
#include "vorn/component/component_test.h"
#include "vorn/elements/element.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/theme/theme.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {
namespace {

using PopoverTest = ComponentBuildTest;

bool PopoverSameShadow(const BoxShadow& a, const BoxShadow& b) {
  return a.x == b.x && a.y == b.y && a.blur == b.blur && a.spread == b.spread && a.color == b.color &&
         a.inset == b.inset;
}

// The foreground at a tenth of its alpha, truncated: 0xFF becomes 25, 0x80 becomes 12.
Rgba PopoverOutline(Rgba fg) { return Rgba{fg.r, fg.g, fg.b, u8(fg.a * 0.1f)}; }

TEST_F(PopoverTest, TheThreeShadowsTheColoursAndTheRadius) {
  const Theme& t = *ThemeNow(app);
  El* el = Div(arena);
  BoxShadow old{9, 9, 9, 9, Rgba{1, 2, 3, 4}, 0};
  el->Shadows(&old, 1)->W(120)->Pad(6);
  ASSERT_EQ(PopoverSurface(&ctx, el), el);

  ASSERT_EQ(el->style.shadowCount, 3);
  const BoxShadow want[] = {
      {0, 0, 0, 1, PopoverOutline(t.foreground), 0},
      {0, 4, 3, -1, Rgba{0, 0, 0, 0x1A}, 0},
      {0, 2, 2, -2, Rgba{0, 0, 0, 0x1A}, 0},
  };
  for (int i = 0; i < 3; i++) EXPECT_TRUE(PopoverSameShadow(el->style.shadows[i], want[i])) << i;
  EXPECT_EQ(el->style.bg.color, t.popover_background);
  EXPECT_EQ(el->style.fg, t.popover_foreground);
  EXPECT_TRUE(el->style.flags & StyleHasBg);
  EXPECT_TRUE(el->style.flags & StyleHasFg);
  EXPECT_EQ(el->style.radius, t.radius);
  // Layout is the caller's: what it set before stays.
  EXPECT_EQ(el->style.w, 120);
  EXPECT_EQ(el->style.padL, 6);
  EXPECT_EQ(el->style.border, 0);
}

TEST_F(PopoverTest, TheOutlineTruncatesTheFadedAlpha) {
  struct Case {
    u8 alpha, want;
  } cases[] = {{0xFF, 25}, {0x80, 12}, {9, 0}, {0, 0}};
  for (const Case& c : cases) {
    Theme edited = *ThemeDefaultLight();
    edited.foreground.a = c.alpha;
    ASSERT_NE(ThemeInstall(app, ThemeModeLight, edited), 0);
    El* el = PopoverSurface(&ctx, Div(arena));
    EXPECT_EQ(el->style.shadows[0].color.a, c.want) << int(c.alpha);
  }
}

TEST_F(PopoverTest, TheDarkModeOutlineFollowsTheDarkForeground) {
  El* light = PopoverSurface(&ctx, Div(arena));
  ThemeSet(app, ThemeModeDark);
  El* dark = PopoverSurface(&ctx, Div(arena));
  const Theme& d = *ThemeDark(app);
  const Theme& l = *ThemeLight(app);
  ASSERT_NE(d.foreground, l.foreground);
  EXPECT_EQ(light->style.shadows[0].color, PopoverOutline(l.foreground));
  EXPECT_EQ(dark->style.shadows[0].color, PopoverOutline(d.foreground));
  EXPECT_EQ(dark->style.bg.color, d.popover_background);
  EXPECT_EQ(dark->style.fg, d.popover_foreground);
}

TEST_F(PopoverTest, AGradientPopoverBackgroundIsKeptWhole) {
  Theme edited = *ThemeDefaultLight();
  Background gradient = BackgroundLinear(90, ColorStop{Rgba{255, 0, 0, 255}, 0}, ColorStop{Rgba{0, 0, 255, 255}, 1});
  ThemeTokenByKey(edited, "popover.background") = gradient;
  ASSERT_NE(ThemeInstall(app, ThemeModeLight, edited), 0);
  El* el = PopoverSurface(&ctx, Div(arena));
  EXPECT_EQ(el->style.bg.kind, BackgroundLinearGradient);
  EXPECT_EQ(el->style.bg.angle, 90);
  EXPECT_EQ(el->style.bg.from.color, (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(el->style.bg.to.color, (Rgba{0, 0, 255, 255}));
}

TEST_F(PopoverTest, NullAndArenaLessElements) {
  EXPECT_EQ(PopoverSurface(&ctx, nullptr), nullptr);
  // Without an arena the element keeps the colours but no shadows, also none it had before.
  El* heap = Div(nullptr);
  BoxShadow old{1, 1, 1, 1, Rgba{1, 2, 3, 4}, 0};
  heap->Shadows(&old, 1);
  ASSERT_EQ(heap->style.shadowCount, 1);
  EXPECT_EQ(PopoverSurface(nullptr, heap), heap);
  EXPECT_EQ(heap->style.shadowCount, 0);
  EXPECT_EQ(heap->style.shadows, nullptr);
  EXPECT_EQ(heap->style.bg.color, ThemeDefaultLight()->popover_background);
  ElFree(heap);
}

}  // namespace
}  // namespace vorn::component
