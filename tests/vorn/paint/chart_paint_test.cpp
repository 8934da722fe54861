// Charts on recorded scene primitives: line points in their plot, slots that leave room, value
// domains, band positions, the shortest drawn bar, radar axes and labels, tooltip rows, values
// that are not numbers, the paint pass reaching charts; and one PNG with every chart kind.

#include "vorn/data_view/chart_paint.h"
#include "vorn/paint/canvas.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "paint_artifacts.h"
#include "paint_colors.h"
#include "scene_frame.h"
#include "test_str.h"
#include "vorn/component/paint_services.h"
#include "vorn/data_view/chart_axis.h"
#include "vorn/data_view/chart_tooltip.h"
#include "vorn/elements/element.h"
#include "vorn/headless_components/paint_services.h"
#include "vorn/paint/paint_el.h"
#include "vorn/paint/scene.h"
#include "vorn/text/text_layout.h"
#include "vorn/text/text_measure.h"

namespace vorn {
namespace {

constexpr f32 kNaN = std::numeric_limits<f32>::quiet_NaN();

// Returns copies in recording order, which lets callers match the i-th result with the i-th value.
// The colour must match exactly, and a context without a scene gives an empty list.
std::vector<scene::Prim> PrimsOf(PaintCtx& ctx, u8 kind, Rgba color) {
  std::vector<scene::Prim> out;
  for (int i = 0; ctx.scene && i < ctx.scene->prims.len; i++) {
    const scene::Prim& p = ctx.scene->prims[i];
    if (p.kind == kind && p.color == color) out.push_back(p);
  }
  return out;
}

// The points of a recorded path: x, y pairs of its moves and lines.
std::vector<base::PointF> PointsOf(PaintCtx& ctx, const scene::Prim& p) {
  const scene::PathRec& rec = ctx.scene->pathRecs[p.index];
  std::vector<base::PointF> out;
  // Coordinates are read as pairs whatever verb they belong to, so a curve's control points would
  // come out as points too. Tests that compare points therefore ask for straight lines.
  for (int i = 0; i + 1 < rec.coordCount; i += 2) {
    out.push_back({ctx.scene->coords[rec.firstCoord + i], ctx.scene->coords[rec.firstCoord + i + 1]});
  }
  return out;
}

class ChartTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // Charts are made without an arena, so the fixture owns them and frees them here, even after a
    // failed ASSERT has ended the test early.
    for (El* el : els) ElFree(el);
  }
  El* Chart(const f32* values, int n, u8 kind, Bounds b) {
    El* el = ChartEl(nullptr, values, n, kBlue, kGreen, kWhite, 0);
    // No layout runs in these tests, so the bounds are set by hand.
    el->bounds = b;
    el->Chart()->kind = kind;
    els.push_back(el);
    return el;
  }
  std::vector<El*> els;
};

TEST_F(ChartTest, LinePointsSpanThePlotOrTheUsedSlots) {
  const f32 values[] = {2, 4, 3};
  struct Case {
    int capacity;
    f32 xs[3];
  } cases[] = {{0, {10, 110, 210}}, {5, {10, 60, 110}}};
  for (const Case& c : cases) {
    SceneFrame f(300, 200);
    El* el = Chart(values, 3, ChartLine, Bounds{10, 20, 200, 100});
    el->Chart()->curve = ChartStraight;
    el->Chart()->capacity = c.capacity;
    f.Paint([&](PaintCtx* ctx) { DrawChart(ctx, el); });
    auto lines = PrimsOf(f.ctx, scene::PrimPathStroke, kBlue);
    ASSERT_EQ(lines.size(), 1u) << c.capacity;
    EXPECT_FLOAT_EQ(lines[0].v[0], 2);
    auto pts = PointsOf(f.ctx, lines[0]);
    ASSERT_EQ(pts.size(), 3u);
    for (int i = 0; i < 3; i++) {
      EXPECT_FLOAT_EQ(pts[i].x, c.xs[i]) << c.capacity << " " << i;
      // For the value 2 this is 20 + 82 - 36 = 66, and for the largest value, 4, it is 30, the
      // inset below the top.
      EXPECT_FLOAT_EQ(pts[i].y, 20 + 82 - values[i] / 4 * 72) << i;  // h 82, domain [0, 4], inset 10
    }
    TextMeasClear(&f.ctx);
  }
}

