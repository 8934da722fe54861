/*
 * Checks the palette, the colour and gradient parsers and the colour builders against values
 * written out by hand. Most tests walk a table: each row goes through one parser, and both the
 * returned flag and the output are compared. Outputs are filled with marker values beforehand,
 * because a failed parse must leave them as they were. The palette tests come first, since the
 * colour grammar resolves names and shades through those scales, and the gradient grammar in turn
 * accepts such colours in its stops. No app or shared state is needed, so the tests can run in any
 * order.
 */
#include "vorn/theme/theme_color.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "test_str.h"

namespace vorn {
namespace {

// Marks an output as unwritten; no successful row in the tables expects this colour.
constexpr Rgba kSentinel{1, 2, 3, 4};

Rgba Hex(u32 rgb, u8 alpha = 255) { return RgbaHex(rgb, alpha); }

// One row of the grammar table; want counts only when ok is true, so failing rows leave it empty.
struct ColorCase {
  const char* text;
  bool ok;
  Rgba want;
};

TEST(ThemeColor, PrintedPaletteRowsAndVioletDarkest) {
  // Listed from lightest to darkest, in step with the shades array below.
  const u32 neutral[] = {0xfafafa, 0xf5f5f5, 0xe5e5e5, 0xd4d4d4, 0xa3a3a3, 0x737373,
                         0x525252, 0x404040, 0x262626, 0x171717, 0x0a0a0a};
  const u32 blue[] = {0xeff6ff, 0xdbeafe, 0xbfdbfe, 0x93c5fd, 0x60a5fa, 0x3b82f6,
                      0x2563eb, 0x1d4ed8, 0x1e40af, 0x1e3a8a, 0x172554};
  const int shades[] = {50, 100, 200, 300, 400, 500, 600, 700, 800, 900, 950};
  for (int i = 0; i < 11; i++) {
    EXPECT_EQ(ColorNameScale(ColorNeutral, shades[i]), Hex(neutral[i])) << shades[i];
    EXPECT_EQ(ColorNameScale(ColorBlue, shades[i]), Hex(blue[i])) << shades[i];
  }
  // Violet and indigo share their darkest shade, so this pair is meant to be equal.
  EXPECT_EQ(ColorNameScale(ColorViolet, 950), Hex(0x1e1b4b));
  EXPECT_EQ(ColorNameScale(ColorIndigo, 950), Hex(0x1e1b4b));
}

TEST(ThemeColor, PaletteTableShape) {
  const char* names[] = {"neutral", "gray", "red",  "orange", "amber",  "yellow", "lime",    "green", "emerald", "teal",
                         "cyan",    "sky",  "blue", "indigo", "violet", "purple", "fuchsia", "pink",  "rose"};
  int count = 0;
  const ColorName* all = ColorNameAll(&count);
  ASSERT_EQ(count, 19);
  // The count is optional, and the same table is returned on every call.
  EXPECT_EQ(ColorNameAll(nullptr), all);
  for (int i = 0; i < 19; i++) {
    EXPECT_STREQ(kPaletteScales[i].name, names[i]);
    // The 19 scales take the values 2 to 20 in table order. Moving a row without moving its enum
    // value would give names the wrong colours.
    EXPECT_EQ(all[i], ColorName(i + 2));
    // Starts as a value that is not in the table, so a parse that reported success without writing
    // would be noticed.
    ColorName parsed = ColorWhite;
    EXPECT_TRUE(ColorNameParse(S(std::string(names[i])), &parsed));
    EXPECT_EQ(parsed, all[i]);
    // The top byte of a stored shade is read as alpha, as ScaleOf shows below; zero there means
    // opaque, and the whole built-in palette must be so.
    for (u32 shade : kPaletteScales[i].shades) EXPECT_EQ(shade >> 24, 0u) << names[i];
  }
}

TEST(ThemeColor, ColorNames) {
  ColorName out = ColorRose;
  EXPECT_TRUE(ColorNameParse("WHITE", &out));
  EXPECT_EQ(out, ColorWhite);
  EXPECT_TRUE(ColorNameParse("Black", &out));
  EXPECT_EQ(out, ColorBlack);
  EXPECT_TRUE(ColorNameParse("Sky", &out));
  EXPECT_EQ(out, ColorSky);
  out = ColorRose;
  // Names must match in full: "blu" is too short and "blues" too long. On failure the output keeps
  // its earlier value.
  for (const char* bad : {"slate", "zinc", "stone", "blu", "blues", ""}) {
    EXPECT_FALSE(ColorNameParse(bad, &out)) << bad;
    EXPECT_EQ(out, ColorRose);
  }
  EXPECT_FALSE(ColorNameParse("red", nullptr));
  // White and black have no scale, so the shade is ignored.
  EXPECT_EQ(ColorNameScale(ColorWhite, 900), ThemeWhite());
  EXPECT_EQ(ColorNameScale(ColorBlack, 50), ThemeBlack());
  EXPECT_EQ(ColorNameScale(ColorRed, 123), Hex(0xef4444));
  // The last scale has the value 20, so 21 is the first one out of range; such values give black
  // instead of reading past the table.
  EXPECT_EQ(ColorNameScale(ColorName(21), 500), ThemeBlack());
  EXPECT_EQ(ColorNameScale(ColorName(200), 500), ThemeBlack());
}

TEST(ThemeColor, ScaleOfMapsShadesAndAlpha) {
  // Each shade holds its own position counted from 1, so the colour that comes back names the slot
  // that was read: shade 50 gives 1 and shade 900 gives 10. Only the last entry carries an alpha,
  // 0x80.
  PaletteScale scale{
      "test",
      {0x000001, 0x000002, 0x000003, 0x000004, 0x000005, 0x000006, 0x000007, 0x000008, 0x000009, 0x00000a, 0x80102030}};
  Rgba out;
  EXPECT_TRUE(ScaleOf(&scale, 50, &out));
  EXPECT_EQ(out, (Rgba{0, 0, 1, 255}));
  EXPECT_TRUE(ScaleOf(&scale, 900, &out));
  EXPECT_EQ(out, (Rgba{0, 0, 10, 255}));
  EXPECT_TRUE(ScaleOf(&scale, 950, &out));
  EXPECT_EQ(out, (Rgba{0x10, 0x20, 0x30, 0x80}));  // a stored alpha is kept
  // Shades that are not in the scale fall back to 500, the sixth slot, whether they are zero,
  // negative, in between or too large.
  for (int shade : {0, 150, 501, -500, 1000}) {
    EXPECT_TRUE(ScaleOf(&scale, shade, &out));
    EXPECT_EQ(out, (Rgba{0, 0, 6, 255})) << shade;
  }
}

TEST(ThemeColor, Grammar) {
  // A name may be followed by "-shade" and "/opacity". An unusable shade falls back to 500.
  // Opacity is a percentage whose result is cut down, so 50 gives 127 from 127.5 and 40 gives 102.
  // Opacity text that is malformed or negative is ignored and the colour stays opaque, but a
  // number above 100 makes the whole text fail. Hex colours take no opacity suffix.
  const ColorCase cases[] = {
      {"#abc", true, Hex(0xaabbcc)},
      {"#ABCD", true, Hex(0xaabbcc, 0xdd)},
      {"#a1B2c3", true, Hex(0xa1b2c3)},
      {"#a1b2c380", true, Hex(0xa1b2c3, 0x80)},
      {"#12345", false, {}},
      {"#ff0000/50", false, {}},
      {"#", false, {}},
      {"#ggg", false, {}},
      {"red", true, Hex(0xef4444)},
      {"RED", true, Hex(0xef4444)},
      {"red-500", true, Hex(0xef4444)},
      {"red-", true, Hex(0xef4444)},
      {"red-123", true, Hex(0xef4444)},
      {"red-12a", true, Hex(0xef4444)},
      {"red-1234567890", true, Hex(0xef4444)},  // ten digits: not a shade text
      {"red-0950", true, Hex(0x450a0a)},
      {"red-50", true, Hex(0xfef2f2)},
      {"white-900", true, Hex(0xffffff)},
      {"Black-50", true, Hex(0x000000)},
      {"white/50", true, Hex(0xffffff, 127)},
      {"red/50", true, Hex(0xef4444, 127)},
      {"blue-500/0", true, Hex(0x3b82f6, 0)},
      {"blue-500/100", true, Hex(0x3b82f6, 255)},
      {"blue-600/40", true, Hex(0x2563eb, 102)},
      {"blue-500/100.5", false, {}},
      {"blue-500/1e3", false, {}},
      {"blue-500/-10", true, Hex(0x3b82f6)},
      {"blue-500/abc", true, Hex(0x3b82f6)},
      {"blue-500/50%", true, Hex(0x3b82f6)},
      {"blue-500/", true, Hex(0x3b82f6)},
      {"blue-500/inf", true, Hex(0x3b82f6)},
      {"blue-500/nan", true, Hex(0x3b82f6)},
      {"blue-500/0x10", true, Hex(0x3b82f6)},
      {"blue-500/00000000000000000000000000000050", true, Hex(0x3b82f6)},      // 32 characters
      {"blue-500/0000000000000000000000000000050", true, Hex(0x3b82f6, 127)},  // 31 characters
      {"blue/50-300", true, Hex(0x3b82f6)},                                    // a "-" after the "/" is no shade mark
      {"-red", false, {}},
      {"/50", false, {}},
      {"slate-500", false, {}},
      {"stone", false, {}},
      {" red", false, {}},
      {"red ", false, {}},
      {"", false, {}},
  };
  for (const ColorCase& c : cases) {
    // Reset for every row, so a failing row cannot pass on the result of the one before.
    Rgba out = kSentinel;
    EXPECT_EQ(ThemeParseColor(S(c.text), &out), c.ok) << c.text;
    EXPECT_EQ(out, c.ok ? c.want : kSentinel) << c.text;
  }
  EXPECT_FALSE(ThemeParseColor(base::Str(), nullptr));
  EXPECT_FALSE(ThemeParseColor("red", nullptr));
  Rgba out = kSentinel;
  EXPECT_FALSE(ThemeParseColor(base::Str(), &out));
}

TEST(ThemeColor, ReadsOnlyTheGivenLength) {
  // The text is a prefix of a longer buffer: nothing after its length may count.
  const char buf[] = "red-950/50";
  Rgba out = kSentinel;
  EXPECT_TRUE(ThemeParseColor(base::Str(buf, 5), &out));  // "red-9"
  // 9 is not a shade, so the result is red 500; reading on to "950" would have given the darkest
  // red.
  EXPECT_EQ(out, Hex(0xef4444));
  EXPECT_TRUE(ThemeParseColor(base::Str(buf, 9), &out));  // "red-950/5"
  // 5 percent of 255 is 12.75, cut down to 12; reading one character more would have made it 50
  // percent.
  EXPECT_EQ(out, Hex(0x450a0a, 12));
  const char hex[] = "#abcdef";
  // Four characters are "#abc", the short form, in which each digit is doubled.
  EXPECT_TRUE(ThemeParseColor(base::Str(hex, 4), &out));
  EXPECT_EQ(out, Hex(0xaabbcc));
}

TEST(ThemeColor, HexRoundTrip) {
  // Every colour the hex writer produces reads back as itself.
  for (u32 v = 0; v < 0x1000000; v += 0x10101 * 7 + 3) {
    for (u8 a : {u8(0), u8(1), u8(0x4c), u8(254), u8(255)}) {
      Rgba c = RgbaHex(v, a);
      for (bool upper : {false, true}) {
        base::Str text = RgbaToHex(nullptr, c, upper);
        Rgba back = kSentinel;
        EXPECT_TRUE(ThemeParseColor(text, &back)) << Std(text);
        EXPECT_EQ(back, c) << Std(text);
        // Released only after the last message that may print it.
        base::StrFree(text);
      }
    }
  }
}

TEST(ThemeColor, HslAndOklchBuilders) {
  EXPECT_EQ(ThemeHsl(0, 100, 50), Hex(0xff0000));
  EXPECT_EQ(ThemeHsl(120, 100, 50), Hex(0x00ff00));
  EXPECT_EQ(ThemeHsl(0, 0, 100), Hex(0xffffff));
  EXPECT_EQ(ThemeHsl(0, 0, 200), Hex(0xffffff));  // clamped
  EXPECT_EQ(ThemeHsl(0, 0, -5), Hex(0x000000));
  EXPECT_EQ(ThemeOklch(1, 0, 0), Hex(0xffffff));
  EXPECT_EQ(ThemeOklch(0, 0, 0), Hex(0x000000));
  // The conversion works in floating point, so each channel may be off by one step.
  Rgba red = ThemeOklch(0.6279554f, 0.2576833f, 29.2338851f);  // sRGB red in OKLCH
  EXPECT_GE(red.r, 254);
  EXPECT_LE(red.g, 1);
  EXPECT_LE(red.b, 1);
  EXPECT_EQ(red.a, 255);
}

// One row of the gradient table. It has no field for the colour of a solid background, so that is
// checked separately after the loop.
struct BackgroundCase {
  const char* text;
  bool ok;
  u8 kind;
  float angle;
  Rgba from;
  float fromPos;
  Rgba to;
  float toPos;
};

TEST(ThemeBackground, Grammar) {
  const Rgba red = Hex(0xef4444), blue = Hex(0x3b82f6), black = Hex(0), white = Hex(0xffffff);
  // Angles run clockwise from "to top" at 0, with 180 when no direction is given. They are wrapped
  // into one turn: -90 becomes 270 and 405 becomes 45. Repeating a side is accepted, but opposite
  // sides are refused. Stop positions are clamped, so 150% becomes 1 and -5% becomes 0, and there
  // must be exactly two stops. Blanks around a gradient are allowed, around a plain colour they
  // are not.
  const BackgroundCase cases[] = {
      {"linear-gradient(red, blue)", true, 1, 180, red, 0, blue, 1},
      {"linear-gradient(to top right, #000 10%, #fff 90%)", true, 1, 45, black, 0.1f, white, 0.9f},
      {"linear-gradient(to right top right, red, blue)", true, 1, 45, red, 0, blue, 1},
      {"linear-gradient(to top, red, blue)", true, 1, 0, red, 0, blue, 1},
      {"linear-gradient(to right, red, blue)", true, 1, 90, red, 0, blue, 1},
      {"linear-gradient(to bottom, red, blue)", true, 1, 180, red, 0, blue, 1},
      {"linear-gradient(to left, red, blue)", true, 1, 270, red, 0, blue, 1},
      {"linear-gradient(to bottom right, red, blue)", true, 1, 135, red, 0, blue, 1},
      {"linear-gradient(to left bottom, red, blue)", true, 1, 225, red, 0, blue, 1},
      {"linear-gradient(TO\tTOP  LEFT , red, blue)", false, 0, 0, {}, 0, {}, 0},  // "to" needs a space
      {"linear-gradient(to  TOP\tLEFT , red, blue)", true, 1, 315, red, 0, blue, 1},
      {"linear-gradient(-90deg, red, blue)", true, 1, 270, red, 0, blue, 1},
      {"LINEAR-GRADIENT(90DEG, red, blue)", true, 1, 90, red, 0, blue, 1},
      {"linear-gradient(405deg, red, blue)", true, 1, 45, red, 0, blue, 1},
      {"linear-gradient( 12.5 deg, red, blue)", true, 1, 12.5f, red, 0, blue, 1},
      {"  linear-gradient(red 20%, blue 30%)\n", true, 1, 180, red, 0.2f, blue, 0.3f},
      {"linear-gradient(45deg, red 150%, blue)", true, 1, 45, red, 1, blue, 1},
      {"linear-gradient(45deg, red -5%, blue)", true, 1, 45, red, 0, blue, 1},
      {"linear-gradient(45deg, red/50 20%, blue)", true, 1, 45, Hex(0xef4444, 127), 0.2f, blue, 1},
      {"linear-gradient(45deg, 50%, blue)", false, 0, 0, {}, 0, {}, 0},
      {"linear-gradient(45deg, red 5O%, blue)", false, 0, 0, {}, 0, {}, 0},
      {"linear-gradient(45deg, red 1e30%, blue)", false, 0, 0, {}, 0, {}, 0},
      {"linear-gradient(1e30deg, red, blue)", false, 0, 0, {}, 0, {}, 0},
      {"linear-gradient(infdeg, red, blue)", false, 0, 0, {}, 0, {}, 0},
      {"linear-gradient(deg, red, blue)", false, 0, 0, {}, 0, {}, 0},
      {"linear-gradient(red, blue, green)", false, 0, 0, {}, 0, {}, 0},
      {"linear-gradient(red)", false, 0, 0, {}, 0, {}, 0},
      {"linear-gradient()", false, 0, 0, {}, 0, {}, 0},
      {"linear-gradient(to top bottom, red, blue)", false, 0, 0, {}, 0, {}, 0},
      {"linear-gradient(to left right, red, blue)", false, 0, 0, {}, 0, {}, 0},
      {"linear-gradient(to, red, blue)", false, 0, 0, {}, 0, {}, 0},
      {"linear-gradient(to middle, red, blue)", false, 0, 0, {}, 0, {}, 0},
      {"linear-gradient(45deg, red, blue, green)", false, 0, 0, {}, 0, {}, 0},
      {"linear-gradient(45deg, red, )", false, 0, 0, {}, 0, {}, 0},
      {"linear-gradient(red, blue", false, 0, 0, {}, 0, {}, 0},
      {"radial-gradient(red, blue)", false, 0, 0, {}, 0, {}, 0},
      {"linear-gradient(", false, 0, 0, {}, 0, {}, 0},
      {"red", true, 0, 180, black, 0, black, 0},
      {"#fff", true, 0, 180, black, 0, black, 0},
      {" red", false, 0, 0, {}, 0, {}, 0},
      {"", false, 0, 0, {}, 0, {}, 0},
  };
  for (const BackgroundCase& c : cases) {
    Background out;
    out.angle = -7;  // a sentinel no parse produces
    EXPECT_EQ(ThemeParseBackground(S(c.text), &out), c.ok) << c.text;
    if (!c.ok) {
      // The marker must still be there, so a gradient that fails halfway may not leave a partly
      // filled result.
      EXPECT_EQ(out.angle, -7) << c.text;
      continue;
    }
    EXPECT_EQ(out.kind, c.kind) << c.text;
    EXPECT_FLOAT_EQ(out.angle, c.angle) << c.text;
    EXPECT_EQ(out.from.color, c.from) << c.text;
    EXPECT_FLOAT_EQ(out.from.pos, c.fromPos) << c.text;
    EXPECT_EQ(out.to.color, c.to) << c.text;
    EXPECT_FLOAT_EQ(out.to.pos, c.toPos) << c.text;
    // A gradient also stores its first stop as the plain colour.
    if (c.kind == 1) {
      EXPECT_EQ(out.color, c.from) << c.text;
    }
  }
  Background solid;
  ASSERT_TRUE(ThemeParseBackground("blue-500/50", &solid));
  EXPECT_EQ(solid.color, Hex(0x3b82f6, 127));
  EXPECT_FALSE(ThemeParseBackground("red", nullptr));
}

TEST(ThemeBackground, ColorStop) {
  ColorStop stop{kSentinel, 0.25f};
  // Without a percentage the stop takes the position passed in, here 0.5.
  EXPECT_TRUE(ParseColorStop("  red  ", 0.5f, &stop));
  EXPECT_EQ(stop.color, Hex(0xef4444));
  EXPECT_FLOAT_EQ(stop.pos, 0.5f);
  // A tab separates as well as a space does, and the written 75% overrides the 0 passed in.
  EXPECT_TRUE(ParseColorStop("#000\t75%", 0, &stop));
  EXPECT_FLOAT_EQ(stop.pos, 0.75f);
  ColorStop kept{kSentinel, 0.25f};
  // A percentage needs a colour before it, a number in it, and no blank ahead of the sign. The
  // same stop is used for every text, so a single stray write would show.
  for (const char* bad : {"", "   ", "%", "red %", "nope 10%", "red 10 %"}) {
    EXPECT_FALSE(ParseColorStop(S(bad), 0, &kept)) << bad;
    EXPECT_EQ(kept.color, kSentinel);
    EXPECT_FLOAT_EQ(kept.pos, 0.25f);
  }
}

}  // namespace
}  // namespace vorn
