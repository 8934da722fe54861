// The pie chart: label spreading per side, the builder's per-slice setters and radii, and a donut
// in a headless window with outside labels, hovered: the hovered slice lifted outwards, the others
// at 65 % of their alpha and the painted card with the slice's value and share.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "chart_test_util.h"
#include "headless_frame.h"
#include "vorn/base/arena.h"
#include "vorn/data_view/chart.h"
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

TEST(PieSpreadLabels, ElbowsEndAtLeastTwelveApartWithinTheirBounds) {
  struct Case {
    std::vector<f32> in;
    f32 lowest, highest;
    std::vector<f32> out;  // sorted by elbow height
  } cases[] = {
      {{10, 15}, -100, 100, {10, 22}},         // 5 apart become 12
      {{30, 0, 40}, -100, 100, {0, 30, 42}},   // sorted first, stable
      {{95, 90}, -100, 100, {88, 100}},        // pushed down past the highest, then back up
      {{-105, -104}, -100, 100, {-100, -93}},  // the first is held at the lowest
      {{7}, -100, 100, {7}},
  };
  for (const Case& c : cases) {
    std::vector<component::PieLabelLayout> labels;
    for (f32 y : c.in) labels.push_back(component::PieLabelLayout{{0, 0}, {1, y}, "t"});
    component::PieSpreadLabels(labels.data(), int(labels.size()), c.lowest, c.highest);
    std::vector<f32> got;
    for (const auto& l : labels) got.push_back(l.elbow.y);
    EXPECT_EQ(got, c.out) << c.in[0];
  }
}

TEST(PieChart, PerSliceSettersNeedASliceAndRadiiResolve) {
  base::Arena* arena = base::ArenaNew();
  Ctx ctx;
  ctx.arena = arena;
  auto* pie = component::PieChart::New(&ctx, "p", 1)->Label("x")->TooltipName("n")->TooltipValue("v");
  EXPECT_EQ(pie->slices.Size(), 0);
  EXPECT_FALSE(pie->labels_on);
  pie->Slice(3, Rgba{1, 2, 3, 255}, 2)->Label("a")->TooltipName("b")->TooltipValue("c");
  EXPECT_TRUE(pie->labels_on);
  EXPECT_EQ(ChartText(pie->slices[0].label), "a");
  EXPECT_EQ(ChartText(pie->slices[0].tooltip_value), "c");
  struct Case {
    f32 inner;
    bool ratio;
    f32 resolved;
  } cases[] = {{1.5f, true, 80}, {0.5f, true, 40}, {NAN, true, 0}, {-5, false, -5}, {30, false, 30}};
  for (const Case& c : cases) {
    if (c.ratio) pie->InnerRadiusRatio(c.inner);
    else pie->InnerRadius(c.inner);
    EXPECT_FLOAT_EQ(pie->ResolveInnerRadius(80), c.resolved) << c.inner;
  }
  EXPECT_FLOAT_EQ(pie->ResolveOuterRadius(200), 80);
  EXPECT_FLOAT_EQ(pie->OuterRadius(30)->ResolveOuterRadius(200), 30);
  base::ArenaDelete(arena);
}

constexpr Rgba kA{220, 60, 60, 255}, kB{60, 140, 220, 255}, kC{60, 180, 90, 255}, kD{200, 160, 40, 255};

struct PieView {
  bool appear = false;
  static El* Render(PieView* v, Ctx* ctx) {
    auto* pie = component::PieChart::New(ctx, __FILE__, __LINE__);
    pie->appear.enabled = v->appear;
    pie->tooltip_label = "Share";
    pie->Slice(25, kA, 0)->Label("alpha")->Slice(25, kB, 0)->Label("beta");
    pie->Slice(30, kC, 0)->Label("gamma")->Slice(20, kD, 0)->Label("delta");
    pie->InnerRadiusRatio(0.5f);
    return Div(ctx->arena)->SizeFull()->Child(pie->IntoEl());
  }
};