TEST_F(ChartTest, ALineBreaksAtValuesThatAreNotNumbersAndEveryCoordinateStaysFinite) {
  // The NaN splits the data into 1, 2 and 3, 4, and the infinity at the end adds no run of its
  // own.
  const f32 values[] = {1, 2, kNaN, 3, 4, std::numeric_limits<f32>::infinity()};
  SceneFrame f(300, 200);
  El* el = Chart(values, 6, ChartArea, Bounds{10, 10, 250, 150});
  el->Chart()->dots = 1;
  f.Paint([&](PaintCtx* ctx) { DrawChart(ctx, el); });
  EXPECT_EQ(PrimsOf(f.ctx, scene::PrimPathStroke, kBlue).size(), 2u);  // two runs of two points
  // One gradient fill for each run. The primitive's own colour may be black or the chart's green,
  // so both are counted.
  EXPECT_EQ(PrimsOf(f.ctx, scene::PrimPathGradient, RgbaBlack()).size() +
                PrimsOf(f.ctx, scene::PrimPathGradient, kGreen).size(),
            2u);
  EXPECT_EQ(PrimsOf(f.ctx, scene::PrimRound, kBlue).size(), 4u);  // dots on finite points only
  // Covers everything the chart recorded, not just its line: a single NaN passed on to a path or a
  // label would show up here.
  for (int i = 0; i < f.ctx.scene->coords.len; i++) EXPECT_TRUE(std::isfinite(f.ctx.scene->coords[i])) << i;
  for (int i = 0; i < f.ctx.scene->prims.len; i++) {
    for (f32 v : f.ctx.scene->prims[i].v) EXPECT_TRUE(std::isfinite(v)) << i;
  }
  TextMeasClear(&f.ctx);
}

TEST(ChartDomain, DataGivesTheDomainUnlessItIsFlatOrExplicit) {
  const f32 fives[] = {5, 5, 5}, minus[] = {-3, -3}, closes[] = {12, 18}, lows[] = {10, 15}, highs[] = {14, 20};
  const f32 gaps[] = {kNaN, 7, 3};
  struct Case {
    const f32* values;
    int n;
    u8 kind;
    f32 min, max;
    // Leaving both limits at 0 means that none were set, and the data decides.
    f32 explicitMin = 0, explicitMax = 0;
  } cases[] = {
      {fives, 3, ChartLine, 0, 5}, {minus, 2, ChartBar, 0, 1},    {closes, 2, ChartCandle, 9, 21},
      {gaps, 3, ChartBar, 0, 7},   {nullptr, 0, ChartLine, 0, 1}, {fives, 3, ChartLine, -2, 8, -2, 8},
  };
  for (const Case& c : cases) {
    ChartSeries s;
    s.values = c.values, s.count = c.n, s.kind = c.kind;
    // A candle chart takes its range from the lows and highs, 10..20, not from the closes 12 and
    // 18. A tenth of that span is added at each end, giving 9..21.
    if (c.kind == ChartCandle) s.low = lows, s.high = highs;
    s.domainMin = c.explicitMin, s.domainMax = c.explicitMax;
    f32 min = 0, max = 0;
    // For lines and bars the domain reaches down to 0, so three fives give 0..5. NaN is skipped,
    // and data without a positive value, or no data at all, falls back to 0..1.
    ChartValueDomain(s, &min, &max);
    EXPECT_FLOAT_EQ(min, c.min) << int(c.kind) << " " << c.n;
    EXPECT_FLOAT_EQ(max, c.max) << int(c.kind) << " " << c.n;
  }
  ChartSeries s;
  s.values = minus, s.count = 2;
  f32 min = 0, max = 0;
  ChartRadarDomain(s, &min, &max);
  EXPECT_FLOAT_EQ(min, 0);
  EXPECT_FLOAT_EQ(max, 1);
  // 15 / 10 is limited to 1, so a value beyond the domain stays on the rim. A domain of no length
  // gives 0 instead of dividing by zero.
  EXPECT_FLOAT_EQ(ChartRadarFraction(0, 10, 15), 1);
  EXPECT_FLOAT_EQ(ChartRadarFraction(0, 10, 2.5f), 0.25f);
  EXPECT_FLOAT_EQ(ChartRadarFraction(3, 3, 5), 0);
}

