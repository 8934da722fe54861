// Break opportunities as a list and the greedy word wrapper, with widths from a fixed advance per
// character so every expected cut can be worked out by hand.

#include "vorn/editor_view/line_wrapper.h"

#include <gtest/gtest.h>
#include <unicode/ubrk.h>
#include <unicode/utext.h>

#include <random>
#include <string>
#include <vector>

#include "test_str.h"
#include "vorn/text/line_break.h"

namespace vorn {
namespace {

std::vector<int> Opportunities(const std::string& text) {
  base::Vec<int> v;
  LineBreakOpportunities(S(text), &v);
  return std::vector<int>(v.els, v.els + v.len);
}

TEST(LineBreakOpportunities, SmallTexts) {
  struct Case {
    std::string text;
    std::vector<int> want;
  } cases[] = {
      {"", {}},
      {"a", {1}},
      {"a b", {2, 3}},
      {"a\nb", {2, 3}},
      {"\xC3"
       "a",
       {2}},  // the bad byte reads as a replacement character, glued to the letter
      {"\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9", {11}},  // man ZWJ woman: one unit
      {"a\n\n", {2, 3}},
  };
  for (const Case& c : cases) EXPECT_EQ(Opportunities(c.text), c.want) << c.text;
}

TEST(LineBreakOpportunities, AppendsWithoutClearing) {
  base::Vec<int> v;
  v.Append(-7);
  LineBreakOpportunities(S("x y"), &v);
  ASSERT_EQ(v.len, 3);
  EXPECT_EQ(v[0], -7);
  EXPECT_EQ(v[1], 2);
}

TEST(LineBreakOpportunities, MandatoryBreakAfterNewlineEvenAfterJoiner) {
  std::string text = "a\xE2\x80\x8D\nb";  // a ZWJ newline b
  unicode_linebreak::LineBreakIterator it = unicode_linebreak::LineBreaks(S(text));
  unicode_linebreak::LineBreak b;
  ASSERT_TRUE(it.Next(&b));
  EXPECT_EQ(b.position, 5);
  EXPECT_EQ(b.kind, 0);
  ASSERT_TRUE(it.Next(&b));
  EXPECT_EQ(b.position, 6);
  EXPECT_FALSE(it.Next(&b));
  EXPECT_FALSE(it.Next(&b));
}

TEST(LineBreakOpportunities, RandomBytesAscendAndEndMandatoryAtTheLength) {
  std::mt19937 rng(49);
  for (int round = 0; round < 400; round++) {
    std::string text(rng() % 64 + 1, '\0');
    for (char& c : text) c = char(rng() % 3 == 0 ? rng() % 128 : rng() % 256);
    unicode_linebreak::LineBreakIterator it = unicode_linebreak::LineBreaks(S(text));
    unicode_linebreak::LineBreak b, last{-1, 1};
    int count = 0;
    while (it.Next(&b)) {
      ASSERT_GT(b.position, last.position) << round;
      ASSERT_LE(b.position, int(text.size()));
      last = b;
      count++;
    }
    ASSERT_GT(count, 0);
    EXPECT_EQ(last.position, int(text.size())) << round;
    EXPECT_EQ(last.kind, 0) << round;
  }
}

// ICU's line break iterator on the same text: its boundaries after the start.
std::vector<int> IcuOpportunities(const std::string& t) {
  std::vector<int> out;
  UErrorCode err = U_ZERO_ERROR;
  UText* ut = utext_openUTF8(nullptr, t.data(), int64_t(t.size()), &err);
  UBreakIterator* bi = ubrk_open(UBRK_LINE, "en", nullptr, 0, &err);
  ubrk_setUText(bi, ut, &err);
  if (U_SUCCESS(err)) {
    for (int32_t at = ubrk_next(bi); at != UBRK_DONE; at = ubrk_next(bi)) out.push_back(at);
  }
  ubrk_close(bi);
  utext_close(ut);
  return out;
}

TEST(LineBreakOpportunities, AgreeWithIcuOnValidText) {
  // Letters, digits, spaces, punctuation of several classes, quotes, CJK, Hangul, Hebrew, emoji
  // with modifiers, line feeds. Left out where ICU 72 tailors the rules differently: hyphens (it
  // keeps a word-initial hyphen with its word), joiners and combining marks after separators, and
  // a separator right before a digit (below).
  static const char* pool[] = {"a",
                               "Z",
                               "7",
                               " ",
                               "\n",
                               ",",
                               ".",
                               "!",
                               "?",
                               "(",
                               ")",
                               "[",
                               "]",
                               "/",
                               "%",
                               "$",
                               "\"",
                               "'",
                               ":",
                               ";",
                               "\t",
                               "\xE2\x80\x94",
                               "\xC2\xA0",
                               "\xE6\x96\x87",
                               "\xE3\x80\x82",
                               "\xE3\x81\x82",
                               "\xEA\xB0\x80",
                               "\xF0\x9F\x91\xA8",
                               "\xF0\x9F\x8F\xBB",
                               "\xD7\x90",
                               "\xD0\xB6",
                               "\xE2\x80\x8B"};
  std::mt19937 rng(1449);
  int compared = 0;
  for (int round = 0; round < 3000; round++) {
    std::string text;
    int n = int(rng() % 12) + 1;
    std::string last;
    for (int i = 0; i < n; i++) {
      std::string piece = pool[rng() % (sizeof pool / sizeof *pool)];
      // The iterator keeps the number tailoring of the rule examples: an infix separator before
      // a digit breaks unless a number precedes it; ICU keeps the untailored pair. Not compared.
      if (piece == "7" && std::string(",.:;").find(last.empty() ? 'x' : last[0]) != std::string::npos) continue;
      text += piece;
      last = piece;
    }
    ASSERT_EQ(Opportunities(text), IcuOpportunities(text)) << round << " [" << text << "]";
    compared++;
  }
  EXPECT_EQ(compared, 3000);
}

TEST(LineWrapper, WordCharacters) {
  struct Case {
    unsigned cp;
    int want;
  } cases[] = {{'a', 1},    {'Z', 1},    {'7', 1},    {')', 1},    {']', 1},    {'}', 1},    {'"', 1},  {'\'', 1},
               {'-', 1},    {'~', 1},    {0xE9, 1},   {0x416, 1},  {0x9A0, 1},  {0x1E00, 1}, {0xA0, 1}, {0xBB, 1},
               {0x2011, 1}, {0x2019, 1}, {0x201D, 1}, {0x2026, 1}, {0x202F, 1}, {0x22EF, 1}, {' ', 0},  {'\t', 0},
               {'(', 0},    {'[', 0},    {'{', 0},    {'/', 0},    {'?', 0},    {'&', 0},    {'<', 0},  {'>', 0},
               {'+', 0},    {'*', 0},    {0x4E00, 0}, {0x201C, 0}, {0xAB, 0},   {0x250, 0},  {0, 0}};
  for (const Case& c : cases) EXPECT_EQ(LineWrapperIsWordChar(c.cp), c.want) << std::hex << c.cp;
}

float TenEach(void*, unsigned) { return 10; }

std::vector<std::pair<int, int>> Wrap(const std::vector<LineFragment>& f, float width) {
  base::Vec<WrapBoundary> out;
  LineWrapperWrapLine(f.data(), int(f.size()), width, TenEach, nullptr, &out);
  std::vector<std::pair<int, int>> v;
  for (const WrapBoundary& b : out) v.push_back({b.offset, b.indent});
  return v;
}

LineFragment T(const char* s) { return LineFragment{base::Str(s), 0, 0}; }
LineFragment E(float w, int len) { return LineFragment{base::Str(), w, len}; }

TEST(LineWrapper, CutsAsWorkedOutByHand) {
  using B = std::vector<std::pair<int, int>>;
  struct Case {
    const char* name;
    std::vector<LineFragment> frags;
    float width;
    B want;
  } cases[] = {
      {"cut at the word", {T("hello world")}, 69.9f, {{6, 0}}},
      {"fits", {T("hello world")}, 110, {}},
      {"indent carried", {T("    hello world again")}, 109.9f, {{10, 4}, {16, 4}}},
      {"opening bracket is a candidate", {T("foo(bar")}, 45, {{3, 0}}},
      {"closing bracket stays with the word", {T("foo)bar")}, 45, {{4, 0}}},
      {"long word cut before the overflowing character", {T("abcdefg")}, 35, {{3, 0}, {6, 0}}},
      {"lone overflowing character keeps its row", {T("ab")}, 5, {{1, 0}}},
      {"element after a space starts a row", {T("x ab "), E(50, 3)}, 60, {{5, 0}}},
      {"element glued to its word", {T("x ab"), E(50, 3)}, 60, {{2, 0}}},
      {"newline adds no width", {T("ab\n\n\ncd")}, 40, {}},
      {"offsets run across fragments", {T("ab "), T("cd ef")}, 45, {{3, 0}, {6, 0}}},
  };
  for (const Case& c : cases) EXPECT_EQ(Wrap(c.frags, c.width), c.want) << c.name;
}

TEST(LineWrapper, MalformedByteIsOneCharacter) {
  // Two bytes that start no sequence: two characters of their own, the cut falls between them.
  std::vector<LineFragment> f = {T("\xFF\xFE")};
  EXPECT_EQ(Wrap(f, 15), (std::vector<std::pair<int, int>>{{1, 0}}));
}

}  // namespace
}  // namespace vorn
