// UTF-8 checks, decoding with the ISO 8859-1 fallback, wide strings, code pages, UTF-16 and
// the detection of undeclared encodings.
#include "base/encodings.h"
#include "test_str.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::string;

Bytes B(base::Str s) { return s.s ? Bytes(s.s, (size_t)s.len) : Bytes("<null>"); }
std::vector<int> Chars(WStr w) {
  std::vector<int> out;
  for (int i = 0; i < w.len; i++) out.push_back((int)w.s[i]);
  return out;
}

TEST(Utf8, RuneLengthFromTheLeadByte) {
  const struct {
    uint8_t lead;
    int len;
  } cases[] = {{0x00, 1}, {0x41, 1}, {0x80, 1}, {0xBF, 1}, {0xC0, 2}, {0xDF, 2}, {0xE0, 3},
               {0xEF, 3}, {0xF0, 4}, {0xF7, 4}, {0xF8, 5}, {0xFB, 5}, {0xFC, 6}, {0xFF, 6}};
  for (auto& c : cases) EXPECT_EQ(utf8RuneLen(&c.lead), c.len) << (int)c.lead;
}

TEST(Utf8, LegalSequences) {
  const struct {
    Bytes bytes;
    bool legal;
  } cases[] = {
      {"A", true},
      {Bytes("\x00", 1), false},        // NUL is never well-formed here
      {"\xC3\xA9", true},               // e acute
      {"\xC3", false},                  // cut short
      {"\xC1\x81", false},              // overlong
      {"\xC3\x41", false},              // bad continuation
      {"\xE0\x80\x80", false},          // overlong
      {"\xE2\x82\xAC", true},           // euro sign
      {"\xED\x9F\xBF", true},           // U+D7FF
      {"\xED\xA0\x80", false},          // surrogate
      {"\xF0\x8F\xBF\xBF", false},      // overlong
      {"\xF4\x8F\xBF\xBF", true},       // U+10FFFF
      {"\xF4\x90\x80\x80", false},      // above U+10FFFF
      {"\xF8\x88\x80\x80\x80", false},  // five bytes
      {"\x80", false},
  };
  for (auto& c : cases) {
    const uint8_t* p = (const uint8_t*)c.bytes.data();
    EXPECT_EQ(isLegalUTF8Sequence(p, p + c.bytes.size()), c.legal) << c.bytes;
  }
}

TEST(Utf8, LegalStringMovesToTheEndOnlyOnSuccess) {
  const struct {
    Bytes bytes;
    bool legal;
  } cases[] = {
      {"plain ascii text that is long enough", true},
      {"long ascii prefix then \xC3\xA9 and more", true},
      {Bytes("long ascii prefix\0 with a NUL inside", 36), false},
      {"long ascii\x80 prefix with a stray byte", false},
      {"ends in a cut sequence \xE2\x82", false},
  };
  for (auto& c : cases) {
    const uint8_t* start = (const uint8_t*)c.bytes.data();
    const uint8_t* end = start + c.bytes.size();
    const uint8_t* p = start;
    EXPECT_EQ(isLegalUTF8String(&p, end), c.legal) << c.bytes;
    EXPECT_EQ(p, c.legal ? end : start);
  }
}

TEST(Utf8, CodepointAtByteAndNext) {
  Bytes text = "a\xE9\xC3\xA9";
  base::Str s = S(text);
  int len = -1;
  EXPECT_EQ(Utf8CodepointAtByte(s, 2, &len), 0xE9);
  EXPECT_EQ(len, 2);
  EXPECT_EQ(Utf8CodepointAtByte(s, 3, &len), 0xA9);  // a lone continuation byte
  EXPECT_EQ(len, 1);
  EXPECT_EQ(Utf8CodepointAtByte(s, 4, &len), 0);
  EXPECT_EQ(len, 0);
  EXPECT_EQ(Utf8CodepointAtByte(s, -1, &len), 0);
  EXPECT_EQ(len, 0);

  int pos = 0;
  std::vector<int> cps;
  while (int cp = Utf8CodepointNext(s, pos)) cps.push_back(cp);
  EXPECT_EQ(cps, (std::vector<int>{'a', 0xE9, 0xE9}));
  EXPECT_EQ(pos, 4);
}

