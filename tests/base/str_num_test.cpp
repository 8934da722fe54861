// Integer parsing and human-readable file sizes.
#include <gtest/gtest.h>
#include <limits.h>

#include <string>

#include "base/str_util.h"
#include "test_str.h"

namespace {

using base::Str;

// A number that does not fit gives 0 instead of a clamped limit, while reading stops at the first
// byte that is no digit: "12abc" gives 12 and "-12-3" gives -12.
TEST(StrNum, ParseInt) {
  const struct {
    const char* in;
    int out;
  } cases[] = {{"2147483647", INT_MAX},
               {"2147483648", 0},
               {"-2147483648", INT_MIN},
               {"-2147483649", 0},
               {"12abc", 12},
               {" 5", 0},
               {"+5", 0},
               {"-", 0},
               {"", 0},
               {"007", 7},
               {"-0", 0},
               {"-12-3", -12}};
  for (auto& c : cases) EXPECT_EQ(ParseInt(Str(c.in)), c.out) << c.in;
  EXPECT_EQ(ParseInt(Str()), 0);
}

TEST(StrNum, ParseInt64) {
  EXPECT_EQ(ParseInt64(Str("9223372036854775807")), INT64_MAX);
  EXPECT_EQ(ParseInt64(Str("9223372036854775808")), 0);
  EXPECT_EQ(ParseInt64(Str("-9223372036854775808")), INT64_MIN);
  EXPECT_EQ(ParseInt64(Str("-9223372036854775809")), 0);
  // This value is 2 to the power 32, so a result cut to 32 bits would come out as 0.
  EXPECT_EQ(ParseInt64(Str("4294967296x")), 4294967296LL);
}

// Fractions are cut to two digits, not rounded, and trailing zeros go: 1100 / 1024 = 1.074 prints
// as 1.07, and 1048575 bytes stay at 1023.99 KB. TB is the largest unit, so larger sizes just get
// more digits.
TEST(StrNum, FileSizesInPowersOf1024) {
  const uint64_t KB = 1024, MB = KB << 10, GB = MB << 10, TB = GB << 10;
  const struct {
    uint64_t n;
    const char* text;
  } cases[] = {{0, "0 B"},
               {1023, "1023 B"},
               {1024, "1 KB"},
               {1536, "1.5 KB"},
               {1100, "1.07 KB"},
               {1048575, "1023.99 KB"},
               {MB, "1 MB"},
               {GB, "1 GB"},
               {TB - 1, "1023.99 GB"},
               {TB, "1 TB"},
               {5 * TB + TB / 2, "5.5 TB"},
               {UINT64_MAX, "16777215.99 TB"}};
  for (auto& c : cases) EXPECT_EQ(Std(FormatFileSizeTemp(c.n)), c.text) << c.n;
}

}  // namespace
