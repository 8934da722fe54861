// Chart texts: the shortest value text that reads back as the same number, tick texts and
// the chart keys' English texts.

#include <gtest/gtest.h>

#include <string>

#include "chart_test_util.h"
#include "vorn/base/arena.h"
#include "vorn/component/paint_services.h"
#include "vorn/data_view/chart_axis.h"
#include "vorn/data_view/chart_tooltip.h"

namespace vorn {
namespace {

// Exact text comparisons pin down how numbers and translation keys become chart text, with results
// made in the temporary arena. Values keep the digits of a float, or of a double when precise is
// set, while ticks are cut to one decimal at most.
TEST(ChartFormatValue, ShortestTextThatReadsBackAsTheSameNumber) {
  struct Case {
    f64 v;
    bool precise;
    const char* text;
  } cases[] = {
      {3, false, "3"},
      {0.1, false, "0.1"},
      {0.1, true, "0.1"},
      {2.5, false, "2.5"},
      {0.5, false, "0.5"},
      {1.0 / 3, false, "0.33333334"},
      {1.0 / 3, true, "0.3333333333333333"},
      {-12.75, false, "-12.75"},
      {1e-12, false, "0.000000000"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ChartText(ChartFormatValue(base::GetTempArena(), c.v, c.precise)), c.text) << c.v;
}

// Closeness to a whole number is judged before rounding: 2.0004 gives "2", but 2.96 is rounded to
// "3.0" and keeps its decimal. 4.25 is an exact tie and goes to the even digit, 4.2.
TEST(ChartFormatTick, WholeNumbersLoseTheirDecimals) {
  struct Case {
    f64 v;
    const char* text;
  } cases[] = {{4, "4"},      {4.0004, "4"}, {4.25, "4.2"}, {-0.5, "-0.5"},
               {2.96, "3.0"}, {2.0004, "2"}, {2.5, "2.5"},  {-0.0004, "-0"}};
  for (const Case& c : cases)
    EXPECT_EQ(ChartText(component::ChartFormatTick(base::GetTempArena(), c.v)), c.text) << c.v;
}

// An unknown key is its own text, so a lookup has no failure result.
TEST(ChartTranslations, ChartKeysReadInEnglishAndOtherKeysAsThemselves) {
  EXPECT_EQ(ChartText(component::Tr("Chart.open")), "Open");
  EXPECT_EQ(ChartText(component::Tr("Chart.close")), "Close");
  EXPECT_EQ(ChartText(component::Tr("Some.key")), "Some.key");
  EXPECT_EQ(component::Tr("").len, 0);
}

}  // namespace
}  // namespace vorn
