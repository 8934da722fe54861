// Semantic tokens: derivation from a theme, token files applied directly and through the parsed
// two-step form (which must agree), shadow levels, bad values, and installing a file for a mode.

#include "vorn/theme/semantic_tokens.h"

#include <gtest/gtest.h>

#include <string>

#include "test_str.h"
#include "vorn/base/arena.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/theme/theme_color.h"
#include "vorn/theme/theme_state.h"

namespace vorn {
namespace {

// Owns the arena that the parsed tree is built in, so root may be used only while the Doc lives.
// The order of the two members matters: they are initialised as declared, and JsonParse needs the
// arena to exist already.
struct Doc {
  base::Arena* arena = base::ArenaNew();
  const JsonValue* root;
  explicit Doc(const std::string& text) : root(JsonParse(arena, S(text))) {}
  ~Doc() { base::ArenaDelete(arena); }
};

// Applies a token file both ways from the same start and checks that they agree.
SemanticThemeTokens Applied(const std::string& file, const SemanticThemeTokens& start) {
  Doc doc(file);
  // Both copies begin equal, so a difference at the end can only come from the route the file
  // took.
  SemanticThemeTokens direct = start, twoStep = start;
  EXPECT_TRUE(ThemeSemanticConfigApply(doc.root, &direct)) << file;
  SemanticThemeConfigFile parsed;
  EXPECT_TRUE(SemanticThemeConfigFileParse(doc.root, &parsed)) << file;
  EXPECT_TRUE(parsed.config.ApplyTo(&twoStep));
  EXPECT_TRUE(direct.colors == twoStep.colors) << file;
  for (int i = 0; i < 3; i++) {
    EXPECT_EQ(direct.shadows.levels[i].len, twoStep.shadows.levels[i].len) << file;
    // Stopping at the shorter length keeps a mismatch, already reported above, from turning into a
    // read past the end of a level.
    for (int j = 0; j < direct.shadows.levels[i].len && j < twoStep.shadows.levels[i].len; j++) {
      EXPECT_EQ(direct.shadows.levels[i][j].blur, twoStep.shadows.levels[i][j].blur) << file;
      EXPECT_EQ(direct.shadows.levels[i][j].y, twoStep.shadows.levels[i][j].y) << file;
    }
  }
  EXPECT_EQ(direct.typography.md.weight, twoStep.typography.md.weight) << file;
  EXPECT_EQ(direct.radius.lg, twoStep.radius.lg) << file;
  // Callers check just this result. Of the two-step one, only the colours, the shadow lengths,
  // blur and y, the md weight and the lg radius have been compared by now.
  return direct;
}

TEST(SemanticTokens, DerivedFromTheBuiltInLightTheme) {
  const Theme& t = *ThemeDefaultLight();
  // Passing 0 as the size keeps the theme's own font size; the call with 20 further down overrides
  // it.
  SemanticThemeTokens k = ThemeSemanticTokens(t, 0);
  EXPECT_EQ(k.colors.surface, t.popover_background);
  EXPECT_EQ(k.colors.destructive, t.danger_background);
  EXPECT_EQ(k.colors.input, t.input_border);
  EXPECT_EQ(k.radius.none, 0);
  // The sizes are multiples of the theme's radius: a radius of 6 would give 3 for sm and 12 for
  // xl.
  EXPECT_EQ(k.radius.sm, t.radius * 0.5f);
  EXPECT_EQ(k.radius.xl, t.radius * 2);
  EXPECT_EQ(k.radius.full, t.radius_full);
  float spacing[7] = {k.spacing.xxs, k.spacing.xs, k.spacing.sm, k.spacing.md,
                      k.spacing.lg,  k.spacing.xl, k.spacing.xxl};
  float want[7] = {2, 4, 8, 12, 16, 24, 32};
  for (int i = 0; i < 7; i++) EXPECT_EQ(spacing[i], want[i]);
  EXPECT_EQ(k.typography.md.size, t.font_size);
  EXPECT_EQ(ThemeSemanticTokens(t, 20).typography.md.size, 20);
  EXPECT_EQ(k.typography.sans.s, t.font_family.s);
  EXPECT_EQ(k.typography.mono_md.size, t.mono_font_size);
}

TEST(SemanticTokens, ShadowsFollowTheThemesSwitchBothWays) {
  Theme t = *ThemeDefaultLight();
  // Set on a copy and stated outright, so the test neither alters the built-in theme nor depends
  // on its switch.
  t.shadow = 1;
  SemanticThemeTokens with = ThemeSemanticTokens(t, 0);
  // Index 1 is the level that token files call "md", as the next test shows by editing it.
  ASSERT_EQ(with.shadows.levels[1].len, 1);
  EXPECT_EQ(with.shadows.levels[1][0].y, 4);
  EXPECT_EQ(with.shadows.levels[1][0].spread, -2);
  EXPECT_EQ(with.shadows.levels[1][0].color.a, 46);
  t.shadow = 0;
  SemanticThemeTokens without = ThemeSemanticTokens(t, 0);
  for (auto& level : without.shadows.levels) EXPECT_EQ(level.len, 0);
  // Turned on again first, so the 0 expected below must come from applying tokens that hold no
  // shadows.
  t.shadow = 1;
  ThemeApplySemanticTokens(&t, without);
  EXPECT_EQ(t.shadow, 0);
  // One shadow with default fields, in the last level alone, is enough to turn the switch back on.
  without.shadows.levels[2].Append(BoxShadow{});
  ThemeApplySemanticTokens(&t, without);
  EXPECT_EQ(t.shadow, 1);
}

TEST(SemanticTokens, ShadowLevelsAsObjectOrArray) {
  Theme t = *ThemeDefaultLight();
  t.shadow = 1;
  SemanticThemeTokens start = ThemeSemanticTokens(t, 0);
  // An object edits the level in place: y becomes 9, while the blur of 8 and the colour stay as
  // they were in start.
  SemanticThemeTokens edited = Applied(R"({"tokens":{"shadow":{"md":{"y":9}}}})", start);
  ASSERT_EQ(edited.shadows.levels[1].len, 1);
  EXPECT_EQ(edited.shadows.levels[1][0].y, 9);
  EXPECT_EQ(edited.shadows.levels[1][0].blur, 8);
  EXPECT_EQ(edited.shadows.levels[1][0].color, start.shadows.levels[1][0].color);
  // An array replaces the level instead. The 7 is not an object and is dropped, so three entries
  // make two shadows. blur_radius 5 beats blur 3, spread_radius 2 beats spread 1, "yes" does not
  // count as true, and a missing colour becomes black rather than the one in start.
  SemanticThemeTokens replaced = Applied(
      R"({"tokens":{"shadow":{"md":[{"blur":3,"blur_radius":5,"inset":"yes"},7,{"spread":1,"spread_radius":2}]}}})",
      start);
  ASSERT_EQ(replaced.shadows.levels[1].len, 2);
  EXPECT_EQ(replaced.shadows.levels[1][0].blur, 5);
  EXPECT_EQ(replaced.shadows.levels[1][0].inset, 0);
  EXPECT_EQ(replaced.shadows.levels[1][0].color, RgbaBlack());
  EXPECT_EQ(replaced.shadows.levels[1][1].spread, 2);
  EXPECT_EQ(replaced.shadows.levels[0].len, 1);  // other levels untouched
}

TEST(SemanticTokens, BadValuesAreIgnored) {
  SemanticThemeTokens start = ThemeSemanticTokens(*ThemeDefaultLight(), 0);
  // Applied also expects both routes to report success, so a bad value costs only itself and not
  // the whole file. 1e999 and 1e400 are too large for a double.
  SemanticThemeTokens k = Applied(
      R"({"tokens":{"colors":{"ring":"not-a-colour","Primary":"#ff0000","primary":"#00ff00"},
          "radius":{"lg":1e999,"md":"7","xl":5},"typography":{"md":{"weight":650.7,"size":1e400}}}})",
      start);
  EXPECT_EQ(k.colors.ring, start.colors.ring);
  EXPECT_EQ(k.colors.primary, (Rgba{255, 0, 0, 255}));  // keys ignore case; the first wins
  EXPECT_EQ(k.radius.lg, start.radius.lg);              // not finite
  EXPECT_EQ(k.radius.md, start.radius.md);              // not a number
  EXPECT_EQ(k.radius.xl, 5);
  // The fraction is cut off, not rounded: rounding 650.7 would give 651.
  EXPECT_EQ(k.typography.md.weight, 650);
  EXPECT_EQ(k.typography.md.size, start.typography.md.size);
}

