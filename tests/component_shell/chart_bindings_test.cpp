// The chart bindings: the option checks a script meets when it chains them, and charts of a script
// application drawn from its rows snapshots: bad rows show one failure line in the styled host
// and reach the probe as the inner text, an empty snapshot draws an empty chart, later options
// win (but pie labels stay on), pie slices take distinct theme colours, and a chart keeps its
// identity by its node across renders, apart from the other charts one line of code builds.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "component_shell/app_fixture.h"
#include "component_shell/binding_test.h"
#include "component_shell/chart/chart.h"
#include "vorn/data_view/chart.h"
#include "vorn/elements/chart_series.h"
#include "vorn/shell/shell_test_util.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component_shell::chart_test {
namespace {

using shell::ComponentArgument;

// Calls an option's record function straight through the registry, with no script and no drawing,
// so a test sees the exact op a method stores. BindingTest supplies the runtime, the spec arena
// and the argument helpers used below.
class ChartRecord : public test::BindingTest {
 protected:
  // The op a method call records on a fresh chart node of the component; null with the build's
  // text in *failure.
  const chart::Op* Record(const char* component, const char* method, const ComponentArgument& arg,
                          std::string* failure) {
    // Find writes the component's id, which the Method lookup then needs, so the two calls cannot
    // be swapped.
    u32 id = 0;
    EXPECT_NE(runtime.registry->Find(base::Str(component), &id), nullptr) << component;
    const shell::MethodDescriptor* m = runtime.registry->Method(id, base::Str(method));
    EXPECT_NE(m, nullptr) << component << "." << method;
    // EXPECT_NE only reports, so this return is what keeps m->record from being called through
    // null. *failure is left untouched on this path.
    if (!m) return nullptr;
    ComponentArgument* kept = Keep({arg});
    shell::PayloadBuild build(spec.arena);
    // A false result means the argument was refused. The build's text comes with a length, so it
    // is copied by length, and a null text becomes "".
    if (!m->record(&build, kept, 1)) {
      *failure = build.error ? std::string(build.error, (size_t)build.error_len) : std::string();
      return nullptr;
    }
    // The payload pointer is untyped. The address of the tag tells which type it points to, and
    // that is what the cast below relies on.
    EXPECT_EQ(build.tag, &shell::PayloadTagOf<chart::Op>::tag);
    return static_cast<const chart::Op*>(build.payload);
  }
};

TEST_F(ChartRecord, WholeNumberOptionsTakePositiveIntegersAndSaturate) {
  const f64 nan = std::numeric_limits<f64>::quiet_NaN();
  // Zero, fractions, negatives and NaN are refused. Large whole numbers are accepted but clamped
  // to the i32 maximum: 2147483648.0 is one above it and is stored as 2147483647, and so is 1e12.
  // In the refused rows the stored value is a filler that is not read.
  struct Case {
    const char* component;
    const char* method;
    f64 x;
    bool ok;
    i32 stored;
  } cases[] = {
      {"BarChart", "tick_margin", 0, false, 0},
      {"BarChart", "tick_margin", 1.5, false, 0},
      {"BarChart", "tick_margin", -1, false, 0},
      {"BarChart", "tick_margin", nan, false, 0},
      {"LineChart", "tick_margin", 1, true, 1},
      {"AreaChart", "tick_margin", 1e12, true, 2147483647},
      {"RadarChart", "grid_levels", 2147483648.0, true, 2147483647},
      {"RadarChart", "grid_levels", 0, false, 0},
  };
  for (const Case& c : cases) {
    std::string failure;
    const chart::Op* op = Record(c.component, c.method, Num(c.x), &failure);
    if (!c.ok) {
      EXPECT_EQ(op, nullptr) << c.method << " " << c.x;
      // The message names the method alone, without the component: "tick_margin expects a positive
      // integer" for a bar chart.
      EXPECT_EQ(failure, std::string(c.method) + " expects a positive integer") << c.x;
      continue;
    }
    // This has to be an ASSERT, because the next line reads through op.
    ASSERT_NE(op, nullptr) << c.method << " " << c.x << ": " << failure;
    EXPECT_EQ(op->count, c.stored) << c.x;
  }
}

TEST_F(ChartRecord, PieNumbersAreNonNegativeFloats) {
  const f64 inf = std::numeric_limits<f64>::infinity();
  // The edges of the accepted range. -0.0 passes because it compares equal to zero. 1e39 is finite
  // as an f64 but beyond the largest f32, so it is refused, while 3.4028234663852886e38 is that
  // largest f32 and passes.
  struct Case {
    const char* method;
    f64 x;
    bool ok;
  } cases[] = {{"pad_angle", 0, true},
               {"inner_radius", -0.0, true},
               {"inner_radius", 24.5, true},
               {"inner_radius", -1, false},
               {"inner_radius", inf, false},
               {"inner_radius", 1e39, false},
               {"pad_angle", 3.4028234663852886e38, true}};
  for (const Case& c : cases) {
    std::string failure;
    const chart::Op* op = Record("PieChart", c.method, Num(c.x), &failure);
    if (!c.ok) {
      EXPECT_EQ(op, nullptr) << c.x;
      EXPECT_EQ(failure, std::string(c.method) + " expects a non-negative finite number") << c.x;
      continue;
    }
    ASSERT_NE(op, nullptr) << c.x << ": " << failure;
    // The option is stored as an f32, so the expected value is narrowed the same way before the
    // exact comparison. Zero and -0.0 compare equal, so the sign of a stored zero is not checked.
    EXPECT_EQ(op->amount, (f32)c.x);
  }
}

TEST_F(ChartRecord, FlagsAndTheConstructorRefuseOtherArguments) {
  // Flag messages start with "Chart." whichever chart the method was called on, unlike the number
  // options, which give the bare method name.
  struct Case {
    const char* component;
    const char* method;
    const char* message;
  } cases[] = {{"BarChart", "grid", "Chart.grid expects one boolean"},
               {"BarChart", "label_axis", "Chart.label_axis expects one boolean"},
               {"BarChart", "value_axis", "Chart.value_axis expects one boolean"},
               {"LineChart", "x_axis", "Chart.x_axis expects one boolean"},
               {"PieChart", "labels", "Chart.labels expects one boolean"}};
  for (const Case& c : cases) {
    std::string failure;
    // A non-empty string is not coerced to true. The same method then gets a real boolean, which
    // shows that the refusal came from the argument's type and not from the method.
    EXPECT_EQ(Record(c.component, c.method, Str("yes"), &failure), nullptr) << c.method;
    EXPECT_EQ(failure, c.message);
    const chart::Op* op = Record(c.component, c.method, Bool(true), &failure);
    ASSERT_NE(op, nullptr) << c.method;
    EXPECT_TRUE(op->flag);
  }
  std::string failure;
  // A refused constructor makes no node and returns kSpecNoNode. Any rows other than a callback
  // end here, whereas what the callback returns is judged only when the chart is drawn.
  EXPECT_EQ(Make("BarChart", {Str("rows")}, &failure), shell::kSpecNoNode);
  EXPECT_EQ(failure, "chart expects a row snapshot callback");
  EXPECT_NE(Make("PieChart", {Callback(7)}), shell::kSpecNoNode);
}

// Both mistakes get past node building and surface at Materialize, which still returns an element
// and puts the reason in the binding log.
TEST_F(ChartRecord, AChildOrAForgedPayloadFailsTheNode) {
  u32 node = Make("BarChart", {Callback(7)});
  Attach(node, Plain(shell::SpecDiv));
  ASSERT_NE(Materialize(node), nullptr);
  EXPECT_NE(test::gBindingLog.find("charts do not accept children"), std::string::npos) << test::gBindingLog;
  // The log is global and keeps growing, so it is emptied to let the second search see only what
  // the forged node logged.
  test::gBindingLog.clear();
  ASSERT_NE(Materialize(Forge<int>("LineChart")), nullptr);
  EXPECT_NE(test::gBindingLog.find("LineChart received an incompatible payload"), std::string::npos)
      << test::gBindingLog;
}

// --- A script application ---

std::vector<std::string> gProbed;
// A plain function with no context argument, which is why it stores into a global. A null text is
// kept as "", since a std::string must not be built from a null pointer.
void KeepProbe(base::Str error) { gProbed.emplace_back(error.s ? error.s : "", (size_t)(error.s ? error.len : 0)); }

// The order of `cases` matters: the seven failing callbacks come first, and the probe test
// compares what it heard by position. All nine bar charts come from one line in the loop, which
// the identity test needs. Clicking 'toggle' flips globalThis.extra and notifies, so the next
// render adds the text 'after' behind the charts.
const char* const kChartApp = R"(
import { View, div } from 'vorn-kit';
import { v_flex, h_flex } from 'vorn-base';
import { AreaChart, BarChart, LineChart, PieChart, RadarChart } from 'vorn-component';
globalThis.extra = false;
const cases = [
  ['object', () => ({ label: 'a', value: 1 })],
  ['number', () => 5],
  ['no-value', () => [{ label: 'a', value: 1 }, { label: 'b', value: 2 }, { label: 'c' }]],
  ['no-label', () => [{ label: 'a', value: 1 }, {}]],
  ['not-object', () => [{ label: 'a', value: 1 }, 'x']],
  ['number-label', () => [{ label: 3, value: 1 }]],
  ['thrower', () => { throw new Error('rows unavailable'); }],
  ['extra', () => [{ label: 'a', value: 1, colour: 'red' }, { label: 'b', value: 4 }]],
  ['empty', () => []],
];
const sales = () => [{ label: 'Jan', value: 3 }, { label: 'Feb', value: 5 }, { label: 'Mar', value: 2 }];
export default class Charts extends View {
  render() {
    const row = h_flex().gap_2();
    for (const [id, rows] of cases) row.child(div().id(id).child(BarChart.new(rows).w(40).h(60)));
    if (globalThis.extra) row.child(div().child('after'));
    return v_flex().size_full().gap_2()
      .child(div().id('toggle').child('toggle').on_click((e, cx) => { globalThis.extra = !globalThis.extra; cx.notify(); }))
      .child(row)
      .child(h_flex().gap_2()
        .child(div().id('line').child(LineChart.new(sales).natural().linear().grid(true).grid(false).w(120).h(80)))
        .child(div().id('pie').child(PieChart.new(sales).labels(true).labels(false).w(120).h(80)))
        .child(div().id('plain-pie').child(PieChart.new(sales).w(120).h(80)))
        .child(div().id('radar').child(RadarChart.new(sales).grid_levels(1e12).w(120).h(80)))
        .child(div().id('area').child(AreaChart.new(sales).step_after().w(120).h(80))));
  }
}
)";

