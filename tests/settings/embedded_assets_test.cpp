// The embedded icons (table, compiling, the icon box and its painting), the built-in theme sets
// as the registry lists them, switching the theme mode (a dark primary button gets lighter hover
// and pressed colours, white mixed in by 12% and 6%, decided by its Rec. 601 luma) and applying a
// theme by name.
#include "settings/embedded_assets.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "build_view.h"
#include "headless_frame.h"
#include "settings/settings.h"
#include "settings_test_util.h"
#include "vorn/component/component_test.h"
#include "vorn/elements/color.h"
#include "vorn/elements/element.h"
#include "vorn/image/draw_ops.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/window.h"
#include "vorn/theme/theme_registry.h"
#include "vorn/theme/theme_state.h"
#include "window/app_view.h"
#include "window/notifications.h"
#include "window/theme_dialog.h"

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

// The 21 sets with their themes and modes, in table order; the registry adds its two defaults.
TEST_F(EmbeddedThemes, RegisteringGivesEveryBuiltInThemeWithItsMode) {
  struct {
    const char* name;
    bool dark;
  } themes[] = {
      {"Adventure", true},
      {"Adventure Time", true},
      {"Alduin", true},
      {"Asciinema", true},
      {"Aurora Light", false},
      {"Ayu Light", false},
      {"Ayu Dark", true},
      {"Catppuccin Latte", false},
      {"Catppuccin Frappe", true},
      {"Catppuccin Macchiato", true},
      {"Catppuccin Mocha", true},
      {"Everforest Light", false},
      {"Everforest Dark", true},
      {"Fahrenheit", true},
      {"Flexoki Light", false},
      {"Flexoki Dark", true},
      {"Gruvbox Light", false},
      {"Gruvbox Dark", true},
      {"Harper", true},
      {"Hybrid Light", false},
      {"Hybrid Dark", true},
      {"Jellybeans", true},
      {"Kibble", true},
      {"macOS Classic Light", false},
      {"macOS Classic Dark", true},
      {"Mellifluous Light", false},
      {"Mellifluous Dark", true},
      {"Molokai Light", false},
      {"Molokai Dark", true},
      {"Solarized Light", false},
      {"Solarized Dark", true},
      {"Spaceduck", true},
      {"Tokyo Night", true},
      {"Tokyo Storm", true},
      {"Tokyo Moon", true},
      {"Twilight", true},
  };
  ASSERT_EQ(sizeof themes / sizeof themes[0], 36u);
  ASSERT_NE(vorn::RegistryOf(app), nullptr);
  int before = vorn::ThemeRegistryCount(app);  // the registry's own default set
  EXPECT_EQ(before, 2);
  AppLoadThemes(app);
  EXPECT_EQ(vorn::ThemeRegistryCount(app), before + 36);
  const char* required[] = {"background",
                            "foreground",
                            "border",
                            "accent.background",
                            "accent.foreground",
                            "muted.background",
                            "muted.foreground",
                            "primary.background",
                            "primary.foreground",
                            "secondary.background",
                            "secondary.foreground",
                            "list.active.background",
                            "list.even.background",
                            "scrollbar.background",
                            "scrollbar.thumb.background",
                            "title_bar.background",
                            "base.red",
                            "base.green",
                            "base.blue",
                            "base.cyan",
                            "base.magenta",
                            "base.yellow"};
  for (auto& t : themes) {
    const vorn::ThemeConfig* config = vorn::ThemeRegistryFind(app, base::Str(t.name));
    ASSERT_NE(config, nullptr) << t.name;
    EXPECT_EQ(config->is_dark, t.dark) << t.name;
    EXPECT_NE(config->highlight, nullptr) << t.name;
    for (const char* key : required) EXPECT_TRUE(vorn::JsonGet(config->colors, key)) << t.name << " " << key;
    // Every theme applies, and the kit then reports it as the active one of its mode.
    ASSERT_TRUE(vorn::ThemeRegistryApply(app, config)) << t.name;
    vorn::ThemeMode mode = t.dark ? vorn::ThemeModeDark : vorn::ThemeModeLight;
    EXPECT_EQ(std::string(vorn::ThemeRegistryActive(app, mode).s), t.name);
  }
}

