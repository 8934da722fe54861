// CSS colours: the forms people write by hand (hexadecimal, names, "transparent", the colour
// functions in both syntaxes) and the malformed ones that must fail.
#include "tools/css_color.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Joins the four channels as decimal numbers, so one string comparison covers them all and a
// failure prints both colours in full.
std::string CcShow(vorn::Rgba c) {
  return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," + std::to_string(c.a);
}

// The CSS colour table: each text and the colour it gives ("fail" when it must be refused).
TEST(CssColor, Table) {
  // 63 zeros and a 1 would read as the number 1, so only the length can make this one fail. Its
  // partner below, 60 zeros and 255, is 63 bytes long and must still give 255, which pins the
  // limit from both sides.
  std::string long64 = "rgb(" + std::string(63, '0') + "1 0 0)";  // a 64-byte component
  std::string long63 = "rgb(" + std::string(60, '0') + "255 0 0)";
  // Some wants need working out. In "#0f08" each digit is doubled, so alpha is hex 88, 136. An
  // alpha of 50% is 127.5, rounded to 128. In "hwb(0 60% 60%)" white and black add up to more than
  // 100%, so they are scaled to a grey of 60 / 120, again 128.
  struct {
    std::string text, want;
  } cases[] = {
      {"#0f08", "0,255,0,136"},
      {"#12345", "fail"},
      {"#FF8000", "255,128,0,255"},
      {"#11223344", "17,34,51,68"},
      {"#", "fail"},
      {"transparent", "0,0,0,0"},
      {"  TransParent\t", "0,0,0,0"},
      {"red", "255,0,0,255"},
      {"RED", "255,0,0,255"},
      {"Red", "255,0,0,255"},
      {"rebeccapurple", "102,51,153,255"},
      {"lightgoldenrodyellow", "250,250,210,255"},
      {"darkslategrey", "47,79,79,255"},
      {"notacolour", "fail"},
      {"(red)", "fail"},
      {"", "fail"},
      {"   ", "fail"},
      {"rgb(255,0,0)", "255,0,0,255"},
      {"rgb(255 0 0)", "255,0,0,255"},
      {"rgb(100%, 0%, 0%)", "255,0,0,255"},
      {"rgb(100%, 0, 0)", "fail"},
      {"rgb(255 0 0 / 50%)", "255,0,0,128"},
      {"rgba(255, 0, 0, 0.5)", "255,0,0,128"},
      {"RGB(300 -5 127.5)", "255,0,128,255"},
      {"rgb(0 0 0 / 2)", "0,0,0,255"},
      {"rgb(255 0 0 / 50deg)", "fail"},
      {"rgb(255 0 0 / 1 2)", "fail"},
      {"rgb(255 0)", "fail"},
      {"rgb(255, 0 0)", "fail"},
      {"rgb(0x10 0 0)", "fail"},
      {"rgb(1e2 0 0)", "100,0,0,255"},
      {"rgb(10px 0 0)", "fail"},
      {"rgbx(255 0 0)", "fail"},
      {"hsl(120, 100%, 50%)", "0,255,0,255"},
      {"hsl(120, 100, 50)", "fail"},
      {"hsl(120 100 50)", "0,255,0,255"},
      {"hsl(-120deg 100% 50%)", "0,0,255,255"},
      {"hsl(240 100% 50%)", "0,0,255,255"},
      {"hsl(0.5turn 100% 50%)", "0,255,255,255"},
      {"hsla(200grad 100% 50% / 0)", "0,255,255,0"},
      {"hsl(3.14159265358979rad 100% 50%)", "0,255,255,255"},
      {"hsl(120 100% 50% / 25%)", "0,255,0,64"},
      {"hsl(120qq 100% 50%)", "fail"},
      {"hwb(0 60% 60%)", "128,128,128,255"},
      {"hwb(0 0% 0%)", "255,0,0,255"},
      {"hwb(120 20% 20%)", "51,204,51,255"},
      {"hwb(0, 0%, 0%)", "fail"},
      {"oklch(1 0.2 30)", "255,255,255,255"},
      {"oklch(0% 0 0)", "0,0,0,255"},
      {"oklab(100% 0 0 / 50%)", "255,255,255,128"},
      {"oklch(0.5deg 0 0)", "fail"},
      {"oklab(0.5, 0, 0)", "fail"},
      {"color(srgb 1 0 0)", "255,0,0,255"},
      {"color(SRGB 0% 100% 0% / 0.5)", "0,255,0,128"},
      {"color(display-p3 1 0 0)", "fail"},
      {"color(srgb, 1, 0, 0)", "fail"},
      {"rgb(none 0 0)", "0,0,0,255"},
      {"rgb(none, 0, 0)", "fail"},
      {long64, "fail"},
      {long63, "255,0,0,255"},
  };
  for (const auto& c : cases) {
    // No row wants 1,2,3,4, so a parse that reports success without writing the colour fails its
    // row.
    vorn::Rgba got{1, 2, 3, 4};
    bool ok = ParseCssColor(base::Str(c.text.data(), int(c.text.size())), &got);
    EXPECT_EQ(ok ? CcShow(got) : "fail", c.want) << c.text;
  }
}