TEST(SemanticTokens, FilesWithoutATokensObjectAreRefused) {
  SemanticThemeTokens k = ThemeSemanticTokens(*ThemeDefaultLight(), 0);
  // In turn: tokens of the wrong type, no tokens key, and a root that is not an object.
  for (const char* text : {R"({"tokens":[]})", R"({"other":{}})", "[]"}) {
    Doc doc(text);
    EXPECT_FALSE(ThemeSemanticConfigApply(doc.root, &k)) << text;
    SemanticThemeConfigFile file;
    EXPECT_FALSE(SemanticThemeConfigFileParse(doc.root, &file)) << text;
  }
  EXPECT_FALSE(SemanticThemeConfigParse(nullptr, nullptr));
  EXPECT_FALSE(SemanticThemeConfig().ApplyTo(nullptr));
  // What counts is that the tokens object is there; an empty one is accepted and changes nothing.
  Doc empty(R"({"tokens":{}})");
  SemanticThemeTokens same = k;
  EXPECT_TRUE(ThemeSemanticConfigApply(empty.root, &same));
  EXPECT_TRUE(same.colors == k.colors);
}

// Gives each test its own app, so a theme installed by one test cannot show up in another.
class SemanticFileTest : public ::testing::Test {
 protected:
  void SetUp() override { app = TestAppNew(); }
  void TearDown() override { TestAppFree(app); }
  App* app = nullptr;
};

