// The indentation-rule patterns: the subset's pieces one by one, anchoring, searching, malformed
// patterns, and the step budget that keeps a runaway pattern from stalling Enter.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "vorn/text/input_editing.h"

namespace vorn {
namespace {

base::Str S(const std::string& s) { return base::Str(s.data(), int(s.size())); }

TEST(IndentPattern, MatchesAtThePosition) {
  struct Case {
    const char* pattern;
    const char* text;
    int start;
    bool want;
  } cases[] = {
      {"abc", "abc", 0, true},       {"abc", "xabc", 1, true},
      {"abc", "xabc", 0, false},     {"a.c", "a-c", 0, true},
      {"\\.", "x", 0, false},        {"\\.", ".", 0, true},
      {"\\s*\\{", "   {", 0, true},  {"\\S+", "  ", 0, false},
      {"\\d+x", "123x", 0, true},    {"\\w+", "_a1", 0, true},
      {"[a-c]+$", "abcab", 0, true}, {"[a-c]+$", "abcd", 0, false},
      {"[^ ]+", " ", 0, false},      {"[]x]", "]", 0, true},
      {"colou?r", "color", 0, true}, {"colou?r", "colouur", 0, false},
      {"a*b", "b", 0, true},         {"a+b", "b", 0, false},
      {"^x", "yx", 1, false},        {"^x", "x", 0, true},
      {"x$", "xy", 0, false},        {"x$", "x", 0, true},
      {"a*a", "aaaa", 0, true},                                // backtracks one
      {"", "anything", 3, true},     {"[abc", "a", 0, false},  // unterminated class
      {"a", "a", 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " @ " + c.text);
    EXPECT_EQ(IndentHere(base::Str(c.pattern), base::Str(c.text), c.start), c.want);
  }
}

TEST(IndentPattern, RepetitionStopsAt1023) {
  std::string a1023(1023, 'a'), a1024(1024, 'a');
  EXPECT_TRUE(IndentHere(base::Str("a*$"), S(a1023), 0));
  EXPECT_FALSE(IndentHere(base::Str("a*$"), S(a1024), 0));
}

TEST(IndentPattern, SearchTriesEveryStartUnlessAnchored) {
  EXPECT_TRUE(IndentPatternFinds(base::Str("\\{\\s*$"), base::Str("if (x) {  ")));
  EXPECT_FALSE(IndentPatternFinds(base::Str("^\\{"), base::Str(" {")));
  EXPECT_TRUE(IndentPatternFinds(base::Str("^\\s*\\{"), base::Str(" {")));
  EXPECT_FALSE(IndentPatternFinds(base::Str(""), base::Str("x"))) << "no pattern asks for nothing";
}

TEST(IndentPattern, ARunawayPatternGivesUpQuickly) {
  std::string line(4000, 'a');
  auto t0 = std::chrono::steady_clock::now();
  bool found = IndentPatternFinds(base::Str("a*a*a*a*a*a*a*a*a*c"), S(line));
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  EXPECT_FALSE(found);
  EXPECT_LT(seconds, 2.0) << "the step budget bounds the backtracking";
  EXPECT_TRUE(IndentPatternFinds(base::Str("a*a*c"), base::Str("aaac"))) << "a small search still finds";
}

}  // namespace
}  // namespace vorn
