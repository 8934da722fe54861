/*
 * Checks how character references become UTF-8 text, by name, by number and through the marker
 * that chooses between them. DecodeNamed and DecodeNumeric are tested on their own first, then the
 * calls that take a marker: '&' for a name, 'x' for hexadecimal digits, '#' for decimal ones.
 * Results are compared by bytes, and a few by pointer as well, to tell a copy from a string of the
 * entity table.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "test_str.h"
#include "vorn/base/arena.h"
#include "vorn/base/html_entities.h"
#include "vorn/markdown/char_ref.h"

using namespace markdown;

namespace {

struct CharRefArena {
  base::Arena* arena = base::ArenaNew();
  ~CharRefArena() { base::ArenaDelete(arena); }
};

const char kReplacement[] = "\xEF\xBF\xBD";

}  // namespace

TEST(MarkdownCharRef, DecodeNamed) {
  CharRefArena g;
  EXPECT_EQ(Std(DecodeNamed(g.arena, "amp")), "&");
  EXPECT_EQ(Std(DecodeNamed(g.arena, "AMP")), "&");
  EXPECT_EQ(Std(DecodeNamed(g.arena, "CounterClockwiseContourIntegral")), "\xE2\x88\xB3");
  // Names match exactly: a trailing semicolon, another casing or an empty name gives a null
  // string.
  EXPECT_EQ(DecodeNamed(g.arena, "amp;").s, nullptr);
  EXPECT_EQ(DecodeNamed(g.arena, "Amp").s, nullptr);
  EXPECT_EQ(DecodeNamed(g.arena, "").s, nullptr);
  base::Str copy = DecodeNamed(g.arena, "nGt");
  EXPECT_EQ(Std(copy), "\xE2\x89\xAB\xE2\x83\x92");
  EXPECT_EQ(copy.s[copy.len], 0);
  EXPECT_NE(copy.s, base::HtmlNamedCharRef("nGt").s);
  // With a null arena the result is heap memory, which the caller frees.
  base::Str heap = DecodeNamed(nullptr, "lt");
  EXPECT_EQ(Std(heap), "<");
  free(heap.s);
}

TEST(MarkdownCharRef, DecodeNumeric) {
  // Pairs sit on either side of a limit: 159 (9F) is replaced while 160 (A0) is kept, and 10FFFF
  // is kept while 110000 is replaced.
  struct Case {
    const char* digits;
    int base;
    std::string out;
  } cases[] = {
      {"0", 10, kReplacement},
      {"B", 16, kReplacement},
      {"7F", 16, kReplacement},
      {"D800", 16, kReplacement},
      {"9", 16, "\t"},
      {"C", 16, "\f"},
      {"A0", 16, "\xC2\xA0"},
      {"65", 10, "A"},
      {"", 10, kReplacement},
      {"110000", 16, kReplacement},
      {"10FFFF", 16, "\xF4\x8F\xBF\xBF"},
      {"FFFE", 16, "\xEF\xBF\xBE"},
      {"99999999999999999999", 10, kReplacement},
      {"1g", 16, kReplacement},
      {"13", 10, "\r"},
      {"11", 10, kReplacement},
      {"159", 10, kReplacement},
      {"160", 10, "\xC2\xA0"},
  };
  CharRefArena g;
  for (const Case& c : cases) EXPECT_EQ(Std(DecodeNumeric(g.arena, c.digits, c.base)), c.out) << c.digits;
  base::Str heap = DecodeNumeric(nullptr, "41", 16);
  EXPECT_EQ(Std(heap), "A");
  free(heap.s);
}

TEST(MarkdownCharRef, DecodeByMarker) {
  base::ResetTempArena();
  base::Str hex = CharacterReferenceDecodeTemp("1F600", 'x');
  EXPECT_EQ(Std(hex), "\xF0\x9F\x98\x80");
  EXPECT_EQ(Std(CharacterReferenceDecodeTemp("233", '#')), "\xC3\xA9");
  base::Str named = CharacterReferenceDecodeTemp("amp", '&');
  EXPECT_EQ(named.s, base::HtmlNamedCharRef("amp").s);  // straight from the table
  EXPECT_EQ(CharacterReferenceDecodeTemp("nope", '&').s, nullptr);
  CharRefArena g;
  EXPECT_EQ(Std(CharacterReferenceDecode(g.arena, "41", 'x')), "A");
  // The same digits read in base 10: 41 is ")", where hexadecimal 41 is "A".
  EXPECT_EQ(Std(CharacterReferenceDecode(g.arena, "41", '#')), ")");
  EXPECT_EQ(Std(CharacterReferenceDecode(g.arena, "quot", '&')), "\"");
  EXPECT_EQ(CharacterReferenceDecode(g.arena, "quot;", '&').s, nullptr);
}