TEST_F(ChartTest, FourBandsOfAHundredPointsStartWhereTheHoverScaleSaysToo) {
  const f32 values[] = {1, 2, 3, 4};
  SceneFrame f(200, 200);
  El* el = Chart(values, 4, ChartBar, Bounds{0, 0, 100, 120});
  el->Chart()->grid = 0;
  f.Paint([&](PaintCtx* ctx) { DrawChart(ctx, el); });
  auto bars = PrimsOf(f.ctx, scene::PrimRound, kBlue);
  ASSERT_EQ(bars.size(), 4u);
  // Bars are 20 wide and start 25.3333 apart, so the last one ends at 98.5, inside the 100 points.
  const f32 starts[] = {2.5f, 27.8333f, 53.1667f, 78.5f};
  plot::ScaleBand scale{4, 0, 100, 25, 0.2f, 0.1f, 30};
  for (int i = 0; i < 4; i++) {
    EXPECT_NEAR(bars[i].v[0], starts[i], 1e-3) << i;
    EXPECT_FLOAT_EQ(bars[i].v[2], 20);
    f32 tick = 0;
    // The hover scale and the painter work out these positions separately. If they drifted apart,
    // the pointer would pick a band that is not under it.
    ASSERT_TRUE(scale.Tick(i, &tick));
    EXPECT_NEAR(tick, starts[i], 1e-3) << i;
  }
  TextMeasClear(&f.ctx);
}

TEST_F(ChartTest, TheShortestBarIsDrawnAtItsMinimumLengthTowardLargerValues) {
  const f32 values[] = {0.1f, 0, 5, kNaN};
  SceneFrame f(300, 200);
  El* el = Chart(values, 4, ChartBar, Bounds{0, 0, 200, 90});
  ChartSeries* s = el->Chart();
  s->labelAxis = 0, s->grid = 0;  // h 90, 10 above rising bars: an 80-point value axis
  // 80 points for a domain of 10 make 8 points per unit: 0.1 would be 0.8 high and 0 would vanish,
  // so both are raised to 4, while 5 keeps its 40.
  s->domainMin = 0, s->domainMax = 10, s->minLength = 4;
  f.Paint([&](PaintCtx* ctx) { DrawChart(ctx, el); });
  auto bars = PrimsOf(f.ctx, scene::PrimRound, kBlue);
  ASSERT_EQ(bars.size(), 3u);  // none for the value that is not a number
  const f32 heights[] = {4, 4, 40};
  for (int i = 0; i < 3; i++) {
    EXPECT_NEAR(bars[i].v[3], heights[i], 1e-4) << i;
    EXPECT_NEAR(bars[i].v[1] + bars[i].v[3], 90, 1e-4) << i;  // every bar rises from the bottom
  }
  TextMeasClear(&f.ctx);
}

