#include "vorn/text/grapheme.h"

#include "unicode_test_file.h"
#include "vorn/base/str.h"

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

// A pasted run of flags far longer than the scan window still pairs consistently: every
// boundary inside it lies two indicators apart, and walking it stays cheap.
TEST(GraphemeTest, LongRegionalRunPairsWithBoundedScans) {
  std::string run = "a";
  const int kFlags = 20000;
  for (int i = 0; i < kFlags * 2; i++) AppendUtf8(&run, 0x1F1E6 + u32(i % 26));
  base::Str s = S8(run);
  int breaks = 0, last = 1, widest = 0, narrowest = 1 << 30;
  for (int at = 5; at < s.len; at += 4) {
    if (!GraphemeBreakAt(s, at)) continue;
    breaks++;
    widest = std::max(widest, at - last);
    narrowest = std::min(narrowest, at - last);
    last = at;
  }
  EXPECT_NEAR(breaks, kFlags - 1, 2);
  EXPECT_EQ(narrowest, 8);
  EXPECT_LE(widest, 12);  // one lone indicator at most where the window takes over
  EXPECT_FALSE(GraphemeBreakAt(s, 5));
  EXPECT_TRUE(GraphemeBreakAt(s, 9));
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
