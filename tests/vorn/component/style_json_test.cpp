// The inspector's style JSON: the writer's colours, its optional and last lines and the text read
// back; the reader's keys and their failures as a table, what a failure keeps, case-insensitive
// keys, the background rewritten as a solid fill, and numbers that are not finite refused.

#include "vorn/component/style_json.h"

#include <gtest/gtest.h>

#include <string>

#include "vorn/base/arena.h"

namespace vorn::component {
namespace {

// mask and error outlive a single Read, so a test can look at both after the call; the arena
// serves every read and write of one test.
class StyleJsonTest : public ::testing::Test {
 protected:
  void SetUp() override { arena = base::ArenaNew(); }
  void TearDown() override {
    // The error text is freed on its own because deleting the arena does not release it.
    base::StrFree(error);
    base::ArenaDelete(arena);
  }
  std::string Write(const Style& s) {
    // The text is copied by pointer and length into a std::string, so the result no longer depends
    // on the arena.
    base::Str t = StyleToJson(arena, s);
    return std::string(t.s, size_t(t.len));
  }
  // The previous error is freed and emptied first, which lets a test call Read several times. mask
  // is not cleared here, so what a test sees in it afterwards is up to StyleFromJson.
  bool Read(const std::string& text, Style* s) {
    base::StrFree(error);
    error = {};
    return StyleFromJson(arena, base::Str(text.data(), int(text.size())), s, &mask, &error);
  }
  // A std::string must not be built from a null pointer, so an unset error becomes "" with length
  // 0.
  std::string Error() const { return std::string(error.s ? error.s : "", size_t(error.len)); }

