/*
 * Exercises applying a parsed theme config to an application and the active theme name that the
 * registry keeps for each mode. A config is parsed from JSON text, applied with ThemeApplyConfig,
 * and the outcome is read back from the filled Theme and from ThemeRegistryActive. The light and
 * dark names are recorded separately, so the tests look at both after each successful apply.
 */
#include "vorn/theme/theme_registry.h"

#include <gtest/gtest.h>

#include <string>

#include "test_str.h"
#include "vorn/base/arena.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/theme/theme_resolve.h"

namespace vorn {
namespace {

// Wraps one theme object in a one-element set and parses it. The arena holds the parsed JSON and
// is deleted with this object, so keep the object alive while its config is in use.
struct ParsedConfig {
  base::Arena* arena = base::ArenaNew();
  ThemeConfig config;
  explicit ParsedConfig(const std::string& themeJson) {
    std::string json = R"j({"themes":[)j" + themeJson + "]}";
    ThemeSetConfig set;
    // The set must parse first, because ThemeConfigFromJson reads from it; && stops before that
    // when the first step fails.
    bool ok = ThemeSetConfigParse(JsonParse(arena, S(json)), &set) &&
              ThemeConfigFromJson(JsonAt(set.themes, 0), set, &config);
    EXPECT_TRUE(ok) << themeJson;
  }
  ~ParsedConfig() { base::ArenaDelete(arena); }
};

// The number of colours on which two themes differ.
int ColorsApart(const Theme& a, const Theme& b) {
  int apart = 0;
  for (int i = 0; i < kThemeColorCount; i++) apart += *ThemeColorAt(&a, i) == *ThemeColorAt(&b, i) ? 0 : 1;
  return apart;
}

class ThemeRegistryTest : public ::testing::Test {
 protected:
  // Each test gets its own application, so a name recorded by one test does not reach the next.
  void SetUp() override { app = TestAppNew(); }
  void TearDown() override { TestAppFree(app); }
  App* app = nullptr;
};

TEST_F(ThemeRegistryTest, ANewRegistryNamesTheBuiltInDefaultsActive) {
  EXPECT_EQ(Std(ThemeRegistryActive(app, ThemeModeLight)), "Default Light");
  EXPECT_EQ(Std(ThemeRegistryActive(app, ThemeModeDark)), "Default Dark");
  EXPECT_EQ(RegistryOf(app), RegistryOf(app));  // one per application
  EXPECT_EQ(RegistryOf(nullptr), nullptr);
  EXPECT_EQ(Std(ThemeRegistryActive(nullptr, ThemeModeDark)), "");
}

TEST_F(ThemeRegistryTest, ApplyingResolvesOverTheBuiltInThemeOfTheModeAndRecordsTheName) {
  ParsedConfig night(R"({"name":"Night","mode":"dark","colors":{"background":"#102030"}})");
  Theme applied;
  ASSERT_TRUE(ThemeApplyConfig(app, &applied, &night.config));
  Theme expected;
  // The config says dark, so the expected theme is resolved over the dark built-in theme, although
  // applied started as a default Theme.
  ThemeConfigResolve(&expected, &night.config, ThemeDefaultDark());
  EXPECT_EQ(applied.mode, ThemeModeDark);
  EXPECT_EQ(ColorsApart(applied, expected), 0);
  EXPECT_GT(ColorsApart(applied, *ThemeDefaultDark()), 0);  // the given background took
  EXPECT_EQ(Std(ThemeRegistryActive(app, ThemeModeDark)), "Night");
  EXPECT_EQ(Std(ThemeRegistryActive(app, ThemeModeLight)), "Default Light");
  // A light config over a theme that was dark turns it light and leaves the dark name alone.
  ParsedConfig paper(R"({"name":"Paper","mode":"light"})");
  // The same Theme object is reused while it is dark, so the base must come from the config's mode
  // and not from the theme's earlier one.
  ASSERT_TRUE(ThemeApplyConfig(app, &applied, &paper.config));
  EXPECT_EQ(applied.mode, ThemeModeLight);
  EXPECT_EQ(Std(ThemeRegistryActive(app, ThemeModeLight)), "Paper");
  EXPECT_EQ(Std(ThemeRegistryActive(app, ThemeModeDark)), "Night");
}

TEST_F(ThemeRegistryTest, NullThemeOrConfigChangesNothing) {
  ParsedConfig night(R"({"name":"Night","mode":"dark"})");
  Theme t;
  // A rejected call must record no name either, which the check of the dark name below confirms.
  EXPECT_FALSE(ThemeApplyConfig(app, nullptr, &night.config));
  EXPECT_FALSE(ThemeApplyConfig(app, &t, nullptr));
  EXPECT_EQ(Std(ThemeRegistryActive(app, ThemeModeDark)), "Default Dark");
  EXPECT_TRUE(ThemeApplyConfig(nullptr, &t, &night.config));  // no registry: the theme is still filled
  EXPECT_EQ(t.mode, ThemeModeDark);
}

}  // namespace
}  // namespace vorn
