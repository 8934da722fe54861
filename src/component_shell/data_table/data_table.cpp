// The data table family's descriptors and its test probe. The family's state, construct and
// record functions are not built yet: they refuse, and with no materialize function a node draws
// as an unknown component.

#include "component_shell/data_table/data_table.h"

#include "component_shell/support/catalogue.h"

namespace vorn::component_shell::data_table {

namespace {

using namespace catalogue;

constexpr ArgumentDescriptor kColumns[] = {{"columns", kStringArray}};
constexpr StateDescriptor kState{"DataTableState", "DataTableState", S(kColumns),
                                 "Retained native DataTable focus, selection, scrolling, measurement and column state.",
                                 UnavailableState<"DataTableState">};

constexpr auto kTableRefusal = Unavailable<"DataTable">;
constexpr ArgumentDescriptor kTableArguments[] = {
    {"state", State("DataTableState")},
    {"rows", Callback("(cx: Context) => readonly unknown[]")},
    {"render_cell", Callback("(row: unknown, column: string, cx: Context) => Element")}};
constexpr ArgumentDescriptor kScrollbars[] = {{"vertical", kBoolean}, {"horizontal", kBoolean}};
constexpr ConstructorDescriptor kConstructors[] = {{"DataTable", S(kTableArguments), kTableRefusal}};
constexpr MethodDescriptor kMethods[] = {
    {"stripe", Bool<"stripe">(), "Shades every other row.", kTableRefusal},
    {"bordered", Bool<"bordered">(), "Controls the table border.", kTableRefusal},
    {"scrollbar_visible", S(kScrollbars), "Controls the vertical and horizontal scrollbars.", kTableRefusal},
    {"row_selectable", Bool<"row_selectable">(), "Controls whether rows can be selected.", kTableRefusal},
    {"column_selectable", Bool<"column_selectable">(), "Controls whether columns can be selected.", kTableRefusal},
    {"cell_selectable", Bool<"cell_selectable">(), "Controls whether single cells can be selected.", kTableRefusal},
    {"row_header", Bool<"row_header">(), "Controls whether the first column is a row header.", kTableRefusal},
    {"sortable", Bool<"sortable">(), "Controls whether columns sort when their header is clicked.", kTableRefusal},
    {"column_resizable", Bool<"column_resizable">(), "Controls whether columns can be resized.", kTableRefusal},
    {"column_movable", Bool<"column_movable">(), "Controls whether columns can be reordered.", kTableRefusal},
};
constexpr ComponentDescriptor kTable{
    "DataTable", S(kConstructors), S(kMethods),
    "A real retained native DataTable. Rows are captured as an immutable plain-data snapshot and visible cells are "
    "built lazily from (row, column). Style applies to the full-size table host."};

constexpr Item kItems[] = {St(kState), C(kTable)};

Probe<DataTableProbe> gProbe;

}  // namespace

}  // namespace vorn::component_shell::data_table

namespace vorn::component_shell {

bool RegisterDataTable(shell::ComponentRegistry* registry, shell::RegistryError* error) {
  return catalogue::RegisterItems(registry, error, catalogue::S(data_table::kItems));
}

void SetDataTableProbe(DataTableProbe probe) { data_table::gProbe.Set(probe); }
void ReportDataTable(bool ok) { data_table::gProbe.Report(ok); }

}  // namespace vorn::component_shell
