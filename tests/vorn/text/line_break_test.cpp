#include "vorn/text/line_break.h"

#include "unicode_test_file.h"
#include "vorn/base/str.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace unicode_linebreak {
namespace {

using vorn::AppendUtf8;
using vorn::ReadUnicodeBreakCases;
using vorn::UnicodeBreakCase;
const std::string& kUcd = vorn::kUnicodeDataDir;

const char* const kNames[] = {"BK", "CR", "LF", "CM", "NL", "SG", "WJ", "ZW", "GL", "SP", "ZWJ", "B2", "BA", "BB", "HY",
                              "CB", "CL", "CP", "EX", "IN", "NS", "OP", "QU", "IS", "NU", "PO",  "PR", "SY", "AI", "AL",
                              "CJ", "EB", "EM", "H2", "H3", "HL", "ID", "JL", "JV", "JT", "RI",  "SA", "XX"};

// Every code point's class read straight from LineBreak.txt (unlisted ones are XX).
TEST(LineBreakTest, ClassOfEveryCodePointMatchesTheDatabase) {
  std::vector<int> expected(0x110000, XX);
  std::ifstream in(kUcd + "/LineBreak.txt");
  ASSERT_TRUE(in) << "unicode-data is not installed";
  std::string line;
  while (std::getline(in, line)) {
    line = line.substr(0, line.find('#'));
    size_t semi = line.find(';');
    if (semi == std::string::npos) continue;
    std::string range = line.substr(0, semi), value;
    std::stringstream(line.substr(semi + 1)) >> value;
    size_t dots = range.find("..");
    u32 lo = std::stoul(range.substr(0, dots), nullptr, 16);
    u32 hi = dots == std::string::npos ? lo : std::stoul(range.substr(dots + 2), nullptr, 16);
    int cls = -1;
    for (int i = 0; i < kBreakClassCount; i++) {
      if (value == kNames[i]) cls = i;
    }
    ASSERT_GE(cls, 0) << value;
    for (u32 cp = lo; cp <= hi; cp++) expected[cp] = cls;
  }
  int wrong = 0;
  for (u32 cp = 0; cp < 0x110000; cp++) {
    if (BreakProperty(cp) != expected[cp] && ++wrong < 10) ADD_FAILURE() << std::hex << "U+" << cp;
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(BreakProperty(0x0B), BK);
  EXPECT_EQ(BreakProperty(0x09), BA);
  EXPECT_EQ(BreakProperty(0xFFFC), CB);
  EXPECT_EQ(BreakProperty(0x10FFFF), XX);
}

std::vector<int> Breaks(const std::string& s) {
  std::vector<int> out;
  LineBreakIterator it(base::Str(s.data(), int(s.size())));
  int at = 0;
  bool mandatory = false;
  while (it.Next(&at, &mandatory)) out.push_back(at);
  return out;
}

// Every line of Unicode's own test file: the opportunities must be exactly the ÷ marks.
TEST(LineBreakTest, OpportunitiesAgreeWithUnicodeTestFile) {
  std::vector<UnicodeBreakCase> cases;
  ASSERT_TRUE(ReadUnicodeBreakCases("LineBreakTest.txt", &cases)) << "unicode-data is not installed";
  int failures = 0;
  for (const UnicodeBreakCase& c : cases) {
    if (Breaks(c.text) != c.boundaries && ++failures <= 10) ADD_FAILURE() << c.line;
  }
  EXPECT_GT(cases.size(), 7000u);
  EXPECT_EQ(failures, 0);
}

TEST(LineBreakTest, MandatoryBreaksAfterLineFeedsAndAtTheEnd) {
  std::string s = "ab cd\nef";
  LineBreakIterator it(base::Str(s.data(), int(s.size())));
  struct Want {
    int at;
    bool mandatory;
  } want[] = {{3, false}, {6, true}, {8, true}};
  for (const Want& w : want) {
    int at = -1;
    bool mandatory = false;
    ASSERT_TRUE(it.Next(&at, &mandatory));
    EXPECT_EQ(at, w.at);
    EXPECT_EQ(mandatory, w.mandatory);
  }
  EXPECT_FALSE(it.Next(nullptr, nullptr));
}

TEST(LineBreakTest, SafePairsNeverDisagreeWithTheIterator) {
  // Ideographs break between each other whatever precedes; a letter and a closing bracket never do.
  EXPECT_TRUE(IsSafePair(ID, ID));
  EXPECT_FALSE(IsSafePair(AL, CL));
  EXPECT_FALSE(IsSafePair(SP, AL));  // a space's break depends on what came before it
  // For every safe pair, a break lies between the two characters after any one-character prefix.
  const u32 samples[] = {'a', ' ', '(', ')', '1', '-', 0x5D0, 0x4E00, 0x301, 0x200D, 0x1F1E6, '"', 0x2014, ','};
  const u32 pairs[][2] = {{0x4E00, 0x4E01}, {'a', 0x4E00}, {0x4E00, 'a'}, {'!', 'a'}};
  for (const auto& p : pairs) {
    ASSERT_TRUE(IsSafePair(BreakProperty(p[0]), BreakProperty(p[1]))) << std::hex << p[0] << " " << p[1];
    for (u32 pre : samples) {
      std::string s;
      AppendUtf8(&s, pre);
      int at = int(s.size());
      AppendUtf8(&s, p[0]);
      at = int(s.size());
      AppendUtf8(&s, p[1]);
      std::vector<int> b = Breaks(s);
      EXPECT_NE(std::find(b.begin(), b.end(), at), b.end()) << std::hex << pre << " " << p[0] << " " << p[1];
    }
  }
}

TEST(LineBreakTest, SplitAtSafeKeepsTheCharacterBeforeThePair) {
  std::string s = "ab\xE4\xB8\x80\xE4\xB8\x81";  // "ab" then two ideographs
  SplitAt r = SplitAtSafe(base::Str(s.data(), int(s.size())));
  // The last safe pair is the two ideographs; the split is at the start of the character before
  // that pair ("b"), so breaking the tail still finds the break between the ideographs.
  EXPECT_EQ(r.head.len, 1);
  EXPECT_EQ(r.tail.len, 7);
  std::string letters = "abcdef";
  r = SplitAtSafe(base::Str(letters.data(), int(letters.size())));
  EXPECT_EQ(r.head.len, 0);
  EXPECT_EQ(r.tail.len, 6);
  std::string bad = "\xFF\xFE";
  r = SplitAtSafe(base::Str(bad.data(), 2));
  EXPECT_EQ(r.head.len + r.tail.len, 2);
}

}  // namespace
}  // namespace unicode_linebreak