// Depth-first search that tests an element before its children and returns the first match. A null
// root gives null, so a failed FindId can be passed straight in, and the depth limit ends the
// descent below level 64.
El* Find(El* el, bool (*match)(const El*), int depth = 0) {
  if (!el || depth > 64) return nullptr;
  if (match(el)) return el;
  for (El* c = el->firstChild; c; c = c->next)
    if (El* found = Find(c, match, depth + 1)) return found;
  return nullptr;
}
bool IsSeries(const El* el) { return el->Chart() != nullptr; }
// A pie is recognised by its paint function. Once this matches, callers read the hook's context as
// a component::PieChart.
bool IsPie(const El* el) { return el->PaintHookGet() == component::PaintPie; }
// Null means either no host or no series below it, so tests for good charts assert on the result
// before reading it.
const ChartSeries* SeriesIn(El* host) {
  El* el = Find(host, IsSeries);
  return el ? el->Chart() : nullptr;
}
// Each text ends in a newline, so comparing with one sentence plus "\n" also proves that no second
// text is present. No texts at all gives "".
std::string Texts(El* el) {
  std::vector<std::pair<std::string, Bounds>> texts;
  test::CollectTexts(el, &texts);
  std::string all;
  for (auto& t : texts) all += t.first + "\n";
  return all;
}