TEST_F(ChartTest, ARadarStartsStraightUpAndRightAlignsTheNamesOnItsLeft) {
  const f32 values[] = {10, 5, 5};
  const char* names[] = {"north", "east", "west"};
  SceneFrame f(300, 300);
  El* el = Chart(values, 3, ChartRadar, Bounds{0, 0, 200, 200});
  el->Chart()->categoryLabels = names;
  el->Chart()->fillTop = kGreen;
  f32 westWidth = 0;
  f.Paint([&](PaintCtx* ctx) {
    DrawChart(ctx, el);
    // Measured within the same frame, with the size the labels are drawn in, so that the
    // right-hand end of the name can be worked out below.
    westWidth = MeasureText(ctx, "west", 10, 0, false, 0, 0).w;
  });
  auto polygons = PrimsOf(f.ctx, scene::PrimPathStroke, kBlue);
  ASSERT_EQ(polygons.size(), 1u);
  auto pts = PointsOf(f.ctx, polygons[0]);
  ASSERT_GE(pts.size(), 3u);
  const f32 cx = 100, cy = 100, R = 80;  // 40 % of the height
  EXPECT_NEAR(pts[0].x, cx, 1e-3);
  EXPECT_NEAR(pts[0].y, cy - R, 1e-3);  // the largest value, up
  // The category names are the text drawn in the theme's muted colour, recorded in the order of
  // the axes.
  auto labels = PrimsOf(f.ctx, scene::PrimText, RuntimeStyleNow(nullptr)->mutedForeground);
  ASSERT_EQ(labels.size(), 3u);
  // Axes are 120 degrees apart from straight up, so the third points to 150 degrees. Its name ends
  // at 100 - 0.866 x 90 = 22.06, ten points beyond the rim.
  f32 westEnd = cx + std::cos(2 * 3.14159265f * 2 / 3 - 3.14159265f / 2) * (R + 10);
  EXPECT_NEAR(labels[2].v[0] + westWidth, westEnd, 1e-2);
  // The second axis points to 30 degrees, right of the centre, so its name starts at its anchor,
  // about 177.94.
  EXPECT_NEAR(labels[1].v[0], cx + std::cos(2 * 3.14159265f / 3 - 3.14159265f / 2) * (R + 10), 1e-2);
  TextMeasClear(&f.ctx);
}

TEST(ChartTooltipRows, CandlesUseTheirFourTranslatedRowsAndOtherKindsTheirSeries) {
  // The candle gets no highs or lows, yet all four rows are expected and each must read 10, the
  // value its open and close share.
  const f32 closes[] = {10}, opens[] = {10}, extra[] = {7};
  ChartSeries candle;
  candle.kind = ChartCandle, candle.values = closes, candle.open = opens, candle.count = 1;
  candle.upColor = kGreen, candle.downColor = kRed;
  component::ChartTooltipSeriesRow rows[5];
  ASSERT_EQ(ChartSeriesTooltipRows(candle, 0, rows), 4);
  const char* names[] = {"Open", "High", "Low", "Close"};
  for (int i = 0; i < 4; i++) {
    EXPECT_EQ(Text(rows[i].name), names[i]);
    EXPECT_EQ(rows[i].color, kRed);  // open equal to close: the tooltip reads it as down
    EXPECT_DOUBLE_EQ(rows[i].value, 10);
  }
  ChartSeriesExtra e;
  e.values = extra, e.stroke = kGreen, e.label = "extra";
  ChartSeries line;
  line.values = closes, line.count = 1, line.extras = &e, line.extraCount = 1, line.color = kBlue;
  ASSERT_EQ(ChartSeriesTooltipRows(line, 0, rows), 2);
  // Row 0 is the line itself. The extra series follows with its stroke as the row colour.
  EXPECT_EQ(rows[1].color, kGreen);
  EXPECT_DOUBLE_EQ(rows[1].value, 7);
  // Index 1 is past the single value, so there are no rows.
  EXPECT_EQ(ChartSeriesTooltipRows(line, 1, rows), 0);
}

TEST_F(ChartTest, ThePaintPassPaintsChartElements) {
  const f32 values[] = {1, 3};
  SceneFrame f(200, 150);
  El* root = Div(nullptr);
  root->bounds = Bounds{0, 0, 200, 150};
  // Just the root is handed to the fixture; the chart below is freed by the test itself.
  els.push_back(root);
  El* chart = ChartEl(nullptr, values, 2, kBlue, kGreen, kWhite, 0);
  chart->bounds = Bounds{0, 0, 200, 150};
  chart->Chart()->kind = ChartBar;
  root->Child(chart);
  f.Paint([&](PaintCtx* ctx) { PaintEl(ctx, root); });
  EXPECT_EQ(PrimsOf(f.ctx, scene::PrimRound, kBlue).size(), 2u);
  // Unlink the chart before freeing it, or the root would still point to it when TearDown frees
  // the root.
  root->firstChild = root->lastChild = nullptr;
  ElFree(chart);
  TextMeasClear(&f.ctx);
}

