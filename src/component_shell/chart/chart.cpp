// The chart family: five kit charts over one plain-data rows snapshot per materialization. The
// options a script chains are kept as small op records and applied over a chart built fresh each
// frame; rows that cannot be charted draw one failure line inside the same full-size host, so a
// bad snapshot never breaks the frame around it.
//
//   Construct (rows callback) ── Record* (ops) ── MaterializeKind ── host (style) ── SnapshotWith
//       ── rows checked ── BarChart │ LineChart │ AreaChart │ PieChart │ RadarChart ── IntoEl
//       └─ failure ── probe ── "Failed to build %s data: %s"

#include "component_shell/chart/chart.h"

#include "component_shell/support/argument_checks.h"
#include "component_shell/support/catalogue.h"
#include "component_shell/support/checks.h"
#include "component_shell/support/method_ops.h"
#include "vorn/base/arena.h"
#include "vorn/base/fmt.h"
#include "vorn/data_view/chart.h"
#include "vorn/elements/element.h"
#include "vorn/elements/ids.h"
#include "vorn/shell/component_callback.h"
#include "vorn/shell/materialize_request.h"
#include "vorn/theme/theme.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component_shell::chart {

using shell::ComponentArgument;
using shell::ComponentDataValue;
using shell::MaterializeRequest;
using shell::PayloadBuild;

// A radar draws one ring per level: past this many the rings are closer than a pixel on any
// screen, and a script's 2147483647 would otherwise cost that many strokes per frame.
constexpr i32 kRadarDrawnLevels = 100;

