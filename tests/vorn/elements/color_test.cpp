/*
 * Pins down the arithmetic of the colour helpers with small inputs whose results can be worked out
 * by hand. Colours go in as 8-bit channels, pass through float HSL or Oklab or straight to a
 * blend, and come back as bytes. Much of what is checked is therefore which conversions truncate
 * and which round, and what out-of-range input becomes. The later cases carry the same rules on to
 * hex text and to gradient backgrounds. The cases share only the constant colours, so they can run
 * in any order.
 */
#include "vorn/elements/color.h"
#include "test_str.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace vorn {
namespace {

constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kBlue{0, 0, 255, 255};
constexpr Rgba kBlack{0, 0, 0, 255};
constexpr Rgba kWhite{255, 255, 255, 255};

TEST(Color, WordPutsRedLowAndAlphaHigh) {
  Rgba c{0x11, 0x22, 0x33, 0x44};
  EXPECT_EQ(c.Word(), 0x44332211u);
  EXPECT_EQ(RgbaFromWord(0x44332211u), c);
  EXPECT_EQ(RgbaTransparent().Word(), 0u);
}

TEST(Color, OpacityTruncatesAndClamps) {
  // The product is cut, not rounded: 255 * 0.5 = 127.5 gives 127. NaN needs its own row because it
  // fails ordinary comparisons, and converting it to an integer is undefined in C++; the expected
  // alpha is 0.
  struct Case {
    float f;
    u8 alpha;
  } cases[] = {{0.5f, 127}, {2.0f, 255}, {-1.0f, 0}, {0.0f, 0}, {NAN, 0}};
  for (const auto& c : cases) {
    Rgba out = RgbaOpacity(Rgba{10, 20, 30, 255}, c.f);
    EXPECT_EQ(out, (Rgba{10, 20, 30, c.alpha})) << c.f;
  }
}

// The factor is the weight of the first colour, so 1 returns the first and 0 the second. Unlike
// opacity, the halfway value 127.5 becomes 128 here.
TEST(Color, MixRoundsHalfAwayAndKeepsEnds) {
  EXPECT_EQ(RgbaMix(kBlack, kWhite, 0.5f), (Rgba{128, 128, 128, 255}));
  EXPECT_EQ(RgbaMix(kRed, kBlue, 1.0f), kRed);
  EXPECT_EQ(RgbaMix(kRed, kBlue, 0.0f), kBlue);
  EXPECT_EQ(RgbaMix(kRed, kBlue, 7.0f), kRed);  // clamped to 1
  // Alpha mixes too: 0 and 255 at one half is 127.5, rounded away from zero.
  EXPECT_EQ(RgbaMix(Rgba{0, 0, 0, 0}, kBlack, 0.5f).a, 128);
}

TEST(Color, BlendKeepsDestinationAlpha) {
  Rgba dst{100, 100, 100, 200};
  // The two ends are exact: a clear source leaves the destination as it was, and an opaque one
  // replaces it whole, alpha included (200 becomes 255). Only a source in between keeps the
  // destination's alpha.
  EXPECT_EQ(RgbaBlend(dst, Rgba{1, 2, 3, 0}), dst);
  EXPECT_EQ(RgbaBlend(dst, Rgba{1, 2, 3, 255}), (Rgba{1, 2, 3, 255}));
  // k = 51/255 = 0.2: 100 * 0.8 + 200 * 0.2 = 120.
  EXPECT_EQ(RgbaBlend(dst, Rgba{200, 200, 200, 51}), (Rgba{120, 120, 120, 200}));
}

TEST(Color, HslToRgbQuantisation) {
  // Lightness 0.5 is 127.5 as a byte, so this grey tells the truncating conversion (127) from the
  // rounding one (128).
  Hsla grey{0, 0, 0.5f, 1};
  EXPECT_EQ(HslaToRgba(grey), (Rgba{127, 127, 127, 255}));
  EXPECT_EQ(HslaToRgbaRounded(grey), (Rgba{128, 128, 128, 255}));
  EXPECT_EQ(HslaToRgba(Hsla{0, 1, 0.5f, 1}), kRed);
  EXPECT_EQ(RgbaHsla(0, 5, 0.5f, 9), kRed);  // components clamped
}

TEST(Color, RgbToHsl) {
  Hsla red = HslaFromRgba(kRed);
  EXPECT_FLOAT_EQ(red.h, 0);
  EXPECT_FLOAT_EQ(red.s, 1);
  EXPECT_FLOAT_EQ(red.l, 0.5f);
  // Hue is a fraction of a full turn, not degrees: green at 120 degrees is 1/3, blue at 240 is
  // 2/3.
  EXPECT_NEAR(HslaFromRgba(Rgba{0, 255, 0, 255}).h, 1.0f / 3, 1e-6);
  EXPECT_NEAR(HslaFromRgba(kBlue).h, 2.0f / 3, 1e-6);
  EXPECT_FLOAT_EQ(HslaFromRgba(kWhite).s, 0);  // l exactly 1
  EXPECT_NEAR(HslaFromRgba(Rgba{0, 0, 0, 51}).a, 0.2f, 1e-6);
}

TEST(Color, LightenDarkenScaleLightness) {
  EXPECT_EQ(RgbaDarken(kWhite, 0.5f), (Rgba{127, 127, 127, 255}));
  EXPECT_EQ(RgbaDarken(kWhite, 3.0f), kBlack);   // amount capped at 1
  EXPECT_EQ(RgbaDarken(kWhite, -1.0f), kWhite);  // negative multiplies by 1
  // Lightening multiplies the lightness instead of adding to it, so black, at 0, stays black for
  // any amount.
  EXPECT_EQ(RgbaLighten(kBlack, 1.0f), kBlack);
  EXPECT_EQ(RgbaLighten(Rgba{0, 0, 0, 255}, 0.5f), kBlack);
}

TEST(Color, WithHueReplacesHue) {
  Rgba green = RgbaWithHue(kRed, 1.0f / 3);
  EXPECT_EQ(green.g, 255);
  EXPECT_EQ(green.r, 0);
  EXPECT_EQ(green.b, 0);
}

TEST(Color, HslMixTakesTheShorterArc) {
  // Red (0 deg) to blue (240 deg): the short way runs backwards through magenta (300 deg).
  Rgba mid = RgbaMixHsl(kRed, kBlue, 0.5f);
  // A plain average of 0 and 240 degrees is 120, which is green; no green in the result proves the
  // other arc was taken. Red and blue may each lose one step in the conversion.
  EXPECT_EQ(mid.g, 0);
  EXPECT_GE(mid.r, 254);
  EXPECT_GE(mid.b, 254);
  EXPECT_EQ(RgbaMixHsl(kRed, kBlue, 1.0f), kRed);
  EXPECT_EQ(RgbaMixHsl(kRed, kBlue, 0.0f), kBlue);
}

TEST(Color, OklabCoordinatesOfKnownColours) {
  float L, A, B;
  RgbToOklab(kWhite, &L, &A, &B);
  EXPECT_NEAR(L, 1.0f, 1e-4);
  EXPECT_NEAR(A, 0.0f, 1e-4);
  EXPECT_NEAR(B, 0.0f, 1e-4);
  // Published Oklab value of sRGB red.
  RgbToOklab(kRed, &L, &A, &B);
  EXPECT_NEAR(L, 0.627955f, 1e-4);
  EXPECT_NEAR(A, 0.224863f, 1e-4);
  EXPECT_NEAR(B, 0.125846f, 1e-4);
}

TEST(Color, OklchEnds) {
  EXPECT_EQ(RgbaOklch(0, 0, 0), kBlack);
  // With zero chroma the hue has no effect, so 123 is arbitrary.
  EXPECT_EQ(RgbaOklch(1, 0, 123), kWhite);
  EXPECT_EQ(OklabToRgb(0, 0, 0, 0.5f), (Rgba{0, 0, 0, 127}));
  EXPECT_EQ(OklabToRgb(0, 0, 0, -1), (Rgba{0, 0, 0, 0}));
}

TEST(Color, OklabMixOfAColourWithItselfIsThatColour) {
  // The round trip through the published matrices lands a hair below the exact value;
  // the result must still be the same bytes, not one step darker.
  Rgba colours[] = {kWhite, kBlack, kRed, Rgba{200, 100, 50, 255}, Rgba{10, 20, 30, 255}, Rgba{128, 128, 128, 255}};
  for (Rgba c : colours) {
    for (float t : {0.0f, 0.3f, 1.0f}) EXPECT_EQ(RgbaMixOklab(c, c, t), c) << c.Word() << " t " << t;
  }
}

TEST(Color, OklabMixWithTransparentSideKeepsOtherColour) {
  // Channels count in proportion to their alpha, so the clear side's red must not tint the blue;
  // only alpha is halved, 127.5 cut to 127. With both sides clear there is no colour left to
  // recover, and the result is all zeros.
  Rgba clearRed{255, 0, 0, 0};
  EXPECT_EQ(RgbaMixOklab(clearRed, kBlue, 0.5f), (Rgba{0, 0, 255, 127}));
  EXPECT_EQ(RgbaMixOklab(kBlue, clearRed, 0.5f), (Rgba{0, 0, 255, 127}));
  EXPECT_EQ(RgbaMixOklab(clearRed, Rgba{0, 0, 255, 0}, 0.5f), RgbaTransparent());
}

TEST(Color, HexPrintsTheColoursOwnBytes) {
  struct Case {
    Rgba c;
    bool upper;
    const char* want;
  } cases[] = {
      {Rgba{0x12, 0xab, 0xef, 255}, false, "#12abef"},
      {Rgba{0x12, 0xab, 0xef, 255}, true, "#12ABEF"},
      {Rgba{0x12, 0xab, 0xef, 0x80}, false, "#12abef80"},
      {Rgba{0x12, 0xab, 0xef, 0x80}, true, "#12ABEF80"},
      // (100, 150, 200) loses a step on each channel through HSL; it must not here.
      {Rgba{100, 150, 200, 255}, false, "#6496c8"},
  };
  base::Arena* arena = base::ArenaNew();
  for (const auto& c : cases) {
    base::Str s = RgbaToHex(arena, c.c, c.upper);
    EXPECT_EQ(Text(s), c.want);
    // The terminator lies just past the counted length, so the text also works as a C string.
    EXPECT_EQ(s.s[s.len], '\0');
  }
  // Without an arena the string is on the heap and the caller frees it; the ones above go with
  // their arena.
  base::Str heap = RgbaToHex(nullptr, kRed, false);
  EXPECT_EQ(Text(heap), "#ff0000");
  base::StrFree(heap);
  base::ArenaDelete(arena);
}

TEST(Color, BackgroundOpacityAndClamp) {
  Background g = BackgroundLinear(90, ColorStop{Rgba{1, 2, 3, 255}, 0}, ColorStop{Rgba{4, 5, 6, 200}, 1});
  EXPECT_EQ(g.kind, BackgroundLinearGradient);
  EXPECT_EQ(g.color, (Rgba{1, 2, 3, 255}));
  Background half = BackgroundOpacity(g, 0.5f);
  EXPECT_EQ(half.color.a, 127);
  EXPECT_EQ(half.from.color.a, 127);
  EXPECT_EQ(half.to.color.a, 100);
  // Clamping sets a ceiling where opacity multiplies: at 0.5 the stop with alpha 200 drops to 127,
  // not 100, and at 1 it keeps its 200.
  Background clamped = BackgroundClampAlpha(g, 0.5f);
  EXPECT_EQ(clamped.color.a, 127);
  EXPECT_EQ(clamped.to.color.a, 127);
  EXPECT_EQ(BackgroundClampAlpha(g, 0).to.color.a, 0);
  EXPECT_EQ(BackgroundClampAlpha(g, 1).to.color.a, 200);
  // A solid background leaves its (unused) stops alone.
  Background solid = BackgroundSolidOf(Rgba{9, 9, 9, 255});
  EXPECT_EQ(BackgroundOpacity(solid, 0).from.color.a, 255);
}

TEST(Color, BackgroundLineFollowsTheAngle) {
  // Angles run clockwise from up, with y growing downwards. The line passes through the box centre
  // (50, 25) and spans the box along its direction: 50 long at 180 degrees, 100 at 90.
  struct Case {
    float angle;
    base::PointF from, to;
  } cases[] = {
      {180, {50, 0}, {50, 50}},  // top edge centre to bottom edge centre
      {0, {50, 50}, {50, 0}},    // pointing up
      {90, {0, 25}, {100, 25}},  // pointing right
  };
  for (const auto& c : cases) {
    Background bg = BackgroundLinear(c.angle, ColorStop{kRed, 0}, ColorStop{kBlue, 1});
    base::PointF from, to;
    BackgroundLine(bg, Bounds{0, 0, 100, 50}, &from, &to);
    EXPECT_NEAR(from.x, c.from.x, 1e-3) << c.angle;
    EXPECT_NEAR(from.y, c.from.y, 1e-3) << c.angle;
    EXPECT_NEAR(to.x, c.to.x, 1e-3) << c.angle;
    EXPECT_NEAR(to.y, c.to.y, 1e-3) << c.angle;
  }
  // A solid background has no line, so the outputs are not written, and a caller must not read
  // them without checking the kind or setting them first.
  base::PointF untouched{7, 7};
  BackgroundLine(BackgroundSolidOf(kRed), Bounds{0, 0, 10, 10}, &untouched, nullptr);
  EXPECT_EQ(untouched.x, 7);
}

}  // namespace
}  // namespace vorn
