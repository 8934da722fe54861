// Bridged values: lengths, colours, backgrounds, shadows, truthiness and descriptions, with the
// exact messages a script sees for each refusal.

#include "vorn/shell/bridged.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "vorn/platform/headless/test_platform.h"
#include "vorn/shell/call_scope.h"
#include "vorn/shell/scope_test_util.h"
#include "vorn/shell/spec_test_util.h"
#include "vorn/theme/base_theme.h"

namespace vorn::shell {
namespace {

using test::Text;

// Clears its error in the destructor, which also runs when a failed ASSERT leaves the test early.
// Message() must be read before the Error goes out of scope.
struct Error {
  ShellError e;
  ~Error() { ShellErrorClear(&e); }
  std::string Message() const { return Text(ShellErrorText(e)); }
};

Bridged BS(const char* text) { return Bridged::String(base::Str(text)); }

// Colour tokens need a synced cache: every test here runs inside a scope of a test window.
class BridgedTest : public ::testing::Test {
 protected:
  // The window is opened in the app and the scope entered on that window, so this order is fixed.
  // The guard is a member so that the scope lasts for the whole test body.
  void SetUp() override {
    app = TestAppNew();
    window = TestWindowOpen(app, kNoEntity, 120, 80, 1);
    frame = EnterHostScope(window, app);
  }
  // Members are destroyed only after TearDown, so the scope is left by hand here, while the app
  // still exists.
  void TearDown() override {
    frame.Leave();
    TestAppFree(app);
  }
  App* app = nullptr;
  Window* window = nullptr;
  CallScopeGuard frame;
};

TEST(BridgedLength, Table) {
  // Start of the message for a string whose form is not a length; rows append the quoted input. A
  // string with a known unit but no usable number gets the other message, so "12em" fails with
  // this one and "abcpx" with "could not read a number".
  const char* kExpects =
      "`w` expects a length: a number of pixels, or a string like \"50%\", \"12px\", \"1rem\" or \"auto\"; got ";
  struct Case {
    Bridged value;
    bool ok;
    u8 kind;
    // Expected value in the unit the kind implies: pixels, or a share of one for LenFraction.
    // "50%" gives 0.5, and "1.5rem" gives 1.5 * 16 = 24 pixels with rem set.
    f32 px;
    bool rem;
    std::string message;
  } cases[] = {
      {Bridged::Number(12), true, style::LenPixels, 12, false, ""},
      {BS("12"), false, 0, 0, false, std::string(kExpects) + "\"12\""},
      {BS("1.5rem"), true, style::LenPixels, 24, true, ""},
      {BS("50%"), true, style::LenFraction, 0.5f, false, ""},
      {BS(" 50 % "), true, style::LenFraction, 0.5f, false, ""},
      {BS("  auto "), true, style::LenAuto, 0, false, ""},
      {BS("12px"), true, style::LenPixels, 12, false, ""},
      {BS("abcpx"), false, 0, 0, false, "`w` could not read a number in the length \"abcpx\""},
      {BS("px"), false, 0, 0, false, "`w` could not read a number in the length \"px\""},
      {BS("1e999px"), false, 0, 0, false, "`w` could not read a number in the length \"1e999px\""},
      {BS("12em"), false, 0, 0, false, std::string(kExpects) + "\"12em\""},
      {Bridged::Bool(true), false, 0, 0, false, "expected a number, got boolean (true)"},
      {Bridged::Nil(), false, 0, 0, false, "expected a number, got nil"},
  };
  // The number 12 means pixels, but the string "12" is refused for want of a unit. Blanks are
  // accepted around the text and before the percent sign. 1e999 is too large for a floating-point
  // number and is refused instead of becoming infinity.
  for (const Case& c : cases) {
    // No row expects kind 9, so a parser that wrote its result before refusing the input would be
    // noticed.
    style::Len len{9, 9, false};
    Error error;
    EXPECT_EQ(style::ParseLength(c.value, "w", &len, &error.e), c.ok) << c.message;
    if (c.ok) {
      EXPECT_EQ(len.kind, c.kind);
      EXPECT_FLOAT_EQ(len.value, c.px);
      EXPECT_EQ(len.rem, c.rem);
    } else {
      EXPECT_EQ(error.Message(), c.message);
      EXPECT_EQ(len.kind, 9) << "a refused length leaves the out value";
    }
  }
}

// Each mode allows less than the one before: LenAcceptAny takes even "auto", LenAcceptDefinite
// refuses "auto" but keeps fractions, and LenAcceptAbsolute refuses both and leaves pixels.
TEST(BridgedLength, NarrowingRefusesWhatTheStyleDoesNotAccept) {
  style::Len autoLen{style::LenAuto, 0, false}, half{style::LenFraction, 0.5f, false}, px{style::LenPixels, 8, false};
  Error a, b, c;
  EXPECT_TRUE(style::NarrowLength(autoLen, style::LenAcceptAny, "w", nullptr));
  EXPECT_FALSE(style::NarrowLength(autoLen, style::LenAcceptDefinite, "w", &a.e));
  EXPECT_EQ(a.Message(), "`w` cannot be \"auto\"; it expects a definite length such as 12 or \"50%\"");
  EXPECT_TRUE(style::NarrowLength(half, style::LenAcceptDefinite, "w", nullptr));
  EXPECT_FALSE(style::NarrowLength(half, style::LenAcceptAbsolute, "gap", &b.e));
  EXPECT_EQ(b.Message(),
            "`gap` expects an absolute length such as 8 or \"0.5rem\"; percentages and \"auto\" are not allowed here");
  EXPECT_FALSE(style::NarrowLength(autoLen, style::LenAcceptAbsolute, "gap", &c.e));
  EXPECT_TRUE(style::NarrowLength(px, style::LenAcceptAbsolute, "gap", nullptr));
}

TEST_F(BridgedTest, Colors) {
  const char* kBad = "` is not a valid color literal (expected #rgb, #rrggbb or #rrggbbaa)";
  struct Case {
    Bridged value;
    bool ok;
    Rgba want;  // compared after the round trip through Hsla, rounded
    std::string message;
  } cases[] = {
      {BS("#abc"), true, RgbaHex(0xAABBCC), ""},
      {BS("#AABBCC"), true, RgbaHex(0xAABBCC), ""},
      {BS("#12345678"), true, RgbaHex(0x123456, 0x78), ""},
      {BS("primary"), true, RgbaHex(0x161616), ""},
      {BS("#abcd"), false, {}, std::string("`#abcd") + kBad},
      {BS("#12345g"), false, {}, std::string("`#12345g") + kBad},
      {BS("#"), false, {}, std::string("`#") + kBad},
      {BS("Primary"), false, {}, "unknown color token `Primary`; expected one of:"},
      {Bridged::Number(3), false, {}, "expected a string, got number (3)"},
  };
  // Three digits are doubled, so #abc is 0xAABBCC; eight digits carry alpha last, so #12345678 is
  // 0x123456 with alpha 0x78. Four digits are not a short form with alpha. Token names are
  // case-sensitive: "primary" resolves, "Primary" does not.
  for (const Case& c : cases) {
    Hsla h{-1, -1, -1, -1};
    Error error;
    EXPECT_EQ(BridgedAsColor(c.value, &h, &error.e), c.ok) << c.message;
    if (c.ok) {
      EXPECT_EQ(HslaToRgbaRounded(h), c.want);
    } else {
      // Only the start is compared, because the message for an unknown token goes on with a list
      // of names.
      EXPECT_EQ(error.Message().substr(0, c.message.size()), c.message);
      EXPECT_EQ(h.a, -1) << "a refused colour leaves the out value";
    }
  }
  // The table compares rounded bytes; this checks the alpha before rounding, 120 / 255 or about
  // 0.47.
  Hsla alpha;
  ASSERT_TRUE(BridgedAsColor(BS("#12345678"), &alpha, nullptr));
  EXPECT_FLOAT_EQ(alpha.a, 0x78 / 255.0f);
}

TEST_F(BridgedTest, BackgroundsScaleEveryAlphaByTheClampedOpacity) {
  BackgroundSpec g;
  g.kind = BackgroundSpecLinearGradient;
  g.angle = 90;
  g.from_color = base::Str("#ff0000");
  g.from_position = 0.25f;
  g.to_color = base::Str("#0000ff80");
  g.to_position = 0.75f;
  // Half of an opaque 255 is 127.5, which ends as 127 and not 128; half of alpha 0x80, or 128, is
  // exactly 64.
  g.opacity = 0.5f;
  vorn::Background out;
  ASSERT_TRUE(BridgedAsBackground(Bridged::Background(&g), &out, nullptr));
  EXPECT_EQ(out.kind, BackgroundLinearGradient);
  EXPECT_EQ(out.angle, 90);
  EXPECT_EQ(out.color.a, 127);
  EXPECT_EQ(out.from.color.a, 127);
  EXPECT_EQ(out.from.pos, 0.25f);
  EXPECT_EQ(out.to.color.a, 64);
  EXPECT_EQ(out.to.pos, 0.75f);
  EXPECT_EQ(out.from.color.r, 255);

  struct Case {
    f32 opacity;
    u8 alpha;
  } opacities[] = {{2, 255}, {-1, 0}, {1, 255}};
  // On entry to the loop out still holds the gradient, so a black from colour and an angle of 180
  // show that resolving resets the fields a solid colour does not use. A checkerboard comes out
  // solid. Opacity is held to 0 to 1 first, so 2 acts as 1 and -1 as 0.
  for (const Case& c : opacities) {
    BackgroundSpec s;
    s.kind = BackgroundSpecCheckerboard;
    s.color = base::Str("#00ff00");
    s.opacity = c.opacity;
    ASSERT_TRUE(BackgroundSpecResolve(&s, &out, nullptr));
    EXPECT_EQ(out.kind, BackgroundSolid);
    EXPECT_EQ(out.color.a, c.alpha) << c.opacity;
    EXPECT_EQ(out.from.color, RgbaBlack());
    EXPECT_EQ(out.angle, 180);
  }

  ASSERT_TRUE(BridgedAsBackground(BS("#0a0b0c"), &out, nullptr));
  EXPECT_EQ(out.kind, BackgroundSolid);
  EXPECT_EQ(out.to.color, RgbaBlack());

  Error noSpec, wrong, badColor;
  EXPECT_FALSE(BridgedAsBackground(Bridged::Background(nullptr), &out, &noSpec.e));
  EXPECT_EQ(noSpec.Message(), "expected a color or a Background");
  EXPECT_FALSE(BridgedAsBackground(Bridged::Bool(false), &out, &wrong.e));
  EXPECT_EQ(wrong.Message(), "expected a color or a Background, got boolean (false)");
  // The first stop stays valid, so the refusal has to come from the second.
  g.to_color = base::Str("#12");
  EXPECT_FALSE(BridgedAsBackground(Bridged::Background(&g), &out, &badColor.e));
  EXPECT_EQ(badColor.Message(), "`#12` is not a valid color literal (expected #rgb, #rrggbb or #rrggbbaa)");
}

// A token background is the token's colour whenever it is read: read again and again, for more
// tokens in turn than the thread keeps resolved, and after the base theme changes the token, it is
// what the colour reader gives for the token at that moment; an unknown name is refused each time.
TEST_F(BridgedTest, ATokenBackgroundIsTheTokensColourAtEveryRead) {
  // Six different names, with "primary" and "ring" coming back at the end, so that they are read
  // again after others in between.
  const char* kTokens[] = {"primary", "surface", "muted", "border", "ring", "accent", "primary", "ring"};
  // Compares the two readers with each other instead of with fixed colours, so one check serves
  // before and after the theme change. A failed ASSERT leaves only the lambda; the loops go on.
  auto expect_token = [](const char* token, const std::string& when) {
    Hsla c;
    ASSERT_TRUE(BridgedAsColor(BS(token), &c, nullptr)) << token << when;
    vorn::Background out;
    ASSERT_TRUE(BridgedAsBackground(BS(token), &out, nullptr)) << token << when;
    EXPECT_EQ(out.kind, BackgroundSolid) << token << when;
    EXPECT_EQ(out.color, HslaToRgbaRounded(c)) << token << when;
  };
  base_theme::Theme theme;
  BaseThemeSet(app, theme);
  for (int round = 0; round < 3; round++) {
    for (const char* token : kTokens) expect_token(token, " round " + std::to_string(round));
  }
  // Read right before the change, so that an old result reused afterwards would show up as equal
  // colours.
  vorn::Background before;
  ASSERT_TRUE(BridgedAsBackground(BS("primary"), &before, nullptr));
  theme.colors.primary = RgbaHex(0x2255AA);
  BaseThemeSet(app, theme);
  vorn::Background after;
  ASSERT_TRUE(BridgedAsBackground(BS("primary"), &after, nullptr));
  EXPECT_NE(after.color, before.color);
  EXPECT_EQ(after.color, RgbaHex(0x2255AA));
  for (const char* token : kTokens) expect_token(token, " after the change");
  // Asked twice, because a name refused once must not pass as known the second time.
  for (int i = 0; i < 2; i++) {
    Error unknown;
    EXPECT_FALSE(BridgedAsBackground(BS("primaryx"), &after, &unknown.e));
    EXPECT_NE(unknown.Message().find("unknown color token `primaryx`"), std::string::npos) << unknown.Message();
  }
}

// Accepted values are found again only as the very value kept: a number by its bits, a flag by
// its value, a text by its bytes, each only of its own kind; a text too long to keep, or a value of
// another kind, is never found, and the oldest of five gives way to the fifth.
TEST_F(BridgedTest, AcceptedValuesFindOnlyWhatWasKept) {
  // The two lengths sit on either side of the limit: kTextCapacity bytes are still kept, one more
  // is not.
  std::string longest(AcceptedValues::kTextCapacity, 'x');
  std::string too_long(AcceptedValues::kTextCapacity + 1, 'x');
  char elsewhere[] = "surface";  // the same bytes at another address
  struct Case {
    const char* what;
    Bridged kept;
    Bridged asked;
    bool found;
  };
  // The rows pair values that a loose comparison would mix up. 0.0 == -0.0 holds in C++, yet the
  // bits differ; "surfaces" begins with the kept "surface"; "mutee" is as long as "muted" and
  // differs only in its last byte.
  const Case kCases[] = {
      {"the same number", Bridged::Number(24), Bridged::Number(24), true},
      {"another number", Bridged::Number(24), Bridged::Number(24.5), false},
      {"zero of the other sign", Bridged::Number(0.0), Bridged::Number(-0.0), false},
      {"the number's text", Bridged::Number(24), BS("24"), false},
      {"the same flag", Bridged::Bool(true), Bridged::Bool(true), true},
      {"the other flag", Bridged::Bool(true), Bridged::Bool(false), false},
      {"a flag for the number one", Bridged::Number(1), Bridged::Bool(true), false},
      {"the same text elsewhere", BS("surface"), Bridged::String(base::Str(elsewhere)), true},
      {"a longer text", BS("surface"), BS("surfaces"), false},
      {"a text of one byte more", BS("muted"), BS("mutee"), false},
      {"the empty text", BS(""), BS(""), true},
      {"the longest kept text", Bridged::String(base::Str(longest.c_str())),
       Bridged::String(base::Str(longest.c_str())), true},
      {"a text too long to keep", Bridged::String(base::Str(too_long.c_str())),
       Bridged::String(base::Str(too_long.c_str())), false},
      {"nil", Bridged::Nil(), Bridged::Nil(), false},
  };
  for (const Case& c : kCases) {
    AcceptedValues accepted;
    EXPECT_FALSE(accepted.Has(c.asked)) << c.what << ", before anything is kept";
    accepted.Add(c.kept);
    EXPECT_EQ(accepted.Has(c.asked), c.found) << c.what;
  }
  AcceptedValues accepted;
  // Fills the store exactly with 0, 1, 2 and so on. One more value then pushes out 0, the first
  // added, and leaves the rest in place.
  for (int i = 0; i < AcceptedValues::kValues; i++) accepted.Add(Bridged::Number(i));
  for (int i = 0; i < AcceptedValues::kValues; i++) EXPECT_TRUE(accepted.Has(Bridged::Number(i))) << i;
  accepted.Add(BS("late"));
  EXPECT_FALSE(accepted.Has(Bridged::Number(0))) << "the oldest gives way";
  EXPECT_TRUE(accepted.Has(BS("late")));
  for (int i = 1; i < AcceptedValues::kValues; i++) EXPECT_TRUE(accepted.Has(Bridged::Number(i))) << i;
}

TEST_F(BridgedTest, ShadowsArriveReversedWithHalfTheirBlur) {
  // The second shadow names a token, so this test needs the fixture's scope. The order is turned
  // round: list[1] becomes out[0] with blur 6 / 2 = 3, and list[0] becomes out[1] with blur 10 / 2
  // = 5. Offsets and spread are not halved.
  ShadowSpec list[2];
  list[0] = ShadowSpec{1, 2, 10, 3, base::Str("#ff0000"), false};
  list[1] = ShadowSpec{4, 5, 6, 0, base::Str("ring"), true};
  BoxShadow out[4];
  int count = -1;
  ASSERT_TRUE(BridgedAsShadows(Bridged::Shadows(list, 2), out, 4, &count, nullptr));
  ASSERT_EQ(count, 2);
  EXPECT_EQ(out[0].x, 4);
  EXPECT_EQ(out[0].blur, 3);
  EXPECT_EQ(out[0].inset, 1);
  EXPECT_EQ(out[1].x, 1);
  EXPECT_EQ(out[1].blur, 5);
  EXPECT_EQ(out[1].spread, 3);
  EXPECT_EQ(out[1].color.r, 255);

  count = -1;
  // A negative count is taken as an empty list. With nothing to write, a null list and a null
  // output are accepted, and the count is still set to 0.
  EXPECT_TRUE(BridgedAsShadows(Bridged::Shadows(nullptr, -3), nullptr, 0, &count, nullptr));
  EXPECT_EQ(count, 0);

  Error small, wrong, bad;
  EXPECT_FALSE(BridgedAsShadows(Bridged::Shadows(list, 2), out, 1, &count, &small.e));
  EXPECT_EQ(small.Message(), "shadow list is too large");
  EXPECT_FALSE(BridgedAsShadows(BS("x"), out, 4, &count, &wrong.e));
  EXPECT_EQ(wrong.Message(), "expected an array of shadows, got string (\"x\")");
  // The list is converted from its end, so list[1] is already in out[0] when list[0] fails. The
  // index in the message is the position in the script's list, not the output slot.
  list[0].color = base::Str("#zzz");
  EXPECT_FALSE(BridgedAsShadows(Bridged::Shadows(list, 2), out, 4, &count, &bad.e));
  EXPECT_EQ(bad.Message(), "shadow 0: `#zzz` is not a valid color literal (expected #rgb, #rrggbb or #rrggbbaa)");
  EXPECT_EQ(out[0].x, 4) << "entries written before the bad one stay";
}

TEST(Bridged, TruthinessAndDescriptions) {
  ShadowSpec none;
  BackgroundSpec bg;
  struct Case {
    Bridged value;
    bool truthy;
    const char* described;
  } cases[] = {
      {Bridged::Nil(), false, "nil"},
      {Bridged::Bool(false), false, "boolean (false)"},
      {Bridged::Bool(true), true, "boolean (true)"},
      {Bridged::Number(0), false, "number (0)"},
      {Bridged::Number(NAN), false, "number (nan)"},
      {Bridged::Number(1.5), true, "number (1.5)"},
      {BS(""), false, "string (\"\")"},
      {BS("0"), true, "string (\"0\")"},
      {BS("say \"hi\""), true, "string (\"say \"hi\"\")"},
      {Bridged::Background(&bg), true, "a Background"},
      {Bridged::Shadows(&none, 0), true, "a shadow list"},
  };
  // Numbers are false for zero and NaN, strings only when empty, so "0" is true, and a shadow list
  // is true even without entries. Quotes inside a described string are not escaped.
  for (const Case& c : cases) {
    EXPECT_EQ(BridgedIsTruthy(c.value), c.truthy) << c.described;
    base::Str d = BridgedDescribe(nullptr, c.value);
    EXPECT_EQ(Text(d), c.described);
    // The caller owns the description here, so each round frees its own.
    base::StrFree(d);
  }
}

TEST(Bridged, ArgumentsAndScalars) {
  Bridged args[2] = {Bridged::Number(3), BS("x")};
  Bridged out;
  Error missing, notNumber, notString;
  EXPECT_TRUE(BridgedArg(args, 2, 1, "bg", &out, nullptr));
  EXPECT_EQ(out.kind, BridgedString);
  // Positions count from zero while the message counts arguments: position 2 needs three, and two
  // were passed.
  EXPECT_FALSE(BridgedArg(args, 2, 2, "bg", &out, &missing.e));
  EXPECT_EQ(missing.Message(), "`bg` expects at least 3 argument(s), got 2");
  EXPECT_FALSE(BridgedArg(nullptr, 0, 0, "p", nullptr, nullptr));
  f32 v = 0;
  EXPECT_TRUE(BridgedAsPixels(args[0], &v, nullptr));
  EXPECT_EQ(v, 3);
  EXPECT_FALSE(BridgedAsF32(args[1], &v, &notNumber.e));
  EXPECT_EQ(notNumber.Message(), "expected a number, got string (\"x\")");
  base::Str s;
  EXPECT_FALSE(BridgedAsString(args[0], &s, &notString.e));
  EXPECT_EQ(notString.Message(), "expected a string, got number (3)");
}

}  // namespace
}  // namespace vorn::shell