Rgba Over(Rgba bg, Rgba c, f32 alpha) {
  auto ch = [alpha](u8 under, u8 over) { return u8(std::lround(under + (over - under) * alpha)); };
  return Rgba{ch(bg.r, c.r), ch(bg.g, c.g), ch(bg.b, c.b), 255};
}

TEST(PieWindow, AHoveredSliceLiftsWhileTheOthersDimLightAndDark) {
  for (ThemeMode mode : {ThemeModeLight, ThemeModeDark}) {
    App* app = ChartTestApp(mode);
    Entity<PieView> view = EntityNew<PieView>(app);
    Window* w = TestWindowOpen(app, view.id, 400, 200, 1);
    // Centre (200, 100), radius 80, hole 40. Slice 0 runs from the top to the right (0 to 90
    // degrees clockwise); the pointer at 45 degrees, 60 from the centre, hovers it.
    HoverFor(app, w, {242, 58}, 1000);
    HeadlessFrame frame(w, 400, 200);
    EXPECT_TRUE(frame.WritePng("chart_artefacts", mode == ThemeModeDark ? "pie_dark.png" : "pie_light.png"));
    const Theme& t = *ThemeNow(app);
    const char* m = mode == ThemeModeDark ? "dark" : "light";
    // Slice 0 at full colour inside the ring and lifted: at radius 84 (past the rim) still coloured.
    EXPECT_LE(FrameDistance(frame, 200 + 42, 100 + 42, Over(t.background, kB, 0.65f)), 8) << m;  // slice 1, dimmed
    EXPECT_LE(FrameDistance(frame, 200 + 49, 100 - 32, kA), 6) << m;  // slice 0 at radius 58, 40 degrees
    int lifted = FrameDistance(frame, 200 + int(84 * std::cos(-0.9f)), 100 + int(84 * std::sin(-0.9f)), kA);
    EXPECT_LE(lifted, 30) << m;
    EXPECT_LE(FrameDistance(frame, 200 - 42, 100 + 42, Over(t.background, kC, 0.65f)), 8) << m;  // slice 2, dimmed
    // The card left of (the pointer is in the right half) and below the pointer, with text in it,
    // and none on the right.
    auto inked = [&](int x0, int x1) {
      int n = 0;
      for (int y = 70; y < 98; y++)
        for (int x = x0; x < x1; x++) n += FrameDistance(frame, x, y, t.foreground) < 150;
      return n;
    };
    EXPECT_GT(inked(110, 232), 15) << m;
    EXPECT_EQ(inked(250, 290), 0) << m;
    TestAppFree(app);
  }
}

TEST(PieWindow, ASliceHoveredWhileThePieAppearsShowsNoHoverUntilItHasAppeared) {
  App* app = ChartTestApp(ThemeModeLight);
  motion::Transition run;
  run.duration = 400;
  run.easing.kind = EasingLinear;
  base_theme::Theme::GlobalMut(app)->plot_appear = run;
  Entity<PieView> view = EntityNew<PieView>(app);
  static_cast<PieView*>(EntityGet(app, view.id))->appear = true;
  Window* w = TestWindowOpen(app, view.id, 400, 200, 1);
  const Theme& t = *ThemeNow(app);
  Rgba dimmed = Over(t.background, kB, 0.65f);
  // Every slice grows at the same rate: at 250 of 400 ms slice 1 spans 56 to 112 degrees, and once
  // appeared 90 to 180; the probe at 100 degrees, 60 from the centre, lies in it both times.
  HoverFor(app, w, {242, 58}, 250);
  {
    HeadlessFrame frame(w, 400, 200);
    EXPECT_LE(FrameDistance(frame, 259, 110, kB), 6) << "no hover while appearing";
  }
  HoverFor(app, w, {243, 58}, 600);
  HeadlessFrame frame(w, 400, 200);
  EXPECT_LE(FrameDistance(frame, 259, 110, dimmed), 8) << "hovered once it has appeared";
  TestAppFree(app);
}

}  // namespace
}  // namespace vorn
