// Text-view defaults from the theme: the themed style, gradient table heads, heading sizes,
// code colouring of unknown languages, the token colour table per mode, and the install that
// every theme change runs; the text-view style from colour tokens and the base theme; the
// app-wide record before and after installs.

#include "vorn/theme/text_view_defaults.h"

#include <gtest/gtest.h>

#include "vorn/component/theme_services.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/theme/base_theme.h"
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
  // The mask says which fields of the style are set. Comparing it whole means that an extra field,
  // not just a missing one, fails the test.
  EXPECT_EQ(s.inline_code.mask, StyleField::Bg);
  EXPECT_EQ(s.inline_code.style.bg.color, t.accent_background);
  // Two fields are set here, so two bits are expected together.
  EXPECT_EQ(s.table_head.mask, StyleField::Bg | StyleField::Fg);
  EXPECT_EQ(s.table_head.style.fg, t.table_head_foreground);
  EXPECT_EQ(s.code_block.mask, StyleField::Radius);
  EXPECT_EQ(s.code_block.style.radius, t.radius);
  EXPECT_EQ(s.table.style.radius, t.radius);
  EXPECT_TRUE(s.has_table_row_hover);
  EXPECT_EQ(s.table_row_hover, t.table_hover_background);
  EXPECT_EQ(s.paragraph_gap, 12);
  // The dark flag follows the theme passed in; no app or current mode is involved.
  EXPECT_TRUE(UiTextViewStyle(*ThemeDefaultDark()).dark);
}

TEST(TextViewDefaults, AGradientTableHeadStaysAGradient) {
  Theme t = *ThemeDefaultLight();
  // ThemeTokenByKey gives access to the entry inside t, so the gradient is parsed straight into
  // this copy of the theme.
  ASSERT_TRUE(ThemeParseBackground(base::Str("linear-gradient(90deg, #ff0000, #0000ff)"),
                                   &ThemeTokenByKey(t, "table.head.background")));
  TextViewStyle s = UiTextViewStyle(t);
  // The first check rules out a flattened background, and the second ties the kind to the one the
  // parser stored.
  EXPECT_NE(s.table_head.style.bg.kind, BackgroundSolid);
  EXPECT_EQ(s.table_head.style.bg.kind, ThemeTokenByKey(t, "table.head.background").kind);
}

TEST(TextViewDefaults, HeadingSizes) {
  TextViewHeadingScale base16;
  base16.base = 16;
  // Slot 0 is filler, since levels start at 1. With a base of 16 the factors are 2, 1.5, 1.25 and
  // 1.125, and levels 5 and 6 stay at 16.
  float want[7] = {0, 32, 24, 20, 18, 16, 16};
  for (unsigned char level = 1; level <= 6; level++) {
    Style style;
    // The returned mask tells the caller which field was written, here only the font size.
    EXPECT_EQ(TextViewHeadingCompatRefine(level, &style, &base16), StyleField::FontSize);
    EXPECT_EQ(style.fontSize, want[level]) << int(level);
    Style untouched;
    untouched.fontSize = 40;
    // Without a scale the hook returns an empty mask and does not touch the style, so the 40
    // survives.
    EXPECT_EQ(TextViewHeadingCompatRefine(level, &untouched, nullptr), 0u);
    EXPECT_EQ(untouched.fontSize, 40);
  }
  TextViewHeadingScale scaled;
  // A custom function replaces the built-in factors. For level 2 it yields 200 plus base and
  // reference, so the 228 below means that those two add up to 28 when left at their defaults.
  scaled.scale = [](unsigned char level, void*, f32 base, f32 reference) { return level * 100 + base + reference; };
  Style style;
  TextViewHeadingCompatRefine(2, &style, &scaled);
  EXPECT_EQ(style.fontSize, 228);
  // The installed style's hook sets nothing, so headings keep the renderer's own sizes.
  Style fromStyle;
  // A value that should vanish: Heading returns 0 and yet leaves the style with the default size
  // instead of 21.
  fromStyle.fontSize = 21;
  EXPECT_EQ(UiTextViewStyle(*ThemeDefaultLight()).Heading(1, &fromStyle), 0u);
  EXPECT_EQ(fromStyle.fontSize, Style().fontSize);
}

