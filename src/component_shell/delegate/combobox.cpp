// The Combobox delegate: a single-choice searchable combobox over rows a script gives as plain
// {id, label, disabled?} data. Its kit state lives in a window-keyed host per id and searchable
// flag, so the choice, the open popup and the query survive renders; the host relays the state's
// events to the callbacks of the latest render, the choice carried over changed rows by its id.
//
//   Combobox(id, rows, on_change, on_confirm) ── Materialize ── Render ── SnapshotWith
//       ── SearchableItemsFromRows ── host "shell-combobox:%s:%s" ── rows changed? ── Set, reselect
//       ── Combobox::New ── ops ── IntoEl
//   ComboboxEvent ── Host::OnEvent ── probe ── on_change │ on_confirm (first value, cx)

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

namespace vorn::component_shell::delegate_combobox {

using shell::ComponentArgument;
using shell::ComponentDataValue;
using shell::MaterializeRequest;
using shell::PayloadBuild;

// The constructor arguments in call order. The callbacks are still unresolved here; Materialize
// resolves them for each render.
struct Payload {
  base::Str id;
  ComponentArgument rows;
  ComponentArgument on_change;
  ComponentArgument on_confirm;
};

// One recorded method call, where only the field belonging to its kind has meaning. The kind
// values index kMethodNames. The disabled method has no kind, as it is recorded by
// RecordCommonBehavior and read back from request->disabled.
struct Op {
  enum Kind : u8 { Placeholder = 0, SearchPlaceholder = 1, Searchable = 2, MenuWidth = 3 };
  u8 kind = Placeholder;
  base::Str text;
  bool searchable = false;
  f32 menu_width = 0;
};

// The host owns the item copies that its combobox state points at, so they are released with the
// host and not with a frame.
Host::~Host() { items.Free(); }

// Relays a kit event to the script. The callbacks are read from the host at event time, so an
// event arriving between two renders uses those of the latest one.
void Host::OnEvent(Host* host, Ctx* ctx, const component::ComboboxEvent* event) {
  if (!host || !event) return;
  bool confirm = event->kind == component::ComboboxEventConfirm;
  // The probe is told before the checks below, so it also sees events that never reach the script,
  // such as one without values.
  ReportComboboxEvent(confirm, event->values, event->count);
  const shell::ComponentCallback& callback = confirm ? host->on_confirm : host->on_change;
  ShellRuntime* runtime = host->runtime.Live();
  // An event is dropped quietly when the runtime is gone, no callback is set or there are no
  // values. A choice that becomes empty therefore does not call on_change.
  if (!runtime || callback.id == 0 || event->count <= 0 || !event->values) return;
  ComponentDataValue value = ComponentDataValue::String(event->values[0]);
  callback.InvokeAndReport(runtime, confirm ? "Combobox.on_confirm" : "Combobox.on_change", &value, 1,
                           ctx ? ctx->window : nullptr, ctx ? ctx->app : nullptr);
}

namespace {

using namespace catalogue;

const char* const kMethodNames[] = {"placeholder", "search_placeholder", "searchable", "menu_width"};

// --- Build time ---

bool Construct(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  // This check must come first: it guarantees the four arguments that are indexed below.
  if (!IsIdAndThreeCallbacks(args, count))
    return build->Fail(base::Str("Combobox expects id, rows, on_change, and on_confirm callbacks"));
  Payload* payload = build->New<Payload>();
  if (!payload) return build->Fail(base::Str("out of memory"));
  payload->id = args[0].text;
  payload->rows = args[1];
  payload->on_change = args[2];
  payload->on_confirm = args[3];
  return true;
}

bool Invalid(PayloadBuild* build, u8 kind) {
  return build->Fail(base::fmt("Combobox.%s received an invalid value", kMethodNames[kind]));
}

// Kind selects both the op and the name in the error: RecordText<Op::SearchPlaceholder> fails with
// "Combobox.search_placeholder received an invalid value".
template <u8 Kind>
bool RecordText(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  if (!args || count != 1 || args[0].kind != shell::ArgumentString) return Invalid(build, Kind);
  return RecordOp<Op>(build, Kind, &Op::text, args[0].text);
}

bool RecordSearchable(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  if (!args || count != 1 || args[0].kind != shell::ArgumentBoolean) return Invalid(build, Op::Searchable);
  return RecordOp<Op>(build, Op::Searchable, &Op::searchable, args[0].boolean);
}

bool RecordMenuWidth(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  return RecordMenuWidthOp<Op>(build, "Combobox", args, count);
}

// --- Render ---

struct Callbacks {
  u64 rows = 0, on_change = 0, on_confirm = 0;
};

El* Render(MaterializeRequest* request, const Payload& payload, const Callbacks& callbacks,
           shell::DeferredStyle* style) {
  Ctx* ctx = request->ctx;
  base::Arena* arena = ctx ? ctx->arena : nullptr;
  const ComponentDataValue* rows = nullptr;
  i32 count = 0;
  component::SearchableListItem* items = nullptr;
  base::Str error;
  // The conversion runs only if the snapshot succeeded, so error holds the message of the step
  // that failed. Both come before the host is looked up, which means a frame with bad rows leaves
  // the retained choice and query alone.
  bool ok = shell::ComponentCallback{callbacks.rows}.SnapshotRowsWith(request->runtime, nullptr, 0, ctx, &rows, &count,
                                                                      arena, &error) &&
            SearchableItemsFromRows(ctx, "Combobox", rows, count, &items, &error);
  if (!ok) return TextBox(ctx, base::fmt("Invalid Combobox rows: %s", error));

  // searchable is part of the host key, so it needs its own pass before the key is built. It is
  // true unless the script says otherwise, and the last recorded call wins.
  bool searchable = true;
  EachMethod<Op>(request, [&](const Op& op) {
    if (op.kind == Op::Searchable) searchable = op.searchable;
  });
  base::Str id = FrameText(request, payload.id);
  // For id "city" the key is "shell-combobox:city:true". Switching to searchable(false) gives
  // "shell-combobox:city:false", a different host whose choice and query are separate.
  base::Str key = base::StrDup(arena, base::fmt("shell-combobox:%s:%s", id, searchable ? "true" : "false"));
  Entity<Host> entity = UseKeyedState<Host>(ctx, key, base::Str("shell-combobox"));
  Host* host = EntityGet(ctx ? ctx->app : nullptr, entity);
  if (!host) return Div(arena);
  // This block runs once per host, when it has no state yet. The subscription belongs inside it:
  // subscribing on each render would deliver one event several times.
  if (!host->state.Get()) {
    host->state.app = ctx->app;
    host->self = entity.id;
    host->state.entity = component::ComboboxState::New(ctx->app);
    if (component::ComboboxState* state = host->state.Get()) {
      state->Multiple(false);
      state->Searchable(searchable);
      // Copying the first rows here makes the comparison further down find no change, so a new
      // state gets its items through the builder's header.
      host->items.Set(items, count);
      EntitySubscribeRaw(ctx->app, host->state.entity.id, AppGlobalKey<component::ComboboxEvent>(),
                         Listen(entity, &Host::OnEvent));
    }
  }
  component::ComboboxState* state = host->state.Get();
  if (state) {
    // The runtime and callbacks are replaced on every render, outside the creation block, because
    // the callback ids are resolved anew for each request.
    host->runtime.Set(request->runtime);
    host->on_change = shell::ComponentCallback{callbacks.on_change};
    host->on_confirm = shell::ComponentCallback{callbacks.on_confirm};
    if (!host->items.Same(items, count)) {
      base::Str chosen;
      // The chosen id is copied first because its text may lie in the old item copies, which are
      // about to be freed. had is kept separately, since an empty chosen text cannot tell "nothing
      // selected" from a row with an empty id.
      if (state->selected.Size() > 0) chosen = base::StrDup(arena, state->SelectedValue());
      bool had = state->selected.Size() > 0;
      // The state moves to this frame's rows before the old copy it points at is freed.
      state->SetItems(items, count);
      host->items.Set(items, count);
      // The second call moves the state off the frame's items, which last only as long as the
      // frame arena, and onto the host's own copy.
      state->SetItems(host->items.items.els, host->items.items.Size());
      // The choice is restored by id, not by position: with "b" chosen, going from rows a, b to x,
      // a, b moves it from index 1 to index 2.
      if (had) state->SetSelectedValues(&chosen, 1, nullptr);
    }
  }

  component::Combobox* combobox = component::Combobox::New(ctx, id, host->state.entity);
  if (!combobox) return nullptr;
  // The header is given the host's copy rather than this frame's items, so it matches what the
  // retained state points at.
  combobox->select.header.items = host->items.items.els;
  combobox->select.header.item_count = host->items.items.Size();
  if (state) state->Searchable(searchable);
  // The second pass applies the remaining kinds to the builder. Searchable is left out because the
  // first pass has already read it.
  EachMethod<Op>(request, [&](const Op& op) {
    if (op.kind == Op::MenuWidth) combobox->select.menu_width = op.menu_width;
    if (op.kind == Op::SearchPlaceholder) combobox->SearchPlaceholder(FrameText(request, op.text));
    if (op.kind == Op::Placeholder) combobox->select.placeholder = FrameText(request, op.text);
  });
  combobox->select.disabled = request->disabled;
  // The refiner holds the style pointer, not a copy, so the style must stay alive until the
  // refiner has run.
  if (style->fn) combobox->Refiner(ElRefiner{RunDeferredStyle, style});
  return combobox->IntoEl();
}

El* Materialize(MaterializeRequest* request) {
  const Payload* payload = PayloadAs<Payload>(&request->payload);
  if (!payload || !request->payload.payload) return request->Fail(base::Str("Combobox incompatible payload")), nullptr;
  PickerStart start;
  // The resolved callbacks come back in the order of this list, and the next line relies on it:
  // rows, on_change, on_confirm. All three are plain ids, so a changed order would compile and
  // call the wrong function.
  if (!StartPicker(request, "Combobox", {&payload->rows, &payload->on_change, &payload->on_confirm}, &start))
    return nullptr;
  Callbacks callbacks{start.callbacks[0], start.callbacks[1], start.callbacks[2]};
  return Render(request, *payload, callbacks, start.style);
}

constexpr ArgumentSchema kValueCallback = Callback("(value: string, cx: Context) => void");
constexpr ArgumentDescriptor kArguments[] = {
    {"id", kString},
    {"rows", Callback("() => readonly { id: string; label: string; disabled?: boolean }[]")},
    {"on_change", kValueCallback},
    {"on_confirm", kValueCallback}};
constexpr ConstructorDescriptor kConstructors[] = {{"Combobox", S(kArguments), Construct}};
constexpr MethodDescriptor kMethods[] = {
    {"placeholder", Str<"placeholder">(), "Sets the text shown while nothing is selected.",
     RecordText<Op::Placeholder>},
    {"search_placeholder", Str<"search_placeholder">(), "Sets the text shown in the empty search field.",
     RecordText<Op::SearchPlaceholder>},
    {"searchable", Bool<"searchable">(), "Shows the search field above the item list.", RecordSearchable},
    {"disabled", Bool<"disabled">(), "Disables the combobox.", RecordCommonBehavior},
    {"menu_width", Num<"menu_width">(), "Sets the popup menu width in pixels.", RecordMenuWidth},
};

}  // namespace

constexpr ComponentDescriptor kCombobox{
    "Combobox", S(kConstructors), S(kMethods),
    "Native retained single-select searchable Combobox backed by immutable `{id,label,disabled?}` snapshots.",
    Materialize};

}  // namespace vorn::component_shell::delegate_combobox

namespace vorn::component_shell {

bool RegisterDelegateCombobox(shell::ComponentRegistry* registry, shell::RegistryError* error) {
  static constexpr catalogue::Item kItems[] = {catalogue::C(delegate_combobox::kCombobox)};
  return catalogue::RegisterItems(registry, error, catalogue::S(kItems));
}

}  // namespace vorn::component_shell
