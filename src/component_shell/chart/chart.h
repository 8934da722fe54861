#pragma once
// The chart binding family: bar, line, area, pie and radar charts over one plain-data rows snapshot
// per materialization. Its registration and its test probe.

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/shell/component_descriptor.h"
#include "vorn/shell/component_registry.h"

namespace vorn::component_shell {

// BarChart, LineChart, AreaChart, PieChart, RadarChart.
bool RegisterChart(shell::ComponentRegistry* registry, shell::RegistryError* error);

// Test probe: the setter keeps the last function (null removes it); given the error text when a
// chart's rows snapshot cannot be built, just before the chart shows its failure text.
using ChartErrorProbe = void (*)(base::Str error);
void SetChartErrorProbe(ChartErrorProbe probe);
void ReportChartError(base::Str error);

}  // namespace vorn::component_shell

namespace vorn::component_shell::chart {

// A chart node's payload: the rows callback as the script gave it.
struct Payload {
  shell::ComponentArgument rows;
};

// One chained option, applied over the chart built each frame in call order.
struct Op {
  enum Kind : u8 {
    Grid = 0,
    Dot = 1,
    Natural = 2,
    Linear = 3,
    StepAfter = 4,
    TickMargin = 5,
    LabelAxis = 6,
    ValueAxis = 7,
    InnerRadius = 8,
    PadAngle = 9,
    Labels = 10,
    GridLevels = 11,
  };
  u8 kind = Grid;
  bool flag = false;
  i32 count = 0;
  f32 amount = 0;
};

}  // namespace vorn::component_shell::chart