TEST(TextViewDefaults, TokenColoursPerMode) {
  // An odd colour with its own alpha, so a returned fallback cannot be mistaken for a table entry.
  Rgba fallback{1, 2, 3, 4};
  EXPECT_EQ(component::SyntaxTokColor(5, ThemeModeLight, fallback), RgbaHex(0x036a07));
  EXPECT_EQ(component::SyntaxTokColor(5, ThemeModeDark, fallback), RgbaHex(0x62ba46));
  EXPECT_EQ(component::SyntaxTokColor(1, ThemeModeDark, fallback), RgbaHex(0xc28b12));
  EXPECT_EQ(component::SyntaxTokColor(12, ThemeModeLight, fallback), RgbaHex(0x6f42c1));
  // Kinds 0 and 13 lie just outside the range probed above, 1 to 12, and get the caller's fallback
  // in either mode.
  EXPECT_EQ(component::SyntaxTokColor(0, ThemeModeDark, fallback), fallback);
  EXPECT_EQ(component::SyntaxTokColor(13, ThemeModeLight, fallback), fallback);
}

// Each test gets a new app and an arena to hand to the highlighter; both are released in the
// reverse order of their creation.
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
  // Held as a copy, so the later switch to light does not change what is checked here.
  TextViewDefaults d = TextViewDefaults::Global(app);
  EXPECT_TRUE(d.style_set);
  EXPECT_TRUE(d.inherit_text_color);
  EXPECT_TRUE(d.style.dark);
  EXPECT_EQ(d.style.foreground, ThemeDefaultDark()->foreground);
  EXPECT_EQ(d.highlighter, &component::UiCodeBlockHighlighter);
  // The highlighter takes the app as its first argument, as the direct calls below show, so the
  // function and this pointer must be installed together.
  EXPECT_EQ(d.highlighter_user, app);
  ThemeSet(app, ThemeModeLight);
  // The switch to light has to run the install again; a record made once would still say dark.
  EXPECT_FALSE(TextViewDefaults::Global(app).style.dark);
  EXPECT_FALSE(TextViewDefaults::Global(nullptr).style_set);
}

TEST_F(TextViewInstallTest, AKnownLanguageGetsOneHighlightPerToken) {
  ThemeSet(app, ThemeModeDark);
  // The code is ten characters long. Ranges are half-open byte offsets: "int" is 0 to 3, the digit
  // 8 to 9, and the semicolon ends at 10.
  CodeBlock block{base::Str("c++"), base::Str("int x = 1;")};
  base::ArenaVec<CodeHighlight> out;
  component::UiCodeBlockHighlighter(app, &block, arena, &out);
  // int, blank, x, blank, =, blank, 1, ';': plain tokens take the theme's foreground.
  ASSERT_EQ(out.Size(), 8);
  // Taken from the theme in use, because the highlighter colours by the app's current theme.
  Rgba plain = ThemeNow(app)->foreground;
  EXPECT_EQ(out[0].start, 0);
  EXPECT_EQ(out[0].end, 3);
  EXPECT_EQ(out[0].color, RgbaHex(0xc75828));
  EXPECT_EQ(out[2].color, plain);
  EXPECT_EQ(out[6].start, 8);
  EXPECT_EQ(out[6].end, 9);
  EXPECT_EQ(out[6].color, RgbaHex(0xe1d797));
  EXPECT_EQ(out[7].end, 10);
}

TEST_F(TextViewInstallTest, AnUnknownLanguageGetsNoHighlights) {
  CodeBlock block{base::Str("no-such-language"), base::Str("let x = 1;")};
  base::ArenaVec<CodeHighlight> out;
  component::UiCodeBlockHighlighter(app, &block, arena, &out);
  EXPECT_EQ(out.Size(), 0);
  // A null app and a null block each return without adding anything; the check below covers both
  // calls.
  component::UiCodeBlockHighlighter(nullptr, &block, arena, &out);
  component::UiCodeBlockHighlighter(app, nullptr, arena, &out);
  EXPECT_EQ(out.Size(), 0);
}