TEST_F(SemanticFileTest, APrimaryColourForDarkReplacesTheDarkThemesGradientWithASolid) {
  Theme dark = *ThemeDefaultDark();
  // The key is turned into a colour index and then into a place in the token table, which is used
  // both to plant the gradient and to look at it afterwards.
  int token = ThemeColorToken(ThemeColorIndex(base::Str("primary.background")));
  ASSERT_TRUE(ThemeParseBackground(base::Str("linear-gradient(90deg, #000000, #ffffff)"), &dark.tokens.items[token]));
  ThemeInstall(app, ThemeModeDark, dark);
  // Copied as a value before the file is applied, to show at the end that the light theme was left
  // alone.
  Rgba lightPrimary = ThemeLight(app)->primary_background;
  SemanticThemeTokens out;
  std::string file = R"({"tokens":{"colors":{"primary":"#336699"},"typography":{"sans":"DejaVu Sans"}}})";
  ASSERT_TRUE(ThemeApplySemanticConfigStr(app, ThemeModeDark, S(file), &out));
  const Theme* now = ThemeDark(app);
  EXPECT_EQ(now->primary_background, (Rgba{0x33, 0x66, 0x99, 255}));
  // A plain primary colour must also reset the token's kind. Otherwise the gradient planted above
  // would remain beside the new colour.
  EXPECT_EQ(now->tokens.items[token].kind, BackgroundSolid);
  EXPECT_EQ(Std(now->font_family), "DejaVu Sans");  // kept by the registry after the parse arena is gone
  EXPECT_EQ(Std(out.typography.sans), "DejaVu Sans");
  EXPECT_EQ(ThemeLight(app)->primary_background, lightPrimary);
  // Text that is not JSON and an empty string are both refused, here with no place given for the
  // resulting tokens.
  EXPECT_FALSE(ThemeApplySemanticConfigStr(app, ThemeModeDark, base::Str("nope"), nullptr));
  EXPECT_FALSE(ThemeApplySemanticConfigStr(app, ThemeModeDark, base::Str(), nullptr));
}

}  // namespace
}  // namespace vorn
