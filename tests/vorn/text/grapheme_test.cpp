#include "vorn/text/grapheme.h"

#include "vorn/base/str.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace vorn {
namespace {

void AppendUtf8(std::string* s, u32 cp) {
  char buf[4];
  s->append(buf, base::Utf8Encode(buf, cp));
}

// Every line of Unicode's own test file: a boundary exactly at the ÷ marks, none inside characters.
TEST(GraphemeTest, BoundariesAgreeWithUnicodeTestFile) {
  std::ifstream in("/usr/share/unicode/auxiliary/GraphemeBreakTest.txt");
  ASSERT_TRUE(in) << "unicode-data is not installed";
  std::string line;
  int cases = 0, failures = 0;
  while (std::getline(in, line)) {
    std::string data = line.substr(0, line.find('#'));
    if (data.find_first_not_of(" \t") == std::string::npos) continue;
    std::stringstream ss(data);
    std::string tok, text;
    std::vector<bool> expected;  // per byte offset
    expected.push_back(true);
    while (ss >> tok) {
      if (tok == "\xC3\xB7") {
        expected.back() = true;
      } else if (tok == "\xC3\x97") {
        expected.back() = false;
      } else {
        size_t before = text.size();
        AppendUtf8(&text, u32(std::stoul(tok, nullptr, 16)));
        for (size_t i = before + 1; i < text.size(); i++) expected.push_back(false);
        expected.push_back(true);
      }
    }
    cases++;
    base::Str s(text.data(), int(text.size()));
    for (int i = 1; i < int(text.size()); i++) {
      if (GraphemeBreakAt(s, i) != expected[size_t(i)]) {
        if (++failures <= 10) ADD_FAILURE() << line << " at byte " << i;
        break;
      }
    }
  }
  EXPECT_GT(cases, 500);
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

TEST(GraphemeTest, CharKinds) {
  struct Case {
    u32 cp;
    int kind;
  } cases[] = {{'a', kCharWord},       {'_', kCharWord},       {0xE9, kCharWord},    {0x416, kCharWord},
               {0x301, kCharWord},     {' ', kCharSpace},      {0x3000, kCharSpace}, {0xA0, kCharSpace},
               {'\n', kCharLineBreak}, {'\r', kCharLineBreak}, {'-', kCharOther},    {0x4E00, kCharOther},
               {0x250, kCharOther}};
  for (const Case& c : cases) EXPECT_EQ(CharKindOf(c.cp), c.kind) << std::hex << c.cp;
}

}  // namespace
}  // namespace vorn