// A theme whose primary colour is pure black gets white at 12% and 6% for hover and pressed; a
// light primary keeps the colours its set gives.
TEST_F(EmbeddedThemes, BuiltInPrimaryButtonsAfterTheModeSwitch) {
  AppLoadThemes(app);
  ASSERT_TRUE(vorn::ThemeRegistryApply(app, base::Str("macOS Classic Light")));
  AppThemeSet(app, vorn::ThemeModeLight);
  const vorn::Theme* now = vorn::ThemeNow(app);
  EXPECT_EQ(now->button_primary_background.Word(), RgbaHex(0x000000).Word());
  EXPECT_EQ(now->button_primary_hover_background.Word(), ThemeTestLighten(RgbaHex(0x000000), 12).Word());
  EXPECT_EQ(now->button_primary_active_background.Word(), ThemeTestLighten(RgbaHex(0x000000), 6).Word());

  ASSERT_TRUE(vorn::ThemeRegistryApply(app, base::Str("Ayu Light")));
  Rgba hover = vorn::ThemeNow(app)->button_primary_hover_background;
  Rgba active = vorn::ThemeNow(app)->button_primary_active_background;
  AppThemeSet(app, vorn::ThemeModeLight);
  EXPECT_EQ(vorn::ThemeNow(app)->button_primary_hover_background.Word(), hover.Word());
  EXPECT_EQ(vorn::ThemeNow(app)->button_primary_active_background.Word(), active.Word());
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

// --- Icons ---

TEST(EmbeddedIcons, TableNamesViewBoxesAndCompiledDrawings) {
  std::set<std::string> names;
  for (const EmbeddedIcon& icon : kEmbeddedIcons) names.insert(icon.name);
  EXPECT_EQ(names.size(), size_t(kEmbeddedIconCount));  // no name twice
  EXPECT_STREQ(kEmbeddedIcons[0].name, "icons/arrow-down.svg");
  EXPECT_STREQ(kEmbeddedIcons[12].name, "icons/folder-fill.svg");
  EXPECT_STREQ(kEmbeddedIcons[23].name, "icons/window-close.svg");
  EXPECT_STREQ(kEmbeddedIcons[24].name, "res/hummingbird-fly-0.svg");
  EXPECT_STREQ(kEmbeddedIcons[32].name, "res/hummingbird.svg");

  base::Arena* arena = base::ArenaNew();
  ASSERT_NE(AppIconEl(arena, base::Str("icons/home.svg"), 16), nullptr);  // compiles the whole table
  for (const EmbeddedIcon& icon : kEmbeddedIcons) {
    ASSERT_NE(icon.ops, nullptr) << icon.name;
    base::SizeF box{};
    ASSERT_TRUE(vorn::DrawOpsViewBox(icon.ops, int(icon.opsLen), &box)) << icon.name;
    float side = std::string(icon.name).rfind("res/", 0) == 0 ? 342 : 24;
    EXPECT_EQ(box.w, side) << icon.name;
    EXPECT_EQ(box.h, side) << icon.name;
    EXPECT_EQ(std::string(AppEmbeddedSvg(base::Str(icon.name)).s, 4), "<svg") << icon.name;
    EXPECT_EQ(AppEmbeddedSvg(base::Str(icon.name)).len, int(icon.svgLen)) << icon.name;
  }
  EXPECT_EQ(AppEmbeddedSvg(base::Str("icons/nope.svg")).len, 0);
  EXPECT_EQ(AppEmbeddedSvg(base::Str("ICONS/FILE.SVG")).len, 0);  // names match byte-exactly
  EXPECT_EQ(AppEmbeddedSvg(base::Str()).len, 0);
  base::ArenaDelete(arena);
}

// A painted icon fills its box in the element's own colour; an unknown name leaves its box empty.
class EmbeddedIconPaint : public vorn::component::ComponentAppTest {};

TEST_F(EmbeddedIconPaint, PaintsInTheElementsColourAtItsSize) {
  auto host = vorn::EntityNew<vorn::BuildView>(app);
  vorn::EntityGet(app, host)->build = [](vorn::Ctx* c) {
    vorn::El* root = vorn::Div(c->arena)->SizeFull()->Bg(vorn::BackgroundSolidOf(RgbaHex(0xFFFFFF)))->FlexRow();
    root->Child(AppIconEl(c->arena, base::Str("icons/folder-fill.svg"), 48)->Fg(RgbaHex(0xFF0000)));
    root->Child(AppIconEl(c->arena, base::Str("icons/no-such.svg"), 48)->Fg(RgbaHex(0xFF0000)));
    root->Child(AppIconEl(c->arena, base::Str(), 48)->Fg(RgbaHex(0xFF0000)));
    return root;
  };
  vorn::Window* w = vorn::TestWindowOpen(app, host.id, 200, 60, 1);
  vorn::HeadlessFrame frame(w, 200, 60);
  auto red = [&](int x, int y) {
    const u8* p = frame.At(x, y);
    return p[2] > 200 && p[1] < 60 && p[0] < 60;
  };
  EXPECT_TRUE(red(24, 28));  // the middle of the filled folder
  EXPECT_TRUE(red(6, 36));
  EXPECT_FALSE(red(24, 4));  // above the folder's top edge, inside its box
  int redOutside = 0;
  for (int y = 0; y < 60; y++) {
    for (int x = 49; x < 200; x++) redOutside += red(x, y);
  }
  EXPECT_EQ(redOutside, 0);  // the unknown and the empty name paint nothing
}

// --- Applying a theme by name ---

class EmbeddedThemeByName : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    MakeDataDir();
    FavoritesInit();
    app = vorn::TestAppNew();
    arena = base::ArenaNew();
    viewId = vorn::EntityNew<AppView>(app);
    view = vorn::EntityGet(app, viewId);
    view->entity = viewId.id;
    gFmViews.push_back(view);  // as its window's opening lists it; the destructor takes it out
    ctx = vorn::Ctx{app, nullptr, arena, viewId.id, 0};
    AppLoadThemes(app);
  }
  void TearDown() override {
    NotificationsFreeView(view);
    base::ArenaDelete(arena);
    vorn::TestAppFree(app);
    SettingsTest::TearDown();
  }
  vorn::App* app = nullptr;
  base::Arena* arena = nullptr;
  vorn::Entity<AppView> viewId;
  AppView* view = nullptr;
  vorn::Ctx ctx;
};

