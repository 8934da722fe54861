// Chart texts: the shortest value text that reads back as the same number, tick texts, which
// category labels are drawn, the chart keys' English texts and a tooltip filled from its rows.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_str.h"
#include "vorn/base/arena.h"
#include "vorn/component/paint_services.h"

namespace vorn {
namespace {

// Runs the chart text helpers over tables of inputs and compares the exact text or marked indices
// that come back, so a change in rounding or label choice shows as a differing case. The tooltip
// test then hands series rows to ChartTooltipApply, with and without a callback, and reads the
// filled fields directly. Texts and tooltips are built in the temp arena, so no test frees them.
TEST(ChartFormatValue, ShortestTextThatReadsBackAsTheSameNumber) {
  struct Case {
    f64 v;
    // When false, the text only has to read back as the same 32-bit float: 1/3 gives 0.33333334,
    // against sixteen digits when true.
    bool precise;
    const char* text;
  } cases[] = {
      {3, false, "3"},
      {0.1, false, "0.1"},
      {0.1, true, "0.1"},
      {2.5, false, "2.5"},
      {1.0 / 3, false, "0.33333334"},
      {1.0 / 3, true, "0.3333333333333333"},
      {-12.75, false, "-12.75"},
      {1e-12, false, "0.000000000"},
  };
  for (const Case& c : cases) EXPECT_EQ(Text(ChartFormatValue(base::GetTempArena(), c.v, c.precise)), c.text) << c.v;
}

// A value counts as whole before it is rounded: 4.0004 is close enough to become "4", but 2.96 is
// not, so it keeps its decimal and reads "3.0".
TEST(ChartFormatTick, WholeNumbersLoseTheirDecimals) {
  struct Case {
    f64 v;
    const char* text;
  } cases[] = {{4, "4"}, {4.0004, "4"}, {4.25, "4.2"}, {-0.5, "-0.5"}, {2.96, "3.0"}};
  for (const Case& c : cases) EXPECT_EQ(Text(component::ChartFormatTick(base::GetTempArena(), c.v)), c.text) << c.v;
}

TEST(ChartLabeledItems, TargetsChooseEveryNthNoneFirstSpreadOrAll) {
  struct Case {
    // A target of -1 hands the choice to every: 3 marks 2, 5 and 8, the last of each three. From 0
    // up, target is the number of labels: 4 of 10 gives a step of (10 - 1) / (4 - 1) = 3, so 0, 3,
    // 6, 9.
    int n, target, every;
    std::vector<int> marked;
  } cases[] = {
      {10, -1, 3, {2, 5, 8}},
      {10, -1, 0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {5, 0, 3, {}},
      {5, 1, 3, {0}},
      {10, 4, 1, {0, 3, 6, 9}},
      {4, 9, 1, {0, 1, 2, 3}},
  };
  for (const Case& c : cases) {
    // Not initialised, so the helper must write each of the first n entries; a case with n above
    // 16 needs a larger array.
    bool out[16];
    component::ChartLabeledItems(c.n, c.target, c.every, out);
    std::vector<int> marked;
    for (int i = 0; i < c.n; i++) {
      if (out[i]) marked.push_back(i);
    }
    EXPECT_EQ(marked, c.marked) << c.n << "/" << c.target << "/" << c.every;
  }
}

TEST(ChartTranslations, ChartKeysReadInEnglishAndOtherKeysAsThemselves) {
  EXPECT_EQ(Text(component::Tr("Chart.open")), "Open");
  EXPECT_EQ(Text(component::Tr("Chart.close")), "Close");
  EXPECT_EQ(Text(component::Tr("Some.key")), "Some.key");
  EXPECT_EQ(component::Tr("").len, 0);
}

base::Str Euro(void*, base::Arena* arena, double value, int) { return base::StrDup(arena, "EUR"); }

TEST(ChartTooltip, RowsTakeTheirValueTextsFromTheCallbackOrTheValue) {
  base::Arena* arena = base::GetTempArena();
  Ctx ctx;
  ctx.arena = arena;
  auto* tip = component::plot::Tooltip::New(&ctx, base::PointF{5, 6}, base::SizeF{100, 50});
  ASSERT_NE(tip, nullptr);
  component::ChartTooltipSeriesRow rows[2] = {{Rgba{1, 2, 3, 255}, "a", 1.5, false}, {Rgba{}, "b", 0.1, true}};
  ChartTooltipContent plain;
  component::ChartTooltipApply(plain, tip, nullptr, "Title", true, rows, 2);
  EXPECT_TRUE(tip->hasTitle);
  EXPECT_EQ(Text(tip->title), "Title");
  ASSERT_EQ(tip->rowCount, 2);
  EXPECT_EQ(Text(tip->rows[0].value), "1.5");
  EXPECT_EQ(Text(tip->rows[1].value), "0.1");
  EXPECT_EQ(tip->IntoEl(&ctx), nullptr);  // no card yet
  auto* second = component::plot::Tooltip::New(&ctx, base::PointF{}, base::SizeF{});
  ChartTooltipContent money;
  money.valueText = Euro;
  // The title text is passed but the flag before the rows is false, and the flag decides.
  component::ChartTooltipApply(money, second, nullptr, "ignored", false, rows, 1);
  EXPECT_FALSE(second->hasTitle);
  EXPECT_EQ(Text(second->rows[0].value), "EUR");
  Ctx none;
  EXPECT_EQ(component::plot::Tooltip::New(&none, base::PointF{}, base::SizeF{}), nullptr);
}

}  // namespace
}  // namespace vorn
