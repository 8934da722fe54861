// Text-view defaults from the theme: the themed style, gradient table heads, heading sizes,
// code colouring of unknown languages, the token colour table per mode, and the install that
// every theme change runs.

#include "vorn/theme/text_view_defaults.h"

#include <gtest/gtest.h>

#include "vorn/component/theme_services.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/theme/theme_color.h"
#include "vorn/theme/theme_state.h"

namespace vorn {
namespace {

using component::TextViewHeadingCompatRefine;
using component::TextViewHeadingScale;
using component::UiTextViewStyle;

TEST(TextViewDefaults, TheLightThemesStyle) {
  const Theme& t = *ThemeDefaultLight();
  TextViewStyle s = UiTextViewStyle(t);
  EXPECT_EQ(s.foreground, t.foreground);
  EXPECT_EQ(s.link, t.link);
  EXPECT_EQ(s.code_background, t.muted_background);
  EXPECT_FALSE(s.dark);
  EXPECT_EQ(s.inline_code.mask, StyleField::Bg);
  EXPECT_EQ(s.inline_code.style.bg.color, t.accent_background);
  EXPECT_EQ(s.table_head.mask, StyleField::Bg | StyleField::Fg);
  EXPECT_EQ(s.table_head.style.fg, t.table_head_foreground);
  EXPECT_EQ(s.code_block.mask, StyleField::Radius);
  EXPECT_EQ(s.code_block.style.radius, t.radius);
  EXPECT_EQ(s.table.style.radius, t.radius);
  EXPECT_TRUE(s.has_table_row_hover);
  EXPECT_EQ(s.table_row_hover, t.table_hover_background);
  EXPECT_EQ(s.paragraph_gap, 12);
  EXPECT_TRUE(UiTextViewStyle(*ThemeDefaultDark()).dark);
}

TEST(TextViewDefaults, AGradientTableHeadStaysAGradient) {
  Theme t = *ThemeDefaultLight();
  ASSERT_TRUE(ThemeParseBackground(base::Str("linear-gradient(90deg, #ff0000, #0000ff)"),
                                   &ThemeTokenByKey(t, "table.head.background")));
  TextViewStyle s = UiTextViewStyle(t);
  EXPECT_NE(s.table_head.style.bg.kind, BackgroundSolid);
  EXPECT_EQ(s.table_head.style.bg.kind, ThemeTokenByKey(t, "table.head.background").kind);
}

TEST(TextViewDefaults, HeadingSizes) {
  TextViewHeadingScale base16;
  base16.base = 16;
  float want[7] = {0, 32, 24, 20, 18, 16, 16};
  for (unsigned char level = 1; level <= 6; level++) {
    Style style;
    EXPECT_EQ(TextViewHeadingCompatRefine(level, &style, &base16), StyleField::FontSize);
    EXPECT_EQ(style.fontSize, want[level]) << int(level);
    Style untouched;
    untouched.fontSize = 40;
    EXPECT_EQ(TextViewHeadingCompatRefine(level, &untouched, nullptr), 0u);
    EXPECT_EQ(untouched.fontSize, 40);
  }
  TextViewHeadingScale scaled;
  scaled.scale = [](unsigned char level, void*, f32 base, f32 reference) { return level * 100 + base + reference; };
  Style style;
  TextViewHeadingCompatRefine(2, &style, &scaled);
  EXPECT_EQ(style.fontSize, 228);
  // The installed style's hook leaves the default heading sizes alone.
  Style fromStyle;
  fromStyle.fontSize = 21;
  EXPECT_EQ(UiTextViewStyle(*ThemeDefaultLight()).Heading(1, &fromStyle), 0u);
  EXPECT_EQ(fromStyle.fontSize, 21);
}

TEST(TextViewDefaults, TokenColoursPerMode) {
  Rgba fallback{1, 2, 3, 4};
  EXPECT_EQ(component::SyntaxTokColor(5, ThemeModeLight, fallback), RgbaHex(0x036a07));
  EXPECT_EQ(component::SyntaxTokColor(5, ThemeModeDark, fallback), RgbaHex(0x62ba46));
  EXPECT_EQ(component::SyntaxTokColor(1, ThemeModeDark, fallback), RgbaHex(0xc28b12));
  EXPECT_EQ(component::SyntaxTokColor(12, ThemeModeLight, fallback), RgbaHex(0x6f42c1));
  EXPECT_EQ(component::SyntaxTokColor(0, ThemeModeDark, fallback), fallback);
  EXPECT_EQ(component::SyntaxTokColor(13, ThemeModeLight, fallback), fallback);
}

class TextViewInstallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app = TestAppNew();
    arena = base::ArenaNew();
  }
  void TearDown() override {
    base::ArenaDelete(arena);
    TestAppFree(app);
  }
  App* app = nullptr;
  base::Arena* arena = nullptr;
};

TEST_F(TextViewInstallTest, EveryThemeChangeInstallsTheActiveThemesDefaults) {
  EXPECT_EQ(component::TextViewInstallDefaults(nullptr), nullptr);
  ThemeSet(app, ThemeModeDark);
  TextViewDefaults d = TextViewDefaults::Global(app);
  EXPECT_TRUE(d.style_set);
  EXPECT_TRUE(d.inherit_text_color);
  EXPECT_TRUE(d.style.dark);
  EXPECT_EQ(d.style.foreground, ThemeDefaultDark()->foreground);
  EXPECT_EQ(d.highlighter, &component::UiCodeBlockHighlighter);
  EXPECT_EQ(d.highlighter_user, app);
  ThemeSet(app, ThemeModeLight);
  EXPECT_FALSE(TextViewDefaults::Global(app).style.dark);
  EXPECT_FALSE(TextViewDefaults::Global(nullptr).style_set);
}

TEST_F(TextViewInstallTest, AnUnknownLanguageGetsNoHighlights) {
  CodeBlock block{base::Str("no-such-language"), base::Str("let x = 1;")};
  base::ArenaVec<CodeHighlight> out;
  component::UiCodeBlockHighlighter(app, &block, arena, &out);
  EXPECT_EQ(out.Size(), 0);
  component::UiCodeBlockHighlighter(nullptr, &block, arena, &out);
  component::UiCodeBlockHighlighter(app, nullptr, arena, &out);
  EXPECT_EQ(out.Size(), 0);
}

}  // namespace
}  // namespace vorn