TEST(Utf8, EncodeWritesOneToFourBytes) {
  const struct {
    int cp;
    Bytes bytes;
  } cases[] = {{0x41, "A"},
               {0xE9, "\xC3\xA9"},
               {0x7FF, "\xDF\xBF"},
               {0x20AC, "\xE2\x82\xAC"},
               {0x1F600, "\xF0\x9F\x98\x80"},
               {0x10FFFF, "\xF4\x8F\xBF\xBF"}};
  for (auto& c : cases) {
    char buf[8] = {};
    int pos = 1;
    str::Utf8Encode(buf, pos, c.cp);
    EXPECT_EQ(Bytes(buf + 1, (size_t)pos - 1), c.bytes) << c.cp;
  }
}

TEST(WideStrings, DecodingReadsInvalidBytesAsLatin1) {
  const struct {
    Bytes bytes;
    std::vector<int> chars;
  } cases[] = {
      {"\xC3\xA9", {0xE9}},
      {"\xE9", {0xE9}},
      {"\xC0\x80", {0xC0, 0x80}},
      {"\xED\xA0\x80", {0xED, 0xA0, 0x80}},
      {"\xF0\x9F\x98\x80", {0x1F600}},
      {"\xF4\x90\x80\x80", {0xF4, 0x90, 0x80, 0x80}},
      {Bytes("a\0b", 3), {'a', 0, 'b'}},
      {"caf\xE9 \xE2\x82\xAC", {'c', 'a', 'f', 0xE9, ' ', 0x20AC}},
  };
  for (auto& c : cases) {
    WStr w = ToWStrTemp(S(c.bytes));
    ASSERT_NE(w.s, nullptr);
    EXPECT_EQ(Chars(w), c.chars) << c.bytes;
    EXPECT_EQ(w.s[w.len], 0);
  }
  EXPECT_EQ(ToWStrTemp(base::Str()).s, nullptr);
  EXPECT_EQ(ToWStrTemp(base::Str("", 0)).s, nullptr);
}

TEST(WideStrings, CopiesIntoArenasAndTheHeap) {
  WStr heap = ToWStr(S("\xC3\xA9t\xC3\xA9"), nullptr);
  EXPECT_EQ(Chars(heap), (std::vector<int>{0xE9, 't', 0xE9}));
  free(heap.s);
  EXPECT_EQ(ToWStr(base::Str(), nullptr).s, nullptr);

  // A result in the temp arena itself stays valid after the call.
  wchar_t chars[] = {0x10FFFF, 'x'};
  base::Str utf8 = ToUtf8(WStr{chars, 2}, base::GetTempArena());
  EXPECT_EQ(B(utf8), "\xF4\x8F\xBF\xBFx");
  EXPECT_EQ(utf8.s[utf8.len], 0);

  EXPECT_EQ(ToUtf8(nullptr, WStr{chars, 0}).s, nullptr);
  base::Str negative = ToUtf8(nullptr, WStr{chars, -1});
  EXPECT_NE(negative.s, nullptr);
  EXPECT_EQ(negative.len, 0);
  free(negative.s);
  EXPECT_EQ(ToUtf8Temp(WStr{}).s, nullptr);
}