// The probe is process-wide state, so it is installed and removed around each test. The script is
// written in SetUp because a test builds its ShellApp from dir.path as its first step.
class ChartApp : public ::testing::Test {
 protected:
  void SetUp() override {
    gProbed.clear();
    SetChartErrorProbe(KeepProbe);
    shell_test::WriteFile(dir / "main.js", kChartApp);
  }
  // Without this, charts drawn by later tests would go on appending to gProbed.
  void TearDown() override { SetChartErrorProbe(nullptr); }
  shell_test::TempDir dir;
};

TEST_F(ChartApp, BadRowsShowOneFailureLineAndReachTheProbe) {
  test::ShellApp app(dir.path, 900, 400);
  ASSERT_TRUE(app.loaded()) << app.failure();
  app.Draw();
  const char* const kArray = "component delegate snapshot callback must return an array of rows";
  // Row numbers in the messages count from zero: 'no-value' lacks its value in the third row,
  // hence "chart row 2". The `{}` row of 'no-label' lacks both fields and is reported for `label`,
  // so the label is checked before the value.
  struct Case {
    const char* id;
    std::string inner;
  } cases[] = {{"object", kArray},
               {"number", kArray},
               {"no-value", "chart row 2 must have finite number field `value`"},
               {"no-label", "chart row 1 must have string field `label`"},
               {"not-object", "chart row 1 must be a plain object"},
               {"number-label", "chart row 0 must have string field `label`"}};
  for (const Case& c : cases) {
    El* host = app.FindId(c.id);
    ASSERT_NE(host, nullptr) << c.id << "\n" << app.Dump();
    EXPECT_EQ(Texts(host), "Failed to build BarChart data: " + c.inner + "\n") << c.id;
    EXPECT_EQ(SeriesIn(host), nullptr) << c.id;
  }
  // The throwing callback: its error in the same sentence, and the host still styled.
  El* thrower = app.FindId("thrower");
  ASSERT_NE(thrower, nullptr);
  std::string text = Texts(thrower);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test. The
  // rest of the sentence is checked just for the thrown message.
  EXPECT_EQ(text.rfind("Failed to build BarChart data: ", 0), 0u) << text;
  EXPECT_NE(text.find("rows unavailable"), std::string::npos) << text;
  ASSERT_NE(thrower->firstChild, nullptr);
  // 40 by 60 is the w(40).h(60) the script puts on the chart, so the failure line sits in an
  // element that kept the chart's own style.
  EXPECT_NEAR(thrower->firstChild->bounds.h, 60, 0.5f) << "the host is styled";
  EXPECT_NEAR(thrower->firstChild->bounds.w, 40, 0.5f);
  // The probe hears the inner texts alone, in tree order, once per drawn frame.
  ASSERT_GE(gProbed.size(), 7u);
  // More frames may have been drawn by now, so only the first seven entries are compared. Entries
  // 0 to 5 line up with `cases`, and entry 6 is the thrower.
  std::vector<std::string> first(gProbed.begin(), gProbed.begin() + 7);
  for (size_t i = 0; i < 6; i++) EXPECT_EQ(first[i], cases[i].inner) << i;
  EXPECT_NE(first[6].find("rows unavailable"), std::string::npos) << first[6];
  EXPECT_EQ(first[6].find("Failed to build"), std::string::npos);
  EXPECT_FALSE(app.Logged("failed to materialize")) << app.Dump();
}