// Oklab's a and b are the polar chroma and hue of oklch.
TEST(CssColor, OklabAgreesWithOklch) {
  // The polar form of a = b = 0.1 is chroma sqrt(0.01 + 0.01) = 0.1414213562 at hue 45 degrees.
  vorn::Rgba lab, lch;
  ASSERT_TRUE(ParseCssColor(base::Str("oklab(0.6 0.1 0.1)"), &lab));
  ASSERT_TRUE(ParseCssColor(base::Str("oklch(60% 0.1414213562 45deg)"), &lch));
  EXPECT_EQ(CcShow(lab), CcShow(lch));
  // Checks the parsed colour against the direct conversion too, as two equally wrong parses would
  // agree with each other.
  EXPECT_EQ(lab, vorn::RgbaOklch(0.6f, 0.1414213562f, 45));
  ASSERT_TRUE(ParseCssColor(base::Str("oklab(0.6 25% 25%)"), &lch));
  EXPECT_EQ(CcShow(lab), CcShow(lch)) << "25% of the 0.4 scale is 0.1";
}

// Takes the steps singly: ParseColorNumber splits a component into value and unit, then CssHue or
// ColorScale interprets the pair. The flag decides whether "none" is accepted.
TEST(CssColor, Components) {
  CssColorNumber n;
  // No digit is needed before the point, and the exponent belongs to the number: -0.5 times 10 is
  // -5, leaving "deg" as the unit.
  ASSERT_TRUE(ParseColorNumber(base::Str("-.5e1deg"), false, &n));
  EXPECT_DOUBLE_EQ(n.value, -5);
  EXPECT_EQ(std::string(n.unit.s, size_t(n.unit.len)), "deg");
  EXPECT_FALSE(ParseColorNumber(base::Str("none"), false, &n));
  ASSERT_TRUE(ParseColorNumber(base::Str("NONE"), true, &n));
  EXPECT_EQ(n.value, 0);
  EXPECT_EQ(n.unit.len, 0);
  // A sign or a point alone has no digits, so it is no number.
  EXPECT_FALSE(ParseColorNumber(base::Str("+"), false, &n));
  EXPECT_FALSE(ParseColorNumber(base::Str("."), false, &n));
  EXPECT_FALSE(ParseColorNumber(base::Str("1e999"), false, &n)) << "not finite";
  double hue = 0;
  // A hue without a unit counts as degrees and wraps into the circle: -90 + 360 = 270.
  ASSERT_TRUE(ParseColorNumber(base::Str("-90"), false, &n));
  ASSERT_TRUE(CssHue(n, &hue));
  EXPECT_DOUBLE_EQ(hue, 270);
  // 1.25 turns are 450 degrees, which wrap to 90; the unit's case does not matter.
  ASSERT_TRUE(ParseColorNumber(base::Str("1.25TURN"), false, &n));
  ASSERT_TRUE(CssHue(n, &hue));
  EXPECT_DOUBLE_EQ(hue, 90);
  double v = 0;
  ASSERT_TRUE(ParseColorNumber(base::Str("50%"), false, &n));
  // The last argument is the value that 100% stands for, so 50% gives half of 0.4.
  ASSERT_TRUE(ColorScale(n, &v, 0.4));
  EXPECT_DOUBLE_EQ(v, 0.2);
}

}  // namespace
