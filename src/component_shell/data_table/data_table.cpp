// The data table family: DataTableState owns a kit TableState entity and the column keys; each
// DataTable render takes one rows snapshot and hands the kit table a delegate that asks the
// script for a cell only when the table builds it, so a frame costs the visible cells, not the
// rows.
//
//   DataTableState(columns) ── State {keys, TableState}
//   DataTable(state, rows, render_cell) ── Materialize ── SnapshotWith ── switches ── DataTable::New
//       ── delegate {ColumnsCount, RowsCount, Column, RenderTd, CellText} ── host (style, height)
//   RenderTd ── BuildWith(row, column) ── element │ "Failed to render DataTable cell: %s"

#include "component_shell/data_table/data_table.h"

#include <cstdlib>
#include <cstring>

#include "component_shell/support/argument_checks.h"
#include "component_shell/support/catalogue.h"
#include "component_shell/support/checks.h"
#include "component_shell/support/method_ops.h"
#include "component_shell/support/text_box.h"
#include "vorn/base/arena.h"
#include "vorn/base/fmt.h"
#include "vorn/component/data_table.h"
#include "vorn/elements/element.h"
#include "vorn/shell/component_callback.h"
#include "vorn/shell/materialize_request.h"

namespace vorn::component_shell::data_table {

using shell::ComponentArgument;
using shell::ComponentDataValue;
using shell::MaterializeRequest;
using shell::PayloadBuild;

// column_count covers only the slots whose copy succeeded, so a state that NewState left half
// built frees exactly those strings and then the array. With null columns the loop is skipped, and
// free accepts the null pointer.
State::~State() {
  for (i32 i = 0; columns && i < column_count; i++) std::free(columns[i]);
  std::free(columns);
}

// The three constructor arguments as recorded at build time. They are not usable as they stand:
// Materialize turns the first into a State and the other two into callback ids on each render.
struct Payload {
  ComponentArgument state;
  ComponentArgument rows;
  ComponentArgument render_cell;
};

// One recorded method call. The kind values double as indexes into kMethodNames, so a new kind
// needs its name at the same position there. Every kind uses flag; only Scrollbars also uses
// second.
struct Op {
  enum Kind : u8 {
    Stripe = 0,
    Bordered = 1,
    Scrollbars = 2,
    RowSelectable = 3,
    ColumnSelectable = 4,
    CellSelectable = 5,
    RowHeader = 6,
    Sortable = 7,
    ColumnResizable = 8,
    ColumnMovable = 9,
  };
  u8 kind = Stripe;
  bool flag = false;
  bool second = false;  // the horizontal scrollbar of kind 2
};

namespace {

using namespace catalogue;

constexpr f32 kRowHeight = 32;
constexpr f32 kBorder = 2;

const char* const kMethodNames[] = {
    "stripe",          "bordered",   "scrollbar_visible", "row_selectable",   "column_selectable",
    "cell_selectable", "row_header", "sortable",          "column_resizable", "column_movable"};

// --- DataTableState ---

bool NewState(shell::StateBuild* build, const ComponentArgument* args, i32 count) {
  // All argument checks run before anything is allocated, so a rejected column list leaves no
  // state behind.
  if (!args || count != 1 || args[0].kind != shell::ArgumentArray)
    return build->Fail(base::Str("DataTableState expects a string array"));
  const ComponentArgument& list = args[0];
  if (list.item_count <= 0) return build->Fail(base::Str("DataTableState requires at least one column"));
  for (i32 i = 0; i < list.item_count; i++) {
    const ComponentArgument& key = list.items[i];
    // Trimming only decides whether the key is blank. The key is stored untrimmed, so " id" and
    // "id" count as two different columns.
    if (key.kind != shell::ArgumentString || base::StrTrim(key.text).len == 0)
      return build->Fail(base::Str("DataTableState columns must be non-empty strings"));
  }
  // Each key is compared with those before it: for "id", "name", "id" the match is found at i = 2,
  // j = 0. Keys must be unique because CellText looks up a row's field by key and the cell
  // renderer is told its column by key alone. The cost is quadratic in the number of columns.
  for (i32 i = 1; i < list.item_count; i++)
    for (i32 j = 0; j < i; j++) {
      base::Str a = list.items[i].text, b = list.items[j].text;
      if (a.len == b.len && base::StrEqRest(a, b))
        return build->Fail(base::Str("DataTableState column keys must be unique"));
    }
  State* state = build->New<State>();
  if (!state) return build->Fail(base::Str("out of memory"));
  state->table.app = build->app;
  state->columns = static_cast<char**>(std::calloc((size_t)list.item_count, sizeof(char*)));
  if (!state->columns) return build->Fail(base::Str("out of memory"));
  for (i32 i = 0; i < list.item_count; i++) {
    base::Str key = list.items[i].text;
    // The extra byte holds the terminator. State keeps bare pointers without lengths, so later
    // readers rebuild the text from the pointer alone.
    char* copy = static_cast<char*>(std::malloc((size_t)key.len + 1));
    if (!copy) return build->Fail(base::Str("out of memory"));
    if (key.len > 0) std::memcpy(copy, key.s, (size_t)key.len);
    copy[key.len] = 0;
    state->columns[i] = copy;
    // The count grows only after the slot is filled. If the third copy fails it is still 2, and
    // the destructor frees two strings.
    state->column_count = i + 1;
  }
  // The kit entity is created last, after every failing return, so a failed allocation above never
  // leaves an entity without a complete column list.
  state->table.entity = EntityNewState<TableState>(build->app);
  return true;
}

// --- Build time ---

bool Construct(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  // Only the argument kinds are checked here. Which kind of state it is gets settled in
  // Materialize, which asks for it by the name "DataTableState".
  bool ok = args && count == 3 && args[0].kind == shell::ArgumentState && args[1].kind == shell::ArgumentCallback &&
            args[2].kind == shell::ArgumentCallback;
  if (!ok) return build->Fail(base::Str("DataTable expects DataTableState, rows callback and cell renderer"));
  Payload* payload = build->New<Payload>();
  if (!payload) return build->Fail(base::Str("out of memory"));
  payload->state = args[0];
  payload->rows = args[1];
  payload->render_cell = args[2];
  return true;
}

// One instance exists per boolean switch. Kind picks both the recorded op and the name in the
// error: RecordBool<Op::Sortable> has kind 7 and fails with "DataTable.sortable expects one
// boolean".
template <u8 Kind>
bool RecordBool(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  if (!args || count != 1 || args[0].kind != shell::ArgumentBoolean)
    return build->Fail(base::fmt("DataTable.%s expects one boolean", kMethodNames[Kind]));
  return RecordOp<Op>(build, Kind, &Op::flag, args[0].boolean);
}

// This op fills two fields, so it is built by hand rather than through RecordOp, which sets a
// single one. The order follows kScrollbars: vertical goes to flag, horizontal to second.
bool RecordScrollbars(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  if (!args || count != 2 || args[0].kind != shell::ArgumentBoolean || args[1].kind != shell::ArgumentBoolean)
    return build->Fail(base::Str("DataTable.scrollbar_visible expects two booleans"));
  Op* op = NewOp<Op>(build, Op::Scrollbars);
  if (!op) return build->Fail(base::Str("out of memory"));
  op->flag = args[0].boolean;
  op->second = args[1].boolean;
  return true;
}

// --- The delegate ---

El* CellFailure(Ctx* ctx, base::Str reason) {
  // A failing cell becomes a text element in its own place, so the failure stays in that cell and
  // the rest of the table still draws. The probe hears false for each such cell.
  ReportDataTable(false);
  return TextBox(ctx, base::fmt("Failed to render DataTable cell: %s", reason));
}

// In all the delegate functions user is the RowSnapshot that Materialize put in user_data. The
// column count comes from the retained state and does not depend on the rows.
int ColumnsCount(Ctx*, void* user) { return static_cast<RowSnapshot*>(user)->state->column_count; }

int RowsCount(Ctx*, void* user) { return static_cast<RowSnapshot*>(user)->count; }

component::TableColumn Column(Ctx*, void* user, int column) {
  const State* state = static_cast<RowSnapshot*>(user)->state;
  // An index out of range yields a column with an empty key instead of reading past the array.
  base::Str key = column >= 0 && column < state->column_count ? base::Str(state->columns[column]) : base::Str();
  // Never sortable: the binding has no sort event for a script, so no header offers sorting.
  return component::TableColumn::New(key, key);
}

// Builds one cell by calling the script. The checks come first because row and column index arrays
// directly: with 3 rows, row 3 is refused with "delegate row index 3 is out of bounds for 3 rows".
El* RenderTd(Ctx* ctx, void* user, int row, int column) {
  const RowSnapshot* s = static_cast<RowSnapshot*>(user);
  if (s->render_cell == 0) return CellFailure(ctx, base::Str("DataTable cell renderer is unavailable"));
  if (row < 0 || row >= s->count)
    return CellFailure(ctx, base::fmt("delegate row index %d is out of bounds for %d rows", row, s->count));
  if (column < 0 || column >= s->state->column_count)
    return CellFailure(ctx, base::fmt("DataTable column index %d is out of bounds", column));
  // The script gets the whole row value and the column key, not the field's value, so a renderer
  // can combine several fields in one cell.
  ComponentDataValue args[2] = {s->rows[row], ComponentDataValue::String(base::Str(s->state->columns[column]))};
  base::Str error;
  El* cell = shell::ComponentCallback{s->render_cell}.BuildWith(s->runtime, args, 2, ctx, &error);
  if (cell) {
    ReportDataTable(true);
    return cell;
  }
  if (error.len > 0) return CellFailure(ctx, error);
  // No element and no error text means there is nothing to show: the cell is an empty Div and the
  // probe is not told.
  return Div(ctx ? ctx->arena : nullptr);
}

}  // namespace

base::Str CellText(Ctx* ctx, void* user, int row, int column) {
  const RowSnapshot* s = static_cast<RowSnapshot*>(user);
  if (row < 0 || row >= s->count || column < 0 || column >= s->state->column_count) return base::Str();
  const ComponentDataValue& value = s->rows[row];
  // Only object rows have fields to look up by key. Rows of another kind give empty text here,
  // although RenderTd still passes them to the script's renderer.
  if (value.kind != shell::ComponentDataObject) return base::Str();
  const ComponentDataValue* field = value.Get(base::Str(s->state->columns[column]));
  if (!field) return base::Str();
  switch (field->kind) {
    case shell::ComponentDataBoolean:
      return base::Str(field->boolean ? "true" : "false");
    case shell::ComponentDataNumber:
      // The number's display text is temporary, so it is copied into the frame arena before it is
      // returned. The string case below needs no copy, as its text belongs to the row snapshot.
      return base::StrDup(ctx ? ctx->arena : nullptr, F64DisplayTemp(field->number));
    case shell::ComponentDataString:
      return field->text;
    default:
      return base::Str();
  }
}

namespace {

// --- Materialize ---

void ApplySwitches(const MaterializeRequest* request, TableState* table) {
  // These switches are written into the retained table state, and only for methods the script
  // called. Nothing here resets the others, so a switch keeps its earlier value when a later
  // render leaves its method out.
  EachMethod<Op>(request, [&](const Op& op) {
    switch (op.kind) {
      case Op::RowSelectable:
        table->row_selectable = op.flag;
        break;
      case Op::ColumnSelectable:
        table->column_selectable = op.flag;
        break;
      case Op::CellSelectable:
        table->cell_selectable = op.flag;
        break;
      case Op::RowHeader:
        table->row_header = op.flag;
        break;
      case Op::Sortable:
        table->sortable = op.flag;
        break;
      case Op::ColumnResizable:
        table->column_resizable = op.flag;
        break;
      case Op::ColumnMovable:
        table->column_movable = op.flag;
        break;
      // Stripe, Bordered and Scrollbars land here on purpose: they are settings of the per-render
      // builder, and Materialize applies them there.
      default:
        break;
    }
  });
}

El* Materialize(MaterializeRequest* request) {
  const Payload* payload = PayloadAs<Payload>(&request->payload);
  if (!payload || !request->payload.payload)
    return request->Fail(base::Str("DataTable received an incompatible payload")), nullptr;
  if (request->ChildrenLen() != 0) return request->Fail(base::Str("DataTable does not accept children")), nullptr;
  auto* state = static_cast<State*>(request->State(payload->state, "DataTableState"));
  if (!state) return nullptr;
  u64 rows_callback = request->ResolveCallback(payload->rows);
  u64 render_cell = request->ResolveCallback(payload->render_cell);
  if (rows_callback == 0 || render_cell == 0)
    return request->Fail(base::Str("component argument is not a callback")), nullptr;
  shell::DeferredStyle style = request->TakeStyle();

  Ctx* ctx = request->ctx;
  base::Arena* arena = ctx ? ctx->arena : nullptr;
  // The snapshot lives in the frame arena because the kit table calls the delegate after this
  // function has set it up. Nothing frees it by hand.
  auto* snapshot = base::ArenaNew<RowSnapshot>(arena);
  if (!snapshot) return nullptr;
  snapshot->runtime = request->runtime;
  snapshot->state = state;
  snapshot->render_cell = render_cell;
  base::Str error;
  // The rows callback runs once per render, before the retained table is touched. When it fails, a
  // message replaces the table while selection, scrolling and the fresh flag stay as they were.
  if (!shell::ComponentCallback{rows_callback}.SnapshotRowsWith(request->runtime, nullptr, 0, ctx, &snapshot->rows,
                                                                &snapshot->count, arena, &error)) {
    ReportDataTable(false);
    return TextBox(ctx, base::fmt("DataTable rows callback must return an array of rows: %s", error));
  }

  if (TableState* table = state->table.Get()) {
    ApplySwitches(request, table);
    // fresh is cleared only where a table was found, so the single column refresh waits for the
    // first render that gets this far. Refreshing on later renders would undo the user's column
    // widths and order.
    if (state->fresh) TableRefreshCols(table);
    state->fresh = false;
  }

  component::DataTable* builder = component::DataTable::New(ctx, request->element_id, state->table.entity);
  if (!builder) return nullptr;
  component::TableDelegate delegate;
  delegate.user_data = snapshot;
  delegate.column_count = ColumnsCount;
  delegate.row_count = RowsCount;
  delegate.column = Column;
  delegate.render_cell = RenderTd;
  delegate.cell_text = CellText;
  builder->Delegate(delegate);
  // The builder is new on each render, so these settings must be applied every time. This has to
  // happen before builder->bordered is read for the height below.
  EachMethod<Op>(request, [&](const Op& op) {
    if (op.kind == Op::Stripe) builder->Stripe(op.flag);
    if (op.kind == Op::Bordered) builder->Bordered(op.flag);
    if (op.kind == Op::Scrollbars) builder->ScrollbarVisible(op.flag, op.second);
  });

  El* host = Div(arena);
  if (!host) return nullptr;
  // Full size comes first so that the script's own style, applied next, can override it.
  host->SizeFull();
  if (style.fn) {
    style.fn(host, style.data);
    f32 h = host->style.h;
    // The body gets what is left of a styled height after one row height and, if bordered, the
    // border: 400 gives 400 - 32 - 2 = 366 with a border and 368 without. A bordered height of 34
    // leaves 0, so H is not called and the builder keeps its own sizing.
    f32 body = h - kRowHeight - (builder->bordered ? kBorder : 0);
    if (h > 0 && body > 0) builder->H(body);
  }
  El* table = builder->IntoEl();
  if (!table) return host;
  table->SizeFull();
  host->Child(table);
  return host;
}

// --- Descriptors ---

constexpr char kBehaviorDoc[] = "Sets native DataTable behavior.";

constexpr ArgumentSchema kColumnSchema = kStringArray;
constexpr ArgumentDescriptor kColumns[] = {{"columns", kColumnSchema}};
constexpr StateDescriptor kDataTableState{
    "DataTableState", "DataTableState", S(kColumns),
    "Retained native DataTable focus, selection, scrolling, measurement and column state.", NewState};

// The order here is the order in which Construct reads args[0] to args[2]; change both together.
constexpr ArgumentDescriptor kTableArguments[] = {
    {"state", catalogue::State("DataTableState")},
    {"rows", Callback("(cx: Context) => readonly unknown[]")},
    {"render_cell", Callback("(row: unknown, column: string, cx: Context) => Element")}};
constexpr ArgumentDescriptor kScrollbars[] = {{"vertical", kBoolean}, {"horizontal", kBoolean}};
constexpr ConstructorDescriptor kConstructors[] = {{"DataTable", S(kTableArguments), Construct}};
constexpr MethodDescriptor kMethods[] = {
    {"stripe", Bool<"stripe">(), kBehaviorDoc, RecordBool<Op::Stripe>},
    {"bordered", Bool<"bordered">(), kBehaviorDoc, RecordBool<Op::Bordered>},
    {"scrollbar_visible", S(kScrollbars), "Chooses when the table shows its scrollbars.", RecordScrollbars},
    {"row_selectable", Bool<"row_selectable">(), kBehaviorDoc, RecordBool<Op::RowSelectable>},
    {"column_selectable", Bool<"column_selectable">(), kBehaviorDoc, RecordBool<Op::ColumnSelectable>},
    {"cell_selectable", Bool<"cell_selectable">(), kBehaviorDoc, RecordBool<Op::CellSelectable>},
    {"row_header", Bool<"row_header">(), kBehaviorDoc, RecordBool<Op::RowHeader>},
    {"sortable", Bool<"sortable">(), kBehaviorDoc, RecordBool<Op::Sortable>},
    {"column_resizable", Bool<"column_resizable">(), kBehaviorDoc, RecordBool<Op::ColumnResizable>},
    {"column_movable", Bool<"column_movable">(), kBehaviorDoc, RecordBool<Op::ColumnMovable>},
};
constexpr ComponentDescriptor kDataTable{
    "DataTable", S(kConstructors), S(kMethods),
    "A real retained native DataTable. Rows are captured as an immutable plain-data snapshot and visible cells are "
    "built lazily from (row, column). Style applies to the full-size table host.",
    Materialize};

constexpr Item kItems[] = {St(kDataTableState), C(kDataTable)};

// A single probe serves the whole family, so reports from different tables on screen arrive at the
// same function without telling which table they came from.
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
