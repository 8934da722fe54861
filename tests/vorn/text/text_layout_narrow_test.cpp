// A wrapping text measured narrower than any of its characters (the least width a layout asks
// of it) gets the size the shaper gives when it breaks the text at that width, without being
// broken a character per line; a wrapping text given at least its unwrapped width keeps the
// unwrapped layout.

#include <string>

#include "text_test_fixture.h"
#include "vorn/elements/fonts.h"
#include "vorn/layout_pass/layout_fixture.h"
#include "vorn/text/text_measure.h"

namespace vorn {
namespace {

class TextNarrowTest : public TextTest {
 protected:
  void SetUp() override {
    TextTest::SetUp();
    TextMeasBeginFrame(&ctx);
  }
  void TearDown() override {
    TextMeasClear(&ctx);
    TextTest::TearDown();
  }
  // The size the shaper gives the text broken at the narrow width, line by line.
  base::SizeF Broken(const std::string& s, u16 style) {
    base::SizeF size{};
    TextLayout* l = TextLayoutNew(&ctx, S(s), 20, kTextMeasNarrowWidth, true, style, 1, &size, kTextAlignLeft);
    EXPECT_NE(l, nullptr) << s;
    TextLayoutRelease(l);
    return size;
  }
};

struct NarrowCase {
  const char* name;
  std::string text;
  u16 style;  // weight class and flags, in the pinned font
  // Whether the size comes from the unwrapped layout: the text is shaped once, whole.
  bool fromUnwrapped;
};

TEST_F(TextNarrowTest, NarrowSizeIsTheShapersBrokenSize) {
  const u16 regular = 4, bold = 7, italic = regular | kTextItalic, tabular = regular | kTextTabular;
  const NarrowCase cases[] = {
      {"word", "emphasis", regular, true},
      {"word and its space", "emphasis ", regular, true},
      {"ligature kept whole", "iff ", regular, true},
      {"pair narrower than a letter and its hyphen", "html", regular, true},
      {"two letters", "if", regular, true},
      {"one letter", "x", regular, true},
      {"a lone space", " ", regular, true},
      {"punctuation", "[left-flanking](x). ", regular, true},
      {"long word", "supercalifragilisticexpialidocious", regular, true},
      {"address", "https://example.com/a/very/long/path?query=1 ", regular, true},
      {"digits", "1,000,000.00", regular, true},
      {"tabular digits", "1,000,111.00", tabular, true},
      {"bold", "Straße", bold, true},
      {"italic", "naïve", italic, true},
      {"combining marks", "e\xCC\x81te\xCC\x81", regular, true},
      {"Cyrillic", "Привет,", regular, true},
      {"Greek", "Ελληνικά", regular, true},
      {"Han", "中文文本显示", regular, true},
      {"kana after Han (a run per script)", "日本語のテキスト", regular, false},
      {"soft hyphens",
       "co\xC2\xAD"
       "op\xC2\xAD"
       "er\xC2\xAD"
       "ate",
       regular, false},
      {"zero-width space",
       "a\xE2\x80\x8B"
       "b",
       regular, false},
      {"tab", "a\tb", regular, false},
      {"Hebrew", "שלום", regular, false},
      {"Arabic", "مرحبا", regular, false},
      {"Devanagari", "हिन्दी", regular, false},
      {"line feed", "ab\ncd", regular, false},
  };
  for (const NarrowCase& c : cases) {
    u16 style = u16((dejavu & ~kTextWeightMask) | c.style);
    u64 before = ctx.shapedBytes;
    base::SizeF narrow = MeasureText(&ctx, S(c.text), 20, kTextMeasNarrowWidth, true, style, 1);
    u64 shaped = ctx.shapedBytes - before;
    base::SizeF broken = Broken(c.text, style);
    EXPECT_NEAR(narrow.w, broken.w, 1e-3) << c.name;
    EXPECT_FLOAT_EQ(narrow.h, broken.h) << c.name;
    if (c.fromUnwrapped) EXPECT_EQ(shaped, c.text.size()) << c.name;
    else EXPECT_GT(shaped, c.text.size()) << c.name;
  }
}

TEST_F(TextNarrowTest, PiecesShapedForOneWordServeTheNext) {
  u16 style = dejavu;
  MeasureText(&ctx, S("emphasis"), 20, kTextMeasNarrowWidth, true, style, 1);
  base::SizeF again = MeasureText(&ctx, S("phase"), 20, kTextMeasNarrowWidth, true, style, 1);
  EXPECT_NEAR(again.w, Broken("phase", style).w, 1e-3);
  // A font of another size is another key.
  base::SizeF larger = MeasureText(&ctx, S("phase"), 30, kTextMeasNarrowWidth, true, style, 1);
  EXPECT_GT(larger.w, again.w * 1.4f);
}

TEST_F(TextNarrowTest, AWrappingTextAtLeastAsWideAsItsLineKeepsItsUnwrappedLayout) {
  struct Case {
    const char* name;
    std::string text;
    f32 extra;  // the wrap width past the unwrapped width
    bool shared;
  } cases[] = {
      {"wider", "one two three", 40, true},
      {"exactly as wide", "one two three", 0, true},
      {"narrower", "one two three", -1, false},
      {"two paragraphs", "one\ntwo three", 10, true},
      // Given a width, a right-to-left line stands at its right edge.
      {"right to left", "שלום עולם", 40, false},
  };
  for (const Case& c : cases) {
    TextMeasClear(&ctx);
    TextMeasBeginFrame(&ctx);
    base::SizeF whole{};
    TextLayout* unwrapped =
        TextMeasLayout(&ctx, S(c.text), 20, 0, true, dejavu, 1, &whole, nullptr, kTextAlignLeft, {});
    ASSERT_NE(unwrapped, nullptr) << c.name;
    u64 before = ctx.shapedBytes;
    base::SizeF size{};
    f32 width = whole.w + c.extra;
    TextLayout* wrapped =
        TextMeasLayout(&ctx, S(c.text), 20, width, true, dejavu, 1, &size, nullptr, kTextAlignLeft, {});
    EXPECT_EQ(wrapped == unwrapped, c.shared) << c.name;
    EXPECT_EQ(ctx.shapedBytes == before, c.shared) << c.name;
    base::SizeF fresh{};
    TextLayout* reference = TextLayoutNew(&ctx, S(c.text), 20, width, true, dejavu, 1, &fresh, kTextAlignLeft);
    EXPECT_EQ(size.w, fresh.w) << c.name;
    EXPECT_EQ(size.h, fresh.h) << c.name;
    ASSERT_EQ(TextLayoutLineCount(wrapped), TextLayoutLineCount(reference)) << c.name;
    for (int i = 0; i < TextLayoutLineCount(wrapped); i++) {
      EXPECT_EQ(TextLayoutLineAt(wrapped, i)->len, TextLayoutLineAt(reference, i)->len) << c.name;
      EXPECT_EQ(TextLayoutLineAt(wrapped, i)->platX, TextLayoutLineAt(reference, i)->platX) << c.name;
    }
    TextLayoutRelease(reference);
    TextLayoutRelease(wrapped);
    TextLayoutRelease(unwrapped);
  }
}

using NarrowLayoutTest = LayoutTest;

// In a wrapping row narrower than a word, the word shrinks to its least width and no further.
TEST_F(NarrowLayoutTest, AWordWiderThanItsRowShrinksToTheShapersNarrowWidth) {
  for (const char* word : {"emphasis", "html", "Привет"}) {
    El* text = Text(word)->Wrap();
    El* row = Div(arena)->FlexRow()->FlexWrap()->W(8)->Child(text);
    El* root = Div(arena)->Child(row);
    TextMeasBeginFrame(&pc);
    Pass(root, 300, 200);
    TextMeasEndFrame(&pc);
    base::SizeF broken{};
    TextLayout* l = TextLayoutNew(&pc, base::Str(word), 20, kTextMeasNarrowWidth, true, ElTextWeight(text), 1, &broken,
                                  kTextAlignLeft);
    TextLayoutRelease(l);
    EXPECT_NEAR(text->bounds.w, broken.w, 1e-3) << word;
    EXPECT_LT(text->bounds.w, PangoWidth(word)) << word;
  }
}

}  // namespace
}  // namespace vorn
