// The plot axis pair and grid: dash segments of a line (odd lists alternating, zero and missing
// dashes, NaN and vanishing dashes ending with a bounded count), a dashed grid line in pixels,
// label placement on either side of an axis line, and which lines an axis paints.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "plot_frame.h"
#include "vorn/base/arena.h"
#include "vorn/headless_components/plot.h"
#include "vorn/paint/scene.h"
#include "vorn/text/text_measure.h"

namespace vorn {
namespace {

// The dash pairs as offsets along a horizontal line from x = 0.
std::vector<std::pair<f32, f32>> DashSpans(f32 length, std::vector<f32> dashes) {
  // The arena backs both the dash list and its flattened copy, so the offsets are copied into
  // spans before the arena is deleted.
  base::Arena* arena = base::ArenaNew();
  base::ArenaVec<base::PointF> out;
  // The line runs at y = 7 and only x is read back. An empty list is passed as a null pointer with
  // a count of 0, the "no dashes" input.
  plot::GridDashSegments(arena, {0, 7}, {length, 7}, dashes.empty() ? nullptr : dashes.data(), int(dashes.size()),
                         &out);
  std::vector<std::pair<f32, f32>> spans;
  base::PointF* pts = out.Flatten(arena);
  // Points come in pairs, the start and end of one dash. Stopping at i + 1 keeps the read inside
  // the array if a point were left without a partner.
  for (int i = 0; i + 1 < out.Size(); i += 2) spans.push_back({pts[i].x, pts[i + 1].x});
  base::ArenaDelete(arena);
  return spans;
}

TEST(PlotGridDashSegments, PatternsOnALineOfTen) {
  using Spans = std::vector<std::pair<f32, f32>>;
  const f32 nan = std::numeric_limits<f32>::quiet_NaN();
  // Entries alternate between dash and gap, starting with a dash. {4, 2} draws 0 to 4, skips to 6,
  // and its next dash would reach 12 but is cut at 10. {3, NaN, 2, 1} has a gap of 0 after the
  // first dash, so 3 to 5 follows at once; the pattern repeats from 6. The solid fallback needs a
  // list with no entry above 0: {0, 5} has one, so its empty dashes draw nothing instead.
  struct Case {
    const char* name;
    std::vector<f32> dashes;
    Spans want;
  } cases[] = {
      {"odd lists alternate as {3, 3}", {3}, {{0, 3}, {6, 9}}},
      {"the last dash is cut at the end", {4, 2}, {{0, 4}, {6, 10}}},
      {"zero dashes draw nothing", {0, 5}, {}},
      {"no dashes: solid", {}, {{0, 10}}},
      {"no dash above 0: solid", {0, -2}, {{0, 10}}},
      {"only NaN: solid", {nan}, {{0, 10}}},
      {"a NaN dash counts as 0", {nan, 4}, {}},
      {"a NaN gap counts as 0", {3, nan, 2, 1}, {{0, 3}, {3, 5}, {6, 9}, {9, 10}}},
  };
  for (const Case& c : cases) {
    Spans got = DashSpans(10, c.dashes);
    // An assertion, because the loop below indexes want by the size of got.
    ASSERT_EQ(got.size(), c.want.size()) << c.name;
    for (size_t i = 0; i < got.size(); i++) {
      EXPECT_FLOAT_EQ(got[i].first, c.want[i].first) << c.name << " " << i;
      EXPECT_FLOAT_EQ(got[i].second, c.want[i].second) << c.name << " " << i;
    }
  }
}

// Near x = 10 neighbouring floats are about 1e-6 apart, so adding 1e-9 leaves x unchanged and a
// walk that only adds dash lengths would never reach the end. Even without rounding, the line
// would need billions of dashes. The limit of 41 comes from 10 / 0.25 = 40 steps plus one.
TEST(PlotGridDashSegments, VanishingDashesEndWithABoundedCount) {
  const f32 inf = std::numeric_limits<f32>::infinity();
  struct Case {
    const char* name;
    std::vector<f32> dashes;
  } cases[] = {{"1e-9", {1e-9f}},
               {"1e-9 with a zero gap", {1e-9f, 0}},
               {"zero dash, tiny gap", {0, 1e-9f}},
               {"infinite entries", {inf, 1e-9f}}};
  for (const Case& c : cases) {
    auto got = DashSpans(10, c.dashes);
    EXPECT_LE(got.size(), 41u) << c.name;  // one per quarter point of the line
    // An infinite dash must be cut at the end of the line as well.
    for (auto& s : got) EXPECT_LE(s.second, 10) << c.name;
  }
  // A zero-length line is the pair itself.
  EXPECT_EQ(DashSpans(0, {3}).size(), 1u);
}

TEST(PlotGridLine, ADashedLineInPixels) {
  for (bool recorded : {true, false}) {
    SceneFrame f(20, 12);
    // Created on the heap so that one loop body serves both modes: the scope exists only in the
    // direct pass and ends at the delete, before pixels are read. Deleting the null pointer of the
    // recorded pass does nothing.
    SceneOffScope* direct = recorded ? nullptr : new SceneOffScope();
    const f32 dashes[] = {4, 2};
    // A line one pixel wide centred on 5.5 covers row 5 exactly. Centred on 5 it would be spread
    // over rows 4 and 5 at half strength, and the colour check would fail.
    const f32 ys[] = {5.5f};  // on the middle of pixel row 5
    f.Paint([&](PaintCtx* ctx) {
      plot::Grid::New().Y(ys, 1).Stroke(BackgroundSolidOf(kPlotInk)).DashArray(dashes, 2).Paint(ctx, {0, 0, 10, 12});
    });
    delete direct;
    SavePlotPng(f, recorded ? "plot_grid_dash_recorded.png" : "plot_grid_dash_direct.png");
    // The bounds are 10 wide, so columns 10 and 11 show that the second dash, 6 to 12 by the
    // pattern, stops at the edge.
    for (int x = 0; x < 12; x++) {
      bool lit = x < 4 || (x >= 6 && x < 10);
      EXPECT_EQ(PlotPixelIs(f.At(x, 5), kPlotInk), lit) << "x " << x << (recorded ? " recorded" : " direct");
      EXPECT_EQ(f.At(x, 8).a, 0) << x;
    }
  }
}

TEST(PlotGridLine, GradientDashesAreFilledRectangles) {
  SceneFrame f(20, 20);
  const f32 dashes[] = {4, 2};
  const f32 xs[] = {5.5f};
  Background bg;
  bg.kind = BackgroundLinearGradient, bg.angle = 180;
  // Both stops have the same ink, so the expected colour does not depend on where along the
  // gradient a pixel lies.
  bg.from = ColorStop{kPlotInk, 0}, bg.to = ColorStop{kPlotInk, 1};
  f.Paint([&](PaintCtx* ctx) {
    plot::Grid::New().X(xs, 1).Stroke(bg).DashArray(dashes, 2).Paint(ctx, {0, 0, 20, 10});
  });
  int fills = 0;
  for (int i = 0; i < f.ctx.scene->prims.len; i++) fills += f.ctx.scene->prims[i].kind == scene::PrimPathGradient;
  // Over a height of 10 the pattern gives y 0 to 4 and 6 to 10, one fill each. Row 5 below falls
  // in the gap.
  EXPECT_EQ(fills, 2);
  EXPECT_TRUE(PlotPixelIs(f.At(5, 2), kPlotInk));
  EXPECT_EQ(f.At(5, 5).a, 0);
}

TEST(PlotAxis, LabelTextsSitBesideTheirAxisLine) {
  base::Arena* arena = base::ArenaNew();
  // Each label sets one option and leaves the other at its default, so "a" checks the font size
  // while "b" checks the alignment and the default weight.
  const plot::AxisText labels[] = {plot::AxisText::New("a", 30, kPlotInk).FontSize(12),
                                   plot::AxisText::New("b", 60, kPlotInk).Align(plot::PlotTextAlign::Right)};
  struct Case {
    plot::AxisLabelSide side;
    // Expected coordinates across the axis line at 100: x labels move in y, y labels in x. Along
    // the axis, a label stays at its own position, such as x = 30 for "a".
    f32 xTop, yLeft;
  } cases[] = {{plot::AxisLabelSide::Positive, 106, 102}, {plot::AxisLabelSide::Negative, 86, 98}};
  for (const Case& c : cases) {
    plot::PlotAxis axis = plot::PlotAxis::New(arena).X(100).XLabel(labels, 2).XLabelSide(c.side);
    axis.Y(100).YLabel(labels, 2).YLabelSide(c.side);
    base::ArenaVec<plot::Text> xs = axis.XTexts(arena, 100), ys = axis.YTexts(arena, 100);
    ASSERT_EQ(xs.Size(), 2);
    ASSERT_EQ(ys.Size(), 2);
    EXPECT_FLOAT_EQ(xs[0].position.x, 30);
    EXPECT_FLOAT_EQ(xs[1].position.y, c.xTop);
    EXPECT_FLOAT_EQ(xs[0].fontSize, 12);
    EXPECT_EQ(xs[1].align, plot::PlotTextAlign::Right);
    EXPECT_EQ(xs[1].weight, 400);
    EXPECT_FLOAT_EQ(ys[0].position.x, c.yLeft);
    EXPECT_FLOAT_EQ(ys[1].position.y, 55);
  }
  // Setting labels again replaces them.
  plot::PlotAxis axis = plot::PlotAxis::New(arena).X(0).XLabel(labels, 2).XLabel(labels + 1, 1);
  EXPECT_EQ(axis.xLabels.Size(), 1);
  // A null array counts as no labels whatever the count says, and still clears the earlier ones.
  axis.XLabel(nullptr, 3);
  EXPECT_EQ(axis.xLabels.Size(), 0);
  base::ArenaDelete(arena);
}

TEST(PlotAxis, PaintsTheXLineAndTheYLineOnlyWhenShown) {
  const plot::AxisText labels[] = {plot::AxisText::New("7", 10, kPlotInk2)};
  struct Case {
    const char* name;
    bool x, y, showY;
    int lines, texts;
  } cases[] = {
      {"X set: its line and labels", true, false, false, 1, 1},
      {"Y set: only its labels", false, true, false, 0, 1},
      {"Y shown", false, true, true, 1, 1},
      {"neither: nothing, labels too", false, false, true, 0, 0},
  };
  for (const Case& c : cases) {
    SceneFrame f(120, 120);
    base::Arena* arena = base::ArenaNew();
    // Both label lists are set in each case, so the counts depend only on which axis has a
    // position.
    plot::PlotAxis axis =
        plot::PlotAxis::New(arena).XLabel(labels, 1).YLabel(labels, 1).Stroke(BackgroundSolidOf(kPlotInk));
    if (c.x) axis.X(50);
    if (c.y) axis.Y(20).ShowYAxis(c.showY);
    f.Paint([&](PaintCtx* ctx) { axis.Paint(ctx, {10, 10, 100, 100}); });
    int lines = 0, texts = 0;
    for (int i = 0; i < f.ctx.scene->prims.len; i++) {
      const scene::Prim& p = f.ctx.scene->prims[i];
      // The labels use the second ink, so matching the first one picks out axis lines.
      if (p.kind == scene::PrimLine && p.color == kPlotInk) {
        lines++;
        bool vertical = p.v[0] == p.v[2];
        // Axis positions are relative to the bounds, which start at 10: Y(20) lands on x = 30 and
        // X(50) on y = 60.
        EXPECT_FLOAT_EQ(vertical ? p.v[0] : p.v[1], vertical ? 30 : 60) << c.name;
        EXPECT_FLOAT_EQ(p.v[4], 1) << c.name;
      }
      texts += p.kind == scene::PrimText;
    }
    EXPECT_EQ(lines, c.lines) << c.name;
    EXPECT_EQ(texts, c.texts) << c.name;
    base::ArenaDelete(arena);
    TextMeasClear(&f.ctx);
  }
}

}  // namespace
}  // namespace vorn
