// The Select delegate: a single-value select over {id, label, disabled?} rows whose popup rows a
// script draws, each only when the kit builds it. Its kit state lives in a window-keyed host per
// id, which relays a chosen row to the on_select of the latest render; the choice is carried over
// changed rows by its id.
//
//   Select(id, rows, render_row, on_select) ── Materialize ── Render ── SnapshotWith
//       ── SearchableItemsFromRows ── host "shell-select:%s" ── rows changed? ── Set ── SetItems, reselect
//       ── Select::New ── row delegate (RenderContent) ── ops ── IntoEl
//   SelectEvent (a row chosen) ── Host::OnSelect ── probe ── on_select (value, cx)

#include "vorn/component/select.h"
#include "component_shell/delegate/delegate.h"
#include "component_shell/delegate/pickers.h"
#include "component_shell/support/argument_checks.h"
#include "component_shell/support/binding_helpers.h"
#include "component_shell/support/catalogue.h"
#include "component_shell/support/keyed_state.h"
#include "component_shell/support/method_ops.h"
#include "component_shell/support/text_box.h"
#include "vorn/base/arena.h"
#include "vorn/base/fmt.h"
#include "vorn/elements/element.h"
#include "vorn/shell/materialize_request.h"

namespace vorn::component_shell::delegate_select {

using shell::ComponentArgument;
using shell::ComponentDataValue;
using shell::MaterializeRequest;
using shell::PayloadBuild;

// Builds a select from a script's arguments and keeps its choice across renders. Construct and the
// Record functions store arguments and method calls at build time; Materialize resolves the
// callbacks and passes them to Render. Render works with two sets of rows: the frame's snapshot,
// from which the script draws the popup rows, and the host's retained copy, which the kit state
// holds between frames. Both have the same order, so one index serves for either. Choices come
// back through the event subscription to Host::OnSelect.
struct Payload {
  base::Str id;
  ComponentArgument rows;
  ComponentArgument render_row;
  ComponentArgument on_select;
};

// One recorded method call. The kind tells which field counts: text for Placeholder, menu_width
// for MenuWidth.
struct Op {
  enum Kind : u8 { Placeholder = 0, MenuWidth = 1 };
  u8 kind = Placeholder;
  base::Str text;
  f32 menu_width = 0;
};

// The destructor of items calls Free once more afterwards and finds the arena already null.
Host::~Host() { items.Free(); }

void Host::OnSelect(Host* host, Ctx* ctx, const component::SelectEvent* event) {
  if (!host || !event || !event->selected) return;
  // The probe is told before the runtime is checked, so it hears of a choice even when the script
  // can no longer be called.
  ReportSelect(event->value);
  ShellRuntime* runtime = host->runtime.Live();
  if (!runtime || host->on_select.id == 0) return;
  ComponentDataValue value = ComponentDataValue::String(event->value);
  host->on_select.InvokeAndReport(runtime, "Select.on_select", &value, 1, ctx ? ctx->window : nullptr,
                                  ctx ? ctx->app : nullptr);
}

namespace {

using namespace catalogue;

// --- Build time ---

bool Construct(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  if (!IsIdAndThreeCallbacks(args, count))
    return build->Fail(base::Str("Select expects id, rows callback, row renderer, and selection callback"));
  Payload* payload = build->New<Payload>();
  if (!payload) return build->Fail(base::Str("out of memory"));
  payload->id = args[0].text;
  payload->rows = args[1];
  payload->render_row = args[2];
  payload->on_select = args[3];
  return true;
}

// Only records the text; Render applies it when it walks the ops.
bool RecordPlaceholder(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  if (!args || count != 1 || args[0].kind != shell::ArgumentString)
    return build->Fail(base::Str("Select.placeholder received an invalid value"));
  return RecordOp<Op>(build, Op::Placeholder, &Op::text, args[0].text);
}

bool RecordMenuWidth(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  return RecordMenuWidthOp<Op>(build, "Select", args, count);
}

// --- Render ---

// One render's rows, the popup's row delegate data for the frame.
struct RowRenderer {
  ShellRuntime* runtime = nullptr;
  u64 render_row = 0;
  const ComponentDataValue* rows = nullptr;
  i32 count = 0;
};

// Puts the stage before the cause, as in "Invalid Select rows: Select row 2 requires a string
// `id`".
El* Failure(Ctx* ctx, const char* what, base::Str error) { return TextBox(ctx, base::fmt("%s: %s", what, error)); }

// Draws one popup row from the snapshot when the kit asks for it. If the script returns nothing
// and reports no error, the row shows the item's label, so it stays readable without a custom
// element.
El* RenderContent(void* user, Ctx* ctx, IndexPath path, const component::SearchableListItem* item) {
  const RowRenderer* r = static_cast<RowRenderer*>(user);
  // The kit's path is checked against this frame's count before it indexes rows; only section 0
  // exists.
  if (!r || path.section != 0 || path.row < 0 || path.row >= r->count) return nullptr;
  base::Str error;
  El* content = shell::ComponentCallback{r->render_row}.BuildWith(r->runtime, &r->rows[path.row], 1, ctx, &error);
  if (content) return content;
  if (error.len > 0) return TextBox(ctx, base::fmt("Failed to render Select row: %s", error));
  return TextBox(ctx, item ? item->label : base::Str());
}

// The resolved callback ids, with on_select kept apart from the two that serve rendering: it
// outlives the frame in the host.
struct Callbacks {
  u64 rows = 0, render_row = 0, on_select = 0;
};

// The rows are fetched and validated before the host is looked up, so a failing callback or a
// malformed row shows an error and leaves the retained rows and the choice as they were.
El* Render(MaterializeRequest* request, const Payload& payload, const Callbacks& callbacks,
           shell::DeferredStyle* style) {
  Ctx* ctx = request->ctx;
  base::Arena* arena = ctx ? ctx->arena : nullptr;
  // In the frame arena because RenderContent reads it when the kit builds the popup rows, after
  // Render has returned.
  auto* renderer = base::ArenaNew<RowRenderer>(arena);
  if (!renderer) return nullptr;
  renderer->runtime = request->runtime;
  renderer->render_row = callbacks.render_row;
  base::Str error;
  if (!shell::ComponentCallback{callbacks.rows}.SnapshotRowsWith(request->runtime, nullptr, 0, ctx, &renderer->rows,
                                                                 &renderer->count, arena, &error))
    return Failure(ctx, "Failed to snapshot Select rows", error);
  component::SearchableListItem* items = nullptr;
  if (!SearchableItemsFromRows(ctx, "Select", renderer->rows, renderer->count, &items, &error))
    return Failure(ctx, "Invalid Select rows", error);

  base::Str id = FrameText(request, payload.id);
  // An id of "city" gives the key "shell-select:city".
  base::Str key = base::StrDup(arena, base::fmt("shell-select:%s", id));
  Entity<Host> entity = UseKeyedState<Host>(ctx, key, base::Str("shell-select"));
  Host* host = EntityGet(ctx ? ctx->app : nullptr, entity);
  if (!host) return Div(arena);
  // Done once per live state. The subscription belongs in this branch: made on each render, it
  // would add another listener every time and one choice would reach the script repeatedly.
  if (!host->state.Get()) {
    host->state.app = ctx->app;
    host->state.entity = component::SelectState::New(ctx->app);
    if (host->state.Get()) {
      host->items.Set(items, renderer->count);
      EntitySubscribeRaw(ctx->app, host->state.entity.id, AppGlobalKey<component::SelectEvent>(),
                         Listen(entity, &Host::OnSelect));
    }
  }
  if (component::SelectState* state = host->state.Get()) {
    // Refreshed on each render, so that an event calls the latest on_select and not the one from
    // the render that created the host.
    host->runtime.Set(request->runtime);
    host->on_select = shell::ComponentCallback{callbacks.on_select};
    base::Str chosen;
    bool had = false;
    // The selection is an index into the retained rows, so its id has to be read before they are
    // replaced. With rows a, b, c and index 1 the choice is "b", and "b" is what gets reselected,
    // wherever it stands in the new rows.
    if (state->selected.Size() > 0) {
      int at = state->selected[0];
      if (at >= 0 && at < host->items.items.Size()) {
        // Copied to the frame arena because items.Set below deletes the arena that holds the
        // original text.
        chosen = base::StrDup(arena, host->items.items[at].id);
        // A flag of its own, since an empty id is a valid string and could not be told from no
        // choice by the text.
        had = true;
      }
    }
    if (!host->items.Same(items, renderer->count)) {
      // The kit keeps its choice by reading the ids of the rows it holds: it moves to this
      // frame's rows before the old copy is freed, never reading freed rows.
      state->SetItems(items, renderer->count);
      host->items.Set(items, renderer->count);
    }
    // Moves the state from this frame's rows to the host's copy, which lasts until the rows next
    // change. Ending on the frame's rows would leave the state with memory that goes with the
    // frame.
    state->SetItems(host->items.items.els, host->items.items.Size());
    // Comes after the final SetItems, so the id is looked for among the rows that stay.
    if (had) state->SetSelectedValue(chosen, nullptr);
  }

  component::Select* select = component::Select::New(ctx, id, host->state.entity);
  if (!select) return nullptr;
  const component::SearchableListItem* retained = host->items.items.els;
  i32 retained_count = host->items.items.Size();
  select->header.items = retained;
  select->header.item_count = retained_count;
  // Starts from the stock delegate over the retained items and replaces only its row drawing and
  // user data. The kit sees the retained items while RenderContent reads the snapshot; index i
  // means the same row in both because items are made one per row, in order.
  component::SearchableListDelegate delegate = component::SearchableListDelegate::Items(retained, retained_count);
  delegate.user_data = renderer;
  delegate.renderContent = RenderContent;
  select->header.delegate = delegate;
  select->header.has_delegate = true;
  // Each op overwrites its field, so with repeated calls the last one visited counts.
  EachMethod<Op>(request, [&](const Op& op) {
    if (op.kind == Op::MenuWidth) select->menu_width = op.menu_width;
    if (op.kind == Op::Placeholder) select->placeholder = FrameText(request, op.text);
  });
  // Taken from the request, as disabled is recorded by RecordCommonBehavior and not as an Op.
  select->disabled = request->disabled;
  // The style goes to the trigger through a refiner, which needs the pointer to stay valid until
  // the kit runs it; with no style function no refiner is set.
  if (style->fn) select->TriggerRefiner(ElRefiner{RunDeferredStyle, style});
  return select->IntoEl();
}

El* Materialize(MaterializeRequest* request) {
  const Payload* payload = PayloadAs<Payload>(&request->payload);
  if (!payload || !request->payload.payload) return request->Fail(base::Str("Select incompatible payload")), nullptr;
  PickerStart start;
  // The order of the list decides the slots: 0 is rows, 1 is render_row and 2 is on_select, as
  // Callbacks takes them below.
  if (!StartPicker(request, "Select", {&payload->rows, &payload->render_row, &payload->on_select}, &start))
    return nullptr;
  Callbacks callbacks{start.callbacks[0], start.callbacks[1], start.callbacks[2]};
  return Render(request, *payload, callbacks, start.style);
}

// Same order as the args[0] to args[3] that Construct stores.
constexpr ArgumentDescriptor kArguments[] = {
    {"id", kString},
    {"rows", Callback("() => readonly { id: string; label: string; disabled?: boolean }[]")},
    {"render_row", Callback("(row: unknown) => Element | null")},
    {"on_select", Callback("(value: string, cx: Context) => void")}};
constexpr ConstructorDescriptor kConstructors[] = {{"Select", S(kArguments), Construct}};
// Pairs each method name with the function that records its call; the first two leave an Op for
// Render.
constexpr MethodDescriptor kMethods[] = {
    {"placeholder", Str<"placeholder">(), "Sets the text shown while nothing is selected.", RecordPlaceholder},
    {"menu_width", Num<"menu_width">(), "Sets the popup menu width in pixels.", RecordMenuWidth},
    {"disabled", Bool<"disabled">(), "Disables the select.", RecordCommonBehavior},
};

}  // namespace

constexpr ComponentDescriptor kSelect{
    "Select", S(kConstructors), S(kMethods),
    "Native retained single-value Select backed by immutable `{id,label,disabled?}` snapshots and a lazy row "
    "renderer.",
    Materialize};

}  // namespace vorn::component_shell::delegate_select

namespace vorn::component_shell {

bool RegisterDelegateSelect(shell::ComponentRegistry* registry, shell::RegistryError* error) {
  static constexpr catalogue::Item kItems[] = {catalogue::C(delegate_select::kSelect)};
  return catalogue::RegisterItems(registry, error, catalogue::S(kItems));
}

}  // namespace vorn::component_shell