TEST(CodePages, KnownPagesRoundTripAndOthersAreRefused) {
  Bytes text =
      "Gr\xC3\xBC\xC3\x9F"
      "e \xE2\x82\xAC 1\xF0\x9F\x98\x80";
  for (uint32_t cp : {0u, 20127u, 65001u}) {
    WStr w = strconv::StrCPToWStrTemp(S(text), cp);
    ASSERT_NE(w.s, nullptr) << cp;
    base::Str back = strconv::WStrToCodePage(cp, w, nullptr);
    EXPECT_EQ(B(back), text) << cp;
    free(back.s);
  }
  EXPECT_EQ(strconv::StrCPToWStrTemp(S(text), 1252).s, nullptr);
  wchar_t one[] = {'a'};
  EXPECT_EQ(strconv::WStrToCodePage(1252, WStr{one, 1}, nullptr).s, nullptr);
  EXPECT_EQ(strconv::StrCPToWStrTemp(base::Str(), 65001).s, nullptr);
  EXPECT_EQ(Chars(strconv::AnsiToWStrTemp(S("\xE9"))), (std::vector<int>{0xE9}));
  EXPECT_EQ(strconv::AnsiToWStrTemp(base::Str()).s, nullptr);
}

TEST(Utf16, PairsAndUnpairedSurrogates) {
  const struct {
    Bytes bytes;
    bool bigEndian;
    Bytes utf8;
  } cases[] = {
      {Bytes("\x3D\xD8\x00\xDE", 4), false, "\xF0\x9F\x98\x80"},
      {Bytes("\xD8\x3D\xDE\x00", 4), true, "\xF0\x9F\x98\x80"},
      {Bytes("\x00\xDC", 2), false, "\xEF\xBF\xBD"},
      {Bytes("\x3D\xD8\x41\x00", 4), false,
       "\xEF\xBF\xBD"
       "A"},
      {Bytes("\x41\x00\x3D\xD8", 4), false, "A\xEF\xBF\xBD"},
      {Bytes("\x41\x00\x42", 3), false, "A"},  // a last odd byte is ignored
      {Bytes("\x00\xE9\x20\xAC", 4), true, "\xC3\xA9\xE2\x82\xAC"},
  };
  for (auto& c : cases) {
    EXPECT_EQ(B(strconv::Utf16BytesToUtf8Temp(S(c.bytes), c.bigEndian)), c.utf8);
  }
  EXPECT_EQ(strconv::Utf16BytesToUtf8Temp(S("A"), false).s, nullptr);
}

TEST(Detection, MarksValidUtf8AndTheLatin1Fallback) {
  const struct {
    Bytes in;
    Bytes out;
  } cases[] = {
      {"\xEF\xBB\xBFk=\xC3\xA9", "k=\xC3\xA9"},            // UTF-8 mark dropped
      {Bytes("\xFF\xFEk\0=\0\xE9\0", 8), "k=\xC3\xA9"},    // UTF-16 little-endian
      {Bytes("\xFE\xFF\0k\0=\0\xE9", 8), "k=\xC3\xA9"},    // UTF-16 big-endian
      {"k=\xC3\xA9", "k=\xC3\xA9"},                        // valid UTF-8 unchanged
      {"caf\xE9", "caf\xC3\xA9"},                          // ISO 8859-1
      {"\xC3\xA9 and \xE9", "\xC3\xA9 and \xC3\xA9"},      // mixed: only the bad byte
      {"\xC0\x80!", "\xC3\x80\xC2\x80!"},                  // overlong NUL
      {"\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xC2\x80"},        // encoded surrogate
      {Bytes("a\0\xC3\xA9", 4), Bytes("a\0\xC3\xA9", 4)},  // NUL re-encoded as itself
      {"\xFF\xFE", "\xFF\xFE"},                            // two bytes: unchanged
  };
  for (auto& c : cases) EXPECT_EQ(B(strconv::UnknownToUtf8Temp(S(c.in))), c.out) << c.in;
  EXPECT_EQ(strconv::UnknownToUtf8Temp(S("\xFF\xFE"
                                         "A"))
                .s,
            nullptr);
  EXPECT_EQ(strconv::UnknownToUtf8Temp(base::Str()).s, nullptr);
}

}  // namespace
