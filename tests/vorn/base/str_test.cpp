// Strings: comparison, search, trimming, editing, numbers, encodings, UTF-8 decoding, sequence
// strings, varints and the local date with its override.
#include "vorn/base/str.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "test_str.h"
#include "vorn/base/arena.h"

using namespace base;

namespace {

// Reduces a comparison result to -1, 0 or 1, so that the tests depend on its sign and not on its
// size.
int Sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

}  // namespace

TEST(StrCompare, ThreeWayOrder) {
  struct Case {
    const char* a;
    const char* b;
    int sign;
  } cases[] = {
      {"ab", "abc", -1}, {"abc", "ab", 1}, {"abc", "abc", 0}, {"abd", "abc", 1}, {"", "a", -1}, {"", "", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(Sign(StrCmp(c.a, c.b)), c.sign) << c.a << " vs " << c.b;
  EXPECT_EQ(Sign(StrCmpI("Hello", "hellO")), 0);
  // A null string takes the place of an empty one in the order: equal to "" and before "a".
  EXPECT_EQ(Sign(StrCmpI(nullptr, "")), 0);
  EXPECT_EQ(Sign(StrCmpI("a", nullptr)), 1);
  EXPECT_EQ(Sign(StrCmpNI("abcX", "ABCy", 3)), 0);
  // The fourth character now counts: X and y fold to x and y, and x comes first. With a limit of 3
  // the same strings were equal.
  EXPECT_EQ(Sign(StrCmpNI("abcX", "ABCy", 4)), -1);
  EXPECT_EQ(StrCmpNI("a", "b", 0), 0);
}

TEST(StrCompare, EqualityAndAffixes) {
  EXPECT_TRUE(StrEq(Str("abc"), "abc"));
  EXPECT_FALSE(StrEq(Str("abc"), "abcd"));
  EXPECT_FALSE(StrEq(Str("abc"), "ABC"));
  EXPECT_TRUE(StrEqI(Str("abc"), "ABC"));
  EXPECT_TRUE(StrEqI(Str(), nullptr));
  EXPECT_TRUE(StrEq(Str(), ""));
  // Only ASCII letters fold: the bytes of U+00C4 and U+00E4 differ.
  EXPECT_FALSE(StrEqI(Str("\xC3\x84"), "\xC3\xA4"));
  // Both views end after two bytes, so the differing X and Y lie outside the comparison.
  EXPECT_TRUE(StrEqRest(Str("abX", 2), Str("abY", 2)));

  EXPECT_TRUE(StrStartsWith("hello", ""));
  EXPECT_TRUE(StrEndsWith("hello", ""));
  EXPECT_TRUE(StrStartsWith("hello", "he"));
  EXPECT_FALSE(StrStartsWith("he", "hello"));
  EXPECT_TRUE(StrEndsWith("hello", "llo"));
  EXPECT_FALSE(StrEndsWith("lo", "hello"));
  EXPECT_TRUE(StrStartsWithI(Str("HeLLo"), "hel"));
  // A null prefix acts like an empty one, which every string starts with.
  EXPECT_TRUE(StrStartsWithI(Str("abc"), (const char*)nullptr));
  EXPECT_TRUE(StrEndsWithI("file.TXT", ".txt"));
  // The second argument is a set of single characters, here slash and backslash, not a prefix. An
  // empty text has no first character to look up and so never matches.
  EXPECT_TRUE(StrStartsWithAny("/path", "/\\"));
  EXPECT_FALSE(StrStartsWithAny("", "/"));
  EXPECT_FALSE(StrStartsWithAny("path", "/\\"));
}

TEST(StrSearch, FindAndContains) {
  // Searching for an empty or null string finds nothing, unlike strstr, which reports a match at
  // the start. Prefix and suffix checks go the other way and accept an empty string.
  EXPECT_EQ(StrFind("hello", ""), -1);
  EXPECT_EQ(StrFind("hello", Str()), -1);
  EXPECT_EQ(StrFind("hello", "lo"), 3);
  EXPECT_EQ(StrFind("aaab", "aab"), 1);  // every start position is tried
  EXPECT_EQ(StrFind("hello", "xyz"), -1);
  EXPECT_EQ(StrFindI("HeLLo", "ll"), 2);
  EXPECT_FALSE(StrContains("abc", ""));
  EXPECT_FALSE(StrContains("ab", "abc"));
  EXPECT_TRUE(StrContains(Str("a\0bc", 4), Str("\0b", 2)));  // NUL bytes are ordinary bytes
}

TEST(StrTrim, AsciiAndUnicode) {
  EXPECT_EQ(Text(StrTrimAscii(" \t\r\nab c\f ")), "ab c");
  EXPECT_EQ(Text(StrTrimAscii("\vab\v")), "\vab\v");  // vertical tab is not in the set
  EXPECT_EQ(Text(StrTrim("\xC2\xA0hi\xE3\x80\x80")), "hi");
  // The Unicode form does strip the vertical tab that StrTrimAscii leaves in place.
  EXPECT_EQ(Text(StrTrim("\vab\v")), "ab");
  EXPECT_EQ(StrTrim("    ").len, 0);
  EXPECT_EQ(StrTrimAscii("    ").len, 0);
  // Stray bytes stand for the code point of their own value: 0x85 and 0xA0 are white space.
  EXPECT_EQ(Text(StrTrim("\xA0x\x85")), "x");
  // Read by its own value, 0xFF is U+00FF, a letter, so it stays at both ends.
  EXPECT_EQ(Text(StrTrim("\xFFx\xFF")), "\xFFx\xFF");
  EXPECT_EQ(Text(StrTrim("\xE2\x80\xAF"
                         "a b"
                         "\xE2\x80\xA8")),
            "a b");  // U+202F, U+2028
}

TEST(StrEdit, ReplaceAll) {
  // Matches are taken from left to right without overlap: the first two letters become "b" and the
  // single "a" left over is copied.
  EXPECT_EQ(Text(StrReplaceAll("aaa", "aa", "b")), "ba");
  Str in("no match here");
  Str same = StrReplaceAll(in, "zz", "y");
  // Without a match the result is the input itself, not a copy, so it lives only as long as the
  // input's bytes do.
  EXPECT_EQ(same.s, in.s);
  EXPECT_EQ(same.len, in.len);
  Str deleted = StrReplaceAll("a-b-c", "-", "");
  EXPECT_EQ(Text(deleted), "abc");
  // A newly built result has a NUL after its last byte, not counted in len.
  EXPECT_EQ(deleted.s[deleted.len], 0);
  EXPECT_EQ(Text(StrReplaceAll("x.y", ".", "::")), "x::y");
  Str empty = StrReplaceAll("aaaa", "aa", "");
  EXPECT_EQ(empty.len, 0);
  Str shorter("ab");
  // A search string longer than the text cannot match, so this too returns the input's own
  // pointer.
  EXPECT_EQ(StrReplaceAll(shorter, "abc", "x").s, shorter.s);
  // A writable array, because StrLowerAscii changes the bytes in place. The two bytes of U+00C4
  // must come out untouched.
  char buf[] = "MiXeD 123 \xC3\x84";
  StrLowerAscii(buf);
  EXPECT_STREQ(buf, "mixed 123 \xC3\x84");
  ResetTempArena();
}

// Leading blanks are skipped, one sign is accepted and digits are read up to the first other
// character; without any digit the result is 0.
TEST(StrNumbers, IntegersWrapWithoutOverflow) {
  struct Case {
    const char* in;
    int want;
  } cases[] = {
      {"  -42x", -42},
      {"+", 0},
      {"", 0},
      {"abc", 0},
      {"\t+17", 17},
      {"-2147483648", -2147483647 - 1},
      {"2147483648", -2147483647 - 1},  // 2^31 wraps in 32 bits
      {"4294967297", 1},                // 2^32 + 1 wraps to 1
      {"\x80"
       "5",
       0},  // bytes above 0x7F are not blanks
  };
  for (const Case& c : cases) EXPECT_EQ(StrToIntUnchecked(c.in), c.want) << c.in;
  EXPECT_EQ(StrToIntUnchecked(Str("123", 2)), 12);  // stops at the length
  EXPECT_FLOAT_EQ(StrToFloatUnchecked(Str("2.5px")), 2.5f);
  // The view ends before the 5, so the value is 1.2 and not 1.25.
  EXPECT_FLOAT_EQ(StrToFloatUnchecked(Str("1.25", 3)), 1.2f);
  EXPECT_EQ(StrToFloatUnchecked(Str()), 0.0f);
}

// DecimalBefore writes backwards from the given end and returns where the text starts. The
// magnitude is unsigned and the sign separate, so -2147483648 can be given although its magnitude
// does not fit in an int.
TEST(StrTest, DecimalBeforeWritesEveryMagnitudeAndSignInRoom) {
  struct Case {
    uint64 magnitude;
    bool negative;
    const char* want;
  } cases[] = {
      {0, false, "0"},
      {0, true, "-0"},  // the sign is the caller's to give
      {9, false, "9"},
      {10, false, "10"},
      {2147483648ull, true, "-2147483648"},
      {18446744073709551615ull, true, "-18446744073709551615"},  // the widest: all the room
  };
  for (const Case& c : cases) {
    // Two bytes more than the promised room: one guard before it and one at the end pointer. Both
    // must still hold '#' afterwards. The widest case takes 20 digits and a sign, 21 characters.
    char buf[kDecimalRoom + 2];
    memset(buf, '#', sizeof buf);
    char* end = buf + kDecimalRoom + 1;
    char* start = DecimalBefore(end, c.magnitude, c.negative);
    EXPECT_EQ(std::string(start, end), c.want);
    EXPECT_GE(start, buf + 1) << c.want;  // never before the room it was promised
    EXPECT_EQ(buf[0], '#');
    EXPECT_EQ(*end, '#') << "nothing written at or after the end";
  }
}

TEST(StrEncoding, HexRgbaTable) {
  // Three or four digits are doubled one by one, and a missing alpha becomes FF: "f0a" gives FF 00
  // AA and then FF. Red ends up in the highest byte and alpha in the lowest. Lengths other than 3,
  // 4, 6 and 8 are refused, as is a leading '#'.
  struct Case {
    const char* in;
    bool ok;
    u32 want;
  } cases[] = {
      {"f0a", true, 0xFF00AAFF},
      {"F0A8", true, 0xFF00AA88},
      {"11223344", true, 0x11223344},
      {"a1B2c3", true, 0xA1B2C3FF},
      {"#fff", false, 0},
      {"12345", false, 0},
      {"abcg", false, 0},
      {"", false, 0},
      {"123456789", false, 0},
  };
  for (const Case& c : cases) {
    // A recognisable start value, so that a failed parse can be seen to leave the output alone.
    u32 out = 0xDEADBEEF;
    EXPECT_EQ(ParseHexRgba(c.in, &out), c.ok) << c.in;
    EXPECT_EQ(out, c.ok ? c.want : 0xDEADBEEFu) << c.in;
  }
  const u8 bytes[] = {0x00, 0xAB, 0xFF, 0x10};
  char hex[9] = {};
  HexEncode(bytes, 4, hex);
  EXPECT_STREQ(hex, "00abff10");
}

TEST(StrEncoding, PercentDecodeTable) {
  // A percent sign without two hex digits after it is copied as it is, and reading goes on at the
  // very next byte. That is why "%%41" becomes "%A": the first sign stands for itself and the
  // second starts a valid escape.
  struct Case {
    const char* in;
    const char* want;
  } cases[] = {
      {"a%2Fb", "a/b"}, {"a%2fb", "a/b"}, {"%zz", "%zz"}, {"x%4", "x%4"},
      {"%", "%"},       {"%41%42", "AB"}, {"%%41", "%A"}, {"plain", "plain"},
  };
  for (const Case& c : cases) {
    char out[32];
    int n = PercentDecode(c.in, out);
    EXPECT_EQ(std::string(out, (size_t)n), c.want) << c.in;
  }
}

TEST(StrUtf8, StrictDecodingTable) {
  // want is the sequence length when positive, 0 for bytes that can never be valid, and -1 for a
  // correct start that merely ends too early. The difference lets a caller tell bad input from
  // input that needs more bytes.
  struct Case {
    std::string bytes;
    int want;
    u32 cp;
  } cases[] = {
      {"\x41", 1, 0x41},
      {"\xC2\xA9", 2, 0xA9},
      {"\xE2\x82\xAC", 3, 0x20AC},
      {"\xED\x9F\xBF", 3, 0xD7FF},  // last code point below the surrogates
      {"\xEE\x80\x80", 3, 0xE000},  // first after them
      {"\xF0\x9F\x98\x80", 4, 0x1F600},
      {"\xF4\x8F\xBF\xBF", 4, 0x10FFFF},
      {"\xE0\x80\x80", 0, 0},      // overlong
      {"\xC1\x81", 0, 0},          // overlong two-byte form
      {"\xF0\x8F\xBF\xBF", 0, 0},  // overlong four-byte form
      {"\xED\xA0\x80", 0, 0},      // surrogate
      {"\xF4\x90\x80\x80", 0, 0},  // above U+10FFFF
      {"\xF5\x80\x80\x80", 0, 0},
      {"\x80", 0, 0},  // continuation byte as lead
      {"\xFF", 0, 0},
      {"\xE2\x28\xA1", 0, 0},  // bad second byte
      {"\xE2\x82\x28", 0, 0},  // bad third byte
      {"\xE2\x82", -1, 0},     // cut inside a valid start
      {"\xF0\x9F\x98", -1, 0},
      {"\xF0", -1, 0},
      {"\xE0\x80", 0, 0},  // invalid before the cut: invalid, not cut
  };
  for (const Case& c : cases) {
    u32 cp = 0xFFFFFFFF;
    int n = Utf8StrictAt((const u8*)c.bytes.data(), (int)c.bytes.size(), &cp);
    EXPECT_EQ(n, c.want) << "case of " << c.bytes.size() << " bytes, first " << (int)(u8)c.bytes[0];
    // The code point is compared only after a success; what a failed decode leaves in cp is not
    // fixed here.
    if (c.want > 0) {
      EXPECT_EQ(cp, c.cp);
    }
  }
  // No bytes at all is 0, not the -1 of a cut sequence. The code point pointer may be null when
  // only the length is wanted.
  EXPECT_EQ(Utf8StrictAt((const u8*)"a", 0, nullptr), 0);
  EXPECT_EQ(Utf8StrictAt((const u8*)"\xE2\x82\xAC", 3, nullptr), 3);
}

// The well-formed form differs from the strict one only where a shaper needs it: NUL and a cut
// sequence are no character, and the code point is left alone when there is none.
TEST(StrUtf8, WellFormedSequences) {
  struct Case {
    // A std::string because the NUL case needs an explicit length; built from a plain literal it
    // would be empty.
    std::string bytes;
    int want;
    u32 cp;
  } cases[] = {
      {"\x41", 1, 0x41},
      {std::string("\0", 1), 0, 7},  // NUL
      {"\xF4\x8F\xBF\xBF", 4, 0x10FFFF},
      {"\xE0\x80\x80", 0, 7},  // overlong
      {"\xED\xA0\x80", 0, 7},  // surrogate
      {"\xE2\x82", 0, 7},      // cut
      {"\x80", 0, 7},
  };
  for (const Case& c : cases) {
    // The same 7 that the failing rows expect, so those rows prove that cp was not written.
    u32 cp = 7;
    EXPECT_EQ(Utf8WellFormedAt((const u8*)c.bytes.data(), (int)c.bytes.size(), &cp), c.want) << c.bytes.size();
    EXPECT_EQ(cp, c.cp) << c.bytes.size();
  }
  // A null pointer gives 0 even when the length claims four bytes.
  EXPECT_EQ(Utf8WellFormedAt(nullptr, 4, nullptr), 0);
  EXPECT_EQ(Utf8WellFormedAt((const u8*)"a", 0, nullptr), 0);
}

TEST(StrUtf8, LeadAndContinuationBytes) {
  // The length comes from the lead byte alone, so F7 gives 4 although no valid sequence starts
  // with it. Continuation bytes and F8 to FF give 1, so a loop that steps by this length always
  // moves on.
  struct Case {
    u8 byte;
    int len;
    bool cont;
  } cases[] = {
      {0x00, 1, false}, {0x7F, 1, false}, {0x80, 1, true},  {0xBF, 1, true},  {0xC0, 2, false}, {0xDF, 2, false},
      {0xE0, 3, false}, {0xEF, 3, false}, {0xF0, 4, false}, {0xF7, 4, false}, {0xF8, 1, false}, {0xFF, 1, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utf8CharLen(c.byte), c.len) << int(c.byte);
    // Where char is signed, the cast makes bytes from 0x80 up negative, and the check has to hold
    // for those values too.
    EXPECT_EQ(Utf8IsCont(char(c.byte)), c.cont) << int(c.byte);
  }
}

TEST(StrUtf8, LenientDecodingAndNavigation) {
  u32 cp = 0;
  // Where the strict decoder reports a cut sequence, the lenient one takes a single byte and
  // returns its own value, E2, so a caller always advances.
  EXPECT_EQ(Utf8At(Str("\xE2\x82", 2), 0, &cp), 1);
  EXPECT_EQ(cp, 0xE2u);
  EXPECT_EQ(Utf8At("\xE2\x82\xAC", 0, &cp), 3);
  EXPECT_EQ(cp, 0x20ACu);
  // No overlong check in the lenient decoder.
  EXPECT_EQ(Utf8At("\xC0\x80", 0, &cp), 2);
  EXPECT_EQ(cp, 0u);

  Str euro("\xE2\x82\xAC");
  // Steps back over the continuation bytes AC and 82 to the lead byte at 0.
  EXPECT_EQ(Utf8Prev(euro, 3), 0);
  EXPECT_EQ(Utf8Prev("a\xE2\x82\xAC", 4), 1);
  EXPECT_EQ(Utf8Prev("ab", 1), 0);
  EXPECT_EQ(Utf8Prev("ab", 2), 1);
  EXPECT_TRUE(Utf8IsCharBoundary(euro, 0));
  EXPECT_FALSE(Utf8IsCharBoundary(euro, 1));
  // The position just past the last byte is a boundary; positions beyond it or below zero are not.
  EXPECT_TRUE(Utf8IsCharBoundary(euro, 3));
  EXPECT_FALSE(Utf8IsCharBoundary(euro, 4));
  EXPECT_FALSE(Utf8IsCharBoundary(euro, -1));
  // Five bytes, three characters. The literal is split because a hex escape takes every hex digit
  // that follows and would swallow the "b".
  EXPECT_EQ(Utf8CharCount("a\xE2\x82\xAC"
                          "b"),
            3);
  EXPECT_EQ(Utf8CharCount(Str()), 0);
}

TEST(StrUtf8, EncodeLengthsAndRoundTrip) {
  // The values sit on both sides of each change in length: 7F and 80, 7FF and 800, FFFF and 10000.
  // For 20AC the top four bits give E2, the next six (000010) give 82 and the last six (101100)
  // give AC.
  struct Case {
    u32 cp;
    const char* bytes;
  } cases[] = {
      {0x41, "\x41"},
      {0x7F, "\x7F"},
      {0x80, "\xC2\x80"},
      {0x7FF, "\xDF\xBF"},
      {0x800, "\xE0\xA0\x80"},
      {0x20AC, "\xE2\x82\xAC"},
      {0xFFFF, "\xEF\xBF\xBF"},
      {0x10000, "\xF0\x90\x80\x80"},
      {0x10FFFF, "\xF4\x8F\xBF\xBF"},
  };
  for (const Case& c : cases) {
    // Room for the longest sequence and no terminator, so the text is built from the returned
    // length.
    char buf[4];
    int n = Utf8Encode(buf, c.cp);
    EXPECT_EQ(std::string(buf, (size_t)n), c.bytes) << std::hex << c.cp;
    u32 back = 0;
    EXPECT_EQ(Utf8StrictAt((const u8*)buf, n, &back), n);
    EXPECT_EQ(back, c.cp);
  }
}

TEST(StrSeq, ItemsByIndexAndName) {
  // Each item ends in its own NUL, and an empty item marks the end of the list, so a list cannot
  // hold an empty string.
  const char* list = "one\0two\0three\0";  // the literal's own NUL ends the list
  EXPECT_EQ(SeqStrCount(list), 3);
  EXPECT_EQ(Text(SeqStrFirst(list)), "one");
  EXPECT_EQ(Text(SeqStrNext(SeqStrFirst(list))), "two");
  EXPECT_EQ(Text(SeqStrByIndex(list, 2)), "three");
  EXPECT_EQ(SeqStrByIndex(list, 3).s, nullptr);
  EXPECT_EQ(SeqStrByIndex(list, -1).s, nullptr);
  // Stepping past the last item gives the null Str, which a loop can use as its stop sign.
  EXPECT_EQ(SeqStrNext(SeqStrByIndex(list, 2)).s, nullptr);
  EXPECT_EQ(SeqStrIndex(list, "two"), 1);
  EXPECT_EQ(SeqStrIndex(list, "TWO"), -1);
  EXPECT_EQ(SeqStrIndexIS(list, "TWO"), 1);
  // Only a whole item matches, not the beginning of one.
  EXPECT_EQ(SeqStrIndex(list, "tw"), -1);
  // The empty item that closes the list is not an entry, so looking for "" finds nothing.
  EXPECT_EQ(SeqStrIndex(list, ""), -1);
  EXPECT_TRUE(SeqStrContainsI(list, "Three"));
  EXPECT_FALSE(SeqStrContainsI(list, "four"));
  EXPECT_EQ(SeqStrCount(""), 0);
  EXPECT_EQ(SeqStrCount(nullptr), 0);
  EXPECT_EQ(SeqStrFirst(nullptr).s, nullptr);
  EXPECT_EQ(SeqStrIndex(nullptr, "a"), -1);
}

// Seven bits go into each byte, lowest first, and the high bit says that another byte follows. 300
// is 2 * 128 + 44, so the bytes are 0x80 | 44 = AC and then 02. A full 32-bit value takes four
// such bytes and a fifth for the last four bits, 0F.
TEST(StrVarint, EncodingTable) {
  struct Case {
    u32 v;
    std::string bytes;
  } cases[] = {
      {0, std::string("\x00", 1)},
      {127, "\x7F"},
      {128, "\x80\x01"},
      {300, "\xAC\x02"},
      {16383, "\xFF\x7F"},
      {16384, "\x80\x80\x01"},
      {0xFFFFFFFF, "\xFF\xFF\xFF\xFF\x0F"},
  };
  for (const Case& c : cases) {
    char buf[5];
    // The size worked out in advance has to equal what VarintPut writes, or a buffer measured with
    // it would not fit.
    EXPECT_EQ(VarintSize(c.v), (int)c.bytes.size()) << c.v;
    int n = VarintPut(buf, c.v);
    EXPECT_EQ(std::string(buf, (size_t)n), c.bytes) << c.v;
    // Starts at 1 so that the row for 0 passes only if VarintGet really stores its result.
    u32 back = 1;
    EXPECT_EQ(VarintGet(buf, &back), n);
    EXPECT_EQ(back, c.v);
  }
}

TEST(StrCopy, FixedBuffersAndOwnedCopies) {
  char buf[4];
  // The capacity includes the terminator: four bytes hold three characters and a NUL, and the
  // return value counts the characters alone.
  EXPECT_EQ(StrCopyCapped(buf, 4, "hello"), 3);
  EXPECT_STREQ(buf, "hel");
  EXPECT_EQ(StrCopyCapped(buf, 0, "hello"), 0);
  EXPECT_EQ(StrCopyCapped(nullptr, 4, "hello"), 0);
  StrCopyZ(buf, 4, "xy");
  EXPECT_STREQ(buf, "xy");

  Str d = StrDup("abc");
  EXPECT_EQ(Text(d), "abc");
  EXPECT_EQ(d.s[3], 0);
  StrFree(d);
  // A negative length or a null Str gives a null Str, not an empty copy; freeing a null Str is
  // allowed.
  EXPECT_EQ(StrDup(Str("abc", -1)).s, nullptr);
  EXPECT_EQ(StrDup(Str()).s, nullptr);
  StrFree(Str());

  Str a, b;
  // Both copies share one block laid out as "ab", NUL, "cde", NUL, which puts the second at offset
  // 3.
  StrDup2("ab", "cde", &a, &b);
  EXPECT_EQ(Text(a), "ab");
  EXPECT_EQ(Text(b), "cde");
  EXPECT_EQ(b.s, a.s + 3);
  EXPECT_EQ(a.s[2], 0);
  EXPECT_EQ(b.s[3], 0);
  // Frees the block for both strings; b points into the middle of it and must be neither freed nor
  // used afterwards.
  StrFree(a);
  StrDup2(Str("x", -5), "y", &a, &b);  // negative length counts as empty
  EXPECT_EQ(a.len, 0);
  EXPECT_EQ(Text(b), "y");
  // Although a is empty, it still holds the start of the block, so the block is freed through it
  // and not through b.
  StrFree(a);

  Arena* arena = ArenaNew();
  // The arena owns this copy: ArenaDelete releases it, and it must not go to StrFree. Copies made
  // this way start on an 8-byte boundary.
  Str inArena = StrDup(arena, "xyz");
  EXPECT_EQ(Text(inArena), "xyz");
  EXPECT_EQ((uintptr_t)inArena.s % 8, 0u);
  EXPECT_NE(ArenaOffsetOf(arena, inArena.s), 0u);
  ArenaDelete(arena);

  Str t = StrDupTemp("temp", 4);
  EXPECT_EQ(Text(t), "temp");
  EXPECT_NE(ArenaOffsetOf(GetTempArena(), t.s), 0u);
  // The temp arena's strings end with this reset, so t may not be read after it.
  ResetTempArena();
}

TEST(StrDate, PinnedFormTable) {
  // Three groups of digits joined by hyphens, with nothing before or after. The year must be at
  // least 1, the month 1 to 12 and the day 1 to 31.
  struct Case {
    const char* in;
    bool ok;
    int y, m, d;
  } cases[] = {
      {"2024-02-30", true, 2024, 2, 30},  // the day is not checked against the month
      {"2024-2-5", true, 2024, 2, 5},    {"1-1-1", true, 1, 1, 1},
      {"0001-012-031", true, 1, 12, 31},  // leading zeros count among the 1 to 4 digits
      {"2024-00012-01", false, 0, 0, 0},  // five digits
      {"2024-02-05x", false, 0, 0, 0},   {"0-01-01", false, 0, 0, 0},
      {"2024-13-01", false, 0, 0, 0},    {"2024-00-10", false, 0, 0, 0},
      {"2024-01-32", false, 0, 0, 0},    {"12345-01-01", false, 0, 0, 0},
      {"2024-01", false, 0, 0, 0},       {"2024-01-", false, 0, 0, 0},
      {" 2024-01-01", false, 0, 0, 0},   {"", false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    LocalDate d{7, 7, 7};
    EXPECT_EQ(LocalDateFromStr(c.in, &d), c.ok) << c.in;
    if (c.ok) {
      EXPECT_EQ(d.year, c.y);
      EXPECT_EQ(d.month, c.m);
      EXPECT_EQ(d.day, c.d);
    } else {
      // A refused text leaves the caller's date as it was.
      EXPECT_EQ(d.year, 7) << c.in;
    }
  }
}

TEST(StrDate, AddDaysAcrossMonthsAndYears) {
  // 2024 is a leap year, which is why one day before March 1 is February 29 there but February 28
  // in 2023, and why 366 days lead exactly to the next January 1.
  struct Case {
    LocalDate in;
    int days;
    LocalDate want;
  } cases[] = {
      {{2024, 1, 31}, 1, {2024, 2, 1}},  {{2024, 3, 1}, -1, {2024, 2, 29}}, {{2023, 3, 1}, -1, {2023, 2, 28}},
      {{2023, 12, 31}, 1, {2024, 1, 1}}, {{2024, 1, 1}, 366, {2025, 1, 1}}, {{2024, 5, 10}, 0, {2024, 5, 10}},
  };
  for (const Case& c : cases) {
    LocalDate r = DateAddDays(c.in, c.days);
    EXPECT_EQ(r.year, c.want.year);
    EXPECT_EQ(r.month, c.want.month);
    EXPECT_EQ(r.day, c.want.day);
  }
  LocalDate extreme{2024, 1, 1};
  LocalDate same = DateAddDays(extreme, 2147483647);  // out of the calendar's reach: unchanged
  EXPECT_EQ(same.year, 2024);
}

namespace {

// Runs in a fresh process (the death-test child), so the override is read there for the first time.
[[noreturn]] void PinnedTodayIsReadOnce() {
  // No clock ever shows February 30, so a run that ignored the override could not pass by chance.
  // The second value, set after the first DateToday, must have no effect.
  setenv("VORN_TODAY", "2024-02-30", 1);
  LocalDate a = DateToday();
  setenv("VORN_TODAY", "2020-01-01", 1);
  LocalDate b = DateToday();
  // With the date pinned, the time of day is pinned as well, to midnight.
  LocalTime t = TimeOfDayNow();
  bool ok = a.year == 2024 && a.month == 2 && a.day == 30 && b.year == 2024 && b.month == 2 && b.day == 30 &&
            t.hour == 0 && t.minute == 0 && t.second == 0;
  // The parent sees the child's exit status, so the verdict has to travel as 0 or 1.
  std::exit(ok ? 0 : 1);
}

[[noreturn]] void BadOverrideIsIgnored() {
  setenv("VORN_TODAY", "2024-13-01", 1);
  time_t now = time(nullptr);
  struct tm tm;
  localtime_r(&now, &tm);
  LocalDate d = DateToday();
  // struct tm counts years from 1900 and months from 0, hence the two corrections.
  bool ok = d.year == tm.tm_year + 1900 && d.month == tm.tm_mon + 1 && d.day == tm.tm_mday;
  std::exit(ok ? 0 : 1);
}

}  // namespace

TEST(StrDate, OverrideIsReadOncePerProcess) {
  // This style starts the test program anew for each child. A merely forked child would inherit an
  // override value that an earlier test had already caused to be read.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(PinnedTodayIsReadOnce(), testing::ExitedWithCode(0), "");
  EXPECT_EXIT(BadOverrideIsIgnored(), testing::ExitedWithCode(0), "");
}

// A kept copy follows each new text, owns its bytes (the caller's buffer may change after) and
// compares equal only to the same bytes; an empty text keeps nothing.
TEST(StrKeep, ACopyThatFollowsTheTextAndComparesByBytes) {
  char* kept = nullptr;
  // Starts at -1 so that the check for 3 shows StrKeep storing the length.
  int keptLen = -1;
  EXPECT_TRUE(StrSameAsKept(kept, 0, Str()));
  char buf[] = "abc";
  StrKeep(&kept, &keptLen, Str(buf, 3));
  buf[2] = 'x';  // the caller reuses its buffer
  ASSERT_NE(kept, nullptr);
  EXPECT_STREQ(kept, "abc");
  EXPECT_EQ(keptLen, 3);
  struct Case {
    const char* text;
    // "ab" and "abcd" agree with the kept text as far as the shorter one goes, so the lengths have
    // to be compared as well as the bytes.
    bool same;
  } cases[] = {{"abc", true}, {"abd", false}, {"ab", false}, {"abcd", false}, {"", false}};
  for (const Case& c : cases) EXPECT_EQ(StrSameAsKept(kept, keptLen, Str(c.text)), c.same) << c.text;
  // Keeping an empty text resets pointer and length to null and 0, the state that compares equal
  // to an empty Str.
  StrKeep(&kept, &keptLen, Str(""));
  EXPECT_EQ(kept, nullptr);
  EXPECT_EQ(keptLen, 0);
  EXPECT_TRUE(StrSameAsKept(kept, keptLen, Str("")));
  EXPECT_FALSE(StrSameAsKept(kept, keptLen, Str("a")));
  StrKeep(&kept, &keptLen, Str("again"));
  EXPECT_TRUE(StrSameAsKept(kept, keptLen, Str("again")));
  // The kept buffer belongs to the caller, who releases it with plain free.
  std::free(kept);
}