// --- Every kind, looked at ---

TEST_F(ChartTest, EveryKindPaintsIntoOnePicture) {
  constexpr int W = 640, H = 260;
  SceneFrame f(W, H);
  const f32 series[] = {3, 5, 4, 7, 6, 8, 7, 9};
  const f32 opens[] = {3, 4, 5, 6, 7, 6, 8, 8}, highs[] = {6, 6, 6, 8, 8, 9, 9, 10}, lows[] = {2, 3, 3, 5, 5, 5, 6, 7};
  const char* axes[] = {"speed", "power", "range", "cost", "comfort"};
  El* area = Chart(series, 8, ChartArea, Bounds{10, 10, 200, 110});
  area->Chart()->fillTop = Rgba{0, 0, 255, 120}, area->Chart()->fillBottom = Rgba{0, 0, 255, 10};
  El* line = Chart(series, 8, ChartLine, Bounds{220, 10, 200, 110});
  line->Chart()->dots = 1;
  El* bars = Chart(series, 8, ChartBar, Bounds{430, 10, 200, 110});
  bars->Chart()->labelValues = 1;
  El* candles = Chart(series, 8, ChartCandle, Bounds{10, 135, 300, 115});
  // The second candle opens at 4 and closes at 5, so it is drawn in the rising colour, the green
  // probed below.
  candles->Chart()->open = opens, candles->Chart()->high = highs, candles->Chart()->low = lows;
  candles->Chart()->upColor = Rgba{0, 160, 0, 255}, candles->Chart()->downColor = kRed;
  El* radar = Chart(series, 5, ChartRadar, Bounds{330, 135, 300, 115});
  radar->Chart()->categoryLabels = axes, radar->Chart()->fillTop = Rgba{0, 0, 255, 60}, radar->Chart()->dots = 1;
  f.Paint([&](PaintCtx* ctx) {
    // The opaque white ground gives the translucent fills a known colour to blend with.
    CanvasFillRect(ctx, 0, 0, W, H, kWhite);
    for (El* el : els) DrawChart(ctx, el);
  });
  std::vector<u8> px = f.Pixels();
  // Cairo draws from this buffer without copying it, so px must stay alive until the surface is
  // destroyed.
  cairo_surface_t* png = cairo_image_surface_create_for_data(px.data(), CAIRO_FORMAT_ARGB32, W, H, W * 4);
  cairo_surface_write_to_png(png, ArtefactPath("charts.png").c_str());
  cairo_surface_destroy(png);
  auto bluish = [&](int x, int y) {
    Bgra p = f.At(x, y);
    // White fails the second test, as its blue equals its red. The radar's fill at alpha 60
    // passes: red drops to about 195 while blue stays at 255.
    return p.b > 200 && p.b > p.r + 40;  // blue, or a translucent blue fill over white
  };
  // The middle of the fourth bar (value 7 of 9 over a 92-point axis), the area under its curve,
  // a green candle body and the radar's fill near its centre.
  EXPECT_TRUE(bluish(430 + 2 + int((1 + 0.2f / 7) * (196.0f / 8) * 3) + 5, 100));
  EXPECT_TRUE(bluish(110, 60));
  EXPECT_FALSE(bluish(110, 20));  // above the curve
  Bgra candle = f.At(10 + 3 + int((1 + 0.2f / 7) * (294.0f / 8) * 1) + 12, 200);
  // White has too much red and a falling candle too little green, so the two checks together
  // accept just the rising body.
  EXPECT_GT(candle.g, 100);
  EXPECT_LT(candle.r, 60);
  // The centre of the radar's box is (480, 192.5), which lies inside the polygon because all five
  // values are above 0.
  EXPECT_TRUE(bluish(480, 192));
  TextMeasClear(&f.ctx);
}

}  // namespace
}  // namespace vorn
