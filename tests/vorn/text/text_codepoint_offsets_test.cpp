// Byte offsets to and from character (code point) offsets, on well-formed and broken UTF-8.

#include <gtest/gtest.h>

#include "vorn/text/text_layout.h"

namespace vorn {
namespace {

// "aé€😀b": 1 + 2 + 3 + 4 + 1 bytes, 5 characters.
const char kMixed[] =
    "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"
    "b";

TEST(TextCodepointOffsets, WellFormedTextBothWays) {
  base::Str s(kMixed);
  const struct { int bytes, chars; } cases[] = {{0, 0}, {1, 1}, {3, 2}, {6, 3}, {10, 4}, {11, 5}};
  for (const auto& c : cases) {
    EXPECT_EQ(Utf8OffsetToCodepoints(s, c.bytes), c.chars) << c.bytes;
    EXPECT_EQ(CodepointOffsetToUtf8(s, c.chars), c.bytes) << c.chars;
  }
}

TEST(TextCodepointOffsets, OffsetsAreClamped) {
  base::Str s(kMixed);
  EXPECT_EQ(Utf8OffsetToCodepoints(s, 99), 5);
  EXPECT_EQ(CodepointOffsetToUtf8(s, 99), 11);
  EXPECT_EQ(Utf8OffsetToCodepoints(s, -3), 0);
  EXPECT_EQ(CodepointOffsetToUtf8(s, -3), 0);
  EXPECT_EQ(Utf8OffsetToCodepoints(base::Str(), 4), 0);
  EXPECT_EQ(CodepointOffsetToUtf8(base::Str(), 4), 0);
  // An offset inside a character counts that whole character, as the UTF-16 conversion does.
  EXPECT_EQ(Utf8OffsetToCodepoints(s, 8), 4);
}

TEST(TextCodepointOffsets, BrokenSequencesCountOneByteEach) {
  // A lead byte of three bytes followed by ASCII, a stray continuation byte, and a four-byte
  // lead cut off by the end.
  const char broken[] =
      "\xE2"
      "a\x80\xF0\x9F";
  base::Str s(broken, 5);
  EXPECT_EQ(Utf8OffsetToCodepoints(s, 5), 5);
  EXPECT_EQ(CodepointOffsetToUtf8(s, 1), 1);
  EXPECT_EQ(CodepointOffsetToUtf8(s, 4), 4);
  EXPECT_EQ(CodepointOffsetToUtf8(s, 5), 5);
  // A valid character after the damage is still one character.
  const char after[] = "\x80\xC3\xA9z";
  EXPECT_EQ(CodepointOffsetToUtf8(base::Str(after, 4), 2), 3);
}

}  // namespace
}  // namespace vorn