TEST_F(EmbeddedThemeByName, AppliesIgnoringCaseAndStoresTheThemesOwnName) {
  AppSetThemeByName(&ctx, base::Str("solarized dark"));
  EXPECT_EQ(vorn::ThemeGet(app), vorn::ThemeModeDark);
  EXPECT_EQ(std::string(vorn::ThemeRegistryActive(app, vorn::ThemeModeDark).s), "Solarized Dark");
  EXPECT_EQ(vorn::ThemeNow(app)->background.Word(), RgbaHex(0x012A35).Word());
  base::Str saved = SettingsTheme();
  EXPECT_EQ(std::string(saved.s, size_t(saved.len)), "Solarized Dark");
  EXPECT_TRUE(view->notifications.empty());

  AppSetThemeByName(&ctx, base::Str("AYU LIGHT"));
  EXPECT_EQ(vorn::ThemeGet(app), vorn::ThemeModeLight);
  EXPECT_EQ(std::string(vorn::ThemeRegistryActive(app, vorn::ThemeModeLight).s), "Ayu Light");
}

TEST_F(EmbeddedThemeByName, AnUnknownNameIsReportedAndChangesNothing) {
  AppSetThemeByName(&ctx, base::Str("Gruvbox Dark"));
  u32 background = vorn::ThemeNow(app)->background.Word();
  const char* names[] = {"Solarized", "Solarized Dark ", "no such theme"};
  for (const char* name : names) {
    AppSetThemeByName(&ctx, base::Str(name));
    EXPECT_EQ(vorn::ThemeGet(app), vorn::ThemeModeDark) << name;
    EXPECT_EQ(vorn::ThemeNow(app)->background.Word(), background) << name;
    base::Str saved = SettingsTheme();
    EXPECT_EQ(std::string(saved.s, size_t(saved.len)), "Gruvbox Dark") << name;
    ASSERT_FALSE(view->notifications.empty()) << name;
    const AppNotification& n = view->notifications.back();
    EXPECT_EQ(std::string(n.message.s, size_t(n.message.len)), std::string("There is no theme named ") + name);
    EXPECT_EQ(n.type, vorn::component::NotificationError);
  }
}

}  // namespace
