// Tab sizes, tab stops, expanded widths, fixed-width glyph positions and the single-line form of
// a text, with expectations worked out by hand from the rules.

#include "vorn/editor_view/tab_stops.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "test_str.h"

namespace vorn {
namespace {

TEST(TabSize, IndentUnitText) {
  struct Case {
    TabSize t;
    std::string want;
  } cases[] = {{{4, 1}, "\t"}, {{4, 0}, "    "}, {{0, 0}, ""}, {{-3, 0}, ""}, {{2, 0}, "  "}};
  for (const Case& c : cases) {
    base::Str s = c.t.ToString(nullptr);
    EXPECT_EQ(Std(s), c.want);
    EXPECT_EQ(s.s[s.len], 0);
    base::StrFree(s);
  }
}

TEST(TabSize, IndentCountOfLeadingBlanks) {
  struct Case {
    int size;
    std::string text;
    int want;
  } cases[] = {{4, " \t", 4},   {4, "\t\tx", 8}, {4, "x  ", 0},      {4, "", 0},
               {4, "  \t ", 5}, {0, " \t ", 2},  {3, "\xC2\xA0 ", 0}};
  for (const Case& c : cases) EXPECT_EQ((TabSize{c.size, 0}.IndentCount(S(c.text))), c.want) << c.text;
}

TEST(TabNextStop, AlwaysAdvances) {
  struct Case {
    f64 x, want;
  } cases[] = {{0, 10}, {10, 20}, {9.995, 20}, {9.5, 10}, {-5, 10}, {25, 30}, {19.5, 20}, {19.995, 30}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(TabNextStop(c.x, 10), c.want) << c.x;
}

// Every byte measures 1 point, a tab byte 7 (a font's own tab advance must not matter).
f32 ByteWidths(void* calls, base::Str s) {
  ++*static_cast<int*>(calls);
  f32 w = 0;
  for (int i = 0; i < s.len; i++) w += s.s[i] == '\t' ? 7 : 1;
  return w;
}

TEST(TabExpandedWidth, StopsFollowMeasuredText) {
  int calls = 0;
  EXPECT_FLOAT_EQ(TabExpandedWidth(S("abc"), 4, ByteWidths, &calls), 3);
  EXPECT_EQ(calls, 1);  // a text without tabs is measured once, whole
  EXPECT_FLOAT_EQ(TabExpandedWidth(S("a\tb"), 4, ByteWidths, &calls), 5);
  EXPECT_FLOAT_EQ(TabExpandedWidth(S("abcd\t"), 4, ByteWidths, &calls), 8);
  EXPECT_FLOAT_EQ(TabExpandedWidth(S("\t\t"), 4, ByteWidths, &calls), 8);
  EXPECT_FLOAT_EQ(TabExpandedWidth(S("a\tb"), 0, ByteWidths, &calls), 9);  // no tab width: measured as is
  EXPECT_FLOAT_EQ(TabExpandedWidth(S(""), 4, ByteWidths, &calls), 0);
  EXPECT_FLOAT_EQ(TabExpandedWidth(S("a\tb"), 4, nullptr, nullptr), 0);
}

TEST(TabExpandGlyphXs, PositionsWithTabsExpanded) {
  struct Case {
    std::string text;
    f32 t, glyph, tab;
    std::vector<f32> xs;
    f32 total;
    bool expanded;
  } cases[] = {
      {"a\tb", 4, 1, 1, {0, 1, 4}, 5, true},   {"ab", 4, 1, 1, {0, 1}, 2, false},
      {"\t\tx", 4, 2, 1, {0, 4, 8}, 10, true}, {"a\xC3\xA9\tb", 4, 1, 1, {0, 1, 2, 4}, 5, true},  // é is one code point
      {"a\tb", 0, 1, 1, {0, 1, 2}, 3, false},  {"\xFF\t", 4, 1, 1, {0, 1}, 4, true},  // an invalid byte counts as one
  };
  for (const Case& c : cases) {
    f32 xs[8] = {};
    int count = -1;
    f32 total = -1;
    EXPECT_EQ(TabExpandGlyphXs(S(c.text), c.t, c.glyph, c.tab, xs, 8, &count, &total), c.expanded) << c.text;
    ASSERT_EQ(count, int(c.xs.size())) << c.text;
    for (int i = 0; i < count; i++) EXPECT_FLOAT_EQ(xs[i], c.xs[i]) << c.text << " " << i;
    EXPECT_FLOAT_EQ(total, c.total) << c.text;
  }
  // The capacity bounds what is written; the outputs are optional.
  f32 two[2] = {-1, -1};
  EXPECT_TRUE(TabExpandGlyphXs(S("a\tbcd"), 4, 1, 1, two, 1, nullptr, nullptr));
  EXPECT_FLOAT_EQ(two[0], 0);
  EXPECT_FLOAT_EQ(two[1], -1);
}

TEST(TextNoLineBreaks, BreaksBecomeBlanksOfTheSameLength) {
  struct Case {
    std::string in, want;
  } cases[] = {{"a\r\nb", "a \nb"},
               {"\v\f", "  "},
               {"x\xC2\x85y", "x\xC2\xA0y"},
               {"\xE2\x80\xA8|\xE2\x80\xA9", "\xE2\x80\x82|\xE2\x80\x82"},
               {"\xE2\x80\xAA", "\xE2\x80\xAA"},  // not a break
               {"\xC2", "\xC2"}};                 // a cut sequence stays
  for (const Case& c : cases) {
    base::Str out = TextNoLineBreaks(nullptr, S(c.in));
    EXPECT_EQ(Std(out), c.want);
    EXPECT_EQ(out.len, int(c.in.size()));
    if (out.s != c.in.data()) base::Free(nullptr, out.s);
  }
}

TEST(TextNoLineBreaks, CopiesOnlyWhenSomethingChanges) {
  std::string plain = "no breaks here\n";
  EXPECT_EQ(TextNoLineBreaks(nullptr, S(plain)).s, plain.data());
  base::Arena* arena = base::ArenaNew();
  std::string cr = "a\rb";
  base::Str out = TextNoLineBreaks(arena, S(cr));
  EXPECT_NE(out.s, cr.data());
  EXPECT_EQ(cr, "a\rb");  // the input is never written
  EXPECT_EQ(Std(out), "a b");
  base::ArenaDelete(arena);
}

}  // namespace
}  // namespace vorn
