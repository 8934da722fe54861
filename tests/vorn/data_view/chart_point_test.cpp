// The area, line, bar and candlestick builders: defaults from the theme, setters that style the
// current series, the setters' stored limits, and the series record IntoEl writes for the painter.

#include <gtest/gtest.h>

#include <vector>

#include "chart_test_util.h"
#include "vorn/base/arena.h"
#include "vorn/data_view/chart.h"
#include "vorn/data_view/chart_paint.h"
#include "vorn/elements/element.h"
#include "vorn/runtime/app.h"
#include "vorn/theme/theme_state.h"

namespace vorn {
namespace {

// Charts are built here as a caller would build them: New takes the data, setters or direct field
// writes change the builder, and IntoEl turns it into an element whose Chart() is the series
// record under test. The checks compare that record, and in places the builder itself, with the
// values given or with the current theme. Data arrays are compared by pointer, which shows that
// the record refers to the caller's arrays. The fixture supplies one arena and one context per
// test.
constexpr Rgba kRed{200, 10, 10, 255};
constexpr Rgba kTeal{10, 150, 150, 200};
// Fill with a single colour fades to that same colour at alpha 0, so the two clear constants must
// keep the red, green and blue of kRed and kTeal.
constexpr Rgba kClearRed{200, 10, 10, 0};
constexpr Rgba kClearTeal{10, 150, 150, 0};

class ChartBuilderTest : public ::testing::Test {
 protected:
  // The context must hold the arena before a test calls New, since builders take their arena from
  // it.
  void SetUp() override { ctx.arena = arena = base::ArenaNew(); }
  // Pointers obtained from a builder, such as the element or its series record, must not be used
  // after this point.
  void TearDown() override { base::ArenaDelete(arena); }
  base::Arena* arena = nullptr;
  Ctx ctx;
  const f32 main[3] = {1, 2, 3};
  // Y takes a pointer without a length, so the added series are kept as long as the main one.
  const f32 second[3] = {4, 5, 6};
  const f32 third[3] = {7, 8, 9};
};

TEST_F(ChartBuilderTest, AreaDefaultsComeFromTheThemesSecondChartColour) {
  auto* area = component::AreaChart::New(&ctx, main, 3, "f", 1);
  Rgba c2 = ThemeNow(nullptr)->chart_2;
  EXPECT_EQ(area->stroke, c2);
  // The fill takes the theme colour at 0.4 of its alpha, cut to a whole number: an alpha of 255
  // would give 102. Top and bottom are equal by default, so the fill has no fade until Fill is
  // called.
  EXPECT_EQ(area->fill_top.a, u8(f32(c2.a) * 0.4f));
  EXPECT_EQ(area->fill_bottom, area->fill_top);
  EXPECT_EQ(area->tick_margin, 1);
  EXPECT_TRUE(area->label_axis && area->grid && area->axes.grid_dashed);
  EXPECT_EQ(area->axes.value_tick_count, 5);
  EXPECT_FLOAT_EQ(area->axes.top_inset, 10);
}

TEST_F(ChartBuilderTest, AreaSettersStyleTheLastAddedSeriesElseTheMainOne) {
  struct Extra {
    Rgba stroke, top, bottom;
    const char* label;
  };
  Rgba c2 = ThemeNow(nullptr)->chart_2, faded = c2;
  faded.a = u8(f32(c2.a) * 0.4f);
  struct Case {
    const char* what;
    // Lambdas that capture nothing convert to this plain function pointer, which is why the
    // fixture's arrays are passed in as arguments.
    void (*build)(component::AreaChart* a, const f32* second, const f32* third);
    Rgba stroke, top, bottom;
    const char* label;
    std::vector<Extra> extras;
  } cases[] = {
      {"fill then y",
       [](component::AreaChart* a, const f32* s, const f32*) { a->Fill(kRed)->Y(s); },
       c2,
       kRed,
       kClearRed,
       "",
       {{c2, kRed, kClearRed, ""}}},
      {"stroke before y",
       [](component::AreaChart* a, const f32* s, const f32*) { a->Stroke(kTeal)->Tooltip("main")->Y(s); },
       kTeal,
       faded,
       faded,
       "main",
       {{kTeal, faded, faded, ""}}},
      {"stroke and tooltip after y",
       [](component::AreaChart* a, const f32* s, const f32* t) {
         // Y copies the style of the series before it, not of the main one. The first added series
         // starts with the main red to teal fill, then Stroke and Tooltip change it alone, so the
         // main stroke stays at the theme colour. The next Y inherits the teal stroke, and the
         // last Fill replaces only its fill. The tooltip text is not inherited.
         a->Fill(kRed, kTeal)->Y(s)->Stroke(kTeal)->Tooltip("second")->Y(t)->Fill(kTeal);
       },
       c2,
       kRed,
       kTeal,
       "",
       {{kTeal, kRed, kTeal, "second"}, {kTeal, kTeal, kClearTeal, ""}}},
  };
  for (const Case& c : cases) {
    auto* area = component::AreaChart::New(&ctx, main, 3, "f", 1);
    c.build(area, second, third);
    El* el = area->IntoEl();
    ASSERT_NE(el, nullptr);
    const ChartSeries* s = el->Chart();
    EXPECT_EQ(s->kind, ChartArea) << c.what;
    EXPECT_EQ(s->color, c.stroke) << c.what;
    EXPECT_EQ(s->fillTop, c.top) << c.what;
    EXPECT_EQ(s->fillBottom, c.bottom) << c.what;
    EXPECT_EQ(ChartText(s->name), c.label) << c.what;
    // The loop indexes the expected extras by the record's count, so a mismatch must stop the test
    // before it reads past their end.
    ASSERT_EQ(s->extraCount, int(c.extras.size())) << c.what;
    for (int k = 0; k < s->extraCount; k++) {
      EXPECT_EQ(s->extras[k].values, k == 0 ? second : third) << c.what;
      EXPECT_EQ(s->extras[k].stroke, c.extras[k].stroke) << c.what << " " << k;
      EXPECT_EQ(s->extras[k].fill_top, c.extras[k].top) << c.what << " " << k;
      EXPECT_EQ(s->extras[k].fill_bottom, c.extras[k].bottom) << c.what << " " << k;
      EXPECT_EQ(ChartText(s->extras[k].label), c.extras[k].label) << c.what << " " << k;
    }
  }
}

TEST_F(ChartBuilderTest, PointChartsWriteTheirAxesAndFieldsIntoTheSeries) {
  static const char* const labels[] = {"a", "b", "c"};
  auto* area = component::AreaChart::New(&ctx, main, 3, "f", 1);
  area->labels = labels, area->tick_margin = 0, area->curve = 2, area->axis_points = 6;
  // Area charts take an explicit range through these fields, and has_domain is what turns
  // domainFixed on in the record.
  area->has_domain = true, area->domain_min = -1, area->domain_max = 9;
  area->axes.value_axis = true, area->axes.value_tick_count = 3, area->axes.label_count = 2;
  area->axes.x_grid_lines = 4, area->axes.grid_dashed = false, area->axes.top_inset = 3, area->axes.bottom_inset = 2;
  area->axes.reference_values.Append(arena, 2.5);
  area->axes.reference_values.Append(arena, 7);
  area->Overlay(true);
  const ChartSeries* s = area->IntoEl()->Chart();
  EXPECT_EQ(s->labelEvery, 15);  // a tick margin of 0 or less becomes 15
  EXPECT_EQ(s->categoryLabels[1], labels[1]);
  EXPECT_EQ(s->curve, 2);
  EXPECT_EQ(s->capacity, 6);
  EXPECT_TRUE(s->domainFixed);
  EXPECT_FLOAT_EQ(s->domainMin, -1);
  EXPECT_TRUE(s->pointValueAxis);
  // The value tick count arrives as gridLines, and label_count arrives as bandTickCount, a field
  // that bar charts fill from their own setter.
  EXPECT_EQ(s->gridLines, 3);
  EXPECT_EQ(s->bandTickCount, 2);
  EXPECT_EQ(s->vGridLines, 4);
  EXPECT_FALSE(s->gridDashed);
  EXPECT_FLOAT_EQ(s->insetTop, 3);
  EXPECT_FLOAT_EQ(s->insetBottom, 2);
  ASSERT_EQ(s->refLineCount, 2);
  EXPECT_DOUBLE_EQ(s->refLines[0], 2.5);
  EXPECT_DOUBLE_EQ(s->refLines[1], 7);
  EXPECT_TRUE(s->overlay);

  auto* line = component::LineChart::New(&ctx, main, 3, "f", 2)->Stroke(kTeal)->Dot(true);
  s = line->IntoEl()->Chart();
  EXPECT_EQ(s->kind, ChartLine);
  EXPECT_EQ(s->color, kTeal);
  EXPECT_EQ(s->fillTop.a, 0);  // a line has no fill
  EXPECT_TRUE(s->dots);
  EXPECT_EQ(s->refLineCount, 0);
  // Without reference values the pointer is null, so a reader must go by the count.
  EXPECT_EQ(s->refLines, nullptr);
}

TEST_F(ChartBuilderTest, TheDoubleFormDrawsConvertedFloatsAndKeepsTheDoublesForTooltips) {
  // 1e40 is beyond the range of a float and becomes infinity with IEEE arithmetic. Only the double
  // array still holds the number.
  const f64 values[] = {0.1, 1e40, -2.5};
  struct Case {
    int count;
  } cases[] = {{3}, {0}, {-1}};
  for (const Case& c : cases) {
    auto* bar = component::BarChart::New(&ctx, values, c.count, "f", 3);
    ASSERT_NE(bar, nullptr) << c.count;
    ASSERT_NE(bar->values, nullptr) << c.count;  // one float even for no values
    EXPECT_EQ(bar->exact_values, values);
    // Exact comparison is right here because both sides make the same conversion, and infinity
    // equals infinity.
    for (int i = 0; i < c.count; i++) EXPECT_EQ(bar->values[i], f32(values[i])) << i;
    const ChartSeries* s = bar->IntoEl()->Chart();
    EXPECT_EQ(s->preciseValues, values);
    // The count reaches the record unchanged, even -1, so code that reads the record must treat a
    // negative count as no values.
    EXPECT_EQ(s->count, c.count);
  }
  auto* area = component::AreaChart::New(&ctx, values, 3, "f", 4);
  EXPECT_EQ(area->exact_values, values);
  EXPECT_FLOAT_EQ(area->values[0], 0.1f);
}

TEST_F(ChartBuilderTest, BarSettersStoreTheirLimitsAndTheSeriesTakesTheBarFields) {
  auto* plain = component::BarChart::New(&ctx, main, 3, "f", 5);
  const ChartSeries* s = plain->IntoEl()->Chart();
  EXPECT_EQ(s->kind, ChartBar);
  EXPECT_FLOAT_EQ(s->barRadius, 0);  // square corners, though the record's own default is 4
  EXPECT_FLOAT_EQ(s->paddingInner, 0.4f);
  EXPECT_FLOAT_EQ(s->paddingOuter, 0.2f);
  // The setter raises negative numbers to 0, so the default of -1 stays distinct from a request
  // for no ticks.
  EXPECT_EQ(s->bandTickCount, -1);
  EXPECT_EQ(s->color, ThemeNow(nullptr)->chart_2);

  struct Case {
    int given, tick_count, band_count, band_ticks;
  } cases[] = {{1, 2, 1, 1}, {-3, 2, 0, 0}, {7, 7, 7, 7}};
  for (const Case& c : cases) {
    auto* bar = component::BarChart::New(&ctx, main, 3, "f", 5);
    // One number goes through three different limits: value ticks have a minimum of 2, since a
    // scale needs both ends, while the band count and band ticks have a minimum of 0. So 1 becomes
    // 2, 1 and 1, and -3 becomes 2, 0 and 0.
    bar->ValueTickCount(c.given)->BandCount(c.given)->BandTickCount(c.given);
    s = bar->IntoEl()->Chart();
    EXPECT_EQ(s->valueTickCount, c.tick_count) << c.given;
    EXPECT_EQ(s->bandCount, c.band_count) << c.given;
    EXPECT_EQ(s->bandTickCount, c.band_ticks) << c.given;
  }

  // The record keeps the addresses of these arrays, so they must live as long as it is read. They
  // hold one entry for each of the three bars.
  const Rgba fills[3] = {kRed, kTeal, kRed};
  const f32 bases[3] = {0, 1, 0};
  auto* bar = component::BarChart::New(&ctx, main, 3, "f", 6)
                  ->Fill(kTeal)
                  ->Radius(3)
                  ->MaxBandWidth(12)
                  ->MinLength(2)
                  ->Domain(-4, 8)
                  ->Alignment(BarRight)
                  ->Base(bases)
                  ->Fills(fills)
                  ->LabelColors(fills)
                  ->LabelValues(true)
                  ->ValueAxis(true)
                  ->ValueAxisLabelPlacement(AxisLabelsInside)
                  ->GridDashed(false)
                  ->Grid(false)
                  ->LabelAxis(false)
                  ->Overlay(true)
                  ->FillGradient(kRed, kTeal, true);
  s = bar->IntoEl()->Chart();
  EXPECT_EQ(s->color, kTeal);
  EXPECT_FLOAT_EQ(s->barRadius, 3);
  EXPECT_FLOAT_EQ(s->maxBandWidth, 12);
  EXPECT_FLOAT_EQ(s->minLength, 2);
  EXPECT_FLOAT_EQ(s->domainMin, -4);
  EXPECT_FLOAT_EQ(s->domainMax, 8);
  // Domain on a bar stores its two limits but leaves this flag off, unlike has_domain on an area
  // chart.
  EXPECT_FALSE(s->domainFixed);
  EXPECT_EQ(s->barAlign, BarRight);
  EXPECT_EQ(s->base, bases);
  EXPECT_EQ(s->fills, fills);
  EXPECT_EQ(s->labelColors, fills);
  EXPECT_TRUE(s->labelValues && s->valueAxis && s->overlay);
  EXPECT_EQ(s->labelPlacement, AxisLabelsInside);
  EXPECT_FALSE(s->gridDashed || s->grid || s->labelAxis);
  // The last argument of FillGradient asks for a gradient per bar; the diagonal form below leaves
  // that flag off.
  EXPECT_TRUE(s->fillGradient && s->gradientPerBar);
  EXPECT_FALSE(s->gradientDiagonal);
  EXPECT_EQ(s->gradientFrom, kRed);
  EXPECT_EQ(s->gradientTo, kTeal);
  EXPECT_FALSE(s->pointValueAxis);  // the point-axis block keeps the record's defaults
  EXPECT_FLOAT_EQ(s->insetTop, 10);
  s = component::BarChart::New(&ctx, main, 3, "f", 7)->FillGradientDiagonal(kTeal, kRed)->IntoEl()->Chart();
  EXPECT_TRUE(s->fillGradient && s->gradientDiagonal);
  EXPECT_FALSE(s->gradientPerBar);
}

TEST_F(ChartBuilderTest, CandlesHalveTheirPaddingOutsideAndTakeTheThemesCandleColours) {
  // The first candle closes above its open (1 to 5) and the second below it (5 to 3), so the data
  // has both directions.
  const f32 open[] = {1, 5}, high[] = {6, 7}, low[] = {0, 2}, close[] = {5, 3};
  auto* candle = component::CandlestickChart::New(&ctx, open, high, low, close, 2, "f", 8);
  EXPECT_EQ(candle->up_color, ThemeNow(nullptr)->chart_bullish);
  EXPECT_EQ(candle->down_color, ThemeNow(nullptr)->chart_bearish);
  const ChartSeries* s = candle->Padding(0.3f)->BodyWidthRatio(0.5f)->MaxBandWidth(20)->IntoEl()->Chart();
  EXPECT_EQ(s->kind, ChartCandle);
  EXPECT_FLOAT_EQ(s->paddingInner, 0.3f);
  // Padding sets the inner gap and the outer one follows as half of it: 0.3 gives 0.15.
  EXPECT_FLOAT_EQ(s->paddingOuter, 0.15f);
  EXPECT_FLOAT_EQ(s->bodyWidthRatio, 0.5f);
  EXPECT_FLOAT_EQ(s->maxBandWidth, 20);
  // The closing prices also serve as the record's general values array, so code that knows only
  // values sees the close.
  EXPECT_EQ(s->values, close);
  EXPECT_EQ(s->open, open);
  EXPECT_EQ(s->high, high);
  EXPECT_EQ(s->low, low);
  // The general series colour is the rising colour; the falling one is found only in downColor.
  EXPECT_EQ(s->color, ThemeNow(nullptr)->chart_bullish);
  s = component::CandlestickChart::New(&ctx, open, high, low, close, 2, "f", 9)->Colors(kRed, kTeal)->IntoEl()->Chart();
  EXPECT_EQ(s->upColor, kRed);
  EXPECT_EQ(s->downColor, kTeal);
}

}  // namespace
}  // namespace vorn
