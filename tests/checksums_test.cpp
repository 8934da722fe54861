// The checksum algorithm a file name's extension names.
#include "checksums.h"

#include <gtest/gtest.h>

namespace {

TEST(HashAlgoForName, ExtensionsWithoutCase) {
  struct {
    const char* name;
    int want;
  } cases[] = {
      {"sums.md5", 1},    {"sums.SHA1", 2},    {"sums.sha", 2}, {"a.b.sha256", 3},
      {"sums.sha512", 0}, {"sums.md5.txt", 0}, {"md5", 0},      {"", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(HashAlgoForName(base::Str(c.name)), c.want) << c.name;
}

}  // namespace
