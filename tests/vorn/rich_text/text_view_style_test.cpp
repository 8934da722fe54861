// The text-view style: Oklab lightness against published values, the inversion rule and its
// boundary, adapting to a text colour, the inline code fill, the size checks of the setters and
// the comparison under slot masks and heading hooks.
#include "vorn/rich_text/text_view_style.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vorn {
namespace {

constexpr f32 kNaN = std::numeric_limits<f32>::quiet_NaN();
constexpr f32 kInf = std::numeric_limits<f32>::infinity();

// The near-black foreground of the default light style.
constexpr Rgba kInk = RgbaHex(0x090909);

// The common starting point: each call returns a fresh style, so a test can change one field and
// compare the result with another Inked(). The code background also serves as the expected
// fallback in the inline code test.
TextViewStyle Inked() {
  TextViewStyle s;
  s.WithForeground(kInk).WithMutedForeground(RgbaHex(0x737373)).WithCodeBackground(RgbaHex(0xf5f5f5));
  return s;
}

TEST(OklabLightness, PublishedReferenceValues) {
  // Oklab L of sRGB colours as published with the colour space (white 1, black 0).
  struct Case {
    Rgba c;
    float l;
  } cases[] = {
      {RgbaHex(0xffffff), 1.0f},      {RgbaHex(0x000000), 0.0f},      {RgbaHex(0xff0000), 0.627955f},
      {RgbaHex(0x00ff00), 0.866440f}, {RgbaHex(0x0000ff), 0.452014f}, {RgbaHex(0x808080), 0.599871f},
  };
  // The word of the colour is printed on failure to tell which row was off.
  for (const Case& k : cases) EXPECT_NEAR(OklabLightness(k.c), k.l, 2e-4) << k.c.Word();
  // Alpha plays no part.
  EXPECT_EQ(OklabLightness(RgbaHex(0x808080, 0)), OklabLightness(RgbaHex(0x808080)));
}

TEST(TextViewStyle, InversionRule) {
  TextViewStyle s = Inked();
  // For greys the lightness is the cube root of the linear value: about 0.14 for kInk, 0.37 for
  // 0x404040 and 1 for white. White is 0.86 away and inverts; 0x404040 is 0.23 away and does not.
  EXPECT_FALSE(s.IsInvertedBy(kInk));
  EXPECT_TRUE(s.IsInvertedBy(RgbaHex(0xffffff)));
  EXPECT_FALSE(s.IsInvertedBy(RgbaHex(0x404040)));
  // The limit is exclusive: a distance of exactly 0.6 does not invert, in either order of the
  // arguments.
  EXPECT_FALSE(TextViewStyle::LightnessInverts(0.0f, 0.6f));
  EXPECT_FALSE(TextViewStyle::LightnessInverts(0.6f, 0.0f));
  EXPECT_TRUE(TextViewStyle::LightnessInverts(0.0f, 0.6001f));
  EXPECT_TRUE(TextViewStyle::LightnessInverts(0.9f, 0.1f));
}

TEST(TextViewStyle, WhiteTextOnTheDefaultStyle) {
  TextViewStyle s = Inked();
  s.WithSelection(RgbaHex(0x55a0fc, 0x4c)).WithBorder(RgbaHex(0xe4e4e4));
  // White inverts the style, so the other colours are rebuilt from the text colour with a share of
  // its alpha, truncated: 0.7 x 255 = 178.5 gives 178 for muted text, 0.25 gives 63, 0.12 gives 30
  // and 0.2 gives 51. The old selection and border colours leave no trace.
  TextViewStyle w = s.OnTextColor(RgbaHex(0xffffff));
  EXPECT_EQ(w.foreground, RgbaHex(0xffffff));
  EXPECT_EQ(w.muted_foreground, RgbaHex(0xffffff, 178));
  EXPECT_EQ(w.link, RgbaHex(0xffffff));
  EXPECT_EQ(w.selection, RgbaHex(0xffffff, 63));
  EXPECT_EQ(w.code_background, RgbaHex(0xffffff, 30));
  EXPECT_EQ(w.border, RgbaHex(0xffffff, 51));
  EXPECT_TRUE(w.dark);
  // The surface is present but has zero alpha, which differs from having no surface.
  EXPECT_TRUE(w.has_surface);
  EXPECT_EQ(w.surface.a, 0);
  // The base style has no hover colour, and adapting must not add one.
  EXPECT_FALSE(w.has_table_row_hover);
  EXPECT_EQ(w.inline_code.mask & StyleField::Bg, StyleField::Bg);
  EXPECT_EQ(w.inline_code.style.bg.color, w.code_background);
  EXPECT_EQ(w.table_head.mask, StyleField::Bg | StyleField::Fg);
  EXPECT_EQ(w.table_head.style.fg, RgbaHex(0xffffff));
  EXPECT_EQ(w.table_head.style.bg.color, w.code_background);
  // A present hover colour follows the text colour at 8 % (255 x 0.08 = 20.4).
  s.WithTableRowHover(RgbaHex(0x123456));
  EXPECT_EQ(s.OnTextColor(RgbaHex(0xffffff)).table_row_hover, RgbaHex(0xffffff, 20));
  // Products truncate: alpha 100 gives 70, 25, 12, 20.
  TextViewStyle half = s.OnTextColor(RgbaHex(0xffffff, 100));
  EXPECT_EQ(half.muted_foreground.a, 70);
  EXPECT_EQ(half.selection.a, 25);
  EXPECT_EQ(half.code_background.a, 12);
  EXPECT_EQ(half.border.a, 20);
  EXPECT_EQ(half.table_row_hover.a, 8);
}

TEST(TextViewStyle, ATintThatDoesNotInvertChangesOnlyTheForeground) {
  TextViewStyle s = Inked();
  // Set so that a hover colour wrongly rebuilt from the tint would make the comparison below fail.
  s.WithTableRowHover(RgbaHex(0x111111));
  TextViewStyle t = s.OnTextColor(RgbaHex(0x3a2010));
  EXPECT_EQ(t.foreground, RgbaHex(0x3a2010));
  // With the old foreground put back, Equals covers all the other fields it compares in one check.
  t.foreground = s.foreground;
  EXPECT_TRUE(t.Equals(s));
  EXPECT_FALSE(t.has_surface);
  EXPECT_EQ(t.dark, s.dark);
}

TEST(TextViewStyle, InlineCodeBackground) {
  TextViewStyle s = Inked();
  EXPECT_EQ(s.InlineCodeBackground(), RgbaHex(0xf5f5f5));
  Style fill;
  fill.bg = BackgroundSolidOf(RgbaHex(0xabcdef));
  s.WithInlineCode(fill, StyleField::Bg);
  EXPECT_EQ(s.InlineCodeBackground(), RgbaHex(0xabcdef));
  s.WithInlineCode(fill, StyleField::Fg);  // a fill without its bit does not count
  EXPECT_EQ(s.InlineCodeBackground(), RgbaHex(0xf5f5f5));
  fill.bg = BackgroundSolidOf(RgbaTransparent());
  // A transparent fill falls back to the code background even though its bit is set.
  s.WithInlineCode(fill, StyleField::Bg);
  EXPECT_EQ(s.InlineCodeBackground(), RgbaHex(0xf5f5f5));
}

TEST(TextViewStyle, InlineCodeStyleKeepsOnlyUsableFontSizes) {
  struct Case {
    f32 size;
    // Whether the FontSize bit survives. Very large finite sizes are refused too: 1e20 passes,
    // 1e30 does not.
    bool kept;
  } cases[] = {{0, false}, {-3, false}, {1e30f, false}, {kNaN, false}, {kInf, false}, {13, true}, {1e20f, true}};
  for (const Case& k : cases) {
    Style st;
    st.fontSize = k.size;
    st.fg = RgbaHex(0xff0000);
    TextViewStyle s;
    s.WithInlineCodeStyle(st, StyleField::FontSize | StyleField::Fg | StyleField::Italic);
    // Only the FontSize bit may go; a bad size must not take the colour or the italic bit with it.
    u32 want = StyleField::Fg | StyleField::Italic | (k.kept ? u32(StyleField::FontSize) : 0);
    EXPECT_EQ(s.inline_code_override.mask, want) << k.size;
    EXPECT_EQ(s.inline_code_override.style.fg, RgbaHex(0xff0000));
  }
}

TEST(TextViewStyle, SettersRefuseNumbersThatAreNotFinite) {
  TextViewStyle s;
  // A refused call leaves the earlier value in place, so 7 outlasts both NaN and minus infinity.
  s.WithParagraphGap(7).WithParagraphGap(kNaN).WithParagraphGap(-kInf);
  EXPECT_EQ(s.paragraph_gap, 7);
  Style st;
  st.radius = kInf;
  st.padT = kNaN;
  st.fontSize = 12;
  // A field that is not finite loses its mask bit while the others stay. One bad side, padT, is
  // enough to drop the whole Pad bit.
  s.WithCodeBlock(st, StyleField::Radius | StyleField::Pad | StyleField::FontSize);
  EXPECT_EQ(s.code_block.mask, StyleField::FontSize);
  s.WithListStyle(st, StyleField::Radius)
      .WithBlockquoteStyle(st, StyleField::Pad)
      .WithTableCell(st, StyleField::Radius);
  // The masks are combined with OR, so the result is 0 only if all three slots dropped their bit.
  EXPECT_EQ(s.list.mask | s.block_quote.mask | s.table_cell.mask, 0u);
}

TEST(TextViewStyle, SlotSettersReplaceTheWholeSlot) {
  Style a, b;
  a.radius = 4;
  b.fg = RgbaHex(0x00ff00);
  TextViewStyle s;
  // Slots are not merged: the second call removes the Radius bit and also puts the radius of 4
  // back to 0.
  s.WithTable(a, StyleField::Radius).WithTable(b, StyleField::Fg);
  EXPECT_EQ(s.table.mask, StyleField::Fg);
  EXPECT_EQ(s.table.style.radius, 0);
}

// A heading hook writes into the style it is given and returns the mask of the fields that count.
// Level 2 gives 30 - 2 = 28.
u32 BigHeadings(unsigned char level, Style* s, void*) {
  s->fontSize = 30.0f - level;
  return StyleField::FontSize;
}

// The same sizes, plus a field outside the mask it reports.
u32 BigHeadingsAgain(unsigned char level, Style* s, void*) {
  s->fontSize = 30.0f - level;
  s->radius = 9;
  return StyleField::FontSize;
}

// Differs from BigHeadings at level 6 only, 1 against 24, so a comparison that stops before the
// last level would miss it.
u32 OtherHeadings(unsigned char level, Style* s, void*) {
  s->fontSize = level == 6 ? 1 : 30.0f - level;
  return StyleField::FontSize;
}

u32 NaNHeadings(unsigned char, Style* s, void*) {
  s->fontSize = kNaN;
  return StyleField::FontSize;
}

TEST(TextViewStyle, HeadingResetsTheStyleAndAsksTheHook) {
  TextViewStyle s;
  Style h;
  h.radius = 5;
  // Without a hook the mask is 0, yet the caller's style is still reset.
  EXPECT_EQ(s.Heading(2, &h), 0u);
  EXPECT_EQ(h.radius, 0);
  s.WithHeading(&BigHeadingsAgain, nullptr);
  // A leftover value that the hook does not touch, so only the reset can clear it.
  h.padL = 3;
  EXPECT_EQ(s.Heading(2, &h), u32(StyleField::FontSize));
  EXPECT_EQ(h.fontSize, 28);
  EXPECT_EQ(h.padL, 0);
}

TEST(TextViewStyle, EqualsComparesWhatApplies) {
  Style x, y;
  x.radius = 4;
  y.radius = 4;
  y.fg = RgbaHex(0x00ff00);  // outside the mask
  // The setters return a reference to the temporary style, which lives until the end of the full
  // expression, so chaining into Equals is valid.
  EXPECT_TRUE(Inked().WithCodeBlock(x, StyleField::Radius).Equals(Inked().WithCodeBlock(y, StyleField::Radius)));
  y.radius = 5;
  EXPECT_FALSE(Inked().WithCodeBlock(x, StyleField::Radius).Equals(Inked().WithCodeBlock(y, StyleField::Radius)));
  // The same Style under different masks is unequal, because the mask decides which fields apply.
  EXPECT_FALSE(Inked().WithCodeBlock(x, StyleField::Radius).Equals(Inked().WithCodeBlock(x, StyleField::Fg)));
  EXPECT_FALSE(Inked().Equals(Inked().WithDark(true)));
  EXPECT_FALSE(Inked().Equals(Inked().WithLink(RgbaHex(0x0000ff))));
  EXPECT_FALSE(Inked().Equals(Inked().WithParagraphGap(13)));
  EXPECT_FALSE(Inked().Equals(Inked().WithTableRowHover(RgbaHex(0x010101))));
  // Both have a hover colour here, so the values decide; in the check before, presence alone did.
  EXPECT_FALSE(Inked().WithTableRowHover(RgbaHex(0x010101)).Equals(Inked().WithTableRowHover(RgbaHex(0x020202))));
  TextViewStyle surfaced = Inked();
  surfaced.has_surface = true;
  EXPECT_FALSE(Inked().Equals(surfaced));
  // An absent surface's value does not count.
  TextViewStyle other = Inked();
  other.surface = RgbaHex(0x777777);
  EXPECT_TRUE(Inked().Equals(other));
}

TEST(TextViewStyle, EqualsComparesHeadingHooksByTheirStyles) {
  int a = 0, b = 0;
  TextViewStyle one = Inked().WithHeading(&BigHeadings, &a);
  // Function and data pointers both differ, but each level yields the same mask and the same
  // masked fields. The radius that BigHeadingsAgain writes is outside its mask and is ignored.
  EXPECT_TRUE(one.Equals(Inked().WithHeading(&BigHeadingsAgain, &b)));
  EXPECT_FALSE(one.Equals(Inked().WithHeading(&OtherHeadings, &a)));
  EXPECT_FALSE(one.Equals(Inked()));
  EXPECT_TRUE(Inked().Equals(Inked()));
}

TEST(TextViewStyle, NaNNeverComparesEqual) {
  // Built through the hook, which no setter guards: the comparison itself must not call it equal.
  TextViewStyle a = Inked().WithHeading(&NaNHeadings, nullptr);
  // The data pointer differs from the one in a, so the hooks cannot be matched by pointers alone
  // and the NaN sizes have to be compared.
  TextViewStyle b = Inked().WithHeading(&NaNHeadings, &a);
  EXPECT_FALSE(a.Equals(b));
  TextViewStyle gap = Inked();
  // Assigned directly, because the setter would refuse it.
  gap.paragraph_gap = kNaN;
  // A style compared with itself must still be unequal, which rules out a shortcut for identical
  // addresses.
  EXPECT_FALSE(gap.Equals(gap));
  Style n;
  n.opacity = kNaN;
  EXPECT_FALSE(StyleFieldsEqual(n, n, StyleField::Opacity));
  // The NaN opacity is outside this mask, so it has no say.
  EXPECT_TRUE(StyleFieldsEqual(n, n, StyleField::Fg));
}

}  // namespace
}  // namespace vorn