TEST_F(ChartApp, GoodAndEmptySnapshotsDrawCharts) {
  test::ShellApp app(dir.path, 900, 400);
  ASSERT_TRUE(app.loaded()) << app.failure();
  app.Draw();
  const ChartSeries* extra = SeriesIn(app.FindId("extra"));
  ASSERT_NE(extra, nullptr) << app.Dump();
  // Kind 2 is the bar series, as kind 1 is the line series in the options test below. The unknown
  // `colour` field in the first row does not make the snapshot fail.
  EXPECT_EQ(extra->kind, 2);
  EXPECT_EQ(extra->count, 2);
  EXPECT_EQ(extra->values[1], 4.0f);
  EXPECT_EQ(std::string(extra->categoryLabels[0]), "a");
  EXPECT_TRUE(extra->labelValues) << "a bar chart always labels its bars";
  // No rows is a valid snapshot: a series exists with count 0, and the empty text shows that no
  // failure line was drawn in its place.
  const ChartSeries* empty = SeriesIn(app.FindId("empty"));
  ASSERT_NE(empty, nullptr) << app.Dump();
  EXPECT_EQ(empty->count, 0);
  EXPECT_EQ(Texts(app.FindId("empty")), "");
}

TEST_F(ChartApp, LaterOptionsWinButPieLabelsStayOn) {
  test::ShellApp app(dir.path, 900, 400);
  ASSERT_TRUE(app.loaded()) << app.failure();
  app.Draw();
  const ChartSeries* line = SeriesIn(app.FindId("line"));
  ASSERT_NE(line, nullptr) << app.Dump();
  EXPECT_EQ(line->kind, 1);
  EXPECT_EQ(line->curve, 1) << "natural then linear draws linear";
  EXPECT_EQ(line->grid, 0) << "grid true then false draws no grid";
  const ChartSeries* area = SeriesIn(app.FindId("area"));
  ASSERT_NE(area, nullptr);
  // Curve 2 is step_after, next to 1 for linear above.
  EXPECT_EQ(area->curve, 2);
  const ChartSeries* radar = SeriesIn(app.FindId("radar"));
  ASSERT_NE(radar, nullptr);
  EXPECT_EQ(radar->radarLevels, 100) << "the stored count saturates; at most 100 rings are drawn";

  El* pie = Find(app.FindId("pie"), IsPie);
  ASSERT_NE(pie, nullptr) << app.Dump();
  auto* chart = static_cast<component::PieChart*>(pie->HookCtxGet());
  // The script calls labels(true) and then labels(false), and the labels are still on. The plain
  // pie below never calls the method and has them off, so it is the call and not a default that
  // turns them on.
  EXPECT_TRUE(chart->labels_on);
  ASSERT_EQ(chart->slices.Size(), 3);
  EXPECT_EQ(shell::test::Text(chart->slices[1].label), "Feb");
  El* plain = Find(app.FindId("plain-pie"), IsPie);
  ASSERT_NE(plain, nullptr);
  EXPECT_FALSE(static_cast<component::PieChart*>(plain->HookCtxGet())->labels_on);
}

