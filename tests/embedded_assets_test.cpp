// Switching the theme mode: the kit follows the mode, and a dark primary button gets lighter
// hover and pressed colours (white mixed in by 12% and 6%), decided by its Rec. 601 luma.
#include "embedded_assets.h"

#include <gtest/gtest.h>

#include "vorn/elements/color.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/theme/theme_registry.h"
#include "vorn/theme/theme_state.h"

namespace {

using vorn::Rgba;
using vorn::RgbaHex;

class EmbeddedThemes : public ::testing::Test {
 protected:
  void SetUp() override { app = vorn::TestAppNew(); }
  void TearDown() override { vorn::TestAppFree(app); }
  vorn::App* app = nullptr;
};

// Per channel: the colour with white mixed in by the weight, rounded.
Rgba ThemeTestLighten(Rgba c, int percent) {
  auto mix = [percent](int v) { return (uint8_t)((255 * percent + v * (100 - percent) + 50) / 100); };
  return Rgba{mix(c.r), mix(c.g), mix(c.b), 255};
}

TEST_F(EmbeddedThemes, ADarkPrimaryButtonGetsLighterHoverAndPressedColours) {
  const Rgba kHover = RgbaHex(0x123456), kActive = RgbaHex(0x654321);
  struct Case {
    Rgba primary;
    bool dark;
  } cases[] = {
      {RgbaHex(0x171717), true},   // near black
      {RgbaHex(0x505050), true},   // grey 80: luma exactly 80, still dark
      {RgbaHex(0x515151), false},  // grey 81: just above
      {RgbaHex(0x3B82F6), false},  // a bright blue
      {RgbaHex(0x0000FF), true},   // pure blue: luma 29
  };
  for (const Case& c : cases) {
    vorn::Theme theme = *vorn::ThemeNow(app);
    theme.button_primary_background = c.primary;
    theme.button_primary_hover_background = kHover;
    theme.button_primary_active_background = kActive;
    vorn::ThemeInstall(app, vorn::ThemeModeLight, theme);
    AppThemeSet(app, vorn::ThemeModeLight);
    const vorn::Theme* now = vorn::ThemeNow(app);
    Rgba hover = c.dark ? ThemeTestLighten(c.primary, 12) : kHover;
    Rgba active = c.dark ? ThemeTestLighten(c.primary, 6) : kActive;
    EXPECT_EQ(now->button_primary_background.Word(), c.primary.Word());
    EXPECT_EQ(now->button_primary_hover_background.Word(), hover.Word()) << int(c.primary.r);
    EXPECT_EQ(now->button_primary_active_background.Word(), active.Word()) << int(c.primary.r);
  }
}

TEST_F(EmbeddedThemes, TheKitFollowsTheMode) {
  AppThemeSet(app, vorn::ThemeModeDark);
  EXPECT_EQ(vorn::ThemeGet(app), vorn::ThemeModeDark);
  AppThemeSet(app, vorn::ThemeModeLight);
  EXPECT_EQ(vorn::ThemeGet(app), vorn::ThemeModeLight);
  AppThemeSet(nullptr, vorn::ThemeModeDark);  // no application: nothing to switch
}

TEST_F(EmbeddedThemes, RegisteringGivesTheDefaultThemesByName) {
  AppLoadThemes(app);
  const vorn::ThemeConfig* light = vorn::ThemeRegistryFind(app, base::Str("Default Light"));
  const vorn::ThemeConfig* dark = vorn::ThemeRegistryFind(app, base::Str("Default Dark"));
  ASSERT_NE(light, nullptr);
  ASSERT_NE(dark, nullptr);
  EXPECT_FALSE(light->is_dark);
  EXPECT_TRUE(dark->is_dark);
}

}  // namespace
