#include <string>
#include <vector>

#include "text_test_fixture.h"
#include "vorn/text/text_measure.h"

namespace vorn {
namespace {

class TextQueryTest : public TextTest {
 protected:
  void TearDown() override {
    TextMeasClear(&ctx);
    TextTest::TearDown();
  }
};

const std::string kAlef = "\xD7\x90", kBet = "\xD7\x91", kGimel = "\xD7\x92";

TEST_F(TextQueryTest, PointAtTheEdgesOfAText) {
  std::string s = "ab";
  f32 x = -1, y = -1, h = 0;
  ASSERT_TRUE(TextPointAt(&ctx, S(s), 20, 0, false, 2, &x, &y, &h, dejavu, 1, false));
  EXPECT_NEAR(x, PangoWidth("ab"), 0.01);  // the end reports the right edge of the last character
  EXPECT_EQ(y, 0);
  EXPECT_FLOAT_EQ(h, 20);
  ASSERT_TRUE(TextPointAt(&ctx, S(s), 20, 0, false, 0, &x, &y, &h, dejavu, 1, false));
  EXPECT_EQ(x, 0);
  ASSERT_TRUE(TextPointAt(&ctx, S(s), 20, 0, false, 1, &x, &y, &h, dejavu, 1, false));
  EXPECT_NEAR(x, PangoWidth("a"), 0.01);
  ASSERT_TRUE(TextPointAt(&ctx, S("a\nbc"), 20, 0, false, 3, &x, &y, &h, dejavu, 1, false));
  EXPECT_NEAR(x, PangoWidth("b"), 0.01);
  EXPECT_FLOAT_EQ(y, 20);
  ASSERT_TRUE(TextPointAt(&ctx, S(""), 20, 0, false, 0, &x, &y, &h, dejavu, 1, false));
  EXPECT_EQ(x, 0);
  EXPECT_EQ(h, 20);
}

TEST_F(TextQueryTest, IndexAtPointClampsToLineEdgesAndPicksTheNearestCaret) {
  std::string s = "ab\ncd";
  f32 a = PangoWidth("a");
  struct Case {
    f32 x, y;
    int offset;
  } cases[] = {
      {-50, 5, 0},                       // left of the first line
      {500, 5, 2},                       // right of its end: after its last character
      {a * 0.4f, 5, 0},                  // nearer the left edge of "a"
      {a * 0.6f, 5, 1},                  // nearer its right edge
      {-5, 25, 3},                       // second line
      {500, 25, 5},     {500, 1000, 5},  // below the last line: the last line
      {-5, -100, 0},                     // above the first
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TextIndexAt(&ctx, S(s), 20, 0, false, c.x, c.y, dejavu, 1, kTextAlignLeft), c.offset)
        << c.x << "," << c.y;
  }
  // Centred text: the line's offset is taken off first.
  f32 w = PangoWidth("ab");
  EXPECT_EQ(TextIndexAt(&ctx, S("ab"), 20, 200, false, (200 - w) / 2 - 1, 5, dejavu, 1, kTextAlignCenter), 0);
  EXPECT_EQ(TextIndexAt(&ctx, S("ab"), 20, 200, false, (200 + w) / 2 + 1, 5, dejavu, 1, kTextAlignCenter), 2);
}

TEST_F(TextQueryTest, RightToLeftCharacterRangeLiesBetweenItsCaretEdges) {
  std::string s = kAlef + kBet + kGimel;
  TextLayout* l = Shape(s);
  ASSERT_NE(l, nullptr);
  ASSERT_TRUE(TextLayoutLineAt(l, 0)->rtl);
  f32 width = TextLayoutSize(l).w;
  f32 alef = PangoWidth(kAlef);
  Bounds r[4];
  ASSERT_EQ(TextLayoutRangeRects(l, S(s), 0, 2, r, 4), 1);  // the first letter sits at the right end
  EXPECT_NEAR(r[0].x, width - alef, 0.05);
  EXPECT_NEAR(r[0].w, alef, 0.05);
  f32 x = -1, y, h;
  ASSERT_TRUE(TextLayoutCaretPoint(l, S(s), 0, false, &x, &y, &h));
  EXPECT_NEAR(x, width, 0.05);  // caret before the first letter: the right edge
  ASSERT_TRUE(TextLayoutPointAt(l, S(s), false, int(s.size()), &x, &y, &h, false));
  EXPECT_NEAR(x, 0, 0.05);  // after the last letter: the left edge
  EXPECT_FALSE(TextLayoutCaretPoint(l, S(s), int(s.size()), false, &x, &y, &h));
  TextLayoutRelease(l);
}

TEST_F(TextQueryTest, RangeAcrossADirectionChangeGivesTwoRectanglesSortedByX) {
  // "abc " then three Hebrew letters, drawn right to left after the space.
  std::string s = "abc " + kAlef + kBet + kGimel;
  TextLayout* l = Shape(s);
  ASSERT_NE(l, nullptr);
  f32 lead = PangoWidth("ab"), space = PangoWidth("abc ");
  f32 end = TextLayoutSize(l).w, alef = PangoWidth(kAlef);
  Bounds r[4];
  // "c", the space and alef: alef is the rightmost Hebrew letter, apart from "c ".
  ASSERT_EQ(TextLayoutRangeRects(l, S(s), 2, 6, r, 4), 2);
  EXPECT_NEAR(r[0].x, lead, 0.05);
  EXPECT_NEAR(r[0].x + r[0].w, space, 0.05);
  EXPECT_NEAR(r[1].x, end - alef, 0.05);
  EXPECT_NEAR(r[1].x + r[1].w, end, 0.05);
  EXPECT_EQ(TextLayoutRangeRects(l, S(s), 2, 6, r, 1), 1);  // capacity is honoured
  // The whole Hebrew word is one rectangle.
  ASSERT_EQ(TextLayoutRangeRects(l, S(s), 4, int(s.size()), r, 4), 1);
  EXPECT_NEAR(r[0].x, space, 0.05);
  TextLayoutRelease(l);
}

TEST_F(TextQueryTest, FirstStrongDirection) {
  struct Case {
    std::string text;
    int dir;
  } cases[] = {
      {"12 " + kAlef + kBet, 1},
      {"(abc)", 0},
      {"123", 5},
      {"\nabc", 5},
      {"", 5},
      {"\xE2\x81\xA7" + kAlef + "\xE2\x81\xA9" + "x", 0},  // an isolate is skipped
      {"\xE2\x81\xA6" + std::string("abc"), 5},            // an unclosed isolate hides the rest
      {"- \xD8\xB9", 1},                                   // Arabic letter
  };
  for (const Case& c : cases) EXPECT_EQ(FirstStrongBidi(S(c.text)), c.dir) << c.text;
}

TEST_F(TextQueryTest, GlyphBoxesJoinMarksAndRangeBoxesMerge) {
  std::string s =
      "ae\xCC\x81"
      "b";  // a, e + combining acute, b
  TextLayout* l = Shape(s);
  base::Vec<TextGlyphBox> boxes;
  ASSERT_EQ(TextGlyphBoxes(l, S(s), &boxes), 3);
  EXPECT_EQ(boxes[1].start, 1);
  EXPECT_EQ(boxes[1].end, 4);  // the mark joins its base
  EXPECT_EQ(boxes[2].row, 0);
  base::Vec<TextGlyphBox> merged;
  ASSERT_EQ(TextRangeBoxes(boxes.els, boxes.Size(), 0, 5, &merged), 1);
  EXPECT_EQ(merged[0].start, 0);
  EXPECT_EQ(merged[0].end, 5);
  EXPECT_NEAR(merged[0].x1, TextLayoutSize(l).w, 0.05);
  TextLayoutRelease(l);
  // Two lines give two rows that never merge.
  std::string two = "ab\ncd";
  l = Shape(two);
  base::Vec<TextGlyphBox> b2, m2;
  ASSERT_EQ(TextGlyphBoxes(l, S(two), &b2), 4);
  EXPECT_EQ(b2[2].row, 1);
  EXPECT_EQ(TextRangeBoxes(b2.els, b2.Size(), 0, 5, &m2), 2);
  TextLayoutRelease(l);
}

TEST_F(TextQueryTest, ClusterWidthsSumToTheLineWidthBothWays) {
  std::string s =
      "Ab e\xCC\x81"
      "x";
  TextLayout* l = Shape(s);
  std::vector<f32> runs(s.size(), -1), rects(s.size(), -1);
  ASSERT_TRUE(TextLayoutClusterWidths(l, S(s), runs.data()));
  ASSERT_TRUE(TextLayoutRangeClusterWidths(l, S(s), rects.data()));
  f32 sumRuns = 0, sumRects = 0;
  for (size_t i = 0; i < s.size(); i++) {
    if (runs[i] > 0) sumRuns += runs[i];
    sumRects += rects[i];
  }
  EXPECT_NEAR(sumRuns, TextLayoutSize(l).w, 0.05);
  EXPECT_NEAR(sumRects, TextLayoutSize(l).w, 0.05);
  EXPECT_NEAR(rects[0], PangoWidth("A"), 0.05);
  EXPECT_EQ(rects[4], 0);  // inside the cluster e + acute: its width sits at the e
  EXPECT_EQ(runs[4], 0);   // the mark is drawn with the e
  EXPECT_EQ(runs[5], -1);  // continuation bytes are left untouched
  TextLayoutRelease(l);
  l = Shape("a\nb");
  EXPECT_FALSE(TextLayoutClusterWidths(l, S("a\nb"), runs.data()));  // one line only
  TextLayoutRelease(l);
}

TEST_F(TextQueryTest, SmallUtilities) {
  std::string s = "a\xC3\xA9\xF0\x9F\x98\x80z";  // a, é, an emoji (two UTF-16 units), z
  struct Conv {
    int bytes, units;
  } conv[] = {{0, 0}, {1, 1}, {3, 2}, {7, 4}, {8, 5}};
  for (const Conv& c : conv) {
    EXPECT_EQ(Utf8OffsetToUtf16(S(s), c.bytes), c.units);
    EXPECT_EQ(Utf16OffsetToUtf8(S(s), c.units), c.bytes);
  }
  EXPECT_EQ(Utf8OffsetToUtf16(S(s), 2), 2);  // inside é: the whole character counts
  EXPECT_EQ(Utf16OffsetToUtf8(S(s), 3), 7);  // inside the emoji: the next boundary
  std::string cut =
      "\xF0"
      "ab";  // a four-byte lead cut short: one unit per byte, "ab" not skipped
  EXPECT_EQ(Utf8OffsetToUtf16(S(cut), 3), 3);
  EXPECT_EQ(Utf16OffsetToUtf8(S(cut), 1), 1);
  EXPECT_EQ(TextNextGraphemeBoundary(S(s), 0), 1);
  EXPECT_EQ(TextNextGraphemeBoundary(S(s), 2), 3);  // from inside é
  EXPECT_EQ(TextNextGraphemeBoundary(S(s), 3), 7);
  EXPECT_EQ(TextNextGraphemeBoundary(S(s), 8), 8);
  base::SizeF e = InlineImageExtent({400, 200}, 16, 100);
  EXPECT_EQ(e.w, 100);
  EXPECT_EQ(e.h, 50);
  e = InlineImageExtent({0, 0}, 16, 0);
  EXPECT_EQ(e.w, 12);
  EXPECT_EQ(e.h, 12);
  EXPECT_EQ(InlineImageExtent({0, 0}, 0.5f, 0).w, 1);
  EXPECT_EQ(TextAlignedRowLeft(kTextAlignCenter, 200, 50), 75);
  EXPECT_EQ(TextAlignedRowLeft(kTextAlignRight, 200, 50), 150);
  EXPECT_EQ(TextAlignedRowLeft(kTextAlignLeft, 200, 50), 0);
}

}  // namespace
}  // namespace vorn
