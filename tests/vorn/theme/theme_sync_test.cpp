// Propagation of the active theme: the base theme record (defaults, Global without creation,
// BaseThemeSet with caret retargeting and self-copies), the runtime style slots, the plot
// easing and the semantic-token part of the base theme.

#include "vorn/theme/base_theme.h"

#include <gtest/gtest.h>

#include <cmath>

#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/caret_blink.h"
#include "vorn/theme/theme_state.h"

namespace vorn {
namespace {

// Makes an application without touching the theme state, so the base theme global does not exist
// yet. The tests that expect a null global depend on this.
class ThemeSyncTest : public ::testing::Test {
 protected:
  void SetUp() override { app = TestAppNew(); }
  void TearDown() override { TestAppFree(app); }
  App* app = nullptr;
};

TEST(BaseThemeRecord, DefaultsOfTheConstructor) {
  base_theme::Theme t;
  EXPECT_FALSE(t.is_dark);
  EXPECT_EQ(t.radius.sm, 3);
  EXPECT_EQ(t.radius.full, 9999);
  EXPECT_EQ(t.spacing.xxl, 32);
  EXPECT_EQ(t.typography.mono_md.size, 13);
  EXPECT_EQ(t.shadows.levels[1].len, 0);
  EXPECT_EQ(t.scrollbar_mode, ScrollbarAfterScrollOrHover);
  EXPECT_EQ(t.scrollbar_motion.hideDelay, 2);
  EXPECT_EQ(t.scrollbar_motion.fadeIn, 0);
  const ScrollbarStyles& bars = t.scrollbar_styles;
  for (const ScrollbarTrackStyle* tr : {&bars.track, &bars.track_hover, &bars.track_active}) {
    // The flags say whether a style is given. The colour behind an unset flag is still black, so
    // reading it without checking the flag would paint black.
    EXPECT_FALSE(tr->has_background || tr->has_border || tr->has_width);
    EXPECT_EQ(tr->background.color, RgbaBlack());
  }
  for (const ScrollbarThumbStyle* th : {&bars.thumb, &bars.thumb_hover, &bars.thumb_active}) {
    EXPECT_FALSE(th->has_background || th->has_thickness || th->has_inset || th->has_radius || th->has_min_length);
    EXPECT_EQ(th->background.color, RgbaBlack());
  }
  EXPECT_EQ(t.pointer_spring.epsilon, 0.001f);
  EXPECT_EQ(t.tooltip_enter.easing.function, &EaseOutCubic);
  EXPECT_EQ(t.caret_blink.intervalMs, 500);
  EXPECT_EQ(t.caret_blink.stopAfterMs, -1);
}

TEST(BaseThemeRecord, PlotAppearEasing) {
  // The values fit 1 - (1 - t)^4: at 0.5 that is 1 - 0.0625 = 0.9375. The input is not clamped, so
  // 2 gives 1 - 1 = 0 and the curve falls back after its end.
  struct {
    float t, want;
  } cases[] = {{0, 0}, {1, 1}, {0.5f, 0.9375f}, {2, 0}};
  for (auto c : cases) EXPECT_FLOAT_EQ(PlotAppearEasing(c.t), c.want) << c.t;
}

TEST_F(ThemeSyncTest, GlobalReturnsTheDefaultsWithoutCreatingTheGlobal) {
  EXPECT_EQ(BaseThemeGlobal(app), nullptr);
  // Global returns a record by value. The null check after it shows that reading creates nothing,
  // while GlobalMut on a live application does create the global.
  base_theme::Theme copy = base_theme::Theme::Global(app);
  EXPECT_EQ(copy.radius.md, 6);
  EXPECT_EQ(BaseThemeGlobal(app), nullptr);
  EXPECT_NE(base_theme::Theme::GlobalMut(app), nullptr);
  EXPECT_EQ(BaseThemeGlobal(app), base_theme::Theme::GlobalMut(app));
  EXPECT_EQ(base_theme::Theme::GlobalMut(nullptr), nullptr);
  EXPECT_EQ(plot::PointerSpring(nullptr).epsilon, 0.001f);
}

TEST_F(ThemeSyncTest, PointerSpringReadsTheInstalledThemeWithoutCreatingOne) {
  EXPECT_EQ(plot::PointerSpring(app).periodMs, base_theme::Theme().pointer_spring.periodMs);
  EXPECT_EQ(BaseThemeGlobal(app), nullptr);
  base_theme::Theme s;
  // Marker values, read back below to show that the spring comes from the installed theme rather
  // than from the defaults.
  s.pointer_spring.periodMs = 321;
  s.pointer_spring.enabled = false;
  BaseThemeSet(app, s);
  Spring got = plot::PointerSpring(app);
  EXPECT_EQ(got.periodMs, 321);
  EXPECT_FALSE(got.enabled);
}

TEST_F(ThemeSyncTest, BaseThemeSetRetargetsCaretsOnlyWhenTheBlinkChanges) {
  Window* w = WindowOpen(app, base::Str("t"), 200, 100, WinOpts{});
  ASSERT_NE(w, nullptr);
  EntityId blink;
  BlinkStart(app, w, &blink);
  auto* cursor = static_cast<BlinkCursor*>(EntityGet(app, blink));
  ASSERT_NE(cursor, nullptr);
  base_theme::Theme s;
  // The same pair as the record's defaults, so the first BaseThemeSet changes no blink and must
  // leave the cursor alone.
  s.caret_blink = CursorBlink{500, -1};
  cursor->setting = CursorBlink{111, 7};  // marks the cursor: an unchanged blink leaves it
  BaseThemeSet(app, s);
  EXPECT_EQ(cursor->setting.intervalMs, 111);
  s.caret_blink = CursorBlink{0, 4000};
  BaseThemeSet(app, s);
  EXPECT_EQ(cursor->setting.intervalMs, 0);
  // With an interval of 0 the cursor gets -1 for its stop time, although the theme itself keeps
  // the 4000, as the next line checks.
  EXPECT_EQ(cursor->setting.stopAfterMs, -1);
  EXPECT_EQ(BaseThemeCaretBlink(app).stopAfterMs, 4000);
  // Ends the blink while its window and application still exist, since TearDown frees the
  // application next.
  BlinkStop(app, w, &blink);
}

TEST_F(ThemeSyncTest, BaseThemeSetWithTheGlobalItselfKeepsItsShadows) {
  base_theme::Theme* g = base_theme::Theme::GlobalMut(app);
  BoxShadow shadow;
  shadow.blur = 7;
  g->shadows.levels[2].Append(shadow);
  // Source and target are the same object here. Clearing the target's shadow lists before copying
  // would empty the source too, and the shadow with blur 7 would be lost.
  BaseThemeSet(app, *g);
  ASSERT_EQ(g->shadows.levels[2].len, 1);
  EXPECT_EQ(g->shadows.levels[2][0].blur, 7);
}

TEST_F(ThemeSyncTest, TheBaseThemeFollowsTheActiveTheme) {
  // Nothing calls BaseThemeSet in this test: the switch alone has to create the base theme and
  // fill it from the dark slot.
  ThemeSet(app, ThemeModeDark);
  const Theme& t = *ThemeNow(app);
  const base_theme::Theme* b = BaseThemeGlobal(app);
  ASSERT_NE(b, nullptr);
  EXPECT_TRUE(b->is_dark);
  EXPECT_EQ(b->colors.background, t.background);
  EXPECT_EQ(b->colors.surface, t.popover_background);
  EXPECT_EQ(b->colors.selection, t.selection_background);
  EXPECT_EQ(b->radius.sm, t.radius * 0.5f);
  EXPECT_EQ(b->typography.md.size, t.font_size);
  EXPECT_EQ(b->resize_handle, t.border);
  EXPECT_EQ(b->resize_handle_active, t.drag_border);
  EXPECT_TRUE(b->has_resize_handle && b->has_resize_handle_active);
  EXPECT_EQ(b->scrollbar_motion.fadeOut, 0.5f);
  EXPECT_EQ(b->scrollbar_styles.track_active.border, t.border);
  EXPECT_TRUE(b->scrollbar_styles.track_active.has_border);
  EXPECT_FALSE(b->scrollbar_styles.track.has_border);
  EXPECT_EQ(b->scrollbar_styles.thumb.radius, t.radius);
  // The radius comes from the theme, while the thickness stays unset, so the flags have to be set
  // one by one and not as a group.
  EXPECT_TRUE(b->scrollbar_styles.thumb.has_radius && !b->scrollbar_styles.thumb.has_thickness);
  EXPECT_EQ(b->scrollbar_styles.thumb_active.background.color, b->scrollbar_styles.thumb_hover.background.color);
  EXPECT_EQ(b->pointer_spring.periodMs, t.motion.duration_fast);
  // The live theme replaces the 0.001 that a newly constructed record has.
  EXPECT_EQ(b->pointer_spring.epsilon, 0.1f);
  EXPECT_EQ(b->plot_appear.duration, 1000);
  EXPECT_FLOAT_EQ(b->plot_appear.easing.function(0.5f), 0.9375f);
  // The first shadow level holds one entry when the theme's shadow is 1 and is empty otherwise.
  EXPECT_EQ(b->shadows.levels[0].len, t.shadow == 1 ? 1 : 0);
}

TEST_F(ThemeSyncTest, TheRuntimeStyleTakesTheActiveSlotsColoursAndFills) {
  ThemeUpdateScope scope;
  Theme* t = ThemeBeginUpdate(app, false, &scope);
  t->chart_grid = Rgba{1, 2, 3, 255};
  t->base_blue = Rgba{4, 5, 6, 255};
  t->primary_background = Rgba{200, 100, 0, 255};
  // Black makes the hover sum easy to follow: its 15 percent share adds nothing to red, green and
  // blue, and only the alpha receives a part from it.
  t->foreground = Rgba{0, 0, 0, 255};
  ThemeEndUpdate(&scope);
  const Theme& now = *ThemeNow(app);
  const RuntimeStyle* r = RuntimeStyleNow(app);
  // Compared with the slot after the scope has ended, so these checks cover the push to the
  // runtime style and not just the edit.
  EXPECT_EQ(r->borderSoft, now.chart_grid);
  EXPECT_EQ(r->accent, now.base_blue);
  EXPECT_EQ(r->accentForeground, now.popover_background);
  // Fills are taken from the theme's tokens rather than from the plain colour fields, so the edit
  // to primary_background arrives here by way of its token.
  EXPECT_EQ(r->primaryBg.color, ThemeTokenByKey(now, "primary.background").color);
  EXPECT_EQ(r->clearBg.color, ThemeTokenByKey(now, "scrollbar.background").color);
  EXPECT_EQ(r->compactBg, now.secondary_active_background);
  // 200 x 0.85 = 170, 100 x 0.85 = 85, alpha 255 x 0.85 + 255 x 0.15 = 255.
  Rgba want{170, 85, 0, 255};
  EXPECT_EQ(r->primaryHoverColor, want);
}

TEST(ThemePrimaryHover, RoundsHalvesAwayFromZero) {
  // 10 x 0.85 + 0 = 8.5 rounds up to 9; 1 x 0.85 + 1 x 0.15 = 1.
  Rgba got = ThemePrimaryHoverMix(Rgba{10, 1, 0, 0}, Rgba{0, 1, 0, 0});
  // Cutting off the fraction instead of rounding would give 8 here.
  EXPECT_EQ(got.r, 9);
  EXPECT_EQ(got.g, 1);
}

}  // namespace
}  // namespace vorn
