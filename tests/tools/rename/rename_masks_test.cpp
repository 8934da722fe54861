// The multi-rename name engine: masks (parts of names by characters, counters, the folder, the
// file's local time, tokens left as written), plain find-and-replace, and the regular expressions
// (syntax errors, classes, anchors, groups in the replacement, empty matches, case folding) with
// the step budget and depth limit that keep a pathological pattern from hanging the window.

#include "tools/rename/rename_masks.h"

#include <gtest/gtest.h>
#include <time.h>

#include <string>

#include "base/temp_arena_scope.h"
#include "test_str.h"

namespace {

struct MaskCase {
  const char* mask;
  const char* base;
  const char* ext;
  int index;
  const char* expected;
};

TEST(ApplyMask, ExpandsTokensAndCopiesTheRest) {
  const MaskCase cases[] = {
      {"[N]", "report", "txt", 0, "report"},
      {"[E]", "report", "txt", 0, "txt"},
      {"[N1-3]_[C10+5:3]", "Holiday", "jpg", 4, "Hol_030"},
      {"[N2-4]", "abcdef", "", 0, "bcd"},
      {"[N4-]", "abcdef", "", 0, "def"},
      {"[N9]", "abcdef", "", 0, ""},
      {"[N3]", "abcdef", "", 0, "c"},
      {"[N4-2]", "abcdef", "", 0, ""},
      {"[N-2]", "abcdef", "", 0, "[N-2]"},
      {"[X]", "abcdef", "", 0, "[X]"},
      {"[N2-4x]", "abcdef", "", 0, "[N2-4x]"},
      {"a[b", "abcdef", "", 0, "a[b"},
      {"[]", "abcdef", "", 0, "[]"},
      {"[[N]]", "ab", "", 0, "[[N]]"},  // the token runs to the first ']': "[N" is unknown
      {"[N1-2]",
       "\xC3\xA9"
       "a",
       "", 0,
       "\xC3\xA9"
       "a"},  // e acute and a: two characters
      {"[N1]",
       "\xC3\xA9"
       "a",
       "", 0, "\xC3\xA9"},
      {"[N2]", "\xF0\x9F\x98\x80!", "", 0, "!"},  // a four-byte character counts once
      {"[E2-]", "x", "tar.gz", 0, "ar.gz"},
      {"[C]", "x", "", 2, "3"},
      {"[C0+2:2]", "x", "", 0, "00"},
      {"[C0+2:2]", "x", "", 2, "04"},
      {"[C:3]", "x", "", 1, "002"},
      {"[C+]", "x", "", 3, "4"},
      {"[C5:]", "x", "", 1, "6"},
      {"[C7+]", "x", "", 1, "8"},
      {"[Cx]", "x", "", 1, "[Cx]"},
      {"[N1234567890]", "abc", "", 0, "[N1234567890]"},  // past the number bound: unrecognised
      {"[C99999999+1]", "x", "", 2, "100000001"},
      {"[P]-[N]", "a", "", 0, "photos-a"},
      {"[Y]", "a", "", 0, ""},  // no time: the time tokens give nothing
  };
  for (const MaskCase& c : cases) {
    SCOPED_TRACE(c.mask);
    TempArenaScope scope;
    RenameInput in;
    in.base = S(c.base);
    in.ext = S(c.ext);
    in.folder = S("/home/u/photos");
    in.index = c.index;
    EXPECT_EQ(Text(ApplyMask(S(c.mask), in)), c.expected);
  }
}

TEST(ApplyMask, TimeTokensUseTheLocalTime) {
  tm local{};
  local.tm_year = 2024 - 1900;
  local.tm_mon = 2;
  local.tm_mday = 5;
  local.tm_hour = 7;
  local.tm_min = 8;
  local.tm_sec = 9;
  local.tm_isdst = -1;
  time_t unix = mktime(&local);
  RenameInput in;
  in.base = S("a");
  in.time = u64(unix) * 10000000ull + 116444736000000000ull;
  TempArenaScope scope;
  EXPECT_EQ(Text(ApplyMask(S("[Y]-[M]-[D] [h].[m].[s]"), in)), "2024-03-05 07.08.09");
}

TEST(RenameReplacePlain, ReplacesEveryOccurrenceFromTheLeft) {
  struct Case {
    const char* name;
    const char* find;
    const char* with;
    bool matchCase;
    const char* expected;
  } cases[] = {
      {"Aa", "a", "b", false, "bb"},
      {"Aa", "a", "b", true, "Ab"},
      {"aaa", "aa", "x", true, "xa"},
      {"a.b.c", ".", "$1", true, "a$1b$1c"},  // nothing in the replacement is special
      {"abc", "", "x", true, "abc"},
      {"abc", "abcd", "x", true, "abc"},
      {"DSC_1.JPG", "dsc_", "", false, "1.JPG"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name + std::string(" / ") + c.find);
    TempArenaScope scope;
    EXPECT_EQ(Text(RenameReplacePlainTemp(S(c.name), S(c.find), S(c.with), c.matchCase)), c.expected);
  }
}

// The name with every match of pattern replaced, or "<invalid>" / "<budget>".
std::string Rx(const char* pattern, const char* name, const char* with, bool matchCase = true,
               i64 budget = kRxRecomputeBudget) {
  RxProgram program;
  if (!RxCompile(S(pattern), !matchCase, &program)) {
    RxProgramFree(&program);
    return "<invalid>";
  }
  TempArenaScope scope;
  base::Str out;
  bool ok = RenameReplaceRxTemp(S(name), &program, S(with), &budget, &out);
  RxProgramFree(&program);
  return ok ? Text(out) : "<budget>";
}

TEST(RenameRegex, ReplacesMatchesWithGroups) {
  struct Case {
    const char* pattern;
    const char* name;
    const char* with;
    bool matchCase;
    const char* expected;
  } cases[] = {
      {"(\\d+)-(\\d+)", "10-20", "$2-$1", true, "20-10"},
      {"(\\d+)-(\\d+)", "10-20", "$3", true, ""},
      {"x*", "ab", "-", true, "-a-b-"},
      {"^a", "aaa", "b", true, "baa"},
      {"a$", "aaa", "b", true, "aab"},
      {"a|b", "cab", "x", true, "cxx"},
      {"(a|b)+", "aXbbaY", "<$1>", true, "<a>X<a>Y"},
      {"(?:ab)+", "ababc", "$1|$0", true, "|ababc"},
      {"a?b", "ab b", "x", true, "x x"},
      {".", "\xC3\xA9z", "-", true, "--"},  // '.' takes a whole character
      {"[^a]",
       "\xC3\xA9"
       "a",
       "-", true, "-a"},
      {"[a-c]+", "xabcx", "-", true, "x-x"},
      {"[c-a]", "abc", "-", true, "abc"},  // an inverted range adds nothing
      {"[]a]", "]a", "-", true, "--"},
      {"[\\d_]+", "a1_2b", "-", true, "a-b"},
      {"\\w+", "hi there", "W", true, "W W"},
      {"\\s", "a b\tc", "_", true, "a_b_c"},
      {"\\S+", "a b", "X", true, "X X"},
      {"\\.", "a.b", "!", true, "a!b"},
      {"\\n", "nn", "x", true, "xx"},      // an escaped letter is itself
      {"a{2}", "aa{2}", "x", true, "ax"},  // braces are plain bytes
      {"A", "aA", "x", false, "xx"},
      {"A", "aA", "x", true, "ax"},
      {"[A-C]", "abC", "x", false, "xxx"},
      {"[a-c]", "ABc", "x", false, "xxx"},
      {"IMG_(\\d+)", "img_0042.jpg", "photo $1", false, "photo 0042.jpg"},
      {"$", "ab", "!", true, "ab!"},
      {"", "ab", "-", true, "-a-b-"},
      {"(a)(b)?", "ac", "[$2]", true, "[]c"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " on " + c.name);
    EXPECT_EQ(Rx(c.pattern, c.name, c.with, c.matchCase), c.expected);
  }
}

TEST(RenameRegex, InvalidPatternsAreReported) {
  for (const char* bad : {"(a", "a)", "*a", "+a", "?", "a**", "a\\", "[ab", "[^", "(?:a", "()(", "a|*",
                          "(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(Rx(bad, "abc", "x"), "<invalid>");
  }
  EXPECT_NE(Rx("(a)(b)(c)(d)(e)(f)(g)(h)(i)", "abcdefghi", "$9$1"), "<invalid>") << "nine groups are allowed";
  EXPECT_EQ(Rx("(a)(b)(c)(d)(e)(f)(g)(h)(i)", "abcdefghi", "$9$1"), "ia");
}

TEST(RenameRegex, APathologicalPatternRunsOutOfItsBudget) {
  std::string name(28, 'a');
  EXPECT_EQ(Rx("(a*)*b", name.c_str(), "x", true, 200000), "<budget>");
  EXPECT_EQ(Rx("(a|aa)*c", name.c_str(), "x", true, 200000), "<budget>");
  // The same budget is plenty for an ordinary pattern.
  EXPECT_EQ(Rx("a+", name.c_str(), "x", true, 200000), "x");
}

TEST(RenameRegex, DeepRepetitionStopsAtTheDepthLimit) {
  std::string name(5000, 'a');
  std::string out = Rx("a*", name.c_str(), "", true);
  // Each repetition nests one level; past the limit the star stops and the scan goes on, so the
  // name is consumed in runs without overflowing the stack.
  EXPECT_EQ(out, "");
  std::string grouped = Rx("(a)*", name.c_str(), "-", true);
  EXPECT_NE(grouped, "<budget>");
  EXPECT_GT(grouped.size(), 1u);
}

}  // namespace
