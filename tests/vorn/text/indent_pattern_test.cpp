// The indentation-rule patterns: the subset's pieces one by one, anchoring at both ends, the
// search over start positions, malformed patterns, the repetition limit, and the step budget and
// depth limit that keep a runaway pattern from stalling Enter or overflowing the stack.

#include <gtest/gtest.h>

#include <string>

#include "test_str.h"
#include "vorn/text/language_config.h"

namespace vorn {
namespace {

TEST(IndentPattern, MatchesFromThePositions) {
  struct Case {
    const char* pattern;
    int pattern_pos;
    const char* text;
    int text_pos;
    bool want;
  } cases[] = {
      {"abc", 0, "abc", 0, true},
      {"abc", 0, "xabc", 1, true},
      {"abc", 0, "xabc", 0, false},
      {"abc", 0, "abcd", 0, false},  // the whole rest of the text must be consumed
      {"abc", 1, "bc", 0, true},
      {"a.c", 0, "a-c", 0, true},
      {"\\.", 0, "x", 0, false},
      {"\\.", 0, ".", 0, true},
      {"\\s*\\{", 0, " \t\r\n{", 0, true},
      {"\\s", 0, "\f", 0, false},  // tab, line feed, carriage return and space only
      {"\\S\\S", 0, "\fx", 0, true},
      {"\\S+", 0, "  ", 0, false},
      {"\\d+x", 0, "123x", 0, true},
      {"\\w+", 0, "_a1Z", 0, true},
      {"\\w", 0, "-", 0, false},
      {"\\t", 0, "t", 0, true},  // a backslash before another byte is that byte
      {"\\", 0, "\\", 0, true},  // and a final backslash is a backslash
      {"[a-c]+", 0, "a-c", 0, true},
      {"[a-c]", 0, "b", 0, false},  // no ranges
      {"[^ ]", 0, "^", 0, true},
      {"[^ ]", 0, "x", 0, false},  // no negation
      {"[\\]x]", 0, "]", 0, true},
      {"[]x]", 0, "x]", 0, false},  // "[]" lists nothing
      {"colou?r", 0, "color", 0, true},
      {"colou?r", 0, "colouur", 0, false},
      {"a*b", 0, "b", 0, true},
      {"a+b", 0, "b", 0, false},
      {"a*a", 0, "aaaa", 0, true},  // gives one back
      {"^x", 0, "yx", 1, false},
      {"^x", 0, "x", 0, true},
      {"x^", 0, "x", 0, false},
      {"x$", 0, "xy", 0, false},
      {"x$", 0, "x", 0, true},
      {"", 0, "anything", 8, true},
      {"", 0, "anything", 3, false},
      {"[abc", 0, "a", 0, false},  // a class without its bracket
      {"[ab\\", 0, "a", 0, false},
      {"*a", 0, "a", 0, false},  // a quantifier with no atom before it
      {"+", 0, "", 0, false},
      {"?a", 0, "a", 0, false},
      {"a**", 0, "aa", 0, false},
      {"^*", 0, "", 0, false},
      {"a", 0, "a", 2, false},
      {"a", 2, "a", 0, false},
      {"a", -1, "a", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " @ " + c.text + " " + std::to_string(c.text_pos));
    EXPECT_EQ(IndentHere(S(c.pattern), c.pattern_pos, S(c.text), c.text_pos), c.want);
  }
  EXPECT_FALSE(IndentHere(base::Str(nullptr, 0), 0, S(""), 0)) << "a null pattern matches nothing";
}

TEST(IndentPattern, RepetitionStopsAt1024) {
  std::string a1024(1024, 'a'), a1025(1025, 'a');
  EXPECT_TRUE(IndentHere(S("a*$"), 0, S(a1024), 0));
  EXPECT_TRUE(IndentHere(S("a+"), 0, S(a1024), 0));
  EXPECT_FALSE(IndentHere(S("a*$"), 0, S(a1025), 0));
  EXPECT_TRUE(IndentHere(S("a*a"), 0, S(a1025), 0));
}

TEST(IndentPattern, SearchTriesEveryStartUnlessAnchored) {
  struct Case {
    const char* pattern;
    const char* text;
    bool want;
  } cases[] = {
      {"\\{\\s*$", "if (x) {  ", true},
      {"\\{", "{ x", false},  // anchored at the end
      {"^\\{", " {", false},
      {"^\\s*\\{", " {", true},
      {"a*", "", true},
      {"a+", "", false},
      {"", "x", true},  // tried at the end of the text, where nothing is left
  };
  for (const Case& c : cases) EXPECT_EQ(IndentPatternMatch(S(c.pattern), S(c.text)), c.want) << c.pattern;
  EXPECT_FALSE(IndentPatternMatch(base::Str(nullptr, 0), S("x")));
}

TEST(IndentPattern, PythonRules) {
  base::Str increase = S("[\\{\\(\\[:]\\s*$"), decrease = S("^\\s*[\\}\\)\\]]");
  struct Case {
    const char* line;
    bool increase, decrease;
  } cases[] = {
      {"def f():", true, false},  {"if x:   ", true, false},   {"call(", true, false}, {"x = [ \t", true, false},
      {"x = 1", false, false},    {"return {}", false, false}, {"    ]", false, true}, {")", false, true},
      {"  } else:", true, false},  // a closer followed by more text does not decrease
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IndentPatternMatch(increase, S(c.line)), c.increase) << c.line;
    EXPECT_EQ(IndentPatternMatch(decrease, S(c.line)), c.decrease) << c.line;
  }
}

TEST(IndentPattern, ARunawayPatternGivesUpQuickly) {
  // Tried at every start of a long line, nine stars backtrack far beyond any budget: the search
  // stops when the budget is spent and answers "no match". Counting the steps (not timing them)
  // shows it stopped there, whatever the machine's load.
  std::string line(4000, 'a');
  int steps = 0;
  EXPECT_FALSE(IndentPatternMatchCounted(S("a*a*a*a*a*a*a*a*a*c"), S(line), &steps));
  EXPECT_EQ(steps, kIndentPatternStepBudget + 1) << "the budget ended the search";
  EXPECT_FALSE(IndentPatternMatch(S("a*a*a*a*a*a*a*a*a*c"), S(line)));
  struct Case {
    const char* pattern;
    const char* text;
    bool want;
  } cheap[] = {
      {"a*a*c", "aaac", true},              // a small search still finds
      {"a*a*c", "aaab", false},             // and still says no on its own, well within the budget
      {"^\\s*if .*:$", "    if x:", true},  // a real rule on a real line
  };
  for (const Case& c : cheap) {
    EXPECT_EQ(IndentPatternMatchCounted(S(c.pattern), S(c.text), &steps), c.want) << c.pattern;
    EXPECT_GT(steps, 0) << c.pattern;
    EXPECT_LT(steps, 1000) << c.pattern;
  }
}

TEST(IndentPattern, ADeepPatternAnswersNoInsteadOfOverflowingTheStack) {
  std::string deep;
  for (int i = 0; i < 100000; i++) deep += "a?";
  EXPECT_FALSE(IndentPatternMatch(S(deep), S("")));
  EXPECT_TRUE(IndentPatternMatch(S("a?a?a?b"), S("aab"))) << "a shallow one still matches";
}

}  // namespace
}  // namespace vorn