namespace {

using namespace catalogue;

// Indexed by the numeric value of Op::Kind when RecordBool, RecordPositive and RecordNumber word
// their errors, so the order here has to follow that enum. A kind inserted in the middle of the
// enum without a name here would shift the later messages onto the wrong method.
const char* const kKindNames[] = {"grid",       "dot",        "natural",      "linear",    "step_after", "tick_margin",
                                  "label_axis", "value_axis", "inner_radius", "pad_angle", "labels",     "grid_levels"};

// --- Build time ---

bool Construct(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  // The tests run left to right, so args[0] is read only once args is non-null and holds exactly
  // one argument.
  if (!args || count != 1 || args[0].kind != shell::ArgumentCallback)
    return build->Fail(base::Str("chart expects a row snapshot callback"));
  Payload* payload = build->New<Payload>();
  if (!payload) return build->Fail(base::Str("out of memory"));
  // Only the callback argument is stored. It is not called here; MaterializeKind calls it on each
  // materialization, which is how changed rows reach the chart without a new payload.
  payload->rows = args[0];
  return true;
}

bool OneBoolean(const ComponentArgument* args, i32 count) {
  return args && count == 1 && args[0].kind == shell::ArgumentBoolean;
}

// Sets the out-of-memory failure itself, so a recorder that gets null only has to return false.
Op* Recorded(PayloadBuild* build, u8 kind) {
  Op* op = NewOp<Op>(build, kind);
  if (!op) build->Fail(base::Str("out of memory"));
  return op;
}

// The kind is a template parameter because a MethodDescriptor holds a plain function: each
// instantiation carries its own kind and finds its own name in kKindNames.
template <u8 Kind>
bool RecordBool(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  if (!OneBoolean(args, count)) return build->Fail(base::fmt("Chart.%s expects one boolean", kKindNames[Kind]));
  Op* op = Recorded(build, Kind);
  if (op) op->flag = args[0].boolean;
  return op != nullptr;
}

// label_axis (BarChart) and x_axis (LineChart, AreaChart) set the same option under two names.
bool RecordAxis(PayloadBuild* build, const ComponentArgument* args, i32 count, const char* method) {
  // The method name is passed in rather than taken from kKindNames, since the shared LabelAxis
  // kind would report "label_axis" to a script that called x_axis.
  if (!OneBoolean(args, count)) return build->Fail(base::fmt("Chart.%s expects one boolean", method));
  Op* op = Recorded(build, Op::LabelAxis);
  if (op) op->flag = args[0].boolean;
  return op != nullptr;
}
bool RecordLabelAxis(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  return RecordAxis(build, args, count, "label_axis");
}
bool RecordXAxis(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  return RecordAxis(build, args, count, "x_axis");
}

// For methods without parameters, whose descriptors list none, so the arguments are ignored. The
// presence of the op is the whole setting: no value is stored with it.
template <u8 Kind>
bool RecordFlag(PayloadBuild* build, const ComponentArgument*, i32) {
  return Recorded(build, Kind) != nullptr;
}

// PositiveUsize checks the argument and words the error, which is passed on unchanged.
template <u8 Kind>
bool RecordPositive(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  u64 value = 0;
  base::Str error;
  if (!retained_forms::PositiveUsize(args, count, kKindNames[Kind], &value, &error)) return build->Fail(error);
  Op* op = Recorded(build, Kind);
  // The count is an i32 while the parsed value is a u64. Clamping before the cast keeps large
  // input positive: 3000000000 is stored as 2147483647 instead of wrapping to a negative number.
  if (op) op->count = value > 2147483647ull ? 2147483647 : (i32)value;
  return op != nullptr;
}

template <u8 Kind>
bool RecordNumber(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  f32 value = 0;
  // The number is read only after the kind check. NonnegativeF32 gets no error slot, so every
  // failure, from a wrong count to a rejected number, ends in the single message below.
  bool ok = args && count == 1 && args[0].kind == shell::ArgumentNumber &&
            structured::NonnegativeF32(args[0].number, base::Str(kKindNames[Kind]), &value, nullptr);
  if (!ok) return build->Fail(base::fmt("%s expects a non-negative finite number", kKindNames[Kind]));
  Op* op = Recorded(build, Kind);
  if (op) op->amount = value;
  return op != nullptr;
}

// --- Snapshot ---

struct Rows {
  // values and labels are parallel arena arrays: entry i of both comes from row i. They belong to
  // the arena and are not freed here.
  f64* values = nullptr;  // room for one even without rows
  const char** labels = nullptr;
  i32 count = 0;
};

// Copies the message into the arena, so the caller's error does not depend on the storage of the
// formatted text. Returning false lets TakeRows fail in one statement.
bool RowFails(base::Arena* arena, base::Str* error, base::Str message) {
  *error = base::StrDup(arena, message);
  return false;
}

// The rows of the array, checked in order; false at the first bad row with its sentence.
bool TakeRows(base::Arena* arena, const ComponentDataValue* rows, i32 count, Rows* out, base::Str* error) {
  // At least one slot is allocated even when count is 0, which makes the writes to slot 0 below
  // valid for an empty snapshot.
  out->values = static_cast<f64*>(base::Alloc(arena, (int)sizeof(f64) * (count > 0 ? count : 1)));
  out->labels = static_cast<const char**>(base::Alloc(arena, (int)sizeof(const char*) * (count > 0 ? count : 1)));
  if (!out->values || !out->labels) return RowFails(arena, error, base::Str("out of memory"));
  // With no rows this placeholder stays, so the charts get initialized arrays and a count of 0.
  // With rows, the first pass of the loop overwrites it.
  out->values[0] = 0;
  out->labels[0] = "";
  for (i32 i = 0; i < count; i++) {
    const ComponentDataValue& row = rows[i];
    // The kind is checked before Get looks up fields. Row numbers in the messages start at 0, so a
    // bad third row is reported as "chart row 2".
    if (row.kind != shell::ComponentDataObject)
      return RowFails(arena, error, base::fmt("chart row %d must be a plain object", i));
    // A missing label and a label of another type get the same message. The label is checked
    // before the value, so a row lacking both is reported for its label.
    const ComponentDataValue* label = row.Get(base::Str("label"));
    if (!label || label->kind != shell::ComponentDataString)
      return RowFails(arena, error, base::fmt("chart row %d must have string field `label`", i));
    const ComponentDataValue* value = row.Get(base::Str("value"));
    if (!value || value->kind != shell::ComponentDataNumber)
      return RowFails(arena, error, base::fmt("chart row %d must have finite number field `value`", i));
    // The text is copied into the arena, so the stored pointer does not refer to the snapshot's
    // own string. A null result falls back to a literal on the next line, which keeps every
    // labels[i] up to count non-null.
    base::Str text = label->text.len > 0 ? base::StrDup(arena, label->text) : base::Str();
    out->labels[i] = text.s ? text.s : "";
    out->values[i] = value->number;
  }
  // Set last, so a failure part-way leaves the count at its initial 0 and the rows already taken
  // are not exposed.
  out->count = count;
  return true;
}

// --- Charts ---

u8 CurveOf(u8 kind) { return kind == Op::Natural ? 0 : kind == Op::Linear ? 1 : 2; }

// Shared by LineChart and AreaChart through their PointChart base. The dot mode is only reported
// back through dots, which may be null; the caller turns it on after the pass.
void ApplyPoint(const MaterializeRequest* request, component::PointChart* chart, bool* dots) {
  EachMethod<Op>(request, [&](const Op& op) {
    switch (op.kind) {
      case Op::Grid:
        chart->grid = op.flag;
        break;
      case Op::Dot:
        if (dots) *dots = true;
        break;
      case Op::Natural:
      case Op::Linear:
      case Op::StepAfter:
        // CurveOf maps Natural to 0, Linear to 1 and StepAfter to 2. Each of these ops overwrites
        // the curve, so the one visited last decides.
        chart->curve = CurveOf(op.kind);
        break;
      case Op::TickMargin:
        chart->tick_margin = op.count;
        break;
      case Op::LabelAxis:
        chart->label_axis = op.flag;
        break;
      default:
        break;
    }
  });
}

// The theme's five chart colours from "chart.2" on, one per slice in turn, so that neighbours
// differ.
Rgba SliceColor(const Theme& theme, i32 slice) {
  // Slice 0 takes chart_2, slice 4 takes chart_1 and slice 5 is back at chart_2. The index must
  // not be negative, since the remainder would then be negative too; BuildChart counts from 0.
  const Rgba colors[5] = {theme.chart_2, theme.chart_3, theme.chart_4, theme.chart_5, theme.chart_1};
  return colors[slice % 5];
}

// Picks the chart by name, applies the recorded ops, sets the identity and converts the chart to
// an element. Null means the chart could not be created, and MaterializeKind then leaves the host
// empty.
El* BuildChart(MaterializeRequest* request, const char* name, const Rows& rows, u32 identity) {
  Ctx* ctx = request->ctx;
  base::Str kind(name);
  if (base::StrEq(kind, "BarChart")) {
    component::BarChart* chart = component::BarChart::New(ctx, rows.values, rows.count, __FILE__, __LINE__);
    if (!chart) return nullptr;
    chart->labels = rows.labels;
    // Value labels are on for every bar chart; none of the ops handled below changes them.
    chart->LabelValues(true);
    EachMethod<Op>(request, [&](const Op& op) {
      if (op.kind == Op::Grid) chart->Grid(op.flag);
      if (op.kind == Op::TickMargin) chart->tick_margin = op.count;
      if (op.kind == Op::LabelAxis) chart->LabelAxis(op.flag);
      if (op.kind == Op::ValueAxis) chart->ValueAxis(op.flag);
    });
    chart->id = identity;
    return chart->IntoEl();
  }
  if (base::StrEq(kind, "LineChart")) {
    component::LineChart* chart = component::LineChart::New(ctx, rows.values, rows.count, __FILE__, __LINE__);
    if (!chart) return nullptr;
    chart->labels = rows.labels;
    bool dots = false;
    ApplyPoint(request, chart, &dots);
    if (dots) chart->Dot(true);
    chart->id = identity;
    return chart->IntoEl();
  }
  if (base::StrEq(kind, "AreaChart")) {
    component::AreaChart* chart = component::AreaChart::New(ctx, rows.values, rows.count, __FILE__, __LINE__);
    if (!chart) return nullptr;
    chart->labels = rows.labels;
    // Null because the AreaChart method table offers no dot; ApplyPoint checks the pointer before
    // writing.
    ApplyPoint(request, chart, nullptr);
    chart->id = identity;
    return chart->IntoEl();
  }
  if (base::StrEq(kind, "PieChart")) {
    component::PieChart* chart = component::PieChart::New(ctx, __FILE__, __LINE__);
    if (!chart) return nullptr;
    // Labels stay on once any call asked for them: a later false does not take them away.
    bool labels = false;
    // All ops are read before the first slice is added, because the labels decision is needed
    // while the slices are being built.
    EachMethod<Op>(request, [&](const Op& op) {
      if (op.kind == Op::InnerRadius) chart->InnerRadius(op.amount);
      if (op.kind == Op::PadAngle) chart->PadAngle(op.amount);
      if (op.kind == Op::Labels && op.flag) labels = true;
    });
    const Theme* theme = ThemeNow(ctx ? ctx->app : nullptr);
    for (i32 i = 0; i < rows.count; i++) {
      // Label takes no index, so it has to follow the Slice call of its own row directly. Values
      // are narrowed from f64 to f32 here.
      chart->Slice((f32)rows.values[i], SliceColor(*theme, i), 0);
      if (labels) chart->Label(base::Str(rows.labels[i]));
    }
    chart->id = identity;
    return chart->IntoEl();
  }
  // Reached by every name not matched above, not just "RadarChart". A further chart kind needs its
  // own branch before this point or it would be drawn as a radar.
  component::RadarChart* chart = component::RadarChart::New(ctx, rows.values, rows.count, __FILE__, __LINE__);
  if (!chart) return nullptr;
  chart->Labels(rows.labels);
  bool dots = false;
  EachMethod<Op>(request, [&](const Op& op) {
    if (op.kind == Op::Grid) chart->Grid(op.flag);
    if (op.kind == Op::Dot) dots = true;
    // The op keeps the count the script gave, up to the i32 limit, and the cap applies only on
    // drawing: 4 stays 4, 2147483647 becomes 100.
    if (op.kind == Op::GridLevels) chart->GridLevels(op.count < kRadarDrawnLevels ? op.count : kRadarDrawnLevels);
  });
  if (dots) chart->Dot(true);
  chart->id = identity;
  return chart->IntoEl();
}

// For a BarChart whose third row is a number, the line reads "Failed to build BarChart data: chart
// row 2 must be a plain object".
El* Failure(base::Arena* arena, const char* name, base::Str error) {
  El* box = Div(arena);
  if (box) box->Child(TextEl(arena, base::StrDup(arena, base::fmt("Failed to build %s data: %s", name, error))));
  return box;
}

// Failures take two routes. A wrong payload, a missing callback or unexpected children fail the
// request and return null, while a failed snapshot or a bad row still returns the host with a
// message inside it.
El* MaterializeKind(MaterializeRequest* request, const char* name) {
  const Payload* payload = PayloadAs<Payload>(&request->payload);
  if (!payload || !request->payload.payload)
    return request->Fail(base::fmt("%s received an incompatible payload", name)), nullptr;
  // The stored argument is checked again before its handle is used; a handle of 0 counts as no
  // callback.
  const ComponentArgument* rows_argument = payload->rows.Some();
  if (!rows_argument || rows_argument->kind != shell::ArgumentCallback || rows_argument->callback == 0)
    return request->Fail(base::Str("component argument is not a callback")), nullptr;
  if (request->ChildrenLen() != 0) return request->Fail(base::Str("charts do not accept children")), nullptr;
  Ctx* ctx = request->ctx;
  base::Arena* arena = ctx ? ctx->arena : nullptr;
  El* host = Div(arena);
  if (!host) return nullptr;
  // The full size is set before the script's style is applied, so the style works on top of that
  // default. The style goes to the host, so it also applies when the failure line is shown.
  host->SizeFull();
  request->ApplyStyle(host);

  shell::ComponentCallback callback{rows_argument->callback};
  const ComponentDataValue* items = nullptr;
  i32 count = 0;
  base::Str error;
  Rows rows;
  // TakeRows runs only after a successful snapshot, since items and count come from it. Both steps
  // write the same error, so the branch below need not know which one failed.
  bool ok = callback.SnapshotRowsWith(request->runtime, nullptr, 0, ctx, &items, &count, arena, &error) &&
            TakeRows(arena, items, count, &rows, &error);
  if (!ok) {
    // The probe gets the bare error, without the "Failed to build" prefix that Failure adds for
    // display.
    ReportChartError(error);
    host->Child(Failure(arena, name, error));
    return host;
  }
  // Derived from the scope and the element id, not from the rows, so the chart rebuilt on each
  // materialization keeps its identity when the data changes.
  u32 identity = IdFoldName(ctx ? ctx->scope : 0, request->element_id);
  if (El* chart = BuildChart(request, name, rows, identity)) host->Child(chart);
  return host;
}

// Named arrays are needed because a string literal cannot be a template argument. The text must
// also match the comparisons in BuildChart, or the chart would fall through to the radar branch.
constexpr char kBarName[] = "BarChart";
constexpr char kLineName[] = "LineChart";
constexpr char kAreaName[] = "AreaChart";
constexpr char kPieName[] = "PieChart";
constexpr char kRadarName[] = "RadarChart";

// Gives each descriptor a plain function of its own with the chart name built in, while
// MaterializeKind holds the shared work.
template <const char* Name>
El* Materialize(MaterializeRequest* request) {
  return MaterializeKind(request, Name);
}

constexpr char kChartDescription[] =
    "A concrete native chart backed by one immutable plain-data snapshot per materialization. Rows require { label, "
    "value }; style applies to its full-size host.";
constexpr ArgumentDescriptor kRows[] = {
    {"rows", Callback("(cx: Context) => readonly { label: string; value: number }[]")}};
constexpr char kOptionDoc[] = "Configures this chart option.";
constexpr char kPositiveDoc[] = "Configures this chart option with a positive integer.";
constexpr char kNonNegativeDoc[] = "Configures this chart option with a non-negative number.";
constexpr char kModeDoc[] = "Selects this chart rendering mode.";

// This and the descriptors after it are defined once and copied into the method tables of several
// charts, so a change here affects each chart that lists them.
constexpr MethodDescriptor kGrid{"grid", Bool<"grid">(), kOptionDoc, RecordBool<Op::Grid>};
constexpr MethodDescriptor kTickMargin{"tick_margin", Num<"tick_margin">(), kPositiveDoc,
                                       RecordPositive<Op::TickMargin>};
constexpr MethodDescriptor kDot{"dot", {}, kModeDoc, RecordFlag<Op::Dot>};
constexpr MethodDescriptor kNatural{"natural", {}, kModeDoc, RecordFlag<Op::Natural>};
constexpr MethodDescriptor kLinear{"linear", {}, kModeDoc, RecordFlag<Op::Linear>};
constexpr MethodDescriptor kStepAfter{"step_after", {}, kModeDoc, RecordFlag<Op::StepAfter>};
// Records the same LabelAxis op as label_axis; only the name in the script and in the error
// differs.
constexpr MethodDescriptor kXAxis{"x_axis", Bool<"x_axis">(), kOptionDoc, RecordXAxis};

constexpr ConstructorDescriptor kBarConstructors[] = {{"BarChart", S(kRows), Construct}};
constexpr MethodDescriptor kBarMethods[] = {
    kGrid,
    {"label_axis", Bool<"label_axis">(), kOptionDoc, RecordLabelAxis},
    {"value_axis", Bool<"value_axis">(), kOptionDoc, RecordBool<Op::ValueAxis>},
    kTickMargin,
};
constexpr ComponentDescriptor kBar{"BarChart", S(kBarConstructors), S(kBarMethods), kChartDescription,
                                   Materialize<kBarName>};

constexpr ConstructorDescriptor kLineConstructors[] = {{"LineChart", S(kRows), Construct}};
constexpr MethodDescriptor kLineMethods[] = {kGrid, kXAxis, kTickMargin, kDot, kNatural, kLinear, kStepAfter};
constexpr ComponentDescriptor kLine{"LineChart", S(kLineConstructors), S(kLineMethods), kChartDescription,
                                    Materialize<kLineName>};

constexpr ConstructorDescriptor kAreaConstructors[] = {{"AreaChart", S(kRows), Construct}};
// The line chart's methods without dot, which matches the null that BuildChart passes to
// ApplyPoint for this chart.
constexpr MethodDescriptor kAreaMethods[] = {kGrid, kXAxis, kTickMargin, kNatural, kLinear, kStepAfter};
constexpr ComponentDescriptor kArea{"AreaChart", S(kAreaConstructors), S(kAreaMethods), kChartDescription,
                                    Materialize<kAreaName>};

constexpr ConstructorDescriptor kPieConstructors[] = {{"PieChart", S(kRows), Construct}};
// These two numbers may be 0, unlike tick_margin and grid_levels, which go through the
// positive-integer recorder.
constexpr MethodDescriptor kPieMethods[] = {
    {"inner_radius", Num<"inner_radius">(), kNonNegativeDoc, RecordNumber<Op::InnerRadius>},
    {"pad_angle", Num<"pad_angle">(), kNonNegativeDoc, RecordNumber<Op::PadAngle>},
    {"labels", Bool<"labels">(), kOptionDoc, RecordBool<Op::Labels>},
};
constexpr ComponentDescriptor kPie{"PieChart", S(kPieConstructors), S(kPieMethods), kChartDescription,
                                   Materialize<kPieName>};

constexpr ConstructorDescriptor kRadarConstructors[] = {{"RadarChart", S(kRows), Construct}};
constexpr MethodDescriptor kRadarMethods[] = {
    kGrid,
    {"grid_levels", Num<"grid_levels">(), kPositiveDoc, RecordPositive<Op::GridLevels>},
    kDot,
};
constexpr ComponentDescriptor kRadar{"RadarChart", S(kRadarConstructors), S(kRadarMethods), kChartDescription,
                                     Materialize<kRadarName>};

// RegisterChart passes exactly this list on, so a descriptor left out of it is not registered
// there.
constexpr Item kItems[] = {C(kBar), C(kLine), C(kArea), C(kPie), C(kRadar)};

// One instance shared by all charts: SetChartErrorProbe sets it and ReportChartError reports
// through it.
Probe<ChartErrorProbe> gProbe;

}  // namespace

}  // namespace vorn::component_shell::chart

namespace vorn::component_shell {

bool RegisterChart(shell::ComponentRegistry* registry, shell::RegistryError* error) {
  return catalogue::RegisterItems(registry, error, catalogue::S(chart::kItems));
}

void SetChartErrorProbe(ChartErrorProbe probe) { chart::gProbe.Set(probe); }
// MaterializeKind calls this each time a snapshot or row check fails, so data that stays bad is
// reported again on every materialization.
void ReportChartError(base::Str error) { chart::gProbe.Report(error); }

}  // namespace vorn::component_shell
