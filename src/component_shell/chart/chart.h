#pragma once
// The chart binding family: bar, line, area, pie and radar charts over one plain-data rows snapshot
// per materialization. Its registration and its test probe.

#include "vorn/base/str.h"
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
