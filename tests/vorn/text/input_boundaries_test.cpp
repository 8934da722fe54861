// Caret stops, word starts and ends, forward word deletion and Home / End of an editor state:
// graphemes, CR LF pairs and tokens are never split, masked fields move as one word.

#include "vorn/text/input_boundaries.h"

#include <gtest/gtest.h>

#include "input_test_util.h"
#include "vorn/text/input_tokens.h"

namespace vorn {
namespace {

// Lays a token over bytes [start, end) already in the value, so the text and its offsets stay as
// they were. The span goes straight into the store; the caller must pass a range inside the value.
void AddToken(InputState* s, int start, int end) {
  base::Str v = InputValue(s);
  InlineToken t = InlineToken::New(base::Str("id"), base::Str(v.s + start, end - start));
  InputTokenStore(s, true)->spans.Append(InlineTokenSpan{start, end, InlineTokenDup(t)});
}

struct StateOf {
  InputState s;
  explicit StateOf(const std::string& text, u8 mode = InputMultiLine) {
    s.mode = mode;
    InputSetValue(&s, TS(text));
  }
  // Only tests that add a token have a store to free. The pointer is cleared because s itself is
  // destroyed after this body and must not hold a freed store.
  ~StateOf() {
    if (s.tokens) InlineTokenStoreFree(s.tokens);
    s.tokens = nullptr;
  }
};

TEST(InputBoundaries, GraphemeStops) {
  StateOf e("e\xCC\x81x");  // e, U+0301, x
  EXPECT_EQ(InputNextBoundary(&e.s, 0), 3);
  EXPECT_EQ(InputPreviousBoundary(&e.s, 3), 0);
  EXPECT_EQ(InputNextBoundary(&e.s, 4), 4);
  EXPECT_EQ(InputPreviousBoundary(&e.s, 0), 0);
  EXPECT_EQ(InputNextBoundary(&e.s, 2), 3);  // from inside a character: back to its start first
  // Three regional indicators: the first two pair, the third stands alone.
  StateOf ri("\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA\xF0\x9F\x87\xAB");
  EXPECT_EQ(InputNextBoundary(&ri.s, 0), 8);
  EXPECT_EQ(InputNextBoundary(&ri.s, 8), 12);
  // Going back from 12 must give 8, not 4: the pairs count from the start of the run, so the
  // indicator left alone is the last one.
  EXPECT_EQ(InputPreviousBoundary(&ri.s, 12), 8);
  EXPECT_EQ(InputPreviousBoundary(&ri.s, 8), 0);
}

TEST(InputBoundaries, CarriageReturnAndLineFeedStayTogether) {
  StateOf s("a\r\nb");
  // Offset 2 lies between CR and LF, where no caret may rest; the bias picks the side of the pair,
  // 1 or 3.
  EXPECT_EQ(InputCursorBoundary(&s.s, 2, Bias::Left), 1);
  EXPECT_EQ(InputCursorBoundary(&s.s, 2, Bias::Right), 3);
  EXPECT_EQ(InputNextBoundary(&s.s, 1), 3);
  EXPECT_EQ(InputPreviousBoundary(&s.s, 3), 1);
  // Offsets outside the text are clamped to it, whatever the bias: 99 gives the length 4, and -3
  // gives 0.
  EXPECT_EQ(InputCursorBoundary(&s.s, 99, Bias::Left), 4);
  EXPECT_EQ(InputCursorBoundary(&s.s, -3, Bias::Right), 0);
  StateOf empty("");
  EXPECT_EQ(InputCursorBoundary(&empty.s, 5, Bias::Right), 0);
}

TEST(InputBoundaries, CharacterSnapping) {
  StateOf s("a\xC3\xA9z");  // é at [1, 3)
  EXPECT_EQ(InputCursorBoundary(&s.s, 2, Bias::Left), 1);
  EXPECT_EQ(InputCursorBoundary(&s.s, 2, Bias::Right), 3);
}

TEST(InputBoundaries, TokensAreOneStop) {
  StateOf s("abc wxyz end");
  AddToken(&s.s, 4, 8);
  EXPECT_EQ(InputCursorBoundary(&s.s, 6, Bias::Left), 4);
  EXPECT_EQ(InputCursorBoundary(&s.s, 6, Bias::Right), 8);
  // A token's edge is itself a stop, so a right bias does not push the caret across to 8.
  EXPECT_EQ(InputCursorBoundary(&s.s, 4, Bias::Right), 4);
  EXPECT_EQ(InputNextBoundary(&s.s, 4), 8);
  EXPECT_EQ(InputPreviousBoundary(&s.s, 8), 4);
  // A token [3, 9) whose word part ends at 7: the word end from 4 is the token's end.
  StateOf w("ab foo.bar x");
  AddToken(&w.s, 3, 9);
  // By the word rules alone the answers would be 6, the end of "foo", and 7, the start of "bar".
  // Both fall inside the token, so they move out to its edges, 9 and 3.
  EXPECT_EQ(InputNextEndOfWordAt(&w.s, 4), 9);
  EXPECT_EQ(InputPreviousStartOfWordAt(&w.s, 8), 3);
}

TEST(InputBoundaries, WordStartsAndEnds) {
  struct Case {
    const char* text;
    int offset;
    int previousStart;
    int nextEnd;
  } cases[] = {
      {"foo  bar", 8, 5, 8},
      {"  foo.bar", 0, 0, 5},
      {"  foo.bar", 5, 2, 6},
      {"  foo.bar", 6, 5, 9},
      {"a\nb", 2, 0, 3},
      {"x  \n\n y", 7, 6, 7},
      {"x  \n\n y", 1, 0, 7},
      {"\xC3\xA9t\xC3\xA9 ok", 4, 0, 5},
      {"\xCE\xBB\xCE\xBB ab", 4, 0, 7},
      {"", 0, 0, 0},
  };
  // Both directions skip spaces and line breaks to reach a word: in "x  \n\n y" the end after 1 is
  // 7, past the y. Punctuation is a stop of its own, as the dot in "foo.bar" shows. Neighbouring
  // characters of one kind move together, so the two lambdas go from 4 to 0, not 2. Offset 4 in
  // the accented word falls inside its last letter.
  for (const Case& c : cases) {
    StateOf s(c.text);
    EXPECT_EQ(InputPreviousStartOfWordAt(&s.s, c.offset), c.previousStart) << c.text << " @" << c.offset;
    EXPECT_EQ(InputNextEndOfWordAt(&s.s, c.offset), c.nextEnd) << c.text << " @" << c.offset;
  }
}

TEST(InputBoundaries, MaskedFieldMovesAsOneWord) {
  StateOf s("pass word", InputSingleLine);
  s.s.masked = 1;
  // The space at 4 is ignored. Unmasked, the start before 7 would be 5 and the end after 1 would
  // be 4, and such stops would give away where the hidden space is.
  EXPECT_EQ(InputPreviousStartOfWordAt(&s.s, 7), 0);
  EXPECT_EQ(InputNextEndOfWordAt(&s.s, 1), 9);
  EXPECT_EQ(InputNextWordDeleteEndAt(&s.s, 4, true), 9);
}

TEST(InputBoundaries, ForwardWordDeletion) {
  struct Case {
    const char* text;
    int offset;
    bool aware;
    int expected;
  } cases[] = {
      {"ab   \ncd", 2, true, 5}, {"ab   \ncd", 2, false, 8}, {"ab\ncd", 2, true, 3}, {"ab\r\ncd", 2, true, 4},
      {"ab\rcd", 2, true, 3},    {"ab cd", 0, true, 2},      {"ab", 2, true, 2},     {"", 0, true, 0},
  };
  // When aware, deletion stops before a line break it meets after spaces: from 2 in "ab   \ncd" it
  // ends at 5, while unaware it runs on to 8. Starting right at a break, it removes just that
  // break, with CR LF counted as one and a lone CR as a break too.
  for (const Case& c : cases) {
    StateOf s(c.text);
    EXPECT_EQ(InputNextWordDeleteEndAt(&s.s, c.offset, c.aware), c.expected) << c.text << " @" << c.offset;
  }
}

TEST(InputBoundaries, HomeAndEnd) {
  StateOf s("first\nsecond line\nlast");
  InputSetSelectedRange(&s.s, nullptr, nullptr, 10, 10);
  EXPECT_EQ(InputStartOfLine(&s.s, nullptr), 6);
  // End stops before the line feed at 17, so the caret stays on its line; 18 is already the start
  // of "last".
  EXPECT_EQ(InputEndOfLine(&s.s, nullptr), 17);
  InputSetSelectedRange(&s.s, nullptr, nullptr, 20, 20);
  EXPECT_EQ(InputStartOfLine(&s.s, nullptr), 18);
  EXPECT_EQ(InputEndOfLine(&s.s, nullptr), 22);
  // A carriage return does not separate lines.
  StateOf cr("ab\rcd\nef");
  InputSetSelectedRange(&cr.s, nullptr, nullptr, 4, 4);
  // The caret at 4 is after the CR at 2, yet Home goes to 0; only the line feed at 5 ends the
  // line.
  EXPECT_EQ(InputStartOfLine(&cr.s, nullptr), 0);
  EXPECT_EQ(InputEndOfLine(&cr.s, nullptr), 5);
  StateOf one("single line", InputSingleLine);
  EXPECT_EQ(InputStartOfLine(&one.s, nullptr), 0);
  EXPECT_EQ(InputEndOfLine(&one.s, nullptr), 11);
}

}  // namespace
}  // namespace vorn
