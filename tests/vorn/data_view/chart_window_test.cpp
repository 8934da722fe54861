// Charts built with the builders in a headless window, hovered through injected pointer moves on
// the pinned clock and painted light and dark: the area chart's dashed grid, its hairline cross
// line, the dot with its halo on the hovered point and the tooltip card right of and below the
// pointer with its title and row; the bar chart's square corners, inner padding and hover band,
// and its gradient along each bar or scaled by the bar's height; candles with their bodies, wicks
// and a card of four rows. Pointer moves alone carry the hover from point to point. Pixels are checked against colours
// computed from the theme; the frames are kept as PNG artefacts.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "chart_test_util.h"
#include "headless_frame.h"
#include "vorn/data_view/chart.h"
#include "vorn/elements/element.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/input_records.h"
#include "vorn/runtime/window.h"
#include "vorn/theme/base_theme.h"
#include "vorn/theme/theme.h"
#include "vorn/theme/theme_state.h"

namespace vorn {
namespace {

constexpr int kW = 300, kH = 160;

struct AreaView {
  f32 values[8] = {2, 4, 6, 8, 6, 4, 2, 4};
  static El* Render(AreaView* v, Ctx* ctx) {
    auto* area = component::AreaChart::New(ctx, v->values, 8, __FILE__, __LINE__);
    area->appear.enabled = false;
    area->axes.x_grid_lines = 4;
    area->Tooltip("Sales");
    return Div(ctx->arena)->SizeFull()->Child(area->IntoEl()->W(kW)->H(kH));
  }
};

struct Pixel {
  int r, g, b;
};

Pixel At(const HeadlessFrame& f, int x, int y) {
  const u8* p = f.At(x, y);
  return Pixel{p[2], p[1], p[0]};
}

int Distance(Pixel p, Rgba c) { return std::abs(p.r - c.r) + std::abs(p.g - c.g) + std::abs(p.b - c.b); }

// The opaque colour of c at alpha a over an opaque background.
Rgba Over(Rgba bg, Rgba c, u8 a) {
  auto ch = [a](u8 under, u8 over) { return u8((under * (255 - a) + over * a + 127) / 255); };
  return Rgba{ch(bg.r, c.r), ch(bg.g, c.g), ch(bg.b, c.b), 255};
}

TEST(ChartWindow, AHoveredAreaChartShowsItsCrossLineDotHaloAndCardLightAndDark) {
  for (ThemeMode mode : {ThemeModeLight, ThemeModeDark}) {
    App* app = ChartTestApp(mode);
    Window* w = ChartWindowOpen<AreaView>(app, kW, kH);
    // The plot is 142 high under the 18-point label axis; the pointer at x 80 hovers point 2 at
    // x 600 / 7 (spacing 300 / 7), whose value 6 of 8 sits at 10 + 132 / 4 = 43.
    HoverFor(app, w, {80, 60}, 150);
    HeadlessFrame frame(w, kW, kH);
    EXPECT_TRUE(ChartPng(frame, "area_hover", mode));

    const Theme& t = *ThemeNow(app);
    Rgba bg = t.background, stroke = t.chart_2;
    std::string m = mode == ThemeModeDark ? "dark" : "light";
    // The dot: the series colour at its centre, its halo (the colour at a fifth of its alpha) seven
    // points to the left, above the curve.
    EXPECT_LE(Distance(At(frame, 86, 43), stroke), 6) << m;
    EXPECT_LE(Distance(At(frame, 79, 43), Over(bg, stroke, u8(stroke.a * 0.2f))), 9) << m;
    // The hairline above the dot, in one of the two columns it may straddle.
    Rgba hair = RgbaMixHsl(t.border, t.foreground, 0.8f);
    ASSERT_GT(Distance(Pixel{bg.r, bg.g, bg.b}, hair), 30) << m;
    EXPECT_LE(std::min(Distance(At(frame, 85, 20), hair), Distance(At(frame, 86, 20), hair)), 9) << m;
    EXPECT_LE(Distance(At(frame, 70, 20), bg), 3) << m;
    // The fourth vertical grid line (x 225, above the curve) is dashed: marked and bare stretches.
    int marked = 0, bare = 0;
    for (int y = 2; y < 40; y++) {
      bool off = Distance(At(frame, 224, y), bg) <= 3 && Distance(At(frame, 225, y), bg) <= 3;
      (off ? bare : marked)++;
    }
    EXPECT_GT(marked, 8) << m;
    EXPECT_GT(bare, 4) << m;
    // The card starts gap 8 right of and below the pointer (88, 68): its surface at its top right,
    // text in the foreground colour inside it, and none left of the pointer at those heights.
    Rgba surface = ThemeTokenByKey(t, "popover.background").color;
    EXPECT_LE(Distance(At(frame, 232, 71), surface), 6) << m;
    auto inked = [&](int x0, int x1) {
      int n = 0;
      for (int y = 70; y < 115; y++)
        for (int x = x0; x < x1; x++) n += Distance(At(frame, x, y), t.popover_foreground) < 120;
      return n;
    };
    EXPECT_GT(inked(96, 236), 20) << m;
    EXPECT_EQ(inked(0, 60), 0) << m;
    TestAppFree(app);
  }
}

// A chart draws its hover where the pointer is, with no element id changing under it: a move
// from point to point inside it, and the move that leaves it, ask for a frame of their own once
// the window has nothing else to draw; moves elsewhere do not. The frame then shows the dot on
// the new point (5, at x 1500 / 7, value 4 at 10 + 132 / 2 = 76).
// A pointer move as the platform delivers it, without drawing what it asks for.
void MoveUndrawn(Window* w, base::PointF at) {
  TestDispatchInputRaw(w, InputMouseMove(at.x, at.y, false, MouseLeft, Modifiers{}));
}

TEST(ChartWindow, PointerMovesOverTheChartAskForTheFramesThatMoveItsHover) {
  App* app = ChartTestApp(ThemeModeLight);
  Window* w = ChartWindowOpen<AreaView>(app, kW, kH + 60);  // room below the chart
  Rgba stroke = ThemeNow(app)->chart_2;
  HoverFor(app, w, {80, 60}, 600);
  ASSERT_FALSE(w->redraw) << "the hover settled";
  MoveUndrawn(w, {210, 60});
  EXPECT_TRUE(w->redraw) << "a move to another point asks for a frame";
  TestAdvanceClock(app, 600);
  {
    HeadlessFrame frame(w, kW, kH);
    EXPECT_LE(Distance(At(frame, 214, 76), stroke), 6) << "the dot moved to point 5";
  }
  ASSERT_FALSE(w->redraw);
  MoveUndrawn(w, {210, kH + 20});
  EXPECT_TRUE(w->redraw) << "leaving the chart asks for a frame";
  TestAdvanceClock(app, 600);
  ASSERT_FALSE(w->redraw);
  MoveUndrawn(w, {100, kH + 30});
  EXPECT_FALSE(w->redraw) << "a move outside it does not";
  TestAppFree(app);
}

// The runs of pixels along row y within [x0, x1) that lie within `near` of the colour: their
// first x and their length.
struct PixelRun {
  int x, len;
};
std::vector<PixelRun> RunsOf(const HeadlessFrame& f, int y, int x0, int x1, Rgba c, int near) {
  std::vector<PixelRun> runs;
  for (int x = x0; x < x1; x++) {
    if (Distance(At(f, x, y), c) > near) continue;
    if (!runs.empty() && runs.back().x + runs.back().len == x) runs.back().len++;
    else runs.push_back(PixelRun{x, 1});
  }
  return runs;
}

struct BarView {
  f32 values[4] = {2, 4, 6, 8};
  const char* labels[4] = {"Q1", "Q2", "Q3", "Q4"};
  int gradient = 0;  // 0 none, 1 scaled to each bar, 2 the plot-wide gradient
  static El* Render(BarView* v, Ctx* ctx) {
    auto* bar = component::BarChart::New(ctx, v->values, 4, __FILE__, __LINE__);
    bar->appear.enabled = false;
    bar->labels = v->labels;
    bar->tooltip_label = "Sales";
    bar->MaxBandWidth(100);  // the bands' inner padding alone decides the bars' width
    if (v->gradient) bar->FillGradient(Rgba{220, 0, 0, 255}, Rgba{0, 0, 220, 255}, v->gradient == 1);
    return Div(ctx->arena)->SizeFull()->Child(bar->IntoEl()->W(kW)->H(kH));
  }
};

// A band's hover marks the band, with no dot at its foot: under the plot (which ends at 142),
// beside bar 1's category label, the background stays bare.
TEST(ChartWindow, ABarsHoverDrawsNoDotAtTheFootOfItsBand) {
  App* app = ChartTestApp(ThemeModeLight);
  Window* w = ChartWindowOpen<BarView>(app, kW, kH);
  HoverFor(app, w, {114, 120}, 150);
  HeadlessFrame frame(w, kW, kH);
  Rgba bg = ThemeNow(app)->background;
  int marked = 0;
  for (int y = 143; y <= 145; y++)
    for (int x = 100; x < 128; x++) marked += Distance(At(frame, x, y), bg) > 3;
  EXPECT_EQ(marked, 0) << "a dot or its halo under the band";
  TestAppFree(app);
}

// Bars of 4 and -4 with value labels: the negative bar's label lies past its lower end inside
// the plot (which ends at 142, the category labels under it), in the foreground colour.
struct NegativeBarView {
  f32 values[2] = {4, -4};
  const char* labels[2] = {"Up", "Down"};
  static El* Render(NegativeBarView* v, Ctx* ctx) {
    auto* bar = component::BarChart::New(ctx, v->values, 2, __FILE__, __LINE__);
    bar->appear.enabled = false;
    bar->labels = v->labels;
    bar->LabelValues(true);
    return Div(ctx->arena)->SizeFull()->Child(bar->IntoEl()->W(kW)->H(kH));
  }
};

TEST(ChartWindow, ANegativeBarsValueLabelStaysInsideThePlot) {
  App* app = ChartTestApp(ThemeModeLight);
  Window* w = ChartWindowOpen<NegativeBarView>(app, kW, kH);
  HeadlessFrame frame(w, kW, kH);
  EXPECT_TRUE(ChartPng(frame, "bar_negative", ThemeModeLight));
  const Theme& t = *ThemeNow(app);
  // Bar 1's band is the right half. The bar hangs from the middle to 128, and its label's ink
  // (neither the background nor the bar's fill) follows within the plot's lowest rows, with
  // none between the plot's end and the category label under it.
  auto ink = [&](int y0, int y1) {
    int n = 0;
    for (int y = y0; y < y1; y++)
      for (int x = 150; x < 300; x++)
        n += Distance(At(frame, x, y), t.background) > 150 && Distance(At(frame, x, y), t.chart_2) > 60;
    return n;
  };
  EXPECT_GT(ink(128, 142), 5) << "the label of -4 inside the plot";
  EXPECT_EQ(ink(143, 147), 0) << "and nothing of it over the category labels";
  TestAppFree(app);
}

TEST(ChartWindow, BarsHaveSquareCornersAndLeaveFourTenthsOfTheirBandEmptyLightAndDark) {
  for (ThemeMode mode : {ThemeModeLight, ThemeModeDark}) {
    App* app = ChartTestApp(mode);
    Window* w = ChartWindowOpen<BarView>(app, kW, kH);
    // Four bands of 75 over the 300-point plot: each bar is 0.6 of its band, 45 wide, the first
    // starting 15 in (outer padding 0.2 of a band) and the next ones 76.5 apart. The plot is 142
    // high under the label axis, with 10 kept above the tallest bar: value v of 8 rises to
    // 142 - v / 8 * 132, so bar 1 (value 4) tops at 76 and bar 3 (value 8) at 10. The pointer at
    // x 114 hovers bar 1 and lies in the left and lower halves of the plot.
    HoverFor(app, w, {114, 120}, 150);
    HeadlessFrame frame(w, kW, kH);
    EXPECT_TRUE(ChartPng(frame, "bar_hover", mode));
    const Theme& t = *ThemeNow(app);
    Rgba bg = t.background, fill = t.chart_2;
    std::string m = mode == ThemeModeDark ? "dark" : "light";
    // Square corners: the pixels in both top corners of bar 3 are filled (a radius of 4 would
    // leave them bare).
    EXPECT_LE(Distance(At(frame, 245, 10), fill), 6) << m;
    EXPECT_LE(Distance(At(frame, 288, 10), fill), 6) << m;
    EXPECT_LE(Distance(At(frame, 245, 8), bg), 3) << m;
    // Under the card, the bars not hovered are 45 wide and start a step of 76.5 apart.
    std::vector<PixelRun> runs = RunsOf(frame, 125, 0, kW, fill, 6);
    std::vector<PixelRun> wide;
    for (const PixelRun& r : runs)
      if (r.len > 20) wide.push_back(r);
    ASSERT_EQ(wide.size(), 3u) << m;  // bars 0, 2 and 3; bar 1 lies under the hover band
    for (const PixelRun& r : wide) EXPECT_NEAR(r.len, 45, 1) << m << " bar at " << r.x;
    EXPECT_NEAR(wide[0].x, 15, 1) << m;
    EXPECT_NEAR(wide[1].x, 168, 1) << m;
    EXPECT_NEAR(wide[2].x - wide[1].x, 76.5, 1) << m;
    // The hover band: bar 1's band above the bar, at 8 % of the foreground over the background,
    // and the background beside it.
    Rgba band = Over(bg, t.foreground, u8(t.foreground.a * 0.08f));
    ASSERT_GT(Distance(Pixel{bg.r, bg.g, bg.b}, band), 20) << m;
    EXPECT_LE(Distance(At(frame, 100, 40), band), 6) << m;
    EXPECT_LE(Distance(At(frame, 86, 40), bg), 3) << m;
    // The card right of the pointer, its bottom 8 above it: surface at its lower left, and text.
    Rgba surface = ThemeTokenByKey(t, "popover.background").color;
    EXPECT_LE(Distance(At(frame, 126, 108), surface), 6) << m;
    int inked = 0;
    for (int y = 60; y < 110; y++)
      for (int x = 126; x < 270; x++) inked += Distance(At(frame, x, y), t.popover_foreground) < 120;
    EXPECT_GT(inked, 20) << m;
    TestAppFree(app);
  }
}

TEST(ChartWindow, ABarGradientRunsFromTipToBaseWholeOrScaledByTheBarsHeight) {
  // Bar 1 (value 4 of 8) is half the plot's height: from its tip at y 76 to its base at 142 the
  // fill runs from red to blue scaled to the bar, or, with the plot-wide gradient, to the colour
  // that gradient has at half height.
  struct Case {
    int gradient;
    Rgba base;
  } cases[] = {{1, Rgba{0, 0, 220, 255}}, {2, Rgba{110, 0, 110, 255}}};
  for (const Case& c : cases) {
    App* app = ChartTestApp(ThemeModeLight);
    Entity<BarView> view = EntityNew<BarView>(app);
    static_cast<BarView*>(EntityGet(app, view.id))->gradient = c.gradient;
    Window* w = TestWindowOpen(app, view.id, kW, kH, 1);
    HeadlessFrame frame(w, kW, kH);
    EXPECT_LE(Distance(At(frame, 114, 77), Rgba{220, 0, 0, 255}), 16) << c.gradient;
    EXPECT_LE(Distance(At(frame, 114, 140), c.base), 16) << c.gradient;
    TestAppFree(app);
  }
}

struct CandleView {
  f32 open[4] = {10, 14, 12, 16}, high[4] = {15, 15, 17, 17}, low[4] = {9, 11, 11, 12}, close[4] = {14, 12, 16, 13};
  static El* Render(CandleView* v, Ctx* ctx) {
    auto* candles = component::CandlestickChart::New(ctx, v->open, v->high, v->low, v->close, 4, __FILE__, __LINE__);
    candles->appear.enabled = false;
    return Div(ctx->arena)->SizeFull()->Child(candles->IntoEl()->W(kW)->H(200));
  }
};

TEST(ChartWindow, CandlesRiseOrFallInTheThemesColoursWithWicksAndAFourRowCardLightAndDark) {
  for (ThemeMode mode : {ThemeModeLight, ThemeModeDark}) {
    App* app = ChartTestApp(mode);
    Window* w = ChartWindowOpen<CandleView>(app, kW, 200);
    const Theme& t = *ThemeNow(app);
    Rgba bg = t.background, up = t.chart_bullish, down = t.chart_bearish;
    std::string m = mode == ThemeModeDark ? "dark" : "light";
    {
      // The range 9 to 17 widened by a tenth of its span on both sides: 8.2 to 17.8 over the plot
      // from y 10 to 182, so y(v) = 10 + 172 * (17.8 - v) / 9.6. Row 100 crosses the bodies of
      // candles 0 (10 to 14, up), 1 (14 to 12, down) and 2 (12 to 16, up) and only the wick of
      // candle 3 (16 to 13, down, its body ending at y 96). Bands of 75 are capped at 30, so each
      // body is 0.8 of that: 24 wide.
      HeadlessFrame still(w, kW, 200);
      struct Want {
        Rgba color;
        int width;
      } want[] = {{up, 24}, {down, 24}, {up, 24}, {down, 1}};
      // A pixel is a candle's when it is nearer that candle colour than the background and the
      // other colour (so a wick that covers most of one column counts, its edge does not).
      auto nearest = [&](int x, int y = 100) {
        Pixel p = At(still, x, y);
        int du = Distance(p, up), dd = Distance(p, down), db = Distance(p, bg);
        return du < db && du < dd ? 1 : dd < db && dd < du ? 2 : 0;
      };
      std::vector<int> mids;
      int k = 0;
      for (int x = 0; x < kW && k < 4; k++) {
        while (x < kW && nearest(x) == 0) x++;  // the next run in either candle colour, and which
        if (x >= kW) break;
        int start = x, which = nearest(x);
        Rgba c = which == 1 ? up : down;
        while (x < kW && nearest(x) == which) x++;
        EXPECT_EQ(c, want[k].color) << m << " candle " << k;
        EXPECT_NEAR(x - start, want[k].width, 1) << m << " candle " << k;
        mids.push_back((start + x) / 2);
      }
      ASSERT_EQ(mids.size(), 4u) << m;
      // Candle 0's wick rises from its body (top at y 78) to its high 15 (y 60): at y 69 one column
      // is inked, where the body has its middle.
      int wick = 0, at = -1;
      for (int x = mids[0] - 12; x <= mids[0] + 12; x++)
        if (nearest(x, 69) == 1) wick++, at = x;
      EXPECT_EQ(wick, 1) << m;
      EXPECT_NEAR(at, mids[0], 1) << m;
    }
    // Hovering candle 3 from the right and lower halves puts the card left of and above the
    // pointer: its right edge at 247, its bottom at 162. Its rows are the title and the open,
    // high, low and close: five lines of text.
    HoverFor(app, w, {255, 170}, 150);
    HeadlessFrame frame(w, kW, 200);
    EXPECT_TRUE(ChartPng(frame, "candles", mode));
    Rgba surface = ThemeTokenByKey(t, "popover.background").color;
    int lines = 0, cardRows = 0;
    bool inLine = false;
    for (int y = 0; y < 200; y++) {
      if (Distance(At(frame, 243, y), surface) > 6) continue;
      cardRows++;
      bool inked = false;
      for (int x = 96; x < 238 && !inked; x++) inked = Distance(At(frame, x, y), surface) > 150;
      if (inked && !inLine) lines++;
      inLine = inked;
    }
    EXPECT_GT(cardRows, 60) << m;
    EXPECT_EQ(lines, 5) << m;
    EXPECT_LE(Distance(At(frame, 280, 150), bg), 3) << m;  // right of the card and the hover band
    TestAppFree(app);
  }
}

}  // namespace
}  // namespace vorn
