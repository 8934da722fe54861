// Line arithmetic of the flat editor text: line counts and ends, clipping, UTF-16 offsets,
// points, the edit descriptor and its composition, and the line-feed counting loop against a
// byte-by-byte count at every alignment and length.

#include "vorn/text/rope.h"

#include <gtest/gtest.h>

#include "input_test_util.h"

#include <random>
#include <string>
#include <vector>

#include "vorn/text/text_word.h"

namespace vorn {
namespace {

// The line count is the number of line feeds plus one, so an empty text has one line and "a\n" has
// an empty second line that starts and ends at offset 2.
TEST(Rope, LineCountsStartsAndEnds) {
  struct Case {
    std::string text;
    int lines;
  };
  for (const Case& c : {Case{"", 1}, Case{"a\n", 2}, Case{"\n\n", 3}, Case{"ab\r\ncd", 2}, Case{"abc", 1}}) {
    EXPECT_EQ(RopeLinesLen(TS(c.text)), c.lines) << c.text;
  }
  RopeExt two(base::Str("a\n"));
  EXPECT_EQ(two.LineEndOffset(0), 1);
  EXPECT_EQ(two.LineEndOffset(1), 2);
  EXPECT_EQ(two.LineStartOffset(1), 2);
  // Rows outside the text do not fail: a start or end past the last row gives the text's length,
  // the end of a negative row is 0, and the length of either is 0.
  EXPECT_EQ(RopeLineStartOffset(TS("a\nb"), 5), 3);
  EXPECT_EQ(RopeLineStartOffset(TS(""), 2), 0);
  EXPECT_EQ(RopeLineEndOffset(TS("ab\ncd"), -1), 0);
  EXPECT_EQ(RopeLineEndOffset(TS("ab\ncd"), 7), 5);
  EXPECT_EQ(RopeLineLen(TS("ab\ncde"), 1), 3);
  EXPECT_EQ(RopeLineLen(TS("ab\ncde"), 2), 0);
  EXPECT_EQ(RopeLineLen(TS("ab\ncde"), -1), 0);
  // A carriage return is an ordinary byte of its line.
  EXPECT_EQ(RopeLineEndOffset(TS("ab\r\ncd"), 0), 3);
}

TEST(Rope, SlicesAndLineIterator) {
  RopeExt t(base::Str("one\ntwo\n\nfour"));
  EXPECT_EQ(std::string(t.SliceLine(1).s, t.SliceLine(1).len), "two");
  EXPECT_EQ(t.SliceLine(2).len, 0);
  EXPECT_EQ(t.SliceLine(9).len, 0);
  // The end row is exclusive and the last line's own feed is left out: rows 1 and 2 are "two" and
  // an empty line, so the slice is "two" with the one feed between them.
  base::Str mid = t.SliceLines(1, 3);
  EXPECT_EQ(std::string(mid.s, mid.len), "two\n");
  // Both bounds are clamped to the existing rows, so this is the whole text.
  base::Str all = t.SliceLines(-4, 99);
  EXPECT_EQ(std::string(all.s, all.len), "one\ntwo\n\nfour");
  EXPECT_EQ(t.SliceLines(3, 3).len, 0);
  std::string joined;
  base::Str line;
  RopeLines it = t.IterLines();
  int n = 0;
  while (it.Next(&line)) {
    joined += std::string(line.s, line.len) + "|";
    n++;
  }
  // The empty third line is still delivered, as the two adjacent bars show; a loop that stopped at
  // an empty line would lose "four".
  EXPECT_EQ(joined, "one|two||four|");
  EXPECT_EQ(n, 4);
  EXPECT_FALSE(it.Next(nullptr));
}

TEST(Rope, ClipOffsetByBias) {
  // The euro sign takes bytes 0 to 2 and the letter byte 3, so 0, 3 and 4 are the only valid
  // positions. Left goes to the start of the character, Right to its end, and an offset already on
  // a boundary stays.
  std::string euroA =
      "\xE2\x82\xAC"
      "a";
  struct Case {
    int offset;
    Bias bias;
    int want;
  };
  for (const Case& c :
       {Case{2, Bias::Left, 0}, Case{2, Bias::Right, 3}, Case{1, Bias::Left, 0}, Case{1, Bias::Right, 3},
        Case{3, Bias::Left, 3}, Case{-5, Bias::Right, 0}, Case{9, Bias::Left, 4}}) {
    EXPECT_EQ(RopeClipOffset(TS(euroA), c.offset, c.bias), c.want) << c.offset;
  }
  // Snapping back stops at a character that starts at byte 1.
  std::string aEuro = "a\xE2\x82\xAC";
  EXPECT_EQ(RopeClipOffset(TS(aEuro), 2, Bias::Left), 1);
  EXPECT_EQ(Utf8ClipLeft(TS(aEuro), 3), 1);
  // A null text clips any offset to 0.
  EXPECT_EQ(RopeClipOffset(base::Str(), 3, Bias::Left), 0);
}

TEST(Rope, Utf16OffsetsAndCharacters) {
  // The emoji is one character, four bytes and two UTF-16 units, so the three ways of counting
  // give different numbers for the same position: the letter after it is at character 1, byte 4
  // and unit 2.
  std::string emoji =
      "\xF0\x9F\x98\x80"
      "b";
  EXPECT_EQ(RopeOffsetUtf16ToOffset(TS(emoji), 1), 4);  // inside the surrogate pair: after it
  EXPECT_EQ(RopeOffsetUtf16ToOffset(TS(emoji), 2), 4);
  EXPECT_EQ(RopeOffsetUtf16ToOffset(TS(emoji), 3), 5);
  EXPECT_EQ(RopeOffsetToOffsetUtf16(TS(emoji), 4), 2);
  // The offset is clipped to the 5 bytes of the text first, which gives 2 + 1 = 3 units.
  EXPECT_EQ(RopeOffsetToOffsetUtf16(TS(emoji), 99), 3);
  std::string stray = "a\x80z";  // a lone continuation byte is one character, one unit
  EXPECT_EQ(RopeOffsetToOffsetUtf16(TS(stray), 3), 3);
  EXPECT_EQ(RopeCharIndexToOffset(TS(stray), 2), 2);
  EXPECT_EQ(RopeOffsetToCharIndex(TS(emoji), 2), 1);  // snapped forward past the emoji
  EXPECT_EQ(RopeCharIndexToOffset(TS(emoji), 1), 4);
  u32 cp = 7;
  EXPECT_EQ(RopeCharAt(TS(emoji), 0, &cp), 4);
  EXPECT_EQ(cp, 0x1F600u);
  // At the end of the text the length returned is 0 and the code point is overwritten with 0, so a
  // loop that advances by the result must stop on 0.
  EXPECT_EQ(RopeCharAt(TS(emoji), 5, &cp), 0);
  EXPECT_EQ(cp, 0u);
  std::string cut = "\xE2\x82";  // a cut sequence decodes byte by byte
  // The lead byte promises three bytes but two are present. It is consumed alone and its raw value
  // returned, so a walk over damaged text still moves forward.
  EXPECT_EQ(RopeCharAt(TS(cut), 0, &cp), 1);
  EXPECT_EQ(cp, 0xE2u);
}

TEST(Rope, PointsBothWays) {
  RopeExt t(base::Str("ab\ncd"));
  // The column is added to the row's start without a limit, so 10 comes back although the text has
  // 5 bytes. A row outside the text, negative ones included, gives the text's length instead.
  EXPECT_EQ(t.PointToOffset(RopePoint{0, 10}), 10);  // callers clip
  EXPECT_EQ(t.PointToOffset(RopePoint{1, 1}), 4);
  EXPECT_EQ(t.PointToOffset(RopePoint{2, 0}), 5);
  EXPECT_EQ(t.PointToOffset(RopePoint{-1, 0}), 5);
  RopePoint p = t.OffsetToPoint(4);
  EXPECT_EQ(p.row, 1);
  EXPECT_EQ(p.column, 1);
  // The opposite direction does clip: 99 becomes 5, which is column 2 of row 1.
  p = t.OffsetToPoint(99);
  EXPECT_EQ(p.row, 1);
  EXPECT_EQ(p.column, 2);
  p = t.OffsetToPoint(-3);
  EXPECT_EQ(p.row, 0);
  EXPECT_EQ(p.column, 0);
}

TEST(Rope, EditDescriptor) {
  InputEdit e = InputEdit::New(TS("ab"), Selection{1, 1}, TS("x\ny"));
  EXPECT_EQ(e.startByte, 1);
  EXPECT_EQ(e.oldEndByte, 1);
  // Three bytes inserted at 1 end at 1 + 3 = 4. In the new text "ax\nyb" row 1 starts at byte 3,
  // so the new end point is row 1, column 1.
  EXPECT_EQ(e.newEndByte, 4);
  EXPECT_EQ(e.startPoint.row, 0);
  EXPECT_EQ(e.startPoint.column, 1);
  EXPECT_EQ(e.oldEndPoint.column, 1);
  EXPECT_EQ(e.newEndPoint.row, 1);
  EXPECT_EQ(e.newEndPoint.column, 1);
  // Offsets inside characters are snapped outwards.
  InputEdit w = InputEdit::New(TS("\xE2\x82\xAC"
                                  "z"),
                               Selection{1, 2}, TS(""));
  // The range [1, 2] lies inside the three-byte euro sign and widens to [0, 3], so an edit never
  // splits a character.
  EXPECT_EQ(w.startByte, 0);
  EXPECT_EQ(w.oldEndByte, 3);
}

// Composing two edits gives the edit that maps the first text straight to the third.
TEST(Rope, ComposedEditsCoverBoth) {
  struct Step {
    int start, end;
    std::string text;
  };
  // The fixed seed makes a failing round repeatable.
  std::mt19937 rng(7);
  for (int round = 0; round < 300; round++) {
    std::string t0 = "ab\ncd\nef\ngh";
    auto apply = [&](std::string& t, Step s) { t = t.substr(0, s.start) + s.text + t.substr(s.end); };
    auto pick = [&](const std::string& t) {
      // The modulus is size + 1 so that the end of the text can be picked too, which includes
      // appending and empty ranges.
      int a = int(rng() % (t.size() + 1)), b = int(rng() % (t.size() + 1));
      const char* ins[] = {"", "x", "\n", "y\nz"};
      return Step{std::min(a, b), std::max(a, b), ins[rng() % 4]};
    };
    Step s1 = pick(t0);
    InputEdit e1 = InputEdit::New(TS(t0), Selection{s1.start, s1.end}, TS(s1.text));
    std::string t1 = t0;
    apply(t1, s1);
    // The second step is chosen from the middle text because its offsets refer to that text;
    // composing has to translate them back to the first one.
    Step s2 = pick(t1);
    InputEdit e2 = InputEdit::New(TS(t1), Selection{s2.start, s2.end}, TS(s2.text));
    std::string t2 = t1;
    apply(t2, s2);
    // For example, inserting "x" at 1 and then deleting [5, 6] changes "ab\ncd" to "axb\nc". The
    // smallest range covering both steps is bytes 1 to 5 in the first text and 1 to 5 in the last.
    InputEdit c = InputEditCompose(e1, e2);
    // Outside the composed range the first and last texts agree byte for byte.
    ASSERT_EQ(t0.substr(0, c.startByte), t2.substr(0, c.startByte));
    ASSERT_EQ(t0.substr(c.oldEndByte), t2.substr(c.newEndByte));
    // The points are recomputed from the full texts, the old end in the first and the new end in
    // the last, because the composed edit has to derive them without seeing either text.
    RopePoint oe = RopeOffsetToPoint(TS(t0), c.oldEndByte), ne = RopeOffsetToPoint(TS(t2), c.newEndByte);
    ASSERT_EQ(c.oldEndPoint.row, oe.row);
    ASSERT_EQ(c.oldEndPoint.column, oe.column);
    ASSERT_EQ(c.newEndPoint.row, ne.row);
    ASSERT_EQ(c.newEndPoint.column, ne.column);
  }
}

TEST(Rope, LineFeedCountMatchesNaiveAtEveryAlignment) {
  std::mt19937 rng(11);
  std::string buf(700, 'x');
  // Half of the choices are line feeds, so runs of them are common; the byte above 0x7F catches
  // comparisons that mishandle the high bit.
  for (char& c : buf) c = "ab\n\xE2\n\n"[rng() % 6];
  // Sixty-four consecutive starts reach every position within a 64-byte block, wherever the buffer
  // itself begins. Lengths up to 140 are tried one by one to cover short tails, longer ones in
  // steps of 37.
  for (int start = 0; start < 64; start++) {
    for (int len = 0; start + len <= int(buf.size()); len += (len < 140 ? 1 : 37)) {
      int naive = 0;
      for (int i = 0; i < len; i++) naive += buf[start + i] == '\n';
      ASSERT_EQ(RopeCountLineFeeds(buf.data() + start, len), naive) << start << " " << len;
    }
  }
  // Every byte a line feed, past the point where byte lanes would wrap.
  std::string feeds(64 * 300 + 5, '\n');
  // A one-byte counter holds at most 255, and 300 blocks of 64 feeds exceed that; the 5 extra
  // bytes leave a tail after the blocks.
  EXPECT_EQ(RopeCountLineFeeds(feeds.data(), int(feeds.size())), int(feeds.size()));
}

TEST(Rope, LineStartsMatchNaiveAtEveryAlignment) {
  std::mt19937 rng(5);
  std::string buf(300, 'x');
  for (char& c : buf) c = "ab\n\xE2"[rng() % 4];
  for (int start = 0; start < 17; start++) {
    for (int len = 0; start + len <= int(buf.size()); len += 7) {
      std::vector<int> want, got;
      for (int i = 0; i < len; i++) {
        // A line starts one byte after its feed, so a feed in the last byte reports len itself.
        // The start of the first line, 0, is not reported.
        if (buf[start + i] == '\n') want.push_back(i + 1);
      }
      // The callback takes its state through a void pointer, so the vector is passed as the
      // context. Comparing whole vectors checks the order of the calls as well as the offsets.
      RopeEachLineStart(
          buf.data() + start, len, [](void* c, int at) { static_cast<std::vector<int>*>(c)->push_back(at); }, &got);
      ASSERT_EQ(got, want) << start << " " << len;
    }
  }
}

TEST(TextWord, RangeAroundOffset) {
  struct Case {
    std::string text;
    int offset;
    bool found;
    int start, end;
  };
  // An offset touching a word on either side finds it: 5 is the end of "hello" and still selects
  // it, while 2 in "a  b" has blanks on both sides. Offset 4 in "café!" falls inside the two-byte
  // é and still gives the whole word, and 99 is clipped to the end.
  for (const Case& c :
       {Case{"hello world", 2, true, 0, 5}, Case{"hello world", 5, true, 0, 5}, Case{"hello world", 6, true, 6, 11},
        Case{"a  b", 2, false, 0, 0}, Case{"x_1 y", 0, true, 0, 3}, Case{"caf\xC3\xA9!", 4, true, 0, 5},
        Case{"caf\xC3\xA9!", 6, false, 0, 0}, Case{"", 0, false, 0, 0}, Case{"ab", 99, true, 0, 2}}) {
    int s = -1, e = -1;
    EXPECT_EQ(TextWordRangeAt(TS(c.text), c.offset, &s, &e), c.found) << c.text << " @" << c.offset;
    if (c.found) {
      EXPECT_EQ(s, c.start) << c.text;
      EXPECT_EQ(e, c.end) << c.text;
    }
  }
  RopeExt t(base::Str("one two"));
  Selection keep{9, 9};
  EXPECT_FALSE(RopeExt(TS("  ")).WordRange(1, &keep));
  EXPECT_EQ(keep.start, 9);  // untouched when there is no word
  // Offset 5 is the second letter of the word that begins at byte 4.
  base::Str w = t.WordAt(5);
  EXPECT_EQ(std::string(w.s, w.len), "two");
}

}  // namespace
}  // namespace vorn
