#pragma once
// The data table binding family: the retained native DataTable whose visible cells are built
// lazily from a rows snapshot. Its registration and its test probe.

#include "vorn/shell/component_registry.h"

namespace vorn::component_shell {

// DataTableState, DataTable.
bool RegisterDataTable(shell::ComponentRegistry* registry, shell::RegistryError* error);

// Test probe: the setter keeps the last function (null removes it). Reported false when the rows
// callback does not give an array of rows, true after each cell element is built, false when
// building a cell fails.
using DataTableProbe = void (*)(bool ok);
void SetDataTableProbe(DataTableProbe probe);
void ReportDataTable(bool ok);

}  // namespace vorn::component_shell
