/*
 * Checks the colour arithmetic behind derived theme colours and the agreement between a theme's
 * plain colour fields and its fill tokens. The first tests pin exact channel values, which depend
 * on truncation rather than rounding. The later ones edit a Theme, run the fill, reset or
 * reconcile step on it, and compare both sides: the colour read through ThemeColorAt and the token
 * read from tokens.items. Reconciling needs snapshots taken before the edit, so those tests copy
 * the theme first.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "vorn/theme/theme.h"

namespace vorn {
namespace {

constexpr Rgba kRed{200, 40, 20, 255};

// The stops sit at 0 and 1, and the first one, a, is the colour that Reconcile expects in the
// plain field.
Background Gradient(Rgba a, Rgba b, float angle) { return BackgroundLinear(angle, ColorStop{a, 0}, ColorStop{b, 1}); }

TEST(ThemeDerive, FadeScalesAlphaOnly) {
  const struct {
    // The scaled alpha is truncated: 0.3 of 255 is 76.5 and gives 76, 0.7 gives 178.5 and so 178.
    // A factor above 1 is held at full alpha, as the row for 2 shows.
    float t;
    u8 alpha;
  } cases[] = {{0.2f, 51}, {0.3f, 76}, {0.4f, 102}, {0.5f, 127}, {0.7f, 178}, {1, 255}, {2, 255}};
  for (const auto& c : cases) EXPECT_EQ(ThemeFade(kRed, c.t), (Rgba{200, 40, 20, c.alpha})) << c.t;
  // At zero and below the whole colour becomes RgbaTransparent(), so the source's red, green and
  // blue are not part of the expected result.
  EXPECT_EQ(ThemeFade(kRed, 0), RgbaTransparent());
  EXPECT_EQ(ThemeFade(kRed, -1), RgbaTransparent());
  EXPECT_EQ(ThemeFade(Rgba{200, 40, 20, 128}, 0.5f), (Rgba{200, 40, 20, 64}));
}

TEST(ThemeDerive, OverCompositesOnTheBackground) {
  Rgba bg{10, 20, 30, 200};
  // 0.9 of an opaque colour is alpha 229: blended 229/255 over the background, background alpha.
  float t = 229 / 255.0f;
  Rgba want{u8(10 * (1 - t) + 200 * t), u8(20 * (1 - t) + 40 * t), u8(30 * (1 - t) + 20 * t), 200};
  EXPECT_EQ(ThemeOver(kRed, 0.9f, bg), want);
  EXPECT_EQ(want.r, 180);  // worked by hand: 10 * 26/255 + 200 * 229/255 = 180.6, truncated
  // A source with alpha 0, an opacity of 0 and a NaN opacity each return the background untouched,
  // its alpha of 200 included.
  EXPECT_EQ(ThemeOver(Rgba{200, 40, 20, 0}, 0.9f, bg), bg);
  EXPECT_EQ(ThemeOver(kRed, 0, bg), bg);
  EXPECT_EQ(ThemeOver(kRed, NAN, bg), bg);
  EXPECT_EQ(ThemeOver(kRed, 1, bg), kRed);
  // The source's own alpha counts too: 128/255 is about 0.502, so 200, 40 and 20 over black become
  // 100, 20 and 10. The result takes the background's alpha, 255.
  EXPECT_EQ(ThemeOver(Rgba{200, 40, 20, 128}, 1, Rgba{0, 0, 0, 255}), (Rgba{100, 20, 10, 255}));
}

TEST(ThemeDerive, ScaleAlphaAndShade) {
  EXPECT_EQ(ThemeScaleAlpha(kRed, 0.2f), (Rgba{200, 40, 20, 51}));
  EXPECT_EQ(ThemeScaleAlpha(kRed, 0.6f), (Rgba{200, 40, 20, 153}));
  // A negative factor gives alpha 0 but keeps the colour channels, unlike ThemeFade, which drops
  // to RgbaTransparent().
  EXPECT_EQ(ThemeScaleAlpha(kRed, -3), (Rgba{200, 40, 20, 0}));
  // Grey keeps saturation 0: lightness 127/255 * 0.8 = 0.398 gives 101.6, truncated.
  EXPECT_EQ(ThemeShade(Rgba{127, 127, 127, 255}, 0.8f), (Rgba{101, 101, 101, 255}));
  EXPECT_EQ(ThemeShade(Rgba{255, 255, 255, 255}, 0.9f), (Rgba{229, 229, 229, 255}));
  for (int a = 0; a < 256; a++) EXPECT_EQ(ThemeShade(Rgba{10, 200, 90, u8(a)}, 0.9f).a, a);
}

TEST(ThemeDerive, FillDerivedDarkAndLight) {
  Theme t;
  t.input_border = RgbaHex(0x2F2F2F);
  t.background = RgbaHex(0x123456);
  ThemeFillDerived(&t, true);
  // In dark mode the button fill is the input border at alpha 0x4C, which is 76, or 0.3 of 255
  // truncated. Token 30 must carry the same colour as the field.
  EXPECT_EQ(t.button_background, RgbaHex(0x2F2F2F, 0x4C));
  EXPECT_TRUE(BackgroundEq(t.tokens.items[30], BackgroundSolidOf(RgbaHex(0x2F2F2F, 0x4C))));
  // Runs on the same theme, so the light result has to overwrite the dark one in both the field
  // and the token.
  ThemeFillDerived(&t, false);
  EXPECT_EQ(t.button_background, RgbaHex(0x123456));
  EXPECT_TRUE(BackgroundEq(t.tokens.items[30], BackgroundSolidOf(RgbaHex(0x123456))));
  ThemeFillDerived(nullptr, true);  // nothing to do
}

TEST(ThemeDerive, WarningPressedIsCompositedAndOthersKeepAlpha) {
  Theme t;
  t.background = RgbaHex(0xFFFFFF);
  t.warning_background = RgbaHex(0xEAB308, 0x80);
  t.danger_background = RgbaHex(0xEF4444, 0x80);
  ThemeFillDerived(&t, false);
  EXPECT_EQ(t.danger_active_background.a, 0x80);
  // Shading leaves alpha at 0x80, so the pressed warning colour is still translucent here.
  // Compositing it over the white background with opacity 1 uses that alpha and ends opaque, while
  // the pressed danger colour above stays at 0x80.
  Rgba shaded = ThemeShade(t.warning_background, 0.9f);
  EXPECT_EQ(t.warning_active_background, ThemeOver(shaded, 1, t.background));
  EXPECT_EQ(t.warning_active_background.a, 255);
  EXPECT_NE(t.warning_active_background, shaded);
}

TEST(ThemeDerive, ResetKeepsGradients) {
  Theme t = *ThemeDefaultLight();
  Background g = Gradient(RgbaHex(0xFF0000), RgbaHex(0x0000FF), 90);
  t.tokens.items[0] = g;
  // Green differs from the gradient's first stop, red, so the test would notice if the reset
  // rebuilt the token from the field or the field from the token.
  t.background = RgbaHex(0x00FF00);
  t.primary_background = RgbaHex(0x112233);  // token 5 is solid: it follows
  ThemeTokensReset(&t);
  EXPECT_TRUE(BackgroundEq(t.tokens.items[0], g));
  EXPECT_EQ(t.background, RgbaHex(0x00FF00));
  EXPECT_TRUE(BackgroundEq(t.tokens.items[5], BackgroundSolidOf(RgbaHex(0x112233))));
  ThemeTokensReset(nullptr);
}

TEST(ThemeDerive, Reconcile) {
  const Theme& base = *ThemeDefaultLight();
  Background g = Gradient(RgbaHex(0xFF0000), RgbaHex(0x0000FF), 45);
  Rgba newColor = RgbaHex(0x336699);
  struct Case {
    const char* what;
    void (*edit)(Theme*, const Background&, Rgba);
    int token;
    Rgba wantColor;
    Background wantToken;
  } cases[] = {
      {"token 0 set to a gradient: the colour follows its first stop",
       [](Theme* t, const Background& g, Rgba) { t->tokens.items[0] = g; }, 0, RgbaHex(0xFF0000), g},
      {"colour set: the token becomes its solid fill",
       [](Theme* t, const Background&, Rgba c) { t->primary_background = c; }, 5, newColor,
       BackgroundSolidOf(newColor)},
      {"colour set over a gradient token: the token becomes solid",
       [](Theme* t, const Background& g, Rgba c) { t->primary_background = c; }, 5, newColor,
       BackgroundSolidOf(newColor)},
      {"both set to the same colour: the token stays as set",
       [](Theme* t, const Background& g, Rgba c) {
         // This is the gradient's first stop, so field and token already agree and nothing may
         // flatten the gradient.
         t->primary_background = RgbaHex(0xFF0000);
         t->tokens.items[5] = g;
       },
       5, RgbaHex(0xFF0000), g},
  };
  for (int i = 0; i < 4; i++) {
    const Case& c = cases[i];
    Theme live = base;
    // Done before the snapshots are taken, so the gradient counts as old state and the colour edit
    // is the only difference the reconcile step sees.
    if (i == 2) live.tokens.items[5] = g;  // the old token is a gradient
    Theme before = live;
    ThemeTokens tokensBefore = live.tokens;
    c.edit(&live, g, newColor);
    live.radius = 3;  // other edits pass through
    ThemeTokensReconcile(&live, &before, &tokensBefore);
    EXPECT_EQ(*ThemeColorAt(&live, ThemeTokenColor(c.token)), c.wantColor) << c.what;
    EXPECT_TRUE(BackgroundEq(live.tokens.items[c.token], c.wantToken)) << c.what;
    EXPECT_EQ(live.radius, 3) << c.what;
    // Only the edited token may change; the rest must still match the base theme.
    for (int k = 0; k < kThemeTokenCount; k++) {
      if (k == c.token) continue;
      EXPECT_TRUE(BackgroundEq(live.tokens.items[k], base.tokens.items[k])) << c.what << " token " << k;
    }
  }
}

TEST(ThemeDerive, ReconcileLeavesColoursWithoutTokens) {
  Theme live = *ThemeDefaultDark();
  Theme before = live;
  ThemeTokens tokensBefore = live.tokens;
  // The link colour has no token, so the edit must survive while the token set stays equal to its
  // snapshot.
  live.link = RgbaHex(0x00FF00);
  ThemeTokensReconcile(&live, &before, &tokensBefore);
  EXPECT_EQ(live.link, RgbaHex(0x00FF00));
  EXPECT_TRUE(ThemeTokensEq(live.tokens, tokensBefore));
}

TEST(ThemeDerive, BackgroundEquality) {
  Background a = Gradient(RgbaHex(0xFF0000), RgbaHex(0x0000FF), 45);
  Background b = a;
  EXPECT_TRUE(BackgroundEq(a, b));
  b.angle = 46;
  EXPECT_FALSE(BackgroundEq(a, b));
  b = a;
  b.to.pos = 0.5f;
  EXPECT_FALSE(BackgroundEq(a, b));
  b = a;
  b.kind = BackgroundSolid;
  EXPECT_FALSE(BackgroundEq(a, b));
  // Solid fills compare by colour alone.
  Background s1 = BackgroundSolidOf(RgbaHex(0x10));
  Background s2 = s1;
  s2.angle = 3;
  s2.from.color = RgbaHex(0xFFFFFF);
  EXPECT_TRUE(BackgroundEq(s1, s2));
  s2.color = RgbaHex(0x11);
  EXPECT_FALSE(BackgroundEq(s1, s2));
  // NaN angles never compare equal.
  a.angle = NAN;
  // Even an exact copy is unequal once the angle is NaN, and one such fill makes two whole token
  // sets unequal in the last check below.
  b = a;
  EXPECT_FALSE(BackgroundEq(a, b));
  ThemeTokens x = ThemeDefaultLight()->tokens;
  ThemeTokens y = x;
  EXPECT_TRUE(ThemeTokensEq(x, y));
  x.items[40] = a;
  y.items[40] = a;
  EXPECT_FALSE(ThemeTokensEq(x, y));
}

TEST(ThemeDerive, SetColorsCopiesColoursOnly) {
  Theme dst;
  dst.radius = 5;
  dst.font_size = 20;
  ThemeSetColors(&dst, *ThemeDefaultDark());
  for (int i = 0; i < kThemeColorCount; i++) EXPECT_EQ(*ThemeColorAt(&dst, i), *ThemeColorAt(ThemeDefaultDark(), i));
  EXPECT_EQ(dst.radius, 5);
  EXPECT_EQ(dst.font_size, 20);
  // Token 0 still holds the solid black of a default Theme, which shows that the tokens are not
  // copied along with the colours.
  EXPECT_TRUE(BackgroundEq(dst.tokens.items[0], BackgroundSolidOf(RgbaBlack())));
  ThemeSetColors(nullptr, dst);
}

}  // namespace
}  // namespace vorn
