#include "vorn/text/grapheme.h"

#include "unicode_test_file.h"
#include "vorn/base/str.h"
#include "vorn/text/text_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace vorn {
namespace {

// Every line of Unicode's own test file: a boundary exactly at the ÷ marks, none inside characters.
TEST(GraphemeTest, BoundariesAgreeWithUnicodeTestFile) {
  std::vector<UnicodeBreakCase> cases;
  ASSERT_TRUE(ReadUnicodeBreakCases("GraphemeBreakTest.txt", &cases)) << "unicode-data is not installed";
  int failures = 0;
  for (const UnicodeBreakCase& c : cases) {
    std::vector<bool> expected = c.BoundaryAt();
    base::Str s(c.text.data(), int(c.text.size()));
    for (int i = 1; i < int(c.text.size()); i++) {
      if (GraphemeBreakAt(s, i) != expected[size_t(i)]) {
        if (++failures <= 10) ADD_FAILURE() << c.line << " at byte " << i;
        break;
      }
    }
  }
  EXPECT_GT(cases.size(), 500u);
  EXPECT_EQ(failures, 0);
}

TEST(GraphemeTest, IndicConjunctStaysOneCluster) {
  // KA, VIRAMA, SSA: the virama links the two consonants into one cluster.
  std::string s;
  for (u32 cp : {0x915u, 0x94Du, 0x937u}) AppendUtf8(&s, cp);
  EXPECT_FALSE(GraphemeBreakAt(base::Str(s.data(), int(s.size())), 6));
  // Without the virama the second consonant starts a cluster.
  std::string t;
  for (u32 cp : {0x915u, 0x937u}) AppendUtf8(&t, cp);
  EXPECT_TRUE(GraphemeBreakAt(base::Str(t.data(), int(t.size())), 3));
}

TEST(GraphemeTest, EdgesAndMalformedBytes) {
  std::string s = "a\xFF\xC3\xA9";
  base::Str str(s.data(), int(s.size()));
  EXPECT_TRUE(GraphemeBreakAt(str, -1));
  EXPECT_TRUE(GraphemeBreakAt(str, 0));
  EXPECT_TRUE(GraphemeBreakAt(str, 1));
  EXPECT_TRUE(GraphemeBreakAt(str, 2));   // after the stray byte
  EXPECT_FALSE(GraphemeBreakAt(str, 3));  // inside é
  EXPECT_TRUE(GraphemeBreakAt(str, 4));
  EXPECT_TRUE(GraphemeBreakAt(str, 99));
}

std::string U8(std::initializer_list<u32> cps) {
  std::string s;
  for (u32 cp : cps) AppendUtf8(&s, cp);
  return s;
}

base::Str S8(const std::string& s) { return base::Str(s.data(), int(s.size())); }

// The forward walk decodes each character once and carries its class on; it must land where
// stepping one character at a time and asking the rule at each offset lands, from every offset,
// over well-formed text of every class mixed with malformed bytes (stray continuations, cut
// sequences, surrogates, overlong forms, NUL) on either side of a character.
TEST(GraphemeTest, NextBoundaryStepsAsTheRuleAtEachOffset) {
  const char* const pieces[] = {"a",
                                "\r",
                                "\n",
                                "\t",
                                "",
                                "\xC3\xA9",
                                "\xCC\x81",
                                "\xE2\x80\x8D",
                                "\xF0\x9F\x91\xA8",
                                "\xF0\x9F\x87\xA6",
                                "\xF0\x9F\x87\xA9",
                                "\xF0\x9F\x8F\xBD",
                                "\xE0\xA4\x95",
                                "\xE0\xA5\x8D",
                                "\xE0\xA4\xB7",
                                "\xE1\x84\x80",
                                "\xE1\x85\xA1",
                                "\xE1\x86\xA8",
                                "\xEA\xB0\x80",
                                "\xEA\xB0\x81",
                                "\xE0\xA4\xBE",
                                "\xD8\x80",
                                "\x80",
                                "\xBF",
                                "\xC3",
                                "\xE2\x80",
                                "\xF0\x9F\x87",
                                "\xED\xA0\x80",
                                "\xC0\x80",
                                "\xF8",
                                "\xF4\x90\x80\x80",
                                "\xE0\x80\x80"};
  const int count = int(sizeof(pieces) / sizeof(pieces[0]));
  u32 seed = 12345;
  auto next = [&] { return (seed = seed * 1103515245u + 12345u) >> 16; };
  int failures = 0;
  for (int round = 0; round < 400 && failures < 10; round++) {
    std::string s;
    for (int k = 0, n = 1 + int(next() % 24); k < n; k++) {
      u32 i = next() % u32(count);
      // The empty piece stands for NUL, which a literal cannot hold.
      if (i == 4) s.push_back('\0');
      else s += pieces[i];
    }
    base::Str str = S8(s);
    for (int from = 0; from < int(s.size()); from++) {
      int want = from;
      while (want < str.len) {
        want += base::Utf8At(str, want, nullptr);
        if (GraphemeBreakAt(str, want)) break;
      }
      if (GraphemeNextBoundaryFrom(str, from) != want && ++failures <= 10) {
        std::string hex;
        for (unsigned char c : s) hex += "0123456789ABCDEF"[c >> 4], hex += "0123456789ABCDEF"[c & 15], hex += ' ';
        ADD_FAILURE() << "from " << from << " in " << hex << ": " << GraphemeNextBoundaryFrom(str, from)
                      << " instead of " << want;
      }
    }
  }
  EXPECT_EQ(failures, 0);
}

TEST(GraphemeTest, CategoriesOfCodePoints) {
  struct Case {
    u32 cp;
    int category;
  } cases[] = {{'a', kGcbOther},
               {0x7, kGcbControl},
               {'\r', kGcbCR},
               {'\n', kGcbLF},
               {0x301, kGcbExtend},
               {0x1F600, kGcbExtendedPictographic},
               {0x915, kGcbInCBConsonant},
               {0x1100, kGcbL},
               {0xAC00, kGcbLV},
               {0xAC01, kGcbLVT},
               {0xAC1C, kGcbLV},
               {0x600, kGcbPrepend},
               {0x1F1E6, kGcbRegionalIndicator},
               {0x903, kGcbSpacingMark},
               {0x11A8, kGcbT},
               {0x1160, kGcbV},
               {0x200D, kGcbZWJ}};
  for (const Case& c : cases) {
    std::string s = U8({'x', c.cp});
    EXPECT_EQ(GraphemeCategoryAt(S8(s), 1), c.category) << std::hex << c.cp;
  }
  std::string bad = "\xE2\x82";  // a truncated sequence counts as its lead byte's value
  EXPECT_EQ(GraphemeCategoryAt(S8(bad), 0), kGcbOther);
  std::string c1 = "\x85";  // U+0085 is a control character
  EXPECT_EQ(GraphemeCategoryAt(S8(c1), 0), kGcbControl);
  EXPECT_EQ(GraphemeCategoryAt(S8(c1), 5), kGcbOther);
}

TEST(GraphemeTest, ContextTests) {
  std::string conj = U8({0x915, 0x94D, 0x937});
  EXPECT_TRUE(GraphemeFollowsIndicLinker(S8(conj), 6));
  EXPECT_FALSE(GraphemeFollowsIndicLinker(S8(conj), 3));  // no linker yet
  std::string flags = U8({'a', 0x1F1E6, 0x1F1E8, 0x1F1E9});
  EXPECT_TRUE(GraphemeOddRegionalPrefix(S8(flags), 5));
  EXPECT_FALSE(GraphemeOddRegionalPrefix(S8(flags), 9));
  EXPECT_TRUE(GraphemeOddRegionalPrefix(S8(flags), 13));
  std::string zwj = U8({0x1F468, 0x301, 0x200D, 0x1F469});
  EXPECT_TRUE(GraphemeZwjFollowsPictograph(S8(zwj), 6));
  std::string plain = U8({'a', 0x200D, 0x1F469});
  EXPECT_FALSE(GraphemeZwjFollowsPictograph(S8(plain), 1));
}

// A pasted run of flags of any length pairs exactly from its start, whatever byte offset it starts
// at: walked forward, walked backward, and asked about at offsets deep inside in any order.
TEST(GraphemeTest, LongRegionalRunPairsFromItsStart) {
  for (const std::string lead : {"a", "abc", "", "\xF0"}) {
    std::string run = lead;
    const int kIndicators = 40001;  // twenty thousand flags and one lone indicator at the end
    for (int i = 0; i < kIndicators; i++) AppendUtf8(&run, 0x1F1E6 + u32(i % 26));
    base::Str s = S8(run);
    const int first = (int)lead.size(), end = s.len;
    std::vector<int> forward;
    for (int at = first; at < end;) forward.push_back(at = TextNextGraphemeBoundary(s, at));
    ASSERT_EQ(forward.size(), size_t(kIndicators / 2 + 1)) << "lead " << lead.size();
    for (size_t i = 0; i + 1 < forward.size(); i++) ASSERT_EQ(forward[i], first + 8 * int(i + 1));
    EXPECT_EQ(forward.back(), end);  // the lone indicator is a cluster of its own
    std::vector<int> backward;
    for (int at = end; at > first;) backward.push_back(at = TextPreviousGraphemeBoundary(s, at));
    ASSERT_EQ(backward.size(), forward.size());
    EXPECT_EQ(backward[0], end - 4);
    for (size_t i = 1; i < backward.size(); i++) ASSERT_EQ(backward[i], end - 4 - 8 * int(i));
    for (int k : {39999, 7, 20000, 20001, 1, 39000, 2}) {
      int at = first + 4 * k;
      EXPECT_EQ(GraphemeBreakAt(s, at), k % 2 == 0) << "indicator " << k << ", lead " << lead.size();
      EXPECT_EQ(GraphemeOddRegionalPrefix(s, at), k % 2 == 1) << "indicator " << k;
    }
  }
}

// Two texts at the same address and length, the second with another run: what the first walk
// measured does not decide the second's pairs.
TEST(GraphemeTest, RegionalParityFollowsTheTextItIsAskedAbout) {
  std::string text;
  for (int i = 0; i < 600; i++) AppendUtf8(&text, 0x1F1E6);
  base::Str s = S8(text);
  EXPECT_FALSE(GraphemeBreakAt(s, 4 * 501));
  EXPECT_TRUE(GraphemeBreakAt(s, 4 * 500));
  // A letter's bytes in front of the run: the run now starts one indicator later.
  text.replace(0, 4, "abcd");
  EXPECT_TRUE(GraphemeBreakAt(s, 4 * 501));
  EXPECT_FALSE(GraphemeBreakAt(s, 4 * 500));
  EXPECT_FALSE(GraphemeOddRegionalPrefix(s, 4));
}

TEST(GraphemeTest, PreviousBoundaryAndBoundaryTest) {
  std::string s = "e" + U8({0x301}) + "x\r\n";
  EXPECT_EQ(TextPreviousGraphemeBoundary(S8(s), 4), 3);
  EXPECT_EQ(TextPreviousGraphemeBoundary(S8(s), 3), 0);
  EXPECT_EQ(TextPreviousGraphemeBoundary(S8(s), 2), 0);  // inside U+0301: from its end
  EXPECT_EQ(TextPreviousGraphemeBoundary(S8(s), 6), 4);  // CR LF is one cluster
  EXPECT_EQ(TextPreviousGraphemeBoundary(S8(s), 0), 0);
  EXPECT_TRUE(TextIsGraphemeBoundary(S8(s), 0));
  EXPECT_FALSE(TextIsGraphemeBoundary(S8(s), 1));
  EXPECT_FALSE(TextIsGraphemeBoundary(S8(s), 2));
  EXPECT_TRUE(TextIsGraphemeBoundary(S8(s), 3));
  EXPECT_FALSE(TextIsGraphemeBoundary(S8(s), 5));
  EXPECT_TRUE(TextIsGraphemeBoundary(S8(s), 6));
  EXPECT_FALSE(TextIsGraphemeBoundary(S8(s), 7));
  EXPECT_FALSE(TextIsGraphemeBoundary(S8(s), -1));
}

TEST(GraphemeTest, CharKinds) {
  struct Case {
    u32 cp;
    int kind;
  } cases[] = {{'a', kCharWord},       {'_', kCharWord},       {0xE9, kCharWord},    {0x416, kCharWord},
               {0x301, kCharWord},     {' ', kCharSpace},      {0x3000, kCharSpace}, {0xA0, kCharSpace},
               {'\n', kCharLineBreak}, {'\r', kCharLineBreak}, {'-', kCharOther},    {0x4E00, kCharOther},
               {0x250, kCharOther},    {0x3BB, kCharOther},    {0x2028, kCharSpace}, {0xD7, kCharWord}};
  for (const Case& c : cases) EXPECT_EQ(CharKindOf(c.cp), c.kind) << std::hex << c.cp;
}

}  // namespace
}  // namespace vorn
