// Loose base64 decoding: padding, line breaks and stray characters are skipped.

#include "vorn/base/base64.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The bytes are copied out by length before the Vec, which is released by hand, gives up its
// memory.
std::string Decode(const char* text) {
  base::Vec<u8> out;
  base::Base64DecodeLoose(base::Str(text), &out);
  std::string s(reinterpret_cast<const char*>(out.els), size_t(out.len));
  out.Free();
  return s;
}

// In "+/8=" the values 62, 63 and 60 make 18 bits: two whole bytes, fb and ff, and two leftover
// bits that are dropped.
TEST(Base64DecodeLoose, Cases) {
  struct {
    const char* in;
    std::string want;
  } cases[] = {
      {"", ""},
      {"TWFu", "Man"},
      {"TWE=", "Ma"},
      {"TQ==", "M"},
      {"TW\nFu IA==", "Man "},
      {"T", ""},  // six bits make no byte
      {"+/8=", "\xfb\xff"},
      {"!!TWFu??", "Man"},
  };
  for (const auto& c : cases) EXPECT_EQ(Decode(c.in), c.want) << c.in;
}

TEST(Base64DecodeLoose, AppendsAndCounts) {
  base::Vec<u8> out;
  out.Append('x');
  // The result counts the bytes added, 3, not the new length, 4.
  EXPECT_EQ(base::Base64DecodeLoose(base::Str("TWFu"), &out), 3);
  EXPECT_EQ(out.len, 4);
  EXPECT_EQ(out[3], 'n');
  EXPECT_EQ(base::Base64DecodeLoose(base::Str("TWFu"), nullptr), 0);
  out.Free();
}

}  // namespace
