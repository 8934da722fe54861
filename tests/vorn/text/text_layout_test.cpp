/*
 * Shapes short texts and checks the line count, byte ranges, positions and size of the resulting
 * layout. Expected widths come from PangoWidth with the test font, so no pixel width is written
 * into a test; heights are the font size times the line height factor times the number of lines.
 * Layouts are reference counted, so each test releases the ones it obtains once their lines have
 * been read.
 */
#include "vorn/text/text_layout.h"

#include <cmath>

#include "text_test_fixture.h"

namespace vorn {
namespace {

using TextLayoutTest = TextTest;

TEST_F(TextLayoutTest, LineCountsFollowLineFeedsAndCarriageReturns) {
  // A separator ends a line instead of opening a new one, so a trailing one adds nothing: "a\n" is
  // one line and "\n\n" two. A carriage return with its line feed counts as a single break.
  struct Case {
    const char* text;
    int lines;
  } cases[] = {
      {"a\n\nb", 3}, {"a\n", 1}, {"\n", 1}, {"\n\n", 2}, {"a\rb", 2}, {"a\r\nb", 2}, {"a\r\n", 1}, {"ab", 1},
  };
  for (const Case& c : cases) {
    TextLayout* l = Shape(c.text);
    ASSERT_NE(l, nullptr) << c.text;
    EXPECT_EQ(TextLayoutLineCount(l), c.lines) << c.text;
    EXPECT_FLOAT_EQ(TextLayoutSize(l).h, 20.0f * f32(c.lines)) << c.text;
    TextLayoutRelease(l);
  }
}

TEST_F(TextLayoutTest, ParagraphLinesCoverTheirBytesWithoutSeparators) {
  TextLayout* l = Shape("ab\n\ncd");
  ASSERT_EQ(TextLayoutLineCount(l), 3);
  const TextLine* lines[3] = {TextLayoutLineAt(l, 0), TextLayoutLineAt(l, 1), TextLayoutLineAt(l, 2)};
  EXPECT_EQ(lines[0]->start, 0);
  EXPECT_EQ(lines[0]->len, 2);
  // The feeds are bytes 2 and 3. The empty middle line starts at 3, on the second feed, and the
  // last line starts past it at 4.
  EXPECT_EQ(lines[1]->start, 3);
  EXPECT_EQ(lines[1]->len, 0);
  EXPECT_EQ(lines[2]->start, 4);
  EXPECT_EQ(lines[2]->len, 2);
  EXPECT_EQ(TextLayoutLineAt(l, 3), nullptr);
  TextLayoutRelease(l);
}

TEST_F(TextLayoutTest, WrapWidthZeroDoesNotWrap) {
  std::string text = "one two three four five six seven eight nine ten";
  TextLayout* l = Shape(text, 0, true);
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(TextLayoutLineCount(l), 1);
  EXPECT_NEAR(TextLayoutSize(l).w, PangoWidth(text), 0.01);
  TextLayoutRelease(l);
}

TEST_F(TextLayoutTest, WrapsAtWordsWithinTheWidth) {
  std::string text = "one two three";
  // The measured prefix includes the space after "two", and the extra point keeps rounding from
  // pushing that word down.
  f32 w = PangoWidth("one two ");
  TextLayout* l = Shape(text, w + 1, true);
  ASSERT_NE(l, nullptr);
  ASSERT_EQ(TextLayoutLineCount(l), 2);
  EXPECT_EQ(TextLayoutLineAt(l, 1)->start, 8);  // "three" starts the second line
  EXPECT_LE(TextLayoutLineAt(l, 1)->width, w + 1);
  TextLayoutRelease(l);
  // The same width without the wrap flag keeps one line.
  l = Shape(text, w + 1, false);
  EXPECT_EQ(TextLayoutLineCount(l), 1);
  TextLayoutRelease(l);
}

TEST_F(TextLayoutTest, CentredLineSitsInTheMiddleOfTheWrapWidth) {
  std::string text = "Centre";
  f32 w = PangoWidth(text);
  TextLayout* l = Shape(text, 200, true, kTextAlignCenter);
  ASSERT_NE(l, nullptr);
  EXPECT_NEAR(TextLayoutLineAt(l, 0)->x, (200 - w) / 2, 0.01);
  EXPECT_NEAR(TextLayoutSize(l).w, (200 - w) / 2 + w, 0.01);
  TextLayoutRelease(l);
  l = Shape(text, 200, true, kTextAlignRight);
  EXPECT_NEAR(TextLayoutLineAt(l, 0)->x, 200 - w, 0.01);
  EXPECT_NEAR(TextLayoutSize(l).w, 200, 0.01);
  TextLayoutRelease(l);
}

TEST_F(TextLayoutTest, DefaultLineHeightFactorIsTheGoldenRatio) {
  // A line height factor of 0 selects the default, here 10 * 1.618034.
  TextLayout* l = TextLayoutNew(&ctx, base::Str("x"), 10, 0, false, dejavu, 0, nullptr, kTextAlignLeft);
  ASSERT_NE(l, nullptr);
  EXPECT_NEAR(l->lineHeight, 16.18034, 1e-4);
  TextLayoutRelease(l);
}

TEST_F(TextLayoutTest, RefusesWhatCannotBeShapedAndClampsBadSizes) {
  EXPECT_EQ(TextLayoutNew(nullptr, base::Str("a"), 12, 0, false, 0, 1, nullptr, kTextAlignLeft), nullptr);
  EXPECT_EQ(TextLayoutNew(&ctx, base::Str(""), 12, 0, false, 0, 1, nullptr, kTextAlignLeft), nullptr);
  PaintCtx bare;
  EXPECT_EQ(TextLayoutNew(&bare, base::Str("a"), 12, 0, false, 0, 1, nullptr, kTextAlignLeft), nullptr);
  const f32 bad[] = {NAN, INFINITY, -3, 1e30f};
  for (f32 size : bad) {
    // The bad value serves as both font size and wrap width, so neither may yield a non-finite
    // width or split the text.
    TextLayout* l = TextLayoutNew(&ctx, base::Str("abc"), size, size, true, dejavu, 1, nullptr, kTextAlignCenter);
    ASSERT_NE(l, nullptr) << size;
    EXPECT_TRUE(std::isfinite(TextLayoutSize(l).w)) << size;
    EXPECT_GT(TextLayoutSize(l).w, 0) << size;
    EXPECT_EQ(TextLayoutLineCount(l), 1) << size;
    TextLayoutRelease(l);
  }
}

TEST_F(TextLayoutTest, GenerationsAreDistinctAndNeverZero) {
  TextLayout* a = Shape("a");
  TextLayout* b = Shape("a");
  EXPECT_NE(TextLayoutGeneration(a), 0u);
  EXPECT_NE(TextLayoutGeneration(a), TextLayoutGeneration(b));
  TextLayoutAddRef(a);
  TextLayoutRelease(a);
  // The added reference has been given back, leaving the one from Shape, so the layout can still
  // be read here.
  EXPECT_EQ(a->refCount, 1);
  TextLayoutRelease(a);
  TextLayoutRelease(b);
}

TEST_F(TextLayoutTest, InvalidBytesAreShapedAsReplacementCharactersWithOriginalOffsets) {
  // "a", a stray continuation byte, "b": the bad byte must be visible (as wide as U+FFFD).
  std::string bad =
      "a\x80"
      "b";
  TextLayout* l = Shape(bad);
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(TextLayoutTextLen(l), 3u);
  EXPECT_NEAR(TextLayoutSize(l).w,
              PangoWidth("a\xEF\xBF\xBD"
                         "b"),
              0.01);
  EXPECT_EQ(TextLayoutLineAt(l, 0)->len, 3);
  Bounds r[4];
  // The replacement character takes three bytes in UTF-8, yet the range 1 to 2 is given in bytes
  // of the original text and must cover its whole glyph.
  ASSERT_EQ(TextLayoutRangeRects(l, S(bad), 1, 2, r, 4), 1);
  EXPECT_NEAR(r[0].x, PangoWidth("a"), 0.01);
  EXPECT_NEAR(r[0].w, PangoWidth("\xEF\xBF\xBD"), 0.01);
  TextLayoutRelease(l);
}

}  // namespace
}  // namespace vorn
