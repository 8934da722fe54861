// Charts built with the builders in a headless window, hovered through injected pointer moves on
// the pinned clock and painted light and dark: the area chart's dashed grid, its hairline cross
// line, the dot with its halo on the hovered point and the tooltip card right of and below the
// pointer with its title and row. Pixels are checked against colours computed from the theme;
// the frames are kept as PNG artefacts.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "headless_frame.h"
#include "vorn/data_view/chart.h"
#include "vorn/elements/element.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/platform/headless/test_platform.h"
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
    Entity<AreaView> view = EntityNew<AreaView>(app);
    Window* w = TestWindowOpen(app, view.id, kW, kH, 1);
    // The plot is 142 high under the 18-point label axis; the pointer at x 80 hovers point 2 at
    // x 600 / 7 (spacing 300 / 7), whose value 6 of 8 sits at 10 + 132 / 4 = 43.
    HoverFor(app, w, {80, 60}, 150);
    HeadlessFrame frame(w, kW, kH);
    const char* name = mode == ThemeModeDark ? "area_hover_dark.png" : "area_hover_light.png";
    EXPECT_TRUE(frame.WritePng("chart_artefacts", name));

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

}  // namespace
}  // namespace vorn
