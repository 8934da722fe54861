// Word segmentation against Unicode's own test file (walking each line segment by segment from
// the start), the cases the word-level diff relies on, and the simple lowercase mapping.

#include "vorn/text/text_word_break.h"

#include <gtest/gtest.h>

#include "unicode_test_file.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace vorn {
namespace {

base::Str S8(const std::string& s) { return base::Str(s.data(), int(s.size())); }

TEST(TextWordBreak, AgreesWithUnicodeTestFile) {
  std::vector<UnicodeBreakCase> cases;
  ASSERT_TRUE(ReadUnicodeBreakCases("WordBreakTest.txt", &cases)) << "unicode-data is not installed";
  int failures = 0;
  for (const UnicodeBreakCase& c : cases) {
    std::vector<int> got;
    for (int at = 0; at < int(c.text.size());) {
      int next = TextNextUnicodeWordBoundary(S8(c.text), at);
      if (next <= at) break;
      got.push_back(next);
      at = next;
    }
    if (got != c.boundaries && ++failures <= 10) ADD_FAILURE() << c.line;
  }
  EXPECT_GT(cases.size(), 1500u);
  EXPECT_EQ(failures, 0);
}

TEST(TextWordBreak, WordsOfProse) {
  struct Case {
    const char* text;
    int from;
    int expected;
  } cases[] = {
      {"can't stop", 0, 5},  // an apostrophe between letters stays inside the word
      {"3.14 pi", 0, 4},     // a full stop between digits stays inside the number
      {"a.b", 0, 3},         {"a. b", 0, 1}, {"a. b", 1, 2}, {"  x", 0, 2},  {"x\r\ny", 1, 3}, {"x\ny", 1, 2},
      {"foo_bar baz", 0, 7}, {"abc", 3, 3},  {"abc", 7, 3},  {"abc", -4, 3}, {"", 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TextNextUnicodeWordBoundary(base::Str(c.text), c.from), c.expected) << c.text << " from " << c.from;
  }
}

TEST(TextWordBreak, RegionalIndicatorsPairAndJoinersStay) {
  std::string flags, family;
  char buf[4];
  for (u32 cp : {0x1F1E9u, 0x1F1EAu, 0x1F1EBu, 0x1F1F7u, 0x1F1E6u}) flags.append(buf, base::Utf8Encode(buf, cp));
  EXPECT_EQ(TextNextUnicodeWordBoundary(S8(flags), 0), 8);
  EXPECT_EQ(TextNextUnicodeWordBoundary(S8(flags), 8), 16);
  EXPECT_EQ(TextNextUnicodeWordBoundary(S8(flags), 16), 20);
  for (u32 cp : {0x1F468u, 0x200Du, 0x1F469u, u32(' ')}) family.append(buf, base::Utf8Encode(buf, cp));
  EXPECT_EQ(TextNextUnicodeWordBoundary(S8(family), 0), 11);
}

TEST(TextWordBreak, JoinerBeforeAValuePastUnicode) {
  // F6 9F 91 A6 decodes leniently to a value above U+10FFFF; after a joiner it is looked up as a
  // possible pictograph, past the end of every range: it is none, so the joiner stands alone.
  std::string text = "\xE2\x80\x8D\xF6\x9F\x91\xA6 b";
  EXPECT_EQ(TextNextUnicodeWordBoundary(S8(text), 0), 3);
  EXPECT_EQ(TextNextUnicodeWordBoundary(S8(text), 3), 7);
  EXPECT_EQ(TextNextUnicodeWordBoundary(S8(text), 7), 8);
}

TEST(CharLowerSimple, Mappings) {
  struct Case {
    u32 cp, lower;
  } cases[] = {
      {'A', 'a'},         {'Z', 'z'},     {'a', 'a'},     {'@', '@'},           {0xC0, 0xE0},
      {0x391, 0x3B1},     {0x100, 0x101}, {0x101, 0x101}, {0xD7, 0xD7},         {0x1E9E, 0xDF},
      {0x212A, 0x6B},     {0x130, 0x130}, {0x410, 0x430}, {0x10400, 0x10428},   {0x4E00, 0x4E00},
      {0x1F600, 0x1F600}, {0x12E, 0x12F}, {0x178, 0xFF},  {0x110000, 0x110000},
  };
  for (const Case& c : cases) EXPECT_EQ(CharLowerSimple(c.cp), c.lower) << std::hex << c.cp;
}

// Every simple lowercase mapping of the database's own file outside ASCII, except the dotted
// capital I, whose lowercase is two code points.
TEST(CharLowerSimple, AgreesWithUnicodeData) {
  std::ifstream in("/usr/share/unicode/UnicodeData.txt");
  ASSERT_TRUE(in) << "unicode-data is not installed";
  std::string line;
  int checked = 0;
  std::vector<bool> mapped(0x110000, false);
  while (std::getline(in, line)) {
    std::vector<std::string> f;
    std::stringstream ss(line);
    std::string field;
    while (std::getline(ss, field, ';')) f.push_back(field);
    if (f.size() < 14) continue;
    u32 cp = u32(std::stoul(f[0], nullptr, 16));
    if (cp < 0x80 || cp == 0x130 || f[13].empty()) continue;
    mapped[cp] = true;
    EXPECT_EQ(CharLowerSimple(cp), u32(std::stoul(f[13], nullptr, 16))) << std::hex << cp;
    checked++;
  }
  EXPECT_GT(checked, 1000);
  for (u32 cp = 0x80; cp < 0x20000; cp += 7) {
    if (!mapped[cp]) {
      EXPECT_EQ(CharLowerSimple(cp), cp) << std::hex << cp;
    }
  }
}

}  // namespace
}  // namespace vorn
