// The radar chart: the axis under a point (halves between axes round away from zero, nothing
// beyond the label ring), the builder's series colours and fills, its stored limits and labels,
// the series record and hook IntoEl makes, labels placed by the hook, and a hovered radar in a
// headless window with its dot and card.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "chart_test_util.h"
#include "headless_frame.h"
#include "vorn/base/arena.h"
#include "vorn/data_view/chart.h"
#include "vorn/data_view/chart_paint.h"
#include "vorn/elements/element.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/app.h"
#include "vorn/runtime/window.h"
#include "vorn/theme/base_theme.h"
#include "vorn/theme/theme.h"
#include "vorn/theme/theme_state.h"

namespace vorn {
namespace {

TEST(RadarHoveredIndex, AxesRunClockwiseFromTheTopAndHalvesRoundUp) {
  // Four axes round a 200 by 200 element with radius 80 and label gap 10.
  struct Case {
    base::PointF p;
    int axis;
  } cases[] = {
      {{100, 30}, 0},    {{170, 100}, 1}, {{100, 170}, 2},
      {{30, 100}, 3},    {{120, 80}, 1},  // exactly between axes 0 and 1: 0.5 rounds to 1
      {{80, 80}, 0},                      // between 3 and 0: 3.5 rounds to 4, which is axis 0
      {{100, 9.5f}, -1},                  // just beyond radius plus gap
      {{100, 10.5f}, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(component::RadarHoveredIndex(4, 80, 10, c.p, {200, 200}), c.axis) << c.p.x << "," << c.p.y;
  }
  EXPECT_EQ(component::RadarHoveredIndex(0, 80, 10, {100, 100}, {200, 200}), -1);
}

class RadarBuilderTest : public ::testing::Test {
 protected:
  void SetUp() override { ctx.arena = arena = base::ArenaNew(); }
  void TearDown() override { base::ArenaDelete(arena); }
  base::Arena* arena = nullptr;
  Ctx ctx;
  const f32 values[4] = {4, 8, 6, 2};
};

Rgba Faded(Rgba c) {
  c.a = u8(f32(c.a) * 0.3f);
  return c;
}

TEST_F(RadarBuilderTest, StrokeDerivesAFillUntilOneIsSetAndSeriesCycleTheThemesColours) {
  const Theme* t = ThemeNow(nullptr);
  constexpr Rgba kRed{200, 0, 0, 255}, kBlue{0, 0, 200, 255};
  auto* radar = component::RadarChart::New(&ctx, values, 4, "r", 1);
  EXPECT_EQ(radar->stroke, t->chart_1);
  EXPECT_EQ(radar->fill, Faded(t->chart_1));
  radar->Stroke(kRed);
  EXPECT_EQ(radar->fill, Faded(kRed));
  radar->Fill(kBlue)->Stroke(kRed);
  EXPECT_EQ(radar->fill, kBlue);  // an explicit fill stays
  const Rgba expected[5] = {t->chart_2, t->chart_3, t->chart_4, t->chart_5, t->chart_1};
  for (int k = 0; k < 5; k++) radar->Value(values);
  ASSERT_EQ(radar->extras.Size(), 5);
  for (int k = 0; k < 5; k++) {
    EXPECT_EQ(radar->extras[k].stroke, expected[k]) << k;  // the sixth series takes chart.1 again
    EXPECT_EQ(radar->extras[k].fill_top, Faded(expected[k])) << k;
  }
  radar->Stroke(kBlue)->Tooltip("last");
  EXPECT_EQ(radar->extras[4].stroke, kBlue);
  EXPECT_EQ(radar->extras[4].fill_top, Faded(expected[4]));  // fill_set: not derived any more
  EXPECT_EQ(ChartText(radar->extras[4].label), "last");
  EXPECT_EQ(radar->stroke, kRed);
}

TEST_F(RadarBuilderTest, LimitsLabelsAndTheSeriesRecord) {
  static const char* const names[] = {"north", nullptr, "south", "west"};
  auto* radar = component::RadarChart::New(&ctx, values, 4, "r", 2)->GridLevels(0)->OuterRadius(50)->Dot(true);
  EXPECT_EQ(radar->grid_levels, 1);
  radar->Labels(names);
  ASSERT_NE(radar->labels, nullptr);
  EXPECT_EQ(ChartText(radar->labels[0].text), "north");
  EXPECT_EQ(radar->labels[1].text.len, 0);
  EXPECT_EQ(radar->labels[0].text.s, names[0]);  // referenced, not copied
  EXPECT_FLOAT_EQ(radar->ResolveOuterRadius(300), 50);
  EXPECT_FLOAT_EQ(component::RadarChart::New(&ctx, values, 4, "r", 3)->ResolveOuterRadius(300), 120);
  El* badge = Div(arena)->W(20)->H(10);
  component::RadarLabel mixed[4] = {component::RadarLabel::Element(badge), component::RadarLabel::Text("e"),
                                    component::RadarLabel::Text("s"), component::RadarLabel::Text("w")};
  radar->Labels(static_cast<const char* const*>(nullptr));
  EXPECT_EQ(radar->labels, nullptr);
  radar->Labels(mixed)->MaxValue(10)->Value(values);
  El* el = radar->IntoEl();
  ASSERT_NE(el, nullptr);
  EXPECT_EQ(radar->element, el);
  const ChartSeries* s = el->Chart();
  EXPECT_EQ(s->kind, ChartRadar);
  EXPECT_FALSE(s->hover);
  EXPECT_TRUE(s->dots);
  EXPECT_FLOAT_EQ(s->radarRadius, 50);
  EXPECT_EQ(s->radarLevels, 1);
  EXPECT_FLOAT_EQ(s->domainMin, 0);
  EXPECT_FLOAT_EQ(s->domainMax, 10);
  EXPECT_EQ(s->extraCount, 1);
  EXPECT_EQ(el->PaintHookGet(), component::PaintRadarChart);
  EXPECT_EQ(el->firstChild, badge);  // the element label is laid out as an absolute child
}

struct RadarView {
  f32 values[4] = {4, 8, 6, 2};
  const char* names[4] = {"north", "east", "south", "west"};
  static El* Render(RadarView* v, Ctx* ctx) {
    auto* radar = component::RadarChart::New(ctx, v->values, 4, __FILE__, __LINE__);
    radar->appear.enabled = false;
    radar->Labels(v->names)->Tooltip("Score");
    return Div(ctx->arena)->SizeFull()->Child(radar->IntoEl()->W(300)->H(200));
  }
};

TEST(RadarWindow, APointerBetweenTheFirstTwoAxesHoversTheSecondLightAndDark) {
  for (ThemeMode mode : {ThemeModeLight, ThemeModeDark}) {
    App* app = ChartTestApp(mode);
    Entity<RadarView> view = EntityNew<RadarView>(app);
    Window* w = TestWindowOpen(app, view.id, 300, 200, 1);
    HoverFor(app, w, {170, 80}, 150);
    HeadlessFrame frame(w, 300, 200);
    EXPECT_TRUE(frame.WritePng("chart_artefacts", mode == ThemeModeDark ? "radar_dark.png" : "radar_light.png"));
    const Theme& t = *ThemeNow(app);
    const char* m = mode == ThemeModeDark ? "dark" : "light";
    // Axis 1 points right; its value 8 is the domain's top, so its dot sits on the rim at (230, 100).
    EXPECT_LE(FrameDistance(frame, 230, 100, t.chart_1), 6) << m;
    // The card hangs left of and below the pointer (the pointer is in the right and top halves):
    // its right edge 8 points left of x 170, its top 8 below y 80.
    Rgba surface = ThemeTokenByKey(t, "popover.background").color;
    EXPECT_LE(FrameDistance(frame, 158, 91, surface), 6) << m;
    int inked = 0;
    for (int y = 92; y < 140; y++)
      for (int x = 10; x < 160; x++) inked += FrameDistance(frame, x, y, t.popover_foreground) < 120;
    EXPECT_GT(inked, 20) << m;
    TestAppFree(app);
  }
}

// Labels round a 300 by 200 radar of radius 80 (0.4 of the height) with gap 10: the anchors lie
// 90 from the centre (150, 100), at (150, 10) up, (240, 100) right, (150, 190) down and (60, 100)
// left. Variant 0 labels every axis with a text in magenta, variant 1 with a 20 by 10 badge.
struct RadarLabelView {
  int variant = 0;
  f32 values[4] = {4, 8, 6, 2};
  const char* names[4] = {"MMMM", "MMMM", "MMMM", "MMMM"};
  static El* Render(RadarLabelView* v, Ctx* ctx) {
    auto* radar = component::RadarChart::New(ctx, v->values, 4, __FILE__, __LINE__);
    radar->appear.enabled = false;
    if (v->variant == 0) {
      radar->Labels(v->names)->LabelColor(Rgba{230, 0, 230, 255});
    } else {
      auto* badges =
          static_cast<component::RadarLabel*>(base::Alloc(ctx->arena, 4 * int(sizeof(component::RadarLabel))));
      for (int i = 0; i < 4; i++) {
        El* badge = Div(ctx->arena)->W(20)->H(10)->Bg(BackgroundSolidOf(Rgba{230, 0, 230, 255}));
        badges[i] = component::RadarLabel::Element(badge);
      }
      radar->Labels(badges);
    }
    return Div(ctx->arena)->SizeFull()->Child(radar->IntoEl()->W(300)->H(200));
  }
};

bool Magenta(const HeadlessFrame& f, int x, int y) {
  const u8* p = f.At(x, y);
  return p[2] > p[1] + 60 && p[0] > p[1] + 60;  // red and blue well above green
}

TEST(RadarWindow, TextLabelsSitBeyondTheRimCentredOnUpAndDownAxesAndBesideTheOthers) {
  App* app = ChartTestApp(ThemeModeLight);
  Entity<RadarLabelView> view = EntityNew<RadarLabelView>(app);
  Window* w = TestWindowOpen(app, view.id, 300, 200, 1);
  HeadlessFrame frame(w, 300, 200);
  EXPECT_TRUE(frame.WritePng("chart_artefacts", "radar_labels.png"));
  // Each text is 10 high from 5 above its anchor; its ink is centred on the anchor's x (up and
  // down), starts at it (right) or ends at it (left).
  struct Case {
    const char* axis;
    int anchor_x, anchor_y;
    int align;   // 0 starts at the anchor, 1 centred on it, 2 ends at it
    int x_from;  // the side of the chart searched: the left and right labels share their rows
  } cases[] = {{"up", 150, 10, 1, 0}, {"right", 240, 100, 0, 150}, {"down", 150, 190, 1, 0}, {"left", 60, 100, 2, 0}};
  for (const Case& c : cases) {
    int lo = 300, hi = -1;
    for (int y = c.anchor_y - 5; y < c.anchor_y + 8; y++)
      for (int x = c.x_from; x < c.x_from + 150 * (c.align == 1 ? 2 : 1); x++)
        if (Magenta(frame, x, y)) lo = std::min(lo, x), hi = std::max(hi, x);
    ASSERT_GT(hi - lo, 15) << c.axis;  // the text is there, several glyphs wide
    if (c.align == 1) EXPECT_NEAR((lo + hi) / 2.0, c.anchor_x, 2) << c.axis;
    if (c.align == 0) EXPECT_NEAR(lo, c.anchor_x, 2) << c.axis;
    if (c.align == 2) EXPECT_NEAR(hi, c.anchor_x, 2) << c.axis;
  }
  TestAppFree(app);
}

TEST(RadarWindow, ElementLabelsMoveOutsideTheRimOnTheirAxisSide) {
  App* app = ChartTestApp(ThemeModeLight);
  Entity<RadarLabelView> view = EntityNew<RadarLabelView>(app);
  static_cast<RadarLabelView*>(EntityGet(app, view.id))->variant = 1;
  Window* w = TestWindowOpen(app, view.id, 300, 200, 1);
  HeadlessFrame frame(w, 300, 200);
  // A 20 by 10 badge is moved so that it lies wholly outside the label ring on its axis' side:
  // above the anchor (up), right of it (right), below it (down), left of it (left), centred across.
  struct Case {
    const char* axis;
    int x, y;  // the badge's expected top-left corner
  } cases[] = {{"up", 140, 0}, {"right", 240, 95}, {"down", 140, 190}, {"left", 40, 95}};
  for (const Case& c : cases) {
    int inside = 0;
    for (int y = c.y + 1; y < c.y + 9; y++)
      for (int x = c.x + 1; x < c.x + 19; x++) inside += Magenta(frame, x, y);
    EXPECT_EQ(inside, 18 * 8) << c.axis;
    // Just past its corners toward the centre and across: bare.
    EXPECT_FALSE(Magenta(frame, c.x - 2, c.y + 5)) << c.axis;
    EXPECT_FALSE(Magenta(frame, c.x + 22, c.y + 5)) << c.axis;
  }
  // Where the badges were laid out, at the chart's top-left corner, nothing is left.
  EXPECT_FALSE(Magenta(frame, 5, 5));
  TestAppFree(app);
}

}  // namespace
}  // namespace vorn
