// Plot texts and painters: measuring, truncation to a width with "…" (whole code points, the
// text itself when it fits, "…" alone when nothing fits, the temp arena as the default), weight
// indexes, label alignment and weight as painted, the gradient line over bounds, and gradient
// fills and dots in pixels.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "plot_frame.h"
#include "vorn/base/arena.h"
#include "vorn/headless_components/plot.h"
#include "vorn/paint/canvas.h"
#include "vorn/paint/scene.h"
#include "vorn/text/text_measure.h"

namespace vorn {
namespace {

// Measures, shortens and paints short texts, then paints gradients and dots, checking returned
// strings, recorded primitives and pixels. Expected widths are measured with the same context and
// size as the call under test, so the cases do not depend on the metrics of a particular font.
// Truncated strings live in an arena, either the one passed in or the temp arena, and are copied
// into std::string for comparison; a null or negative-length string becomes an empty one.
std::string StdOf(base::Str s) { return std::string(s.s ? s.s : "", size_t(s.len > 0 ? s.len : 0)); }

// Text can be measured only once paintApp is set, so SetUp supplies it, and the measuring state is
// cleared while ctx still exists.
class PlotTextTest : public ::testing::Test {
 protected:
  void SetUp() override { ctx.paintApp = TestPaintApp(); }
  void TearDown() override { TextMeasClear(&ctx); }
  // The size of 12 has to match the one given to TruncateTextToWidth in the tests below, or the
  // width limits would mean something else.
  f32 Width(const char* s) { return plot::MeasureTextWidth(&ctx, base::Str(s), 12); }
  PaintCtx ctx;
};

TEST_F(PlotTextTest, MeasuresOneLineAndNothingWithoutTextOrSystem) {
  EXPECT_GT(Width("abc"), Width("ab"));
  EXPECT_EQ(Width(""), 0);
  EXPECT_EQ(plot::MeasureTextWidth(&ctx, base::Str(), 12), 0);
  // A context without a paintApp measures 0, as a null context does, so measuring before setup is
  // answered rather than fatal.
  PaintCtx bare;
  EXPECT_EQ(plot::MeasureTextWidth(&bare, base::Str("abc"), 12), 0);
  EXPECT_EQ(plot::MeasureTextWidth(nullptr, base::Str("abc"), 12), 0);
}

// The limits sit right at the boundaries: exactly the width of three letters plus the ellipsis
// keeps three, and 0.01 less than four letters need also keeps three. At half a unit less than
// "A…" no letter is left.
TEST_F(PlotTextTest, TruncatesToTheLongestPrefixThatFitsWithTheEllipsis) {
  base::Arena* arena = base::ArenaNew();
  const char* text = "Abcdefghijk";  // eleven letters
  struct Case {
    const char* name;
    f32 width;
    const char* want;
  } cases[] = {
      {"three letters fit", Width("Abc\u2026"), "Abc\u2026"},
      {"just short of four", Width("Abcd\u2026") - 0.01f, "Abc\u2026"},
      {"narrower than a letter and the ellipsis", Width("A\u2026") - 0.5f, "\u2026"},
      {"six letters fit", Width("Abcdef\u2026"), "Abcdef\u2026"},
  };
  for (const Case& c : cases) {
    base::Str got = plot::TruncateTextToWidth(&ctx, arena, base::Str(text), 12, c.width);
    EXPECT_EQ(StdOf(got), c.want) << c.name;
    // The result is terminated with a zero byte as well as carrying a length, so it can be passed
    // on as a C string.
    EXPECT_EQ(got.s[got.len], '\0') << c.name;
    EXPECT_LE(Width(StdOf(got).c_str()), c.width) << c.name;
  }
  // The results point into this arena, so it goes after the last comparison.
  base::ArenaDelete(arena);
}

// The pointers are compared, not the characters, to show that no copy is made. A width of 0 or
// less means no limit.
TEST_F(PlotTextTest, TextThatFitsOrNoWidthComesBackUncopied) {
  base::Str text("Abcdef");
  for (f32 width : {Width("Abcdef"), Width("Abcdef") + 50, 0.0f, -5.0f}) {
    base::Str got = plot::TruncateTextToWidth(&ctx, nullptr, text, 12, width);
    EXPECT_EQ(got.s, text.s) << width;
    EXPECT_EQ(got.len, text.len) << width;
  }
}

TEST_F(PlotTextTest, CutsOnlyBetweenCodePointsAndDefaultsToTheTempArena) {
  // Two-byte letters, a four-byte emoji, and a stray continuation byte that counts as one.
  const std::string text = "\xC3\xA9\xC3\xA9\xF0\x9F\x98\x80\xC3\xA9\x80zzzz";
  // The prefixes end after 2, 4 and 8 bytes. A cut at byte 5, 6 or 7 would split the emoji and
  // leave invalid UTF-8.
  const char* cut[] = {"\xC3\xA9", "\xC3\xA9\xC3\xA9", "\xC3\xA9\xC3\xA9\xF0\x9F\x98\x80"};
  for (const char* prefix : cut) {
    std::string want = std::string(prefix) + "\u2026";
    f32 width = Width(want.c_str());
    // Read after the width has been measured, so that any growth seen later comes from the
    // truncation itself.
    u64 before = base::ArenaUsed(base::GetTempArena());
    base::Str got = plot::TruncateTextToWidth(&ctx, nullptr, base::Str(text.c_str(), int(text.size())), 12, width);
    EXPECT_EQ(StdOf(got), want);
    EXPECT_GT(base::ArenaUsed(base::GetTempArena()), before) << "the result lives in the temp arena";
  }
}

// The index is weight / 100 for the exact hundreds from 100 to 900. Anything else, such as 450, 0
// or 1000, gives 4, the index of 400.
TEST(PlotFontWeightIndex, NamedStepsElseNormal) {
  struct Case {
    FontWeight weight;
    int index;
  } cases[] = {{100, 1}, {300, 3}, {400, 4}, {450, 4}, {500, 5}, {700, 7}, {900, 9}, {0, 4}, {1000, 4}};
  for (const Case& c : cases) EXPECT_EQ(plot::FontWeightIndex(c.weight), c.index) << c.weight;
}

TEST(PlotLabelPaint, AlignsOnThePositionAndDrawsOddWeightsNormal) {
  SceneFrame f(300, 100);
  base::Arena* arena = base::ArenaNew();
  Bounds bounds{20, 10, 200, 80};
  plot::PlotLabel label = plot::PlotLabel::New(arena);
  const plot::Text texts[] = {
      plot::Text::New("Wide", {100, 5}, kPlotInk).Align(plot::PlotTextAlign::Left),
      plot::Text::New("Wide", {100, 25}, kPlotInk).Align(plot::PlotTextAlign::Center),
      plot::Text::New("Wide", {100, 45}, kPlotInk).Align(plot::PlotTextAlign::Right),
      plot::Text::New("Wide", {0, 60}, kPlotInk).Weight(450),
      plot::Text::New("Wide", {0, 60}, kPlotInk).Weight(400),
      plot::Text::New("Wide", {0, 60}, kPlotInk).Weight(700),
      plot::Text::New("", {0, 0}, kPlotInk),  // empty: not drawn
  };
  // Adding from a null array is ignored whatever its count, so 3 + 1 + 3 = 7 texts are stored. The
  // empty one is dropped later, when painting, which leaves six.
  label.AddMany(texts, 3).Add(texts[3]).AddMany(texts + 4, 3).AddMany(nullptr, 4);
  ASSERT_EQ(label.texts.Size(), 7);
  f.Paint([&](PaintCtx* ctx) { label.Paint(ctx, bounds); });
  std::vector<scene::Prim> drawn;
  for (int i = 0; f.ctx.scene && i < f.ctx.scene->prims.len; i++)
    if (f.ctx.scene->prims[i].kind == scene::PrimText) drawn.push_back(f.ctx.scene->prims[i]);
  ASSERT_EQ(drawn.size(), 6u);
  // Positions are relative to the bounds: 20 + 100 = 120. A text primitive holds x, y and width in
  // v[0] to v[2], so centring is checked at x + width / 2 and right alignment at x + width.
  f32 anchor = bounds.x + 100;
  EXPECT_FLOAT_EQ(drawn[0].v[0], anchor);
  EXPECT_NEAR(drawn[1].v[0] + drawn[1].v[2] / 2, anchor, 0.01);
  EXPECT_NEAR(drawn[2].v[0] + drawn[2].v[2], anchor, 0.01);
  EXPECT_FLOAT_EQ(drawn[0].v[1], bounds.y + 5);
  EXPECT_FLOAT_EQ(drawn[3].v[2], drawn[4].v[2]);  // 450 is the normal weight
  EXPECT_GT(drawn[5].v[2], drawn[4].v[2]);        // bold is wider
  base::ArenaDelete(arena);
  TextMeasClear(&f.ctx);
}

// The line passes through the centre of the bounds, (60, 45) for the box; angle 0 points up and
// angles grow clockwise. Stop positions then shorten it: at 270 degrees it runs from x 110 to x
// 10, so 0.25 and 0.75 give 85 and 35.
TEST(PlotGradientStops, TheCssGradientLineOverBounds) {
  Bounds box{10, 20, 100, 50};
  Bounds square{0, 0, 100, 100};
  struct Case {
    f32 angle;
    Bounds b;
    f32 fromPos, toPos;
    base::PointF from, to;
  } cases[] = {
      {90, box, 0, 1, {10, 45}, {110, 45}},                                                  // left to right
      {0, box, 0, 1, {60, 70}, {60, 20}},                                                    // bottom to top
      {180, box, 0, 1, {60, 20}, {60, 70}},                                                  // top to bottom
      {270, box, 0.25f, 0.75f, {85, 45}, {35, 45}}, {45, square, 0, 1, {0, 100}, {100, 0}},  // corner to corner
  };
  for (const Case& c : cases) {
    Background bg;
    bg.kind = BackgroundLinearGradient, bg.angle = c.angle;
    bg.from.pos = c.fromPos, bg.to.pos = c.toPos;
    base::PointF a, b;
    plot::GradientStops(bg, c.b, &a, &b);
    EXPECT_NEAR(a.x, c.from.x, 1e-3) << c.angle;
    EXPECT_NEAR(a.y, c.from.y, 1e-3) << c.angle;
    EXPECT_NEAR(b.x, c.to.x, 1e-3) << c.angle;
    EXPECT_NEAR(b.y, c.to.y, 1e-3) << c.angle;
  }
}

Background Gradient(f32 angle, Rgba from, Rgba to) {
  Background bg;
  bg.kind = BackgroundLinearGradient, bg.angle = angle;
  bg.from = ColorStop{from, 0}, bg.to = ColorStop{to, 1};
  return bg;
}

// The same drawing is made twice, through the recorded scene and with recording switched off, and
// both must pass the same pixel checks.
TEST(PlotPathPaint, GradientFillRunsAcrossTheBoundsAndDotsTakeTheirOutline) {
  for (bool recorded : {true, false}) {
    SceneFrame f(140, 60);
    // Held by pointer because it should exist in one of the two passes only; it has to be alive
    // during Paint and is deleted straight after.
    SceneOffScope* direct = recorded ? nullptr : new SceneOffScope();
    Bounds box{10, 10, 100, 20};
    f.Paint([&](PaintCtx* ctx) {
      Path* p = PathNew(ctx, true);
      PathMoveTo(ctx, p, box.x, box.y);
      PathLineTo(ctx, p, box.x + box.w, box.y);
      PathLineTo(ctx, p, box.x + box.w, box.y + box.h);
      PathLineTo(ctx, p, box.x, box.y + box.h);
      PathClose(ctx, p);
      plot::PaintPathFill(ctx, p, Gradient(90, kPlotInk, kPlotInk2), box);
      // The caller keeps ownership of the path: PaintPathFill does not free it.
      PathFree(ctx, p);
      plot::PaintDot(ctx, {30.5f, 45.5f}, 20, BackgroundSolidOf(kPlotInk3), true, kPlotInk);
      plot::PaintDot(ctx, {70.5f, 45.5f}, 20, BackgroundSolidOf(kPlotInk3), false, kPlotInk);
      plot::PaintPathFill(ctx, nullptr, BackgroundSolidOf(kPlotInk), box);  // nothing, no crash
    });
    delete direct;
    SavePlotPng(f, recorded ? "plot_paint_recorded.png" : "plot_paint_direct.png");
    // The gradient spans x 10 to 110, so columns 11 and 108 lie close to its two ends and 60 near
    // the middle.
    EXPECT_TRUE(PlotPixelIs(f.At(11, 20), kPlotInk)) << recorded;
    EXPECT_TRUE(PlotPixelIs(f.At(108, 20), kPlotInk2)) << recorded;
    EXPECT_FALSE(PlotPixelIs(f.At(60, 20), kPlotInk) || PlotPixelIs(f.At(60, 20), kPlotInk2)) << "mixed midway";
    EXPECT_TRUE(PlotPixelIs(f.At(30, 45), kPlotInk3)) << recorded;
    // The 20 is a diameter: the top of the circle is at 45.5 - 10 = 35.5, the centre of pixel row
    // 35, where the outline shows.
    EXPECT_TRUE(PlotPixelIs(f.At(30, 35), kPlotInk)) << "the outline in the stroke colour";
    EXPECT_TRUE(PlotPixelIs(f.At(70, 35), kPlotInk3)) << "no stroke: the outline in the fill colour";
  }
}

}  // namespace
}  // namespace vorn
