// The bindings' shared checks as tables of edge values (the signed zero, the largest double
// below 2^64, 2^64, the float range, 65535 and 65536, blank ids, case-sensitive literals), and
// the number display: its examples and a round trip through strtod over many random doubles.

#include "component_shell/support/checks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

namespace vorn::component_shell {
namespace {

// Runs the number, id and size checks shared by the bindings over tables of edge values, then
// checks how doubles are displayed. The checks under test return a bool and write their value and
// message through pointers, so the loops look at the value after an acceptance and at the message
// after a refusal. Shown turns a base::Str into an owned std::string, giving an empty one for a
// null or zero-length input, and the message and display comparisons go through it. The display
// tests first pin chosen texts, then parse random values back.
std::string Shown(base::Str s) { return s.s && s.len > 0 ? std::string(s.s, (size_t)s.len) : std::string(); }

// Doubles just below 2^64 are 2048 apart, so this is 18446744073709549568. It still fits a u64,
// while 2^64 itself does not, which makes the two neighbours the exact edge of the accepted range.
const f64 kBelow2To64 = std::nextafter(18446744073709551616.0, 0.0);

TEST(SupportChecks, NonnegativeUsize) {
  struct Case {
    f64 x;
    bool ok;
    u64 out;
  };
  const Case kCases[] = {
      {-0.0, true, 0},
      {0, true, 0},
      {42, true, 42},
      {kBelow2To64, true, (u64)kBelow2To64},
      {18446744073709551616.0, false, 0},
      {1.5, false, 0},
      {-1, false, 0},
      {NAN, false, 0},
      {INFINITY, false, 0},
  };
  for (const Case& c : kCases) {
    // Starts at 7, a value no row expects, so a refusal that wrote to out would show.
    u64 out = 7;
    base::Str error;
    bool ok = compound::common::NonnegativeUsize(c.x, base::Str("Form.columns"), &out, &error);
    EXPECT_EQ(ok, c.ok) << c.x;
    // The predicate has to agree with the converting check on every row, or a number could pass
    // one and be refused by the other.
    EXPECT_EQ(IsUsizeNumber(c.x), c.ok) << c.x;
    if (ok) {
      EXPECT_EQ(out, c.out);
    } else {
      EXPECT_EQ(out, 7u) << "out is left alone";
      EXPECT_EQ(Shown(error), "Form.columns expects an exactly representable nonnegative integer");
    }
  }
  // Narrowing clamps instead of wrapping: 3000000000 is above the largest int and becomes
  // 2147483647, while 5 passes unchanged. The 64-bit form does the same with the largest u64.
  EXPECT_EQ(compound::common::UsizeInt(3000000000ull), 2147483647);
  EXPECT_EQ(compound::common::UsizeInt(5), 5);
  EXPECT_EQ(compound::common::UsizeInt64(~0ull), 9223372036854775807ll);
}

// Two refusals are told apart here. A value that is not a positive whole number gets the first
// message, and a whole number above 65535 gets the second, so 0.5 and infinity are "not a positive
// integer" while 65536 and 1e10 are "too large".
TEST(SupportChecks, PositiveIntegersAndU16) {
  struct Case {
    f64 x;
    const char* error;  // null: accepted
  };
  const char* kPositive = "Grid.rows expects an exactly representable positive integer";
  const char* kTooLarge = "Grid.rows expects an integer no greater than 65535";
  const Case kCases[] = {
      {1, nullptr},   {65535, nullptr}, {65536, kTooLarge}, {1e10, kTooLarge},     {0.5, kPositive},
      {0, kPositive}, {-3, kPositive},  {NAN, kPositive},   {INFINITY, kPositive},
  };
  for (const Case& c : kCases) {
    u16 out = 0;
    base::Str error;
    bool ok = structured::PositiveU16(c.x, base::Str("Grid.rows"), &out, &error);
    EXPECT_EQ(ok, c.error == nullptr) << c.x;
    if (ok) {
      EXPECT_EQ(out, (u16)c.x);
    } else {
      EXPECT_EQ(Shown(error), c.error) << c.x;
    }
  }
  u64 big = 0;
  // The same 1e10 that the u16 check refuses is accepted at full width, and a call that succeeds
  // may pass no place for an error.
  EXPECT_TRUE(structured::PositiveUsize(1e10, base::Str("n"), &big, nullptr));
  EXPECT_EQ(big, 10000000000ull);
}

TEST(SupportChecks, FloatRanges) {
  // The largest finite f32, written as a double. It must be accepted, and 3.5e38 must be refused
  // because it would overflow to infinity when narrowed.
  const f64 kMax = 3.4028234663852886e38;
  struct Case {
    f64 x;
    bool finite_f32, nonnegative_f32, positive_pixels;
  };
  // The columns tighten from left to right: -2 is a finite f32 but not nonnegative, and both zeros
  // are nonnegative but not positive, so a zero pixel size is refused.
  const Case kCases[] = {
      {kMax, true, true, true},        {3.5e38, false, false, false}, {-kMax, true, false, false},
      {0, true, true, false},          {-0.0, true, true, false},     {1.5, true, true, true},
      {INFINITY, false, false, false}, {NAN, false, false, false},    {-2, true, false, false},
  };
  for (const Case& c : kCases) {
    // One error is reused by the checks below, so each message is read before the next check can
    // overwrite it.
    base::Str error;
    f32 out = 0;
    EXPECT_EQ(compound::common::FiniteF32(c.x, base::Str("Chart.max"), &out, &error), c.finite_f32) << c.x;
    if (!c.finite_f32) {
      EXPECT_EQ(Shown(error), "Chart.max expects a finite number representable as f32");
    }
    EXPECT_EQ(navigation::IconRotation(c.x, &out, &error), c.finite_f32) << c.x;
    if (!c.finite_f32) {
      EXPECT_EQ(Shown(error), "Icon.rotate expects finite radians representable as f32");
    }
    EXPECT_EQ(structured::NonnegativeF32(c.x, base::Str("Gap"), &out, &error), c.nonnegative_f32) << c.x;
    if (!c.nonnegative_f32) {
      EXPECT_EQ(Shown(error), "Gap expects a nonnegative finite number representable as f32");
    }
    EXPECT_EQ(layout::resizable::FinitePositive(c.x, base::Str("Panel.size"), &out, &error), c.positive_pixels) << c.x;
    EXPECT_EQ(settings::Positive(c.x, base::Str("Panel.size"), &out, &error), c.positive_pixels) << c.x;
    if (!c.positive_pixels) {
      EXPECT_EQ(Shown(error), "Panel.size expects a positive finite pixel value");
    }
  }
}

TEST(SupportChecks, IdsAndSizeLiterals) {
  base::Str error;
  EXPECT_TRUE(compound::common::NonemptyId(base::Str(" x "), "Tabs", &error));
  EXPECT_FALSE(compound::common::NonemptyId(base::Str("   "), "Tabs", &error));
  EXPECT_EQ(Shown(error), "Tabs(id) expects a nonempty string id");
  // A refusal must also work when the caller wants no message.
  EXPECT_FALSE(compound::common::NonemptyId(base::Str(""), "Tabs", nullptr));
  struct Case {
    const char* text;
    u8 size;
  };
  // Text that matches no literal gives 3, the same as "medium". The match is on the whole word and
  // its case, so "Small" and "smalls" both fall back to 3 instead of giving 2.
  const Case kSizes[] = {{"xsmall", 1}, {"small", 2}, {"medium", 3}, {"large", 4},
                         {"huge", 3},   {"Small", 3}, {"", 3},       {"smalls", 3}};
  for (const Case& c : kSizes) EXPECT_EQ(SizeOfLiteral(base::Str(c.text)), c.size) << c.text;
}

TEST(F64Display, Examples) {
  struct Case {
    f64 x;
    std::string text;
  };
  // The digits are the fewest that read back to the same double, padded with zeros in place of an
  // exponent. The smallest positive double therefore shows a single 5 after 323 zeros, and the
  // largest shows 17 digits followed by 292 zeros, 309 in all.
  const Case kCases[] = {
      {0.1, "0.1"},
      {25e10, "250000000000"},
      {100, "100"},
      {1.5, "1.5"},
      {0.001, "0.001"},
      {1e21, "1" + std::string(21, '0')},
      {-0.25, "-0.25"},
      {4.9406564584124654e-324, "0." + std::string(323, '0') + "5"},
      {NAN, "NaN"},
      {INFINITY, "inf"},
      {-INFINITY, "-inf"},
      {0.0, "0"},
      {-0.0, "-0"},
      {123.456, "123.456"},
      {1.7976931348623157e308, "17976931348623157" + std::string(292, '0')},
  };
  for (const Case& c : kCases) EXPECT_EQ(Shown(F64DisplayTemp(c.x)), c.text) << c.x;
}

// Any finite double displays as text strtod reads back exactly, with no exponent.
TEST(F64Display, ReadsBackExactly) {
  // A fixed seed gives the same sequence on each run, so a failure can be repeated.
  std::mt19937_64 random(174175);
  for (int i = 0; i < 20000; i++) {
    // Random bits rather than random values spread the samples over all exponents, tiny and huge
    // alike. About one pattern in 2048 is an infinity or NaN, which the loop skips.
    u64 bits = random();
    f64 x;
    std::memcpy(&x, &bits, sizeof x);
    if (!std::isfinite(x)) continue;
    std::string text = Shown(F64DisplayTemp(x));
    ASSERT_EQ(text.find_first_of("eE"), std::string::npos) << text;
    f64 back = std::strtod(text.c_str(), nullptr);
    // Comparing bytes is stricter than ==, which would let a lost sign on negative zero pass.
    ASSERT_EQ(std::memcmp(&back, &x, sizeof x), 0) << text;
  }
}

}  // namespace
}  // namespace vorn::component_shell
