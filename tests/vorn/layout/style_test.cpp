// Compact lengths, their resolution against a basis, and style equality.
#include "vorn/layout/layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace taffy;

namespace {

// The reserved pattern is itself a NaN, so == on it is false even against itself. IsUnset
// therefore has to look at the bits, which is also how it tells this value from another NaN.
TEST(Unset, IsTheReservedBitPatternNotAnyNaN) {
  EXPECT_EQ(FloatBits(Unset()), 0x7FC0BEEFu);
  EXPECT_TRUE(IsUnset(Unset()));
  EXPECT_FALSE(IsUnset(std::nanf("")));
  EXPECT_FALSE(IsUnset(0.0f));
}

// An unset operand gives way to the other one. In a conflict ClampF acts as if the maximum came
// first: 50 drops to 20, then the minimum lifts it to 30.
TEST(Unset, MinMaxAndClampIgnoreUnsetOperands) {
  EXPECT_EQ(MinF(Unset(), 3), 3);
  EXPECT_EQ(MaxF(4, Unset()), 4);
  EXPECT_EQ(ClampF(50, 10, 20), 20);
  EXPECT_EQ(ClampF(50, 30, 20), 30);  // the minimum wins a conflict
  EXPECT_EQ(ClampF(5, Unset(), Unset()), 5);
  EXPECT_TRUE(IsUnset(ClampF(Unset(), 1, 2)));
}

// The result depends on both arguments: handle 40 at basis 100 gives 25 + (40 >> 3) = 30. Context
// points to the call counter.
float FakeCalc(uint64_t handle, void* context, float basis) {
  int* calls = (int*)context;
  (*calls)++;
  return basis * 0.25f + (float)(handle >> 3);
}

// A number comes out for a finite length, whatever the basis, and for a percentage of a finite,
// set basis. Keywords, fr, an unknown tag and non-finite input give unset, not 0 or infinity.
TEST(Resolve, TableOfLengthsAndBases) {
  const float U = Unset();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* name;
    CompactLength length;
    float basis;
    float expected;  // unset where the length cannot be resolved
  } cases[] = {
      {"length, unset basis", CompactLength::Length(10), U, 10},
      {"percent", CompactLength::Percent(0.5f), 200, 100},
      {"percent, unset basis", CompactLength::Percent(0.5f), U, U},
      {"auto", CompactLength::Auto(), 100, U},
      {"min-content", CompactLength::MinContent(), 100, U},
      {"max-content", CompactLength::MaxContent(), 100, U},
      {"fit-content(px)", CompactLength::FitContentLength(30), 100, U},
      {"fit-content(%)", CompactLength::FitContentPercent(0.5f), 100, U},
      {"fit-content", CompactLength::FitContent(), 100, U},
      {"stretch", CompactLength::Stretch(), 100, U},
      {"fr", CompactLength::Fr(1), 100, U},
      {"sizing calc", CompactLength::SizingCalc(64), 100, U},
      {"unknown tag", CompactLength{0x45}, 100, U},
      {"NaN length", CompactLength::Length(std::nanf("")), 100, U},
      {"infinite length", CompactLength::Length(inf), 100, U},
      {"percent of infinity", CompactLength::Percent(0.5f), inf, U},
  };
  for (const Case& c : cases) {
    float got = c.length.Resolve(c.basis, CalcResolver());
    // Unset is a NaN, so EXPECT_EQ would fail even on the right result. The same rows must become
    // 0 in ResolveOrZero.
    if (IsUnset(c.expected)) {
      EXPECT_TRUE(IsUnset(got)) << c.name << " gave " << got;
      EXPECT_EQ(c.length.ResolveOrZero(c.basis, CalcResolver()), 0) << c.name;
    } else {
      EXPECT_EQ(got, c.expected) << c.name;
    }
  }
}

// Neither class contains the other: auto is a keyword but no sizing one, and a sizing calc is the
// reverse. The fit-content forms with an argument count as both, fr as neither.
TEST(CompactLengthTest, KeywordClasses) {
  struct Case {
    const char* name;
    CompactLength length;
    bool keyword;  // carries no number of its own
    bool sizing;   // asks for a measurement or the space itself
  } cases[] = {
      {"length", CompactLength::Length(10), false, false},
      {"percent", CompactLength::Percent(0.5f), false, false},
      {"auto", CompactLength::Auto(), true, false},
      {"min-content", CompactLength::MinContent(), true, true},
      {"max-content", CompactLength::MaxContent(), true, true},
      {"fit-content(px)", CompactLength::FitContentLength(30), true, true},
      {"fit-content(%)", CompactLength::FitContentPercent(0.5f), true, true},
      {"fit-content", CompactLength::FitContent(), true, true},
      {"stretch", CompactLength::Stretch(), true, true},
      {"sizing calc", CompactLength::SizingCalc(64), false, true},
      {"fr", CompactLength::Fr(1), false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.length.IsKeyword(), c.keyword) << c.name;
    EXPECT_EQ(c.length.IsSizingKeyword(), c.sizing) << c.name;
  }
}

TEST(Resolve, CalcHandlesGoThroughTheResolverOnlyWithABasis) {
  int calls = 0;
  CalcResolver calc{FakeCalc, &calls};
  CompactLength c = CompactLength::Calc(8 * 5);
  // Without a basis the answer is unset and the resolver is not even called.
  EXPECT_TRUE(IsUnset(c.Resolve(Unset(), calc)));
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(c.Resolve(100, calc), 25 + 5);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(c.Resolve(100, CalcResolver()), 0);  // no resolver function: 0
}

