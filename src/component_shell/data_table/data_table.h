#pragma once
// The data table binding family: the retained native DataTable whose visible cells are built
// lazily from a rows snapshot. Its registration, its test probe and the retained state a script's
// DataTableState stands for.

#include "component_shell/support/entity_state.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/headless_components/table_state.h"
#include "vorn/runtime/app.h"
#include "vorn/shell/component_calls.h"
#include "vorn/shell/component_registry.h"

namespace vorn {
struct ShellRuntime;
}  // namespace vorn

namespace vorn::component_shell {

// DataTableState, DataTable.
bool RegisterDataTable(shell::ComponentRegistry* registry, shell::RegistryError* error);

// Test probe: the setter keeps the last function (null removes it). Reported false when the rows
// callback does not give an array of rows, true after each cell element is built, false when
// building a cell fails.
using DataTableProbe = void (*)(bool ok);
void SetDataTableProbe(DataTableProbe probe);
void ReportDataTable(bool ok);

namespace data_table {

// What a DataTableState handle holds: the column keys (heap copies, NUL-terminated) and the kit
// table state, whose focus, selection, scroll offsets, widths and order last across frames.
struct State {
  EntityState<TableState> table;
  char** columns = nullptr;
  i32 column_count = 0;
  // Set while the kit state has not been built over yet: its columns are refreshed once then,
  // never again, so that a user's resize or move of a column lasts.
  bool fresh = true;

  State() = default;
  State(const State&) = delete;
  State& operator=(const State&) = delete;
  ~State();
};

// One render's rows, the kit table's delegate data for the frame.
struct RowSnapshot {
  ShellRuntime* runtime = nullptr;
  const State* state = nullptr;
  const shell::ComponentDataValue* rows = nullptr;
  i32 count = 0;
  u64 render_cell = 0;
};

// The plain text of a cell: the row's field named by the column key, a boolean as "true" or
// "false", a number in its shortest form (frame arena), a string as it is; "" for anything else,
// and out of range.
base::Str CellText(Ctx* ctx, void* snapshot, int row, int column);

}  // namespace data_table

}  // namespace vorn::component_shell
