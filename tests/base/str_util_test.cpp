// The application's string functions: comparisons, searching, joining, in-place trimming and
// newline normalisation (checked on buffers exactly as long as their text, so that a write
// past the end trips AddressSanitizer), bounded copies.
#include "base/str_util.h"
#include "test_str.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>

#include <string>

namespace {

using base::Str;

// A heap buffer holding exactly the text, without room for a NUL.
struct ExactBuffer {
  char* p;
  int len;
  // An empty text still allocates one byte, because malloc(0) may return null and memcpy must not
  // be given a null pointer even for zero bytes.
  explicit ExactBuffer(const std::string& text)
      : p((char*)malloc(text.size() ? text.size() : 1)), len((int)text.size()) {
    memcpy(p, text.data(), text.size());
  }
  // The struct owns p and has no copy handling of its own, so a copy would free the same block
  // twice; keep it a local that is never copied.
  ~ExactBuffer() { free(p); }
  // The view borrows the buffer. Functions under test may change the view's pointer and length,
  // while p and len here keep the original values to compare against.
  Str AsStr() { return Str(p, len); }
};

// The last row guards the folding: '[' and '{' differ by 0x20, just as 'A' and 'a' do, so folding
// every byte by that bit would wrongly call them equal.
TEST(StrUtil, CaseInsensitiveComparison) {
  const struct {
    const char *a, *b;
    int sign;
  } cases[] = {{"abc", "ABD", -1}, {"ab", "abc", -1}, {"abc", "ab", 1},  {"", "", 0},
               {"", "a", -1},      {"b", "", 1},      {"ABC", "abc", 0}, {"a[", "A{", -1}};
  for (auto& c : cases) {
    int r = str::CmpI(Str(c.a), Str(c.b));
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " " << c.b;
  }
  EXPECT_TRUE(str::EqI(Str("Hello"), Str("hELLO")));
  EXPECT_FALSE(str::EqI(Str("Hello"), Str("Hell")));
  EXPECT_TRUE(str::Eq(Str("a"), Str("a")));
  EXPECT_FALSE(str::Eq(Str("a"), Str("A")));
}

TEST(StrUtil, PrefixesAndByteSearch) {
  EXPECT_TRUE(str::StartsWith(Str("abc"), Str("")));
  EXPECT_FALSE(str::StartsWith(Str("ab"), Str("abc")));
  EXPECT_TRUE(str::StartsWithI(Str("ABCdef"), Str("abc")));
  Str s("prefix-rest");
  // An empty prefix counts as a match for StartsWith but as nothing to trim here. Both failing
  // calls must leave s whole, or the final "rest" would not come out.
  EXPECT_FALSE(str::TrimPrefix(s, Str("")));
  EXPECT_FALSE(str::TrimPrefix(s, Str("nope")));
  EXPECT_TRUE(str::TrimPrefix(s, Str("prefix-")));
  EXPECT_EQ(Std(s), "rest");

  EXPECT_EQ(str::IndexOf(Str("abcabc"), Str("ca")), 2);
  EXPECT_EQ(str::IndexOf(Str("abc"), Str("")), -1);
  EXPECT_EQ(str::IndexOf(Str("ab"), Str("abc")), -1);
  EXPECT_TRUE(str::Contains(Str("abc"), Str("bc")));
  EXPECT_EQ(str::IndexOfChar(Str("abc"), 'c'), 2);
  EXPECT_EQ(str::IndexOfChar(Str("abc"), 'x'), -1);
  EXPECT_TRUE(str::ContainsCharAny(Str("a:b"), Str("/:")));
  EXPECT_FALSE(str::ContainsCharAny(Str("abc"), Str("")));
}

TEST(StrUtil, CaseInsensitiveSearchReturnsBytePositions) {
  const struct {
    std::string s, needle;
    int at;
  } cases[] = {
      {"Hello World", "WORLD", 6},
      {"abc", "", -1},
      {"", "a", -1},
      {std::string("ab\0cd", 5), "CD", -1},  // ASCII search stops at a NUL
      {"Gr\xC3\xBC\xC3\x9F"
       "e",
       "\xC3\x9C", 2},  // u umlaut found by capital U umlaut
      {"xx GR\xC3\x9C\xC3\x9F"
       "E",
       "gr\xC3\xBC", 3},
      {"\xCE\x91\xCE\x92\xCE\x93", "\xCE\xB2\xCE\xB3", 2},  // Greek
      {"\xE9\xE9 \xD0\x96", "\xD0\xB6", 3},                 // malformed bytes count as one each
      {"\xD0\x96", "\xD0\xB6\xD0\xB6", -1},
  };
  // Offsets count bytes, not characters: the Greek needle begins at the second letter, which is
  // byte 2 because each letter takes two bytes in UTF-8.
  for (auto& c : cases) EXPECT_EQ(str::IndexOfI(S(c.s), S(c.needle)), c.at) << c.s;
  EXPECT_TRUE(str::ContainsI(Str("Path/To/FILE"), Str("file")));

  base::Arena* temp = base::GetTempArena();
  uint64_t before = base::ArenaUsed(temp);
  str::IndexOfI(Str("\xC3\xA4\xC3\xB6\xC3\xBC"), Str("\xC3\x96"));
  EXPECT_EQ(base::ArenaUsed(temp), before);  // the temp memory of the search is given back
}

TEST(StrUtil, WhitespaceAndDigits) {
  for (char c : std::string(" \t\n\v\f\r")) EXPECT_TRUE(str::IsWs(c)) << (int)c;
  for (char c : std::string("a0_", 3)) EXPECT_FALSE(str::IsWs(c));
  EXPECT_FALSE(str::IsWs(0));
  EXPECT_TRUE(str::IsDigit('0'));
  EXPECT_TRUE(str::IsDigit('9'));
  EXPECT_FALSE(str::IsDigit('a'));
}

TEST(StrUtil, JoinsSkipEmptyParts) {
  // With a null arena the result is on the heap and the caller must release it with str::Free; the
  // joins below use temp memory and are not freed.
  Str heap = str::Join(nullptr, Str("a"), Str(), Str("c"));
  EXPECT_EQ(Std(heap), "ac");
  EXPECT_EQ(heap.s[heap.len], 0);
  str::Free(heap);
  Str five = str::Join(base::GetTempArena(), Str("1"), Str(""), Str("3"), Str("4"), Str());
  EXPECT_EQ(Std(five), "134");
  EXPECT_EQ(Std(str::JoinTemp(Str("x"), Str("/"), Str("y"))), "x/y");
}

TEST(StrUtil, TrimInPlaceMovesTheTextToTheStart) {
  const struct {
    std::string in;
    str::TrimOpt opt;
    std::string out;
    int removed;
  } cases[] = {{"  x  ", str::kTrimBoth, "x", 4},  {"  x  ", str::kTrimStart, "x  ", 2},
               {"  x  ", str::kTrimEnd, "  x", 2}, {"\t\r\nx", str::kTrimBoth, "x", 3},
               {"x", str::kTrimBoth, "x", 0},  // nothing removed: nothing written past the text
               {"   ", str::kTrimBoth, "", 3}};
  for (auto& c : cases) {
    ExactBuffer buf(c.in);
    Str s = buf.AsStr();
    EXPECT_EQ(str::TrimWSInPlace(s, c.opt), c.removed) << c.in;
    // The start pointer may not move: leading blanks go by shifting the text down, not by
    // advancing the view.
    EXPECT_EQ(s.s, buf.p);
    EXPECT_EQ(Std(s), c.out);
    // A terminator fits only after something was removed. For "  x  " trimmed at both ends it
    // lands at index 1 of 5, but for an untouched "x" index 1 is already outside the one-byte
    // block, so even reading it would be an error.
    if (c.removed > 0) {
      EXPECT_EQ(s.s[s.len], 0);
    }
  }
  std::string lead = "  ab";
  Str view = S(lead);
  // TrimWs, by contrast, only narrows the view, so the string behind it keeps its blanks.
  EXPECT_EQ(str::TrimWs(view), 2);
  EXPECT_EQ(Std(view), "ab");
  EXPECT_EQ(lead, "  ab");
}

// A CR directly before an LF merges with it, and any other CR becomes an LF by itself. In "\r\r\n"
// the first CR stands alone and the second pairs up, giving two newlines.
TEST(StrUtil, NormalizeNewlines) {
  const struct {
    std::string in, out;
  } cases[] = {{"a\r\nb\rc\n", "a\nb\nc\n"}, {"\r\r\n", "\n\n"}, {"abc", "abc"}, {"a\n", "a\n"}};
  for (auto& c : cases) {
    ExactBuffer buf(c.in);
    Str s = buf.AsStr();
    str::NormalizeNewlinesToLFInPlace(s);
    EXPECT_EQ(Std(s), c.out);
    if (s.len < buf.len) {
      EXPECT_EQ(s.s[s.len], 0);
    }
  }
}

TEST(StrUtil, BufSetCopiesAtMostTheBufferLessOne) {
  char buf[4];
  EXPECT_EQ(str::BufSet(Str(buf, 4), Str("hello")), 3);
  EXPECT_STREQ(buf, "hel");
  EXPECT_EQ(str::BufSet(Str(buf, 4), Str("hi")), 2);
  EXPECT_STREQ(buf, "hi");
  // With room for one byte only the terminator fits: nothing is copied, yet the old "hi" must be
  // gone. At size 0 not even the terminator may be written.
  EXPECT_EQ(str::BufSet(Str(buf, 1), Str("x")), 0);
  EXPECT_STREQ(buf, "");
  EXPECT_EQ(str::BufSet(Str(), Str("x")), 0);
  EXPECT_EQ(str::BufSet(Str(buf, 0), Str("x")), 0);
}

TEST(StrUtil, CStringsAndCopies) {
  // The view ends before the 'c', so the byte after it is not a NUL, and the C string has to be a
  // terminated copy.
  EXPECT_STREQ(CStrTemp(Str("abc", 2)), "ab");
  EXPECT_STREQ(CStrTemp(Str()), "");
  Str heap = str::Dup(Str("dup"));
  EXPECT_EQ(Std(heap), "dup");
  str::Free(heap);
  EXPECT_EQ(Std(str::DupTemp(Str("t"))), "t");
}

}  // namespace