// Members are listed left, right, top, bottom. The zip form takes a basis per axis: left is 0.1 of
// the width 100, top is 0.5 of the height 40.
TEST(Resolve, AggregatesUseTheirAxisBasis) {
  RectLpa r{CompactLength::Percent(0.1f), CompactLength::Auto(), CompactLength::Percent(0.5f),
            CompactLength::Length(3)};
  RectEdges zip = r.MaybeResolveZip({100, 40}, CalcResolver());
  EXPECT_EQ(zip.left, 10);
  EXPECT_TRUE(IsUnset(zip.right));
  EXPECT_EQ(zip.top, 20);
  EXPECT_EQ(zip.bottom, 3);
  // One basis serves both axes here, so top is 0.5 of 100 = 50 instead of 20, and auto becomes 0.
  RectEdges zero = r.ResolveOrZero(100.0f, CalcResolver());
  EXPECT_EQ(zero.right, 0);
  EXPECT_EQ(zero.top, 50);
  SizeDim s{CompactLength::Percent(1), CompactLength::Percent(1)};
  base::SizeF got = s.MaybeResolve({80, Unset()}, CalcResolver());
  EXPECT_EQ(got.w, 80);
  EXPECT_TRUE(IsUnset(got.h));
}

TEST(StyleDefaults, MatchTheDocumentedRecord) {
  Style s;
  EXPECT_EQ(s.display, Display::Flex);
  EXPECT_EQ(s.floatDirection, FloatDirection::None);
  EXPECT_EQ(s.clear, Clear::None);
  EXPECT_TRUE(s.size.width.IsAuto());
  EXPECT_TRUE(s.inset.left.IsAuto());
  EXPECT_EQ(s.margin.left, CompactLength::Length(0));
  EXPECT_EQ(s.padding.top, CompactLength::Length(0));
  EXPECT_TRUE(IsUnset(s.aspectRatio));
  EXPECT_EQ(s.flexShrink, 1);
  EXPECT_EQ(s.lineCount, 1);
  // The stored keyword is not zero although the alignment is not set, so readers have to test set
  // first.
  EXPECT_EQ(s.alignSelf.value.keyword, 1);
  EXPECT_FALSE(s.alignSelf.set);
  EXPECT_TRUE(s.flexBasis.IsAuto());
}

// The set flag guards the value: keyword 7 makes no difference until set is true.
TEST(StyleEquality, UnsetOptionalAlignmentsIgnoreTheirStoredValue) {
  Style a, b;
  a.alignSelf.value.keyword = 7;
  EXPECT_TRUE(a == b);
  a.alignSelf.set = true;
  EXPECT_FALSE(a == b);
  b.alignSelf = {{7, 0}, true};
  EXPECT_TRUE(a == b);
}

// Unset is a NaN, so comparing aspectRatio with == would make two default styles differ. Assigning
// a to b undoes the previous change, so that a single field causes the next inequality.
TEST(StyleEquality, FloatsCompareByBitsAndLengthsByWords) {
  Style a, b;
  EXPECT_TRUE(a == b);  // unset aspect ratios are equal
  b.aspectRatio = 1.5f;
  EXPECT_FALSE(a == b);
  b = a;
  b.margin.top = CompactLength::Percent(0);
  EXPECT_FALSE(a == b);  // 0 % is not 0 px
  b = a;
  b.gridColumn.end.kind = 2;
  EXPECT_FALSE(a == b);
}

TEST(StyleEquality, GridSlicesCompareByContentNotAddress) {
  base::Str namesA[] = {base::Str("main"), base::Str("side")};
  // These strings give namesB its own buffers. base::Str refers to them without copying, as the
  // later write to sideText shows, so they must outlive the styles.
  std::string mainText = "main", sideText = "side";
  base::Str namesB[] = {base::Str(mainText.c_str()), base::Str(sideText.c_str())};
  LineNameSet setA{namesA, 2}, setB{namesB, 2};
  TrackSizingFunction tracksA[] = {{CompactLength::Length(10), CompactLength::Fr(1)}};
  TrackSizingFunction tracksB[] = {{CompactLength::Length(10), CompactLength::Fr(1)}};
  LineNameSet repeatNamesA[] = {setA, setA};
  LineNameSet repeatNamesB[] = {setB, setB};
  GridTemplateComponent ta[2], tb[2];
  ta[0].track = tb[0].track = {CompactLength::Length(5), CompactLength::Length(5)};
  ta[1].kind = tb[1].kind = 1;
  ta[1].repetitionKind = tb[1].repetitionKind = 0;
  ta[1].repetitionCount = 3;  // ignored for auto-fill
  tb[1].repetitionCount = 9;
  ta[1].tracks = {tracksA, 1};
  tb[1].tracks = {tracksB, 1};
  ta[1].lineNames = {repeatNamesA, 2};
  tb[1].lineNames = {repeatNamesB, 2};
  GridTemplateArea areasA[] = {{base::Str("main"), 1, 2, 1, 3}};
  GridTemplateArea areasB[] = {{namesB[0], 1, 2, 1, 3}};

  Style a, b;
  a.gridTemplateColumns = {ta, 2};
  b.gridTemplateColumns = {tb, 2};
  a.gridTemplateAreas = {areasA, 1};
  b.gridTemplateAreas = {areasB, 1};
  a.gridTemplateRowNames = {&setA, 1};
  b.gridTemplateRowNames = {&setB, 1};
  EXPECT_TRUE(a == b);

  // The write shows up in setB, which b reaches through its row names and through the names inside
  // the repeat.
  sideText[0] = 'S';  // one name differs in content
  EXPECT_FALSE(a == b);
  // Restored so that the repetition count is the sole difference left for the last check.
  sideText[0] = 's';
  tb[1].repetitionKind = 2;
  ta[1].repetitionKind = 2;
  EXPECT_FALSE(a == b);  // a fixed count now matters: 3 against 9
}

}  // namespace
