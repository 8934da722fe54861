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

constexpr auto Bar = Unavailable<"BarChart">;
constexpr ConstructorDescriptor kBarConstructors[] = {{"BarChart", S(kRows), Bar}};
constexpr MethodDescriptor kBarMethods[] = {
    {"grid", Bool<"grid">(), kGridDoc, Bar},
    {"label_axis", Bool<"label_axis">(), "Controls the axis of row labels.", Bar},
    {"value_axis", Bool<"value_axis">(), "Controls the axis of values.", Bar},
    {"tick_margin", Num<"tick_margin">(), kTickMarginDoc, Bar},
};
constexpr ComponentDescriptor kBar{"BarChart", S(kBarConstructors), S(kBarMethods), kChartDescription};

constexpr auto Line = Unavailable<"LineChart">;
constexpr ConstructorDescriptor kLineConstructors[] = {{"LineChart", S(kRows), Line}};
constexpr MethodDescriptor kLineMethods[] = {
    {"grid", Bool<"grid">(), kGridDoc, Line},
    {"x_axis", Bool<"x_axis">(), kXAxisDoc, Line},
    {"tick_margin", Num<"tick_margin">(), kTickMarginDoc, Line},
    {"dot", {}, kDotDoc, Line},
    {"natural", {}, kNaturalDoc, Line},
    {"linear", {}, kLinearDoc, Line},
    {"step_after", {}, kStepDoc, Line},
};
constexpr ComponentDescriptor kLine{"LineChart", S(kLineConstructors), S(kLineMethods), kChartDescription};

constexpr auto Area = Unavailable<"AreaChart">;
constexpr ConstructorDescriptor kAreaConstructors[] = {{"AreaChart", S(kRows), Area}};
constexpr MethodDescriptor kAreaMethods[] = {
    {"grid", Bool<"grid">(), kGridDoc, Area},
    {"x_axis", Bool<"x_axis">(), kXAxisDoc, Area},
    {"tick_margin", Num<"tick_margin">(), kTickMarginDoc, Area},
    {"natural", {}, kNaturalDoc, Area},
    {"linear", {}, kLinearDoc, Area},
    {"step_after", {}, kStepDoc, Area},
};
constexpr ComponentDescriptor kArea{"AreaChart", S(kAreaConstructors), S(kAreaMethods), kChartDescription};

constexpr auto Pie = Unavailable<"PieChart">;
constexpr ConstructorDescriptor kPieConstructors[] = {{"PieChart", S(kRows), Pie}};
constexpr MethodDescriptor kPieMethods[] = {
    {"inner_radius", Num<"inner_radius">(), "Sets the radius of the hole, making a donut.", Pie},
    {"pad_angle", Num<"pad_angle">(), "Sets the gap between slices.", Pie},
    {"labels", Bool<"labels">(), "Controls the slice labels.", Pie},
};
constexpr ComponentDescriptor kPie{"PieChart", S(kPieConstructors), S(kPieMethods), kChartDescription};

constexpr auto Radar = Unavailable<"RadarChart">;
constexpr ConstructorDescriptor kRadarConstructors[] = {{"RadarChart", S(kRows), Radar}};
constexpr MethodDescriptor kRadarMethods[] = {
    {"grid", Bool<"grid">(), kGridDoc, Radar},
    {"grid_levels", Num<"grid_levels">(), "Sets the number of concentric grid rings.", Radar},
    {"dot", {}, kDotDoc, Radar},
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