TEST(TextViewStyleFromTokens, TheLightTokensMakeTheDefaultStyle) {
  TextViewStyle d = TextViewStyle::Default();
  EXPECT_EQ(d.foreground, RgbaHex(0x090909));
  EXPECT_EQ(d.muted_foreground, RgbaHex(0x737373));
  EXPECT_EQ(d.link, RgbaHex(0x161616));
  // The selection is the one translucent colour here: 0x4c is 76 of 255, about 30 percent.
  EXPECT_EQ(d.selection, RgbaHex(0x55a0fc, 0x4c));
  EXPECT_EQ(d.code_background, RgbaHex(0xf5f5f5));
  EXPECT_EQ(d.border, RgbaHex(0xe4e4e4));
  EXPECT_FALSE(d.dark);
  EXPECT_EQ(d.paragraph_gap, 12);
  EXPECT_EQ(d.heading, nullptr);
  // Joined with "or", the masks give 0 only if none of the three styles sets a field.
  EXPECT_EQ(d.inline_code.mask | d.table.mask | d.code_block.mask, 0u);
}

TEST(TextViewStyleFromTokens, EachColourFromItsToken) {
  ColorTokens c = ColorTokens::Dark();
  // Primary and accent get values of their own, so the link and the code background can match only
  // if they were read from exactly these tokens.
  c.primary = RgbaHex(0x102030);
  c.accent = RgbaHex(0x405060);
  TextViewStyle s = TextViewStyle::FromColors(c, true);
  EXPECT_EQ(s.foreground, c.foreground);
  EXPECT_EQ(s.muted_foreground, c.muted_foreground);
  EXPECT_EQ(s.link, RgbaHex(0x102030));
  EXPECT_EQ(s.selection, c.selection);
  EXPECT_EQ(s.code_background, RgbaHex(0x405060));
  EXPECT_EQ(s.border, c.border);
  EXPECT_TRUE(s.dark);
  base_theme::Theme t;
  t.colors = c;
  t.is_dark = true;
  EXPECT_TRUE(TextViewStyle::FromTheme(t).Equals(s));
  // The colours are still the dark ones, so this shows that the flag is taken from the theme and
  // not worked out from the colours.
  t.is_dark = false;
  EXPECT_FALSE(TextViewStyle::FromTheme(t).dark);
}

TEST_F(TextViewInstallTest, InstallsReplaceTheRecordWhole) {
  // Before any install the app still yields a record, an empty one: no style, no highlighter, no
  // inherited text colour.
  TextViewDefaults before = TextViewDefaults::Global(app);
  EXPECT_FALSE(before.style_set);
  EXPECT_FALSE(before.inherit_text_color);
  EXPECT_EQ(before.highlighter, nullptr);
  EXPECT_TRUE(before.style.Equals(TextViewStyle()));
  // The changed link colour sets this style apart from the default, so the comparison below cannot
  // pass by accident.
  TextViewStyle mine = TextViewStyle::Default().WithLink(RgbaHex(0xaa0000));
  ASSERT_NE(TextViewDefaults::New().WithStyle(mine).WithInheritTextColor(true).Install(app), nullptr);
  TextViewDefaults got = TextViewDefaults::Global(app);
  EXPECT_TRUE(got.style_set);
  EXPECT_TRUE(got.inherit_text_color);
  EXPECT_TRUE(got.style.Equals(mine));
  // A record built without a style sends text views back to the base theme.
  TextViewDefaults::New().WithInheritTextColor(true).Install(app);
  // Had the second install been merged into the first, the earlier style would still be set.
  EXPECT_FALSE(TextViewDefaults::Global(app).style_set);
  EXPECT_EQ(TextViewDefaults::New().Install(nullptr), nullptr);
}

}  // namespace
}  // namespace vorn
