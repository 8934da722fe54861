// A chart in a headless window on the pinned clock: it appears through its reveal over the
// theme's plot-appear run, and the pointer over a bar fades its hover in through the plot
// tracking (the visibility the chart's hover keeps under its caller id).

#include <gtest/gtest.h>

#include "vorn/data_view/chart_paint.h"
#include "vorn/elements/element.h"
#include "vorn/headless_components/plot_motion.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/window.h"
#include "vorn/theme/base_theme.h"

namespace vorn {
namespace {

constexpr u32 kChartCaller = 4242;
constexpr Rgba kChartBar{10, 120, 220, 255};

struct ChartView {
  f32 values[4] = {4, 8, 6, 10};
  static El* Render(ChartView* v, Ctx* ctx) {
    El* chart = ChartEl(ctx->arena, v->values, 4, kChartBar, kChartBar, kChartBar, 0)->W(200)->H(150);
    ChartSeries* s = chart->Chart();
    s->kind = ChartBar, s->hover = 1, s->appear = 1, s->appearKey = 7, s->callerId = kChartCaller;
    s->grid = 0, s->labelAxis = 0, s->barRadius = 0;
    return Div(ctx->arena)->SizeFull()->Child(chart);
  }
};

motion::Transition Linear(f32 ms) {
  motion::Transition t;
  t.duration = ms;
  t.easing.kind = EasingLinear;
  return t;
}

// Whether any pixel of the frame shows the bar colour.
bool ShowsBars(Window* w) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 200, 150);
  cairo_t* cr = cairo_create(s);
  AppInvalidate(w);
  WindowDrawFrame(w, cr, 200, 150, 200, 150);
  cairo_destroy(cr);
  cairo_surface_flush(s);
  bool seen = false;
  const u8* data = cairo_image_surface_get_data(s);
  int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < 150 && !seen; y++)
    for (int x = 0; x < 200 && !seen; x++) {
      const u8* p = data + y * stride + x * 4;
      seen = p[0] == kChartBar.b && p[1] == kChartBar.g && p[2] == kChartBar.r;
    }
  cairo_surface_destroy(s);
  return seen;
}

TEST(ChartMotion, AppearsOverThePlotRunThenFadesItsHoverIn) {
  App* app = TestAppNew();
  base_theme::Theme* theme = base_theme::Theme::GlobalMut(app);
  theme->plot_appear = Linear(200);
  theme->tooltip_enter = Linear(100);
  theme->tooltip_exit = Linear(100);
  Entity<ChartView> view = EntityNew<ChartView>(app);
  Window* w = TestWindowOpen(app, view.id, 200, 150, 1);
  EXPECT_FALSE(ShowsBars(w)) << "the reveal starts closed";
  TestAdvanceClock(app, 250);
  EXPECT_TRUE(ShowsBars(w)) << "appeared";
  Ctx chart{app, w, nullptr, EntityId{}, kChartCaller};
  EXPECT_FLOAT_EQ(plot::HoverProgress(&chart), 0) << "painted without a hover";
  TestSimulateMouseMove(w, {100, 100}, false, MouseLeft, Modifiers{});
  ShowsBars(w);
  EXPECT_TRUE(plot::IsHoverEntering(&chart));
  TestAdvanceClock(app, 50);
  ShowsBars(w);
  EXPECT_NEAR(plot::HoverProgress(&chart), 0.5f, 1e-3);
  TestAdvanceClock(app, 60);
  ShowsBars(w);
  EXPECT_FLOAT_EQ(plot::HoverProgress(&chart), 1);
  TestAppFree(app);
}

}  // namespace
}  // namespace vorn