bool SameColor(Rgba a, Rgba b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

TEST_F(ChartApp, PieSlicesTakeTheThemeChartColoursInTurn) {
  test::ShellApp app(dir.path, 900, 400);
  ASSERT_TRUE(app.loaded()) << app.failure();
  app.Draw();
  El* pie = Find(app.FindId("pie"), IsPie);
  ASSERT_NE(pie, nullptr) << app.Dump();
  auto* chart = static_cast<component::PieChart*>(pie->HookCtxGet());
  ASSERT_EQ(chart->slices.Size(), 3);
  const Theme& theme = *ThemeNow(app.app);
  // The first slice takes chart_2, not chart_1, and the following slices go on from there.
  EXPECT_TRUE(SameColor(chart->slices[0].color, theme.chart_2));
  EXPECT_TRUE(SameColor(chart->slices[1].color, theme.chart_3));
  EXPECT_TRUE(SameColor(chart->slices[2].color, theme.chart_4));
  // Guards against a theme whose chart colours are all alike, where the three checks above would
  // pass even if the slices shared one colour.
  EXPECT_FALSE(SameColor(chart->slices[0].color, chart->slices[1].color));
}

TEST_F(ChartApp, AChartKeepsItsIdentityByItsNodeAcrossRenders) {
  test::ShellApp app(dir.path, 900, 400);
  ASSERT_TRUE(app.loaded()) << app.failure();
  app.Draw();
  const ChartSeries* extra = SeriesIn(app.FindId("extra"));
  const ChartSeries* empty = SeriesIn(app.FindId("empty"));
  ASSERT_TRUE(extra && empty);
  // The id is copied out before the click, because the new render may replace the elements. For
  // the same reason the series is looked up again afterwards instead of reusing the old pointer.
  u32 before = extra->callerId;
  EXPECT_NE(before, empty->callerId) << "two nodes, two identities, though one line of code builds both";
  ASSERT_TRUE(app.Click(app.FindText("toggle")));
  // The text 'after' exists only when globalThis.extra is true, so finding it proves that the
  // click led to a new render and that the ids are not compared within one tree.
  ASSERT_NE(app.FindText("after"), nullptr) << "the script rendered again";
  extra = SeriesIn(app.FindId("extra"));
  ASSERT_NE(extra, nullptr);
  EXPECT_EQ(extra->callerId, before);
}

}  // namespace
}  // namespace vorn::component_shell::chart_test
