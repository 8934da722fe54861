// The data views fixture application (tests/data/shell_apps/data_views), loaded as `vorn-shell run
// -d` loads it, importing its components from "vorn-component": a bar chart with value labels, a
// donut with slices of distinct colours, a striped data table whose cells the script draws, and a
// select whose popup rows the script draws once a click opens it; the frame with the open popup
// is kept as a PNG, and choosing a row reaches the script's on_select.

#include <gtest/gtest.h>

#include <string>

#include "component_shell/app_fixture.h"
#include "vorn/data_view/chart.h"
#include "vorn/elements/chart_series.h"
#include "vorn/platform/headless/test_platform.h"

namespace vorn::component_shell::data_views_test {
namespace {

El* Find(El* el, bool (*match)(const El*), int depth = 0) {
  if (!el || depth > 64) return nullptr;
  if (match(el)) return el;
  for (El* c = el->firstChild; c; c = c->next)
    if (El* found = Find(c, match, depth + 1)) return found;
  return nullptr;
}
bool IsSeries(const El* el) { return el->Chart() != nullptr; }
bool IsPie(const El* el) { return el->PaintHookGet() == component::PaintPie; }

TEST(DataViewsApp, ShowsItsChartsTableAndAnOpenSelectAsAPersonSeesThem) {
  test::ShellApp app(test::FixtureApp("data_views"));
  ASSERT_TRUE(app.loaded()) << app.failure();
  TestAdvanceClock(app.app, 2000);  // the charts' appear motion ends
  app.Draw();
  EXPECT_FALSE(app.Logged("failed to materialize")) << app.Dump();
  EXPECT_FALSE(app.Logged("Failed to")) << app.Dump();

  El* bars = Find(app.FindId("bars"), IsSeries);
  ASSERT_NE(bars, nullptr) << app.Dump();
  EXPECT_EQ(bars->Chart()->count, 5);
  EXPECT_TRUE(bars->Chart()->labelValues);
  El* donut = Find(app.FindId("donut"), IsPie);
  ASSERT_NE(donut, nullptr) << app.Dump();
  auto* pie = static_cast<component::PieChart*>(donut->HookCtxGet());
  ASSERT_EQ(pie->slices.Size(), 5);
  for (int i = 1; i < 5; i++) {
    Rgba a = pie->slices[i - 1].color, b = pie->slices[i].color;
    EXPECT_FALSE(a.r == b.r && a.g == b.g && a.b == b.b) << "slices " << i - 1 << " and " << i << " look alike";
  }
  for (const char* text : {"report.pdf", "640 MB", "Sheet", "name", "kind", "File kind", "Showing every kind"})
    EXPECT_NE(app.FindText(text), nullptr) << text << "\n" << app.Dump();

  ASSERT_TRUE(app.Click(app.FindText("File kind"))) << app.Dump();
  EXPECT_NE(app.FindText("Image files"), nullptr) << "the popup's rows are the script's\n" << app.Dump();
  EXPECT_NE(app.FindText("Archive files"), nullptr);
  TestAdvanceClock(app.app, 1000);  // the popup's fade ends
  app.Draw();
  EXPECT_TRUE(app.Png("data_views.png"));

  ASSERT_TRUE(app.Click(app.FindText("Audio files"))) << app.Dump();
  EXPECT_NE(app.FindText("Showing audio"), nullptr) << app.Dump();
  EXPECT_EQ(app.FindText("Image files"), nullptr) << "the pick closed the popup";
}

}  // namespace
}  // namespace vorn::component_shell::data_views_test