  base::Arena* arena = nullptr;
  u32 mask = 0;
  base::Str error{};
};

// The colour and its bit go together: a style without StyleHasBg gets no background line from the
// writer.
Style SjWithBg(Rgba c) {
  Style s;
  s.bg = BackgroundSolidOf(c);
  s.flags |= StyleHasBg;
  return s;
}

TEST_F(StyleJsonTest, ColoursAreLowercaseHexWithAlphaOnlyWhenNotOpaque) {
  // The searched text includes the comma and the newline, so it also checks that background is not
  // the last line. In the second case alpha 128 is 0x80, which gives the two extra digits of
  // #00000080.
  EXPECT_NE(Write(SjWithBg(Rgba{255, 255, 255, 255})).find("  \"background\": \"#ffffff\",\n"), std::string::npos);
  EXPECT_NE(Write(SjWithBg(Rgba{0, 0, 0, 128})).find("  \"background\": \"#00000080\",\n"), std::string::npos);
  Style plain;
  EXPECT_EQ(Write(plain).find("background"), std::string::npos) << "no background line without a background";
  EXPECT_EQ(Write(plain).find("\"color\""), std::string::npos) << "no text colour line without one";
}

TEST_F(StyleJsonTest, AutoSizesWriteNoLinesAndTheLastLineHasNoComma) {
  Style s;
  s.fg = Rgba{0x12, 0x34, 0x56, 255};
  s.flags |= StyleHasFg;
  s.padT = 1, s.padR = 2, s.padB = 3, s.padL = 4.5f;
  s.gapX = 6;
  // Width and height are still auto, so opacity comes last and has no comma. The border colour is
  // written although nothing set it, while the text colour needs its flag. Only gapX was set, and
  // the single gap line shows its 6.
  EXPECT_EQ(Write(s),
            "{\n"
            "  \"color\": \"#123456\",\n"
            "  \"border_color\": \"#000000\",\n"
            "  \"padding\": { \"top\": 1, \"right\": 2, \"bottom\": 3, \"left\": 4.5 },\n"
            "  \"gap\": 6,\n"
            "  \"radius\": 0,\n"
            "  \"border\": 0,\n"
            "  \"font_size\": 0,\n"
            "  \"opacity\": 1\n"
            "}");
  s.w = -2;
  s.h = 40;
  std::string sized = Write(s);
  // With a height present, that line becomes the last one and loses its comma, and opacity gains
  // one. The -2 is written as a plain number, unlike the auto value, which writes no line.
  EXPECT_NE(sized.find("  \"width\": -2,\n  \"height\": 40\n}"), std::string::npos) << sized;
}

TEST_F(StyleJsonTest, WrittenTextReadsBackToTheSameFields) {
  // Alpha 40 is not opaque, so the background travels as eight digits, #0a141e28.
  Style s = SjWithBg(Rgba{10, 20, 30, 40});
  s.fg = Rgba{1, 2, 3, 255};
  s.flags |= StyleHasFg;
  s.borderColor = Rgba{200, 100, 50, 255};
  s.padT = 1, s.padR = 2, s.padB = 3, s.padL = 4;
  // The text holds one gap number, so both axes get the same value; two different ones could not
  // come back from it.
  s.gapX = s.gapY = 5;
  s.radius = 6, s.border = 7, s.fontSize = 13, s.opacity = 0.5f, s.w = -2, s.h = 44;
  Style back;
  ASSERT_TRUE(Read(Write(s), &back)) << Error();
  u32 all = StyleField::Bg | StyleField::Fg | StyleField::BorderColor | StyleField::Pad | StyleField::Gap |
            StyleField::Radius | StyleField::BorderWidth | StyleField::FontSize | StyleField::W | StyleField::H |
            StyleField::Opacity;
  // Equality, not just a test for set bits: the eleven fields must all be reported and nothing
  // else.
  EXPECT_EQ(mask, all);
  EXPECT_TRUE(StyleFieldsEqual(s, back, all));
}

TEST_F(StyleJsonTest, AnEmptyObjectSetsNothingButStillMakesTheBackgroundSolid) {
  Style s;
  // StyleHasBg is left unset here, and the gradient is still turned into a solid fill by a read
  // that names no key. The second colour is lost.
  s.bg.kind = BackgroundLinearGradient;
  s.bg.from.color = Rgba{9, 8, 7, 255};
  s.bg.to.color = Rgba{1, 1, 1, 255};
  ASSERT_TRUE(Read("{}", &s)) << Error();
  EXPECT_EQ(mask, 0u);
  EXPECT_EQ(s.bg.kind, BackgroundSolid);
  EXPECT_EQ(s.bg.color, (Rgba{9, 8, 7, 255})) << "the gradient's first colour";
}

TEST_F(StyleJsonTest, KeysMatchWhateverTheirCase) {
  Style s;
  ASSERT_TRUE(Read("{\"BACKGROUND\": \"#f00\"}", &s)) << Error();
  EXPECT_EQ(mask, u32(StyleField::Bg));
  // The short form doubles each digit, so #f00 means ff, 00, 00, and a missing alpha reads as 255.
  EXPECT_EQ(s.bg.color, (Rgba{255, 0, 0, 255}));
  EXPECT_TRUE(s.flags & StyleHasBg);
}

TEST_F(StyleJsonTest, PaddingAsOneNumberOrAnObjectOfSides) {
  Style s;
  s.padL = 9;
  ASSERT_TRUE(Read("{\"padding\": {\"top\": 3, \"left\": \"wide\"}}", &s)) << Error();
  // One usable side is enough for the Pad bit, which stands for all four sides together.
  EXPECT_EQ(mask, u32(StyleField::Pad));
  EXPECT_EQ(s.padT, 3);
  EXPECT_EQ(s.padL, 9) << "a side that is not a number is ignored";
  // The same style is read into again: the single number replaces all four sides, including the 3
  // and the 9 from before.
  ASSERT_TRUE(Read("{\"padding\": 7, \"gap\": null}", &s)) << Error();
  EXPECT_EQ(mask, u32(StyleField::Pad)) << "null leaves gap alone";
  EXPECT_TRUE(s.padT == 7 && s.padR == 7 && s.padB == 7 && s.padL == 7);
}

TEST_F(StyleJsonTest, BadValuesFailWithTheirKey) {
  struct Case {
    const char* text;
    const char* error;
  };
  // The first four rows fail as a whole document, so their message names no key. 1e400 is beyond
  // the range of a double, while 1e39 fits a double but exceeds the largest float, about 3.4e38,
  // so the check has to hold for the value as an f32.
  const Case cases[] = {
      {"[1, 2]", "expected a JSON object"},
      {"", "expected a JSON object"},
      {"{\"gap\": ", "expected a JSON object"},
      {"\"text\"", "expected a JSON object"},
      {"{\"gap\": \"4\"}", "gap: expected a number"},
      {"{\"padding\": [1, 2]}", "padding: expected a number or an object"},
      {"{\"padding\": true}", "padding: expected a number or an object"},
      {"{\"color\": \"red\"}", "color: expected \"#rrggbb\""},
      {"{\"border_color\": \"#12345\"}", "border_color: expected \"#rrggbb\""},
      {"{\"background\": \"#ggg\"}", "background: expected \"#rrggbb\""},
      {"{\"background\": 255}", "background: expected \"#rrggbb\""},
      // Numbers that are not finite never reach a style.
      {"{\"width\": 1e400}", "width: expected a number"},
      {"{\"opacity\": -1e400}", "opacity: expected a number"},
      {"{\"font_size\": 1e39}", "font_size: expected a number"},
      {"{\"padding\": 1e400}", "padding: expected a number"},
      {"{\"padding\": {\"top\": 1e400}}", "padding: expected a number"},
  };
  for (const Case& c : cases) {
    Style s;
    EXPECT_FALSE(Read(c.text, &s)) << c.text;
    EXPECT_EQ(Error(), c.error) << c.text;
  }
  Style s;
  base::StrFree(error);
  // Read always passes the fixture's arena, so a null one needs a direct call.
  EXPECT_FALSE(StyleFromJson(nullptr, base::Str("{}"), &s, &mask, &error)) << "no arena, no parse";
  EXPECT_EQ(Error(), "expected a JSON object");
}

TEST_F(StyleJsonTest, AFailureKeepsWhatWasSetBeforeIt) {
  Style s;
  s.radius = 2;
  EXPECT_FALSE(Read("{\"background\": \"#00ff00\", \"radius\": 8, \"height\": \"tall\"}", &s));
  EXPECT_EQ(Error(), "height: expected a number");
  EXPECT_EQ(mask, u32(StyleField::Bg | StyleField::Radius));
  EXPECT_EQ(s.bg.color, (Rgba{0, 255, 0, 255}));
  EXPECT_TRUE(s.flags & StyleHasBg) << "the background and its bit agree";
  EXPECT_EQ(s.radius, 8);
  // -1 is the auto size a new Style starts with.
  EXPECT_EQ(s.h, -1) << "the failing key leaves its field";

  // A padding object refused for one side leaves every side, the ones read before it too.
  Style p;
  p.padT = 1, p.padR = 2, p.padB = 3, p.padL = 4;
  // The top side is a valid 2 and is read before left fails, yet padT must stay 1, so the sides
  // may be stored only once all of them are accepted.
  EXPECT_FALSE(Read("{\"padding\":{\"top\":2,\"left\":1e400}}", &p));
  EXPECT_EQ(Error(), "padding: expected a number");
  // The read before this one left two bits in mask, so zero also shows that each call starts the
  // mask afresh.
  EXPECT_EQ(mask, 0u);
  EXPECT_TRUE(p.padT == 1 && p.padR == 2 && p.padB == 3 && p.padL == 4)
      << p.padT << " " << p.padR << " " << p.padB << " " << p.padL;
}

}  // namespace
}  // namespace vorn::component
