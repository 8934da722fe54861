// The chart family's descriptors and its test probe. The family's construct and record functions
// are not built yet: they refuse, and with no materialize function a node draws as an unknown
// component.

#include "component_shell/chart/chart.h"

#include "component_shell/support/catalogue.h"

namespace vorn::component_shell::chart {

namespace {

using namespace catalogue;

constexpr char kChartDescription[] =
    "A concrete native chart backed by one immutable plain-data snapshot per materialization. Rows require { label, "
    "value }; style applies to its full-size host.";
constexpr ArgumentDescriptor kRows[] = {
    {"rows", Callback("(cx: Context) => readonly { label: string; value: number }[]")}};
constexpr char kNaturalDoc[] = "Draws the series as a smooth natural curve.";
constexpr char kLinearDoc[] = "Draws the series as straight segments.";
constexpr char kStepDoc[] = "Draws the series as steps that change after each point.";
constexpr char kXAxisDoc[] = "Controls the label axis.";
constexpr char kDotDoc[] = "Marks each data point with a dot.";

constexpr auto kBarRefusal = Unavailable<"BarChart">;
constexpr ConstructorDescriptor kBarConstructors[] = {{"BarChart", S(kRows), kBarRefusal}};
constexpr MethodDescriptor kBarMethods[] = {
    {"grid", Bool<"grid">(), kGridDoc, kBarRefusal},
    {"label_axis", Bool<"label_axis">(), "Controls the axis of row labels.", kBarRefusal},
    {"value_axis", Bool<"value_axis">(), "Controls the axis of values.", kBarRefusal},
    {"tick_margin", Num<"tick_margin">(), kTickMarginDoc, kBarRefusal},
};
constexpr ComponentDescriptor kBar{"BarChart", S(kBarConstructors), S(kBarMethods), kChartDescription};

constexpr auto kLineRefusal = Unavailable<"LineChart">;
constexpr ConstructorDescriptor kLineConstructors[] = {{"LineChart", S(kRows), kLineRefusal}};
constexpr MethodDescriptor kLineMethods[] = {
    {"grid", Bool<"grid">(), kGridDoc, kLineRefusal},
    {"x_axis", Bool<"x_axis">(), kXAxisDoc, kLineRefusal},
    {"tick_margin", Num<"tick_margin">(), kTickMarginDoc, kLineRefusal},
    {"dot", {}, kDotDoc, kLineRefusal},
    {"natural", {}, kNaturalDoc, kLineRefusal},
    {"linear", {}, kLinearDoc, kLineRefusal},
    {"step_after", {}, kStepDoc, kLineRefusal},
};
constexpr ComponentDescriptor kLine{"LineChart", S(kLineConstructors), S(kLineMethods), kChartDescription};

constexpr auto kAreaRefusal = Unavailable<"AreaChart">;
constexpr ConstructorDescriptor kAreaConstructors[] = {{"AreaChart", S(kRows), kAreaRefusal}};
constexpr MethodDescriptor kAreaMethods[] = {
    {"grid", Bool<"grid">(), kGridDoc, kAreaRefusal},
    {"x_axis", Bool<"x_axis">(), kXAxisDoc, kAreaRefusal},
    {"tick_margin", Num<"tick_margin">(), kTickMarginDoc, kAreaRefusal},
    {"natural", {}, kNaturalDoc, kAreaRefusal},
    {"linear", {}, kLinearDoc, kAreaRefusal},
    {"step_after", {}, kStepDoc, kAreaRefusal},
};
constexpr ComponentDescriptor kArea{"AreaChart", S(kAreaConstructors), S(kAreaMethods), kChartDescription};

constexpr auto kPieRefusal = Unavailable<"PieChart">;
constexpr ConstructorDescriptor kPieConstructors[] = {{"PieChart", S(kRows), kPieRefusal}};
constexpr MethodDescriptor kPieMethods[] = {
    {"inner_radius", Num<"inner_radius">(), "Sets the radius of the hole, making a donut.", kPieRefusal},
    {"pad_angle", Num<"pad_angle">(), "Sets the gap between slices.", kPieRefusal},
    {"labels", Bool<"labels">(), "Controls the slice labels.", kPieRefusal},
};
constexpr ComponentDescriptor kPie{"PieChart", S(kPieConstructors), S(kPieMethods), kChartDescription};

constexpr auto kRadarRefusal = Unavailable<"RadarChart">;
constexpr ConstructorDescriptor kRadarConstructors[] = {{"RadarChart", S(kRows), kRadarRefusal}};
constexpr MethodDescriptor kRadarMethods[] = {
    {"grid", Bool<"grid">(), kGridDoc, kRadarRefusal},
    {"grid_levels", Num<"grid_levels">(), "Sets the number of concentric grid rings.", kRadarRefusal},
    {"dot", {}, kDotDoc, kRadarRefusal},
};
constexpr ComponentDescriptor kRadar{"RadarChart", S(kRadarConstructors), S(kRadarMethods), kChartDescription};

constexpr Item kItems[] = {C(kBar), C(kLine), C(kArea), C(kPie), C(kRadar)};

Probe<ChartErrorProbe> gProbe;

}  // namespace

}  // namespace vorn::component_shell::chart

namespace vorn::component_shell {

bool RegisterChart(shell::ComponentRegistry* registry, shell::RegistryError* error) {
  return catalogue::RegisterItems(registry, error, catalogue::S(chart::kItems));
}

void SetChartErrorProbe(ChartErrorProbe probe) { chart::gProbe.Set(probe); }
void ReportChartError(base::Str error) { chart::gProbe.Report(error); }

}  // namespace vorn::component_shell
