// Tests of the string builder and the formatter: the format grammar, argument checks, the
// piece limit, integer widths and the ownership rules of builder buffers.
#include "vorn/base/fmt.h"
#include "test_str.h"

#include <gtest/gtest.h>
#include <stdint.h>
#include <string.h>

#include <stdlib.h>

#include <string>
#include <vector>

namespace base {
namespace {

// Null results are told apart from empty ones: the formatter never returns an empty non-null
// Str except for an empty format without arguments.

Str FormatV(const char* format, const std::vector<FmtArg>& args) {
  std::vector<const FmtArg*> ptrs;
  for (const FmtArg& a : args) ptrs.push_back(&a);
  return FormatTempArgs(format, ptrs.data(), (int)ptrs.size());
}

FmtArg NoneArg() { return FmtArg(); }

struct FmtCase {
  const char* format;
  std::vector<FmtArg> args;
  const char* want;  // "<null>" for the null Str
};

class FormatTest : public ::testing::Test {
 protected:
  void TearDown() override { ResetTempArena(); }
};

TEST_F(FormatTest, GrammarAndConversions) {
  const FmtCase cases[] = {
      {"%d", {FmtArgOf(42)}, "42"},
      {"%i", {FmtArgOf(-5)}, "-5"},
      {"x%{1}%{0}y", {FmtArgOf("a"), FmtArgOf("b")}, "xbay"},
      {"%s %{0}", {FmtArgOf("twice")}, "twice twice"},
      {"%{}-%{}", {FmtArgOf(1), FmtArgOf(2)}, "1-2"},
      {"%5s|", {FmtArgOf("ab")}, "   ab|"},
      {"%-5s|", {FmtArgOf("ab")}, "ab   |"},
      {"%.1s", {FmtArgOf("ab")}, "a"},
      {"%05.1s|", {FmtArgOf("abc")}, "    a|"},  // only '-' applies to strings
      {"x%.sy", {FmtArgOf("abc")}, "xy"},        // a lone '.' is precision 0
      {"%S", {FmtArgOf(Str("abcdef", 3))}, "abc"},
      {"100%%", {}, "100%"},
      {"%d%%", {FmtArgOf(7)}, "7%"},
      {"%c%c", {FmtArgOf('A'), FmtArgOf(66)}, "AB"},
      {"%d", {FmtArgOf('A')}, "65"},
      {"%+d|% d|%#x|%o", {FmtArgOf(5), FmtArgOf(5), FmtArgOf(255), FmtArgOf(8)}, "+5| 5|0xff|10"},
      {"%05.1f", {FmtArgOf(3.14159)}, "003.1"},
      {"%e", {FmtArgOf(1.5f)}, "1.500000e+00"},
      {"%G", {FmtArgOf(1e20)}, "1E+20"},
      {"%v|%v|%v", {FmtArgOf(0.5), FmtArgOf("txt"), FmtArgOf(0.25f)}, "0.5|txt|0.25"},
      {"%v%v", {FmtArgOf('z'), FmtArgOf((long long)-7)}, "z-7"},
      {"%p", {FmtArgOf((void*)0x10)}, "0x10"},
      {"%v", {FmtArgOf((void*)0x20)}, "0x20"},
      {"a%{}b%{}", {NoneArg(), FmtArgOf(5)}, "ab5"},  // kind none prints nothing
      {"plain", {NoneArg(), NoneArg()}, "plain"},     // trailing kind-none arguments are dropped
  };
  for (const FmtCase& c : cases) {
    EXPECT_EQ(Std(FormatV(c.format, c.args)), c.want) << c.format;
  }
}

TEST_F(FormatTest, IntegerWidths) {
  const int64 big = 4294967296;  // 2^32: its low 32 bits are all zero
  const FmtCase cases[] = {
      {"%d", {FmtArgOf(big)}, "0"},
      {"%ld", {FmtArgOf(big)}, "0"},  // "l" is 32 bits wide here
      {"%lld", {FmtArgOf(big)}, "4294967296"},
      {"%I64d", {FmtArgOf(big)}, "4294967296"},
      {"%zu|%ju|%td", {FmtArgOf(big), FmtArgOf(big), FmtArgOf(big)}, "4294967296|4294967296|4294967296"},
      {"%Id|%I32d", {FmtArgOf(big + 1), FmtArgOf(big + 1)}, "4294967297|1"},
      {"%hhd|%hd", {FmtArgOf(300), FmtArgOf(70000)}, "300|70000"},  // "h", "hh" mean 32 bits
      {"%x|%u", {FmtArgOf(-1), FmtArgOf(-1)}, "ffffffff|4294967295"},
      {"%llx", {FmtArgOf(-1)}, "ffffffffffffffff"},
      {"%lld", {FmtArgOf(INT64_MIN)}, "-9223372036854775808"},
      {"%llu|%lld", {FmtArgOf(UINT64_MAX), FmtArgOf(UINT64_MAX)}, "18446744073709551615|-1"},
      {"%d", {FmtArgOf(INT64_MAX)}, "-1"},
      {"%u", {FmtArgOf(2147483648u)}, "2147483648"},
      {"%d", {FmtArgOf(2147483648u)}, "-2147483648"},
      {"%lld", {FmtArgOf((unsigned char)200)}, "200"},
  };
  for (const FmtCase& c : cases) {
    EXPECT_EQ(Std(FormatV(c.format, c.args)), c.want) << c.format;
  }
}

TEST_F(FormatTest, ErrorsGiveNull) {
  const FmtCase cases[] = {
      {"%{1}", {FmtArgOf(1), FmtArgOf(2)}, "<null>"},                   // argument 0 never used
      {"%{0}%{2}", {FmtArgOf(1), FmtArgOf(2), FmtArgOf(3)}, "<null>"},  // gap at 1
      {"%{40}", {FmtArgOf(1)}, "<null>"},
      {"%d %d", {FmtArgOf(1)}, "<null>"},  // index past the arguments
      {"%s", {FmtArgOf(1.5)}, "<null>"},
      {"%d", {FmtArgOf("str")}, "<null>"},
      {"%f", {FmtArgOf(3)}, "<null>"},
      {"%s", {NoneArg(), FmtArgOf(1)}, "<null>"},  // kind none is not a string
      {"%q", {FmtArgOf(1)}, "<null>"},
      {"%*d", {FmtArgOf(1), FmtArgOf(1)}, "<null>"},
      {"%", {FmtArgOf(1)}, "<null>"},
      {"%ll", {FmtArgOf(1)}, "<null>"},
      {"%{x}", {FmtArgOf(1)}, "<null>"},
      {"%{", {FmtArgOf(1)}, "<null>"},
      {"%{0", {FmtArgOf(1)}, "<null>"},
      {"%{-1}", {FmtArgOf(1)}, "<null>"},
      {"%99999999999d", {FmtArgOf(1)}, "<null>"},  // width does not fit an int
      {"", {FmtArgOf(1)}, "<null>"},               // empty result
      {"%s", {FmtArgOf("")}, "<null>"},
      {"%d", {}, "<null>"},
  };
  for (const FmtCase& c : cases) {
    EXPECT_EQ(Std(FormatV(c.format, c.args)), c.want) << c.format;
  }
  EXPECT_EQ(FormatTempArgs(nullptr, nullptr, 0).s, nullptr);
  FmtArg one = FmtArgOf(1);
  const FmtArg* args[] = {&one};
  EXPECT_EQ(FormatTempArgs(nullptr, args, 1).s, nullptr);
}

TEST_F(FormatTest, NoArgumentsCopiesPlainText) {
  Str s = fmt("no conversions here");
  ASSERT_NE(s.s, nullptr);
  EXPECT_EQ(Std(s), "no conversions here");
  Str empty = fmt("");
  EXPECT_NE(empty.s, nullptr);
  EXPECT_EQ(empty.len, 0);
  EXPECT_EQ(Std(fmt("50%% off")), "50% off");
}

// Builds a format of n conversions "%d" and n integer arguments 0..n-1.
struct ManyArgs {
  std::string format;
  std::vector<FmtArg> args;
  explicit ManyArgs(int n) {
    for (int i = 0; i < n; i++) {
      format += "%d";
      args.push_back(FmtArgOf(i % 10));
    }
  }
};

TEST_F(FormatTest, ThirtyTwoPieceLimit) {
  ManyArgs full(32);
  EXPECT_EQ(Std(FormatV(full.format.c_str(), full.args)), "01234567890123456789012345678901");
  ManyArgs over(32);
  over.format += "!";  // a literal run is a piece too
  EXPECT_EQ(Std(FormatV(over.format.c_str(), over.args)), "<null>");
  // "%%" ends one literal run and its second '%' opens the next, so "a%%b" is two pieces.
  ManyArgs thirty(30);
  std::string fits = thirty.format + "a%%b";
  EXPECT_EQ(Std(FormatV(fits.c_str(), thirty.args)), "012345678901234567890123456789a%b");
  std::string tooMany = thirty.format + "a%%b%%c";
  EXPECT_EQ(Std(FormatV(tooMany.c_str(), thirty.args)), "<null>");
}

TEST_F(FormatTest, LongConversionsAreFormattedWhole) {
  Str s = fmt("[%300d]", 7);
  ASSERT_EQ(s.len, 302);
  EXPECT_EQ(std::string(s.s, 302), "[" + std::string(299, ' ') + "7]");
  Str z = fmt("%.400lld", (long long)-12);
  ASSERT_EQ(z.len, 401);
  EXPECT_EQ(std::string(z.s, 401), "-" + std::string(398, '0') + "12");
  // A long literal before the conversion makes the in-place path write mid-buffer.
  std::string lit(5000, 'x');
  std::string f = lit + "%-280d|";
  Str w = fmt(f.c_str(), 5);
  EXPECT_EQ(Std(w), lit + "5" + std::string(279, ' ') + "|");
}

TEST_F(FormatTest, ResultLivesInTempArenaWithNul) {
  Str s = fmt("%s=%d", Str("key"), 12);
  ASSERT_EQ(Std(s), "key=12");
  EXPECT_EQ(s.s[s.len], 0);
  EXPECT_NE(ArenaOffsetOf(GetTempArena(), s.s), 0u);
}

TEST_F(FormatTest, FailureLeavesTheTempArenaAsItWas) {
  u64 before = ArenaUsed(GetTempArena());
  // Both fail during evaluation, after the builder took its buffer.
  EXPECT_EQ(fmt("%s then %d", Str("x"), Str("y")).s, nullptr);
  EXPECT_EQ(fmt("%s", Str("")).s, nullptr);
  EXPECT_EQ(ArenaUsed(GetTempArena()), before);
}

TEST_F(FormatTest, TypedFrontEnds) {
  EXPECT_EQ(Std(fmt("%d,%d", 1, 2)), "1,2");
  EXPECT_EQ(Std(fmt("%d%c", 3, 'x')), "3x");
  EXPECT_EQ(Std(fmt("%llu", 18446744073709551615ull)), "18446744073709551615");
  EXPECT_EQ(Std(fmt("%.2f %.1f", 1.005, 2.25)), "1.00 2.2");
  EXPECT_EQ(Std(fmt("%s:%u", Str("n"), 4000000000u)), "n:4000000000");
  EXPECT_EQ(Std(fmt("%s %d %d", Str("p"), -1, 2)), "p -1 2");
  EXPECT_EQ(Std(fmt("%s/%s", Str("a"), Str("b"))), "a/b");
}

TEST_F(FormatTest, LogfFormatsOneLine) {
  ::testing::internal::CaptureStderr();
  logf("100%% done");
  logf("%s=%s", Str("key"), Str("value"));
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, "100% done\nkey=value\n");
}

// --- String builder ---

std::string Text(const StrBuilder& b) { return std::string(b.els ? b.els : "", (size_t)b.len); }

TEST(StrBuilderTest, AppendsKeepNulAndZeroTail) {
  StrBuilder b;
  EXPECT_TRUE(b.Append(Str()));
  EXPECT_TRUE(b.Append("hello"));
  EXPECT_TRUE(b.AppendChar(' '));
  EXPECT_TRUE(b.AppendUtf8(0x20AC));
  EXPECT_TRUE(b.AppendUtf8(0x1F600));
  EXPECT_EQ(Text(b), "hello \xE2\x82\xAC\xF0\x9F\x98\x80");
  EXPECT_EQ(b.els[b.len], 0);
  EXPECT_EQ(b.LastChar(), '\x80');
  EXPECT_GT(b.cap, 0);  // heap
  EXPECT_EQ(b.RemoveAt(1, 3), 'e');
  EXPECT_EQ(Text(b).substr(0, 3), "ho ");
  for (int i = b.len; i <= b.Capacity(); i++) EXPECT_EQ(b.els[i], 0) << i;
  EXPECT_EQ(b.RemoveAt(99, 1), 0);
  EXPECT_EQ(b.RemoveAt(0, 99), 'h');  // count clamps at the end
  EXPECT_EQ(b.len, 0);
  EXPECT_EQ(b.RemoveLast(), 0);
  EXPECT_EQ(b.LastChar(), 0);
  b.Reset("again");
  EXPECT_EQ(b.RemoveLast(), 'n');
  EXPECT_EQ(Text(b), "agai");
}

TEST(StrBuilderTest, AppendOfItsOwnTextSurvivesGrowth) {
  StrBuilder b;
  ASSERT_TRUE(b.Append("abcdefgh"));
  for (int i = 0; i < 6; i++) ASSERT_TRUE(b.Append(b.AsStr()));
  EXPECT_EQ(b.len, 8 * 64);
  EXPECT_EQ(Text(b).substr(504), "abcdefgh");
}

TEST(StrBuilderTest, ResetToAPieceOfItsOwnText) {
  StrBuilder b;
  ASSERT_TRUE(b.Append("hello world"));
  b.Reset(Str(b.els + 6, 5));
  EXPECT_EQ(Text(b), "world");
  for (int i = b.len; i <= b.Capacity(); i++) EXPECT_EQ(b.els[i], 0) << i;
  b.Reset(Str(b.els, 2));
  EXPECT_EQ(Text(b), "wo");
  b.Reset("new text");
  EXPECT_EQ(Text(b), "new text");
}

TEST(StrBuilderTest, ReserveReportsCapacity) {
  StrBuilder b;
  EXPECT_FALSE(b.Reserve(0));  // no buffer afterwards
  EXPECT_TRUE(b.Reserve(100));
  EXPECT_GE(b.Capacity(), 100);
  EXPECT_FALSE(b.Reserve(-1));
}

TEST(StrBuilderTest, HeapTakeHandsOverTheBuffer) {
  StrBuilder b;
  ASSERT_TRUE(b.Append("owned"));
  char* buffer = b.els;
  Str s = b.TakeStr();
  EXPECT_EQ(s.s, buffer);
  EXPECT_EQ(Std(s), "owned");
  EXPECT_EQ(b.els, nullptr);
  EXPECT_EQ(b.cap, 0);
  EXPECT_EQ(b.TakeStr().s, nullptr);  // empty gives the null Str
  StrFree(s);
}

TEST(StrBuilderTest, ArenaBufferIsNeverOwned) {
  Arena* a = ArenaNew();
  ASSERT_NE(a, nullptr);
  {
    StrBuilder b;
    b.arena = a;
    for (int i = 0; i < 100; i++) ASSERT_TRUE(b.Append("0123456789"));
    EXPECT_LT(b.cap, 0);
    EXPECT_NE(ArenaOffsetOf(a, b.els), 0u);
    char* buffer = b.els;
    Str s = b.TakeStr();
    EXPECT_EQ(s.len, 1000);
    EXPECT_NE(s.s, buffer);  // a copy in the arena; the builder keeps its buffer
    EXPECT_NE(ArenaOffsetOf(a, s.s), 0u);
    EXPECT_EQ(s.s[s.len], 0);
    EXPECT_EQ(b.els, buffer);
    EXPECT_EQ(b.len, 0);
  }  // the destructor must not free arena memory (ASan would report it)
  ArenaDelete(a);
}

TEST(StrBuilderTest, LentBuffer) {
  char buf[8];
  memset(buf, 'x', sizeof buf);  // not zero, so the terminator check below can fail
  StrBuilder b;
  StrBuilderUseExternalBuffer(b, Str(buf, 8));
  EXPECT_EQ(b.els, buf);
  EXPECT_EQ(b.cap, -7);
  ASSERT_TRUE(b.Append("1234567"));  // exactly fills it, NUL in the last byte
  EXPECT_EQ(b.els, buf);
  EXPECT_EQ(buf[7], 0);
  Str s = b.TakeStr();  // no arena: a heap copy
  EXPECT_NE(s.s, buf);
  EXPECT_EQ(Std(s), "1234567");
  EXPECT_EQ(b.els, buf);
  EXPECT_EQ(b.len, 0);
  StrFree(s);
  ASSERT_TRUE(b.Append("longer than eight bytes"));  // moves to the heap
  EXPECT_NE(b.els, buf);
  EXPECT_GT(b.cap, 0);
  EXPECT_EQ(Text(b), "longer than eight bytes");
}

TEST(StrBuilderTest, LentBufferRefusals) {
  char one[1] = {'q'};
  StrBuilder b;
  StrBuilderUseExternalBuffer(b, Str(one, 1));
  EXPECT_EQ(b.els, nullptr);
  StrBuilderUseExternalBuffer(b, Str(nullptr, 16));
  EXPECT_EQ(b.els, nullptr);
  char big[16];
  ASSERT_TRUE(b.Append("x"));
  char* heap = b.els;
  StrBuilderUseExternalBuffer(b, Str(big, 16));  // already has text and buffer
  EXPECT_EQ(b.els, heap);
}

TEST(StrBuilderTest, HtmlEscaping) {
  StrBuilder b;
  AppendHtmlEscaped(b, "a<b & \"c\">", true, true);
  EXPECT_EQ(Text(b), "a&lt;b &amp; &quot;c&quot;&gt;");
  b.Reset(Str());
  AppendHtmlEscaped(b, "a<b & \"c\">", false, false);
  EXPECT_EQ(Text(b), "a&lt;b &amp; \"c\">");
}

}  // namespace
}  // namespace base
