// FNV-1a against the published test vectors, and continuing a hash from a seed.

#include <gtest/gtest.h>

#include <string>

#include "vorn/base/hash.h"

namespace base {
namespace {

TEST(Fnv1a, PublishedVectors) {
  struct Case {
    const char* text;
    u32 h32;
    u64 h64;
  } cases[] = {
      {"", 0x811c9dc5u, 0xcbf29ce484222325ull},
      {"a", 0xe40c292cu, 0xaf63dc4c8601ec8cull},
      {"foobar", 0xbf9cf968u, 0x85944171f73967e8ull},
  };
  for (const Case& c : cases) {
    size_t n = std::char_traits<char>::length(c.text);
    EXPECT_EQ(Fnv1a32(kFnv32Offset, c.text, n), c.h32) << c.text;
    EXPECT_EQ(Fnv1a64(kFnv64Offset, c.text, n), c.h64) << c.text;
  }
}

TEST(Fnv1a, ASeedContinuesTheHash) {
  u32 foo = Fnv1a32(kFnv32Offset, "foo", 3);
  EXPECT_EQ(Fnv1a32(foo, "bar", 3), Fnv1a32(kFnv32Offset, "foobar", 6));
  u64 foo64 = Fnv1a64(kFnv64Offset, "foo", 3);
  EXPECT_EQ(Fnv1a64(foo64, "bar", 3), Fnv1a64(kFnv64Offset, "foobar", 6));
  EXPECT_EQ(Fnv1a64(foo64, "x", 0), foo64);
}

// The folding entry hashes as the plain hash of the lower-case text; only A-Z fold (the bytes
// next to them, '@' and '[', and bytes above ASCII stay), and it is usable at compile time.
TEST(Fnv1a, TheFoldingEntryHashesTheLowerCaseText) {
  struct Case {
    const char* text;
    const char* lower;
  } cases[] = {{"", ""}, {"FooBAR", "foobar"}, {"@Z[", "@z["}, {"\xc3\x89t\xc3\xa9", "\xc3\x89t\xc3\xa9"}};
  for (const Case& c : cases) {
    size_t n = std::char_traits<char>::length(c.text);
    EXPECT_EQ(Fnv1a32AsciiLower(kFnv32Offset, c.text, n), Fnv1a32(kFnv32Offset, c.lower, n)) << c.text;
  }
  static_assert(Fnv1a32AsciiLower(kFnv32Offset, "A", 1) == 0xe40c292cu);
}

}  // namespace
}  // namespace base
