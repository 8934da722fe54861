// The Sankey chart: throughput per node, the label lines of a node (custom, or value, note and
// name), the builder's per-node setters, and a chart in a headless window: nothing for a cycle, a
// link outside the nodes or no links, and hovered, the links away from the hovered node dimmed
// while its own keep their opacity, with the painted card.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "chart_test_util.h"
#include "vorn/base/arena.h"
#include "vorn/data_view/chart.h"
#include "vorn/elements/element.h"
#include "vorn/headless_components/plot.h"
#include "vorn/paint/runtime_services.h"
#include "vorn/paint/scene_args.h"
#include "vorn/runtime/app.h"
#include "vorn/runtime/window.h"
#include "vorn/text/text_measure.h"

namespace vorn {
namespace {

TEST(SankeyChartThroughput, TheLargerOfInflowAndOutflow) {
  const SankeyLink links[] = {{0, 1, 3}, {1, 2, 5}, {0, 2, 1}, {2, 3, NAN}};
  f64 out[4];
  component::SankeyChartThroughput(links, 4, out, 4);
  EXPECT_EQ(std::vector<f64>(out, out + 4), (std::vector<f64>{4, 5, 6, 0}));  // node 1: in 3, out 5
}

TEST(SankeyNodeLine, CustomLabelsReplaceTheValueNoteAndName) {
  const Theme* t = ThemeNow(nullptr);
  constexpr Rgba kNote{1, 2, 3, 255}, kCustom{9, 8, 7, 255};
  component::SankeyChartNode node;
  node.name = "Sales", node.note = "up", node.note_color = kNote;
  struct Case {
    const char* value;
    std::vector<std::string> texts;
  } cases[] = {{"5", {"5", "up", "Sales"}}, {"", {"up", "Sales"}}};
  for (const Case& c : cases) {
    ASSERT_EQ(component::SankeyNodeLineCount(node, c.value), int(c.texts.size()));
    for (int i = 0; i < int(c.texts.size()); i++) {
      component::SankeyLine l = component::SankeyNodeLine(node, c.value, i, *t);
      EXPECT_EQ(ChartText(l.text), c.texts[i]);
      EXPECT_TRUE(l.color_applies);
    }
  }
  EXPECT_EQ(component::SankeyNodeLine(node, "", 0, *t).color, kNote);
  EXPECT_EQ(component::SankeyNodeLine(node, "", 1, *t).color, t->muted_foreground);
  base::Arena* arena = base::ArenaNew();
  Ctx ctx;
  ctx.arena = arena;
  auto* chart = component::SankeyChart::New(&ctx, "s", 1)->NodeValue("ignored")->CustomLabels(nullptr, 3);
  EXPECT_EQ(chart->nodes.Size(), 0);
  chart->Node("a")->CustomLabels(nullptr, 2);
  EXPECT_TRUE(chart->nodes[0].custom);
  EXPECT_EQ(component::SankeyNodeLineCount(chart->nodes[0], "7"), 0);  // custom with no lines shows none
  chart->NodeColored("b", kCustom)->CustomLabel(component::SankeyLabel::New("x").Color(kCustom).FontSize(14));
  component::SankeyLine l = component::SankeyNodeLine(chart->nodes[1], "", 0, *t);
  EXPECT_EQ(ChartText(l.text), "x");
  EXPECT_EQ(l.color, kCustom);
  EXPECT_FLOAT_EQ(l.font_size, 14);
  EXPECT_FLOAT_EQ(component::SankeyLabel::New("x").FontSize(14).LineHeight(), 16);
  EXPECT_FLOAT_EQ(component::SankeyLabel::New("x").LineHeight(), 12);
  EXPECT_TRUE(chart->nodes[1].color_set);
  base::ArenaDelete(arena);
}

struct SankeyView {
  int variant = 0;  // 0 a good graph, 1 a cycle, 2 a link outside the nodes, 3 no links
  static El* Render(SankeyView* v, Ctx* ctx) {
    auto* chart = component::SankeyChart::New(ctx, __FILE__, __LINE__);
    chart->appear.enabled = false;
    chart->ShowValues(true)->NodeWidth(12)->LinkOpacity(0.5f);
    chart->Node("Salary")->Node("Savings")->Node("Rent")->Node("Food");
    if (v->variant == 0) chart->Link(0, 2, 40)->Link(0, 3, 20)->Link(1, 3, 10);
    if (v->variant == 1) chart->Link(0, 2, 40)->Link(2, 0, 5);
    if (v->variant == 2) chart->Link(0, 7, 40);
    return Div(ctx->arena)->SizeFull()->Child(chart->IntoEl()->W(400)->H(200));
  }
};

TEST(SankeyWindow, LinksAwayFromTheHoveredNodeDimLightAndDark) {
  for (ThemeMode mode : {ThemeModeLight, ThemeModeDark}) {
    App* app = ChartTestApp(mode);
    const Theme& t = *ThemeNow(app);
    for (int variant : {1, 2, 3}) {  // nothing is drawn: the frame is the background alone
      Entity<SankeyView> empty = EntityNew<SankeyView>(app);
      static_cast<SankeyView*>(EntityGet(app, empty.id))->variant = variant;
      Window* w = TestWindowOpen(app, empty.id, 400, 200, 1);
      HeadlessFrame frame(w, 400, 200);
      int marked = 0;
      for (int y = 0; y < 200; y += 4)
        for (int x = 0; x < 400; x += 4) marked += FrameDistance(frame, x, y, t.background) > 3;
      EXPECT_EQ(marked, 0) << variant;
    }
    Entity<SankeyView> view = EntityNew<SankeyView>(app);
    Window* w = TestWindowOpen(app, view.id, 400, 200, 1);
    HeadlessFrame before(w, 400, 200);
    // Savings (node 1) sits in the first column under Salary; its link to Food leaves its right
    // edge. Hover Rent (node 2), in the last column at the top: Salary's two links touch it or
    // not, the Savings link does not.
    HoverFor(app, w, {364, 40}, 150);
    HeadlessFrame frame(w, 400, 200);
    EXPECT_TRUE(frame.WritePng("chart_artefacts", mode == ThemeModeDark ? "sankey_dark.png" : "sankey_light.png"));
    // Compare a pixel on the Savings to Food band (away from Rent) before and after the hover: it
    // moves towards the background; a pixel on the Salary to Rent band does not change.
    auto shift = [&](int x, int y) {
      return FrameDistance(frame, x, y, t.background) - FrameDistance(before, x, y, t.background);
    };
    int awayY = -1, nearY = -1;
    for (int y = 0; y < 200; y++) {  // the bands cross x 200
      if (FrameDistance(before, 200, y, t.background) > 20) {
        if (nearY < 0) nearY = y + 3;
        awayY = y;
      }
    }
    ASSERT_GE(nearY, 0);
    EXPECT_EQ(shift(200, nearY), 0) << "the hovered node's link keeps its opacity";
    EXPECT_LT(shift(200, awayY - 2), -10) << "a link away from it dims";
    TestAppFree(app);
  }
}

// A chart 300 wide in a 400 wide window whose last node shows one long custom label at 20 points:
// beyond the element's right edge nothing of the chart may show.
struct SankeyLabelView {
  std::string label = "Out";
  static El* Render(SankeyLabelView* v, Ctx* ctx) {
    auto* chart = component::SankeyChart::New(ctx, __FILE__, __LINE__);
    chart->appear.enabled = false;
    base::Str label = base::StrDupTemp(v->label.data(), int(v->label.size()));
    chart->Node("In")->Node("Out")->CustomLabel(component::SankeyLabel::New(label).FontSize(20));
    chart->Link(0, 1, 10);
    return Div(ctx->arena)->SizeFull()->Child(chart->IntoEl()->W(300)->H(200));
  }
};

// A label shortened to its room is drawn at the weight it was shortened at. At 20 points the
// default weight is semibold, wider than the normal weight the shortening measures with: a label
// cut to fit at the one and drawn at the other ran past the chart's edge.
TEST(SankeyWindow, AShortenedLabelStaysWithinItsRoomAtLargeSizes) {
  App* app = ChartTestApp(ThemeModeLight);
  const Theme& t = *ThemeNow(app);
  Entity<SankeyLabelView> view = EntityNew<SankeyLabelView>(app);
  Window* w = TestWindowOpen(app, view.id, 400, 200, 1);
  // The room right of the last column: a fifth of the width less the gap.
  constexpr f32 kAvail = 300 * 0.2f - 6;
  // A label whose shortened form is wider at the default weight than the room, by two points.
  std::string chosen;
  for (int n = 0; n < 60 && chosen.empty(); n++) {
    // Thin letters first move the cut along a run of wide ones.
    std::string text = std::string(size_t(n % 12), 'i') + std::string(size_t(n / 12 + 1), 'r') + "Withdrawals";
    base::Str cut = plot::TruncateTextToWidth(&w->paint, base::GetTempArena(), base::Str(text.data(), int(text.size())),
                                              20, kAvail);
    if (MeasureText(&w->paint, cut, 20, 0, false, 0, 0).w > kAvail + 2) chosen = text;
  }
  ASSERT_FALSE(chosen.empty()) << "no label whose default weight overflows its shortened width";
  static_cast<SankeyLabelView*>(EntityGet(app, view.id))->label = chosen;
  w->redraw = true;
  HeadlessFrame frame(w, 400, 200);
  int beyond = 0, near = 0;
  for (int y = 0; y < 200; y++) {
    for (int x = 270; x < 400; x++) {
      bool ink = FrameDistance(frame, x, y, t.background) > 40;
      beyond += ink && x >= 301;
      near += ink && x < 300;
    }
  }
  EXPECT_GT(near, 20) << "the label is drawn up to its room's end";
  EXPECT_EQ(beyond, 0) << "the label ran past the chart's right edge";
  TestAppFree(app);
}

// The links are drawn straight into the window's image; the same chart painted without the
// retained scene goes through Cairo's path fill. Both give the same picture within antialiasing.
TEST(SankeyWindow, LinksDrawnIntoTheImageLookAsCairoDrawsThem) {
  App* app = ChartTestApp(ThemeModeLight);
  Entity<SankeyView> view = EntityNew<SankeyView>(app);
  Window* w = TestWindowOpen(app, view.id, 400, 200, 1);
  HeadlessFrame direct(w, 400, 200);
  EXPECT_EQ(scene::Stats(&w->paint).bandBlits, 3) << "every link straight into the image";
  EXPECT_EQ(scene::Stats(&w->paint).boxBlits, 4) << "every node straight into the image";
  unsigned char saved = gSceneOn;
  gSceneOn = 1;  // off: every canvas call draws through Cairo at once
  w->redraw = true;
  HeadlessFrame cairo(w, 400, 200);
  gSceneOn = saved;
  int far = 0, apart = 0, drawn = 0;
  for (int y = 0; y < 200; y++) {
    for (int x = 0; x < 400; x++) {
      int d = 0;
      for (int c = 0; c < 4; c++) d = std::max(d, std::abs(int(direct.At(x, y)[c]) - int(cairo.At(x, y)[c])));
      far += d > 16, apart += d > 3;
      drawn += FrameDistance(direct, x, y, ThemeNow(app)->background) > 20;
    }
  }
  EXPECT_EQ(far, 0);
  EXPECT_LT(apart, 400) << "only band edges may differ, by a few levels";
  EXPECT_GT(drawn, 4000) << "the chart drew its links and nodes";
  TestAppFree(app);
}

}  // namespace
}  // namespace vorn
