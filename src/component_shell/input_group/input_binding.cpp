// The retained-text bindings. Applying a value compares it with the state's text first, so a
// script that passes the text back on every render leaves the caret and undo history alone; the
// fan-out's list is emptied by each frame's first subscription, so it holds exactly the relays of
// the components that rendered this frame, each once.

#include "component_shell/input_group/input_binding.h"

#include "component_shell/input_group/input_group.h"
#include "component_shell/support/argument_checks.h"
#include "component_shell/support/binding_helpers.h"
#include "vorn/base/fmt.h"
#include "vorn/component/input.h"
#include "vorn/component/text_area.h"
#include "vorn/runtime/window.h"
#include "vorn/shell/script_view.h"
#include "vorn/shell/text_state.h"
#include "vorn/text/layout_mode.h"

namespace vorn::component_shell {

namespace {

// An empty text matches another empty one without its bytes being looked at.
bool SameBytes(base::Str a, base::Str b) { return a.len == b.len && (a.len == 0 || base::StrEqRest(a, b)); }

// The runtime of the script view a relay reports to (the relay is the context's entity); null when
// the view is not a script view.
ShellRuntime* RelayRuntime(Ctx* ctx) {
  // Goes from the relay entity to the view it names, then to that view's runtime. Both are looked
  // up at delivery time, and a failed lookup ends in null.
  if (!ctx || !ctx->app) return nullptr;
  ShellComponentValueRelay* relay = EntityGet(ctx->app, Entity<ShellComponentValueRelay>{ctx->self});
  ScriptView* view = relay ? EntityGet(ctx->app, Entity<ScriptView>{relay->view}) : nullptr;
  return view ? view->runtime : nullptr;
}

}  // namespace

// --- Records ---

namespace input_group {

// A wrong argument count or kind is answered with the list of accepted names, an unknown name with
// that name itself. The op stores the table index, so "given_name" is recorded as 2 and reordering
// the table changes what the stored numbers mean.
bool content_type::Record(shell::PayloadBuild* build, const shell::ComponentArgument* args, i32 count) {
  constexpr i32 kCount = (i32)(sizeof(kLiterals) / sizeof(kLiterals[0]));
  if (!args || count != 1 || args[0].kind != shell::ArgumentLiteral)
    return ExpectsOneOf(build, "content_type", kLiterals, kCount);
  for (i32 i = 0; i < kCount; i++) {
    if (!base::StrEq(args[0].text, kLiterals[i])) continue;
    Op* op = build->New<Op>();
    if (!op) return build->Fail(base::Str("out of memory"));
    op->kind = Op::ContentType;
    op->content_type = (u8)i;
    return true;
  }
  return Unsupported(build, "content_type", args[0].text);
}

namespace binding {

namespace {

// Null means the build had no memory; both callers turn that into a recorded failure.
Op* RowsOp(shell::PayloadBuild* build, RowsSpec spec) {
  Op* op = build->New<Op>();
  if (!op) return nullptr;
  op->kind = Op::Rows;
  op->rows = spec;
  return op;
}

}  // namespace

bool RecordRows(shell::PayloadBuild* build, const shell::ComponentArgument* args, i32 count) {
  if (!args || count != 1) return build->Fail(base::Str("rows expects one positive integer"));
  // auto_grow, min_rows and max_rows stay at their defaults, so a fixed setting never compares
  // equal to an auto-grow one and switching between the two is noticed by ApplyRows.
  RowsSpec spec;
  base::Str error;
  if (!Rows(args[0], &spec.rows, &error)) return build->Fail(error);
  return RowsOp(build, spec) != nullptr || build->Fail(base::Str("out of memory"));
}

bool RecordAutoGrow(shell::PayloadBuild* build, const shell::ComponentArgument* args, i32 count) {
  if (!args || count != 2) return build->Fail(base::Str("auto_grow expects positive minimum and maximum rows"));
  RowsSpec spec;
  spec.auto_grow = true;
  base::Str error;
  // The second argument is only parsed when the first is good, so the message belongs to the first
  // bad one.
  if (!Rows(args[0], &spec.min_rows, &error) || !Rows(args[1], &spec.max_rows, &error)) return build->Fail(error);
  // Equal bounds are accepted: auto_grow(3, 3) passes, auto_grow(3, 2) fails.
  if (spec.max_rows < spec.min_rows) return build->Fail(base::Str("auto_grow requires max_rows >= min_rows"));
  return RowsOp(build, spec) != nullptr || build->Fail(base::Str("out of memory"));
}

// --- Materializing ---

bool Prepare(shell::MaterializeRequest* request, shell::TextStateEntity* text, u64 handle, bool textarea,
             Binding* out) {
  *out = Binding{};
  out->text = text;
  out->state = text ? &text->input : nullptr;
  out->handle = handle;
  out->element_id = request->element_id;
  out->textarea = textarea;
  // Only the argument is remembered during the loop. Resolving waits until the last on_change is
  // known, so overridden ones are never resolved.
  const shell::ComponentArgument* change = nullptr;
  for (i32 i = 0; i < request->MethodCount(); i++) {
    const Op* op = PayloadAs<Op>(request->Method(i).payload);
    // Methods whose payload is not an input-group op are passed over.
    if (!op) continue;
    switch (op->kind) {
      case Op::Masked:
        out->masked_set = true;
        out->masked = op->value;
        break;
      case Op::Value:
        out->value_set = true;
        out->value = op->text;
        break;
      case Op::Placeholder:
        out->placeholder_set = true;
        out->placeholder = op->text;
        break;
      case Op::Rows:
        out->rows_set = true;
        out->rows = op->rows;
        break;
      case Op::OnChange:
        change = &op->argument;
        break;
      default:
        break;
    }
  }
  if (change) out->change.id = request->ResolveCallback(*change);
  // Tested after ResolveCallback so that a failure recorded while resolving counts too.
  return request->failure == nullptr;
}

// The Host record is keyed by the state's handle, so it outlives a single render and is shared by
// the textareas bound to that state. Rendering rows(3) twice reaches the kit once; a following
// rows(5) reaches it again.
void ApplyRows(const Binding& b, Ctx* ctx, base::Str group_key) {
  Entity<Host> entity = ElementStateEntity<Host>(ctx, group_key, base::Str("shell-input-group"));
  Host* host = ctx ? EntityGet(ctx->app, entity) : nullptr;
  // The applied flag is needed besides the comparison, because a fresh Host holds a default
  // RowsSpec that was never handed to the kit.
  if (!host || (host->applied && host->rows == b.rows)) return;
  if (b.rows.auto_grow) {
    TextareaSetAutoGrow(b.state, b.rows.min_rows, b.rows.max_rows);
  } else {
    TextareaSetRows(b.state, b.rows.rows);
  }
  host->applied = true;
  host->rows = b.rows;
}

// The state owns its placeholder, which is why the old text is freed and the new one duplicated:
// the text passed in is borrowed from the recorded op. Equal texts return early, which spares an
// allocation on steady renders.
void SetPlaceholder(InputState* state, base::Str placeholder) {
  if (!state || SameBytes(state->placeholder, placeholder)) return;
  base::StrFree(state->placeholder);
  state->placeholder = base::StrDup(placeholder);
}

// A setting the script did not call is left as the state has it, while value("") counts as set and
// clears the text. The mask applies only to single-line inputs and rows only to textareas.
void Apply(const Binding& b, Ctx* ctx) {
  if (!b.text) return;
  InputState* state = &b.text->input;
  base::Str group_key = base::fmt("shell-input-group-%llu", (unsigned long long)b.handle);
  // Handle 7 and element "name" give "shell-input-group-7-name". The element id separates the
  // relays of two components on one state, while group_key alone is what they share for rows.
  base::Str relay_key = base::fmt("%s-%s", group_key, b.element_id);
  input_tokens::SubscribeChange(ctx, b.text, b.handle, relay_key, component_shell_input_group_binding_RunChange,
                                b.change);
  if (b.value_set && !SameBytes(InputValue(state), b.value)) InputSetValue(state, b.value);
  if (b.placeholder_set) SetPlaceholder(state, b.placeholder);
  // The state keeps the mask as a number, so it is reduced to true or false before the comparison.
  if (!b.textarea && b.masked_set && (state->masked != 0) != b.masked) state->masked = b.masked ? 1 : 0;
  if (b.textarea && b.rows_set) ApplyRows(b, ctx, group_key);
}

void component_shell_input_group_binding_RunChange(const shell::ComponentEventBinding* binding, void* view, Ctx* ctx,
                                                   const void* event) {
  input_tokens::ReportChange(binding, view, ctx, event, "InputGroup text callback failed");
}

}  // namespace binding

}  // namespace input_group

// --- Inline tokens ---

namespace input_tokens {

// A missing, extra or empty argument leaves value null and ends in the same failure text as an
// argument of the wrong kind.
bool Record(shell::PayloadBuild* build, const shell::ComponentArgument* args, i32 count, u8 kind, const char* failure) {
  const shell::ComponentArgument* value = args && count == 1 ? args[0].Some() : nullptr;
  if (!value || value->kind != shell::ArgumentCallback) return build->Fail(base::Str(failure));
  Op* op = build->New<Op>();
  if (!op) return build->Fail(base::Str("out of memory"));
  op->kind = kind;
  op->callback = args[0];
  return true;
}

bool RecordRender(shell::PayloadBuild* build, const shell::ComponentArgument* args, i32 count) {
  return Record(build, args, count, Op::Renderer, "token expects a renderer");
}
bool RecordClick(shell::PayloadBuild* build, const shell::ComponentArgument* args, i32 count) {
  return Record(build, args, count, Op::Click, "on_token_click expects a listener");
}
bool RecordHover(shell::PayloadBuild* build, const shell::ComponentArgument* args, i32 count) {
  return Record(build, args, count, Op::Hover, "on_token_hover expects a listener");
}
bool RecordChange(shell::PayloadBuild* build, const shell::ComponentArgument* args, i32 count) {
  return Record(build, args, count, Op::Change, "on_change expects a listener");
}

bool Prepare(shell::MaterializeRequest* request, shell::TextStateEntity* text, u64 handle, Binding* out) {
  *out = Binding{};
  out->text = text;
  out->state = text ? &text->input : nullptr;
  out->handle = handle;
  out->element_id = request->element_id;
  // Indexed by Op::Kind, so a later call overwrites an earlier one of its kind. The four slots
  // match the four kinds; adding a kind means enlarging both arrays and both bounds.
  const shell::ComponentArgument* last[4] = {};
  for (i32 i = 0; i < request->MethodCount(); i++) {
    const Op* op = PayloadAs<Op>(request->Method(i).payload);
    if (op && op->kind < 4) last[op->kind] = &op->callback;
  }
  u64 ids[4] = {};
  // Id 0 stands for "no callback" and is what ReportChange tests for.
  for (int k = 0; k < 4; k++) ids[k] = last[k] ? request->ResolveCallback(*last[k]) : 0;
  // The change callback stays out of the token record because it travels through the fan-out, not
  // through the component's hooks.
  out->change.id = ids[Op::Change];
  // Leaves before the record is built, with callbacks still null.
  if (request->failure) return false;
  out->callbacks =
      shell::InlineTokenCallbacks::New(request->ctx, request->runtime, out->state, ids[Op::Renderer], ids[Op::Click]);
  // A null record is not a failure: InstallHooks then installs nothing and the input renders
  // without token hooks.
  if (out->callbacks) out->callbacks->WithHover(ids[Op::Hover]);
  return true;
}

namespace {

// Each hook function is set together with its data pointer, since the function needs the record to
// find its callback. The record lives in the frame arena, so hooks have to be installed anew each
// render.
void InstallHooks(const Binding& b, component::InputTokenHooks* hooks) {
  shell::InlineTokenCallbacks* c = b.callbacks;
  if (!hooks || !c) return;
  if (c->renderer) {
    hooks->render = shell::RenderInlineToken;
    hooks->renderData = c;
  }
  if (c->click) {
    hooks->onClick = shell::ClickInlineToken;
    hooks->clickData = c;
  }
  if (c->hover) {
    hooks->onHover = shell::HoverInlineToken;
    hooks->hoverData = c;
  }
}

}  // namespace

void ApplyInput(const Binding& binding, component::Input* input) {
  if (input) InstallHooks(binding, &input->tokens);
}

void ApplyTextarea(const Binding& binding, component::Textarea* textarea) {
  if (textarea) InstallHooks(binding, &textarea->tokens);
}

El* Wrap(const Binding& binding, Ctx* ctx, El* element) {
  if (!binding.text) return element;
  // This prefix differs from the one in input_group's Apply, so relays of the two families never
  // share a key, even for the same handle and element id.
  base::Str relay_key = base::fmt("shell-input-change-%llu-%s", (unsigned long long)binding.handle, binding.element_id);
  SubscribeChange(ctx, binding.text, binding.handle, relay_key, component_shell_input_tokens_RunChange, binding.change);
  return element;
}

void component_shell_input_tokens_RunChange(const shell::ComponentEventBinding* binding, void* view, Ctx* ctx,
                                            const void* event) {
  ReportChange(binding, view, ctx, event, "input change callback failed");
}

// Shared by both families' run functions. The runtime comes from the relay in ctx, so the view
// argument stays unused.
void ReportChange(const shell::ComponentEventBinding* binding, void*, Ctx* ctx, const void* event,
                  const char* failure) {
  const auto* e = static_cast<const InputEvent*>(event);
  // The fan-out forwards every input event, so anything other than a text change is dropped here.
  if (!binding || !e || e->kind != InputEventChange) return;
  // The data pointer is the InputState that SubscribeChange gave the relay. The text is read from
  // it now, so the script gets the value at delivery, not the one from the render.
  auto* state = static_cast<InputState*>(binding->data);
  if (!state || binding->callback.id == 0) return;
  shell::ComponentDataValue text = shell::ComponentDataValue::String(InputValue(state));
  binding->callback.InvokeAndReport(RelayRuntime(ctx), failure, &text, 1, ctx ? ctx->window : nullptr,
                                    ctx ? ctx->app : nullptr);
}

// --- Fan-out ---

namespace {

Listener FanoutListener(Entity<InputChangeFanout> fanout) { return Listen(fanout, &InputChangeFanout::OnChange); }

// Function and target together identify a listener; this is the test for both "is our fan-out
// installed" and "is this relay already listed".
bool SameListener(const Listener& a, const Listener& b) { return a.fn == b.fn && a.target == b.target; }

}  // namespace

void InputChangeFanout::OnChange(InputChangeFanout* fanout, Ctx* ctx, const InputEvent* event) {
  if (!fanout || !ctx || !fanout->text) return;
  // The handlers the script subscribed on the text state itself come first, then the relays. The
  // relays are copied first: a handler may render, which rebuilds the list. Any of them may
  // release the state, whose destructor clears the flag: the relays after it would read the
  // released text.
  Listener copy[kFanoutLimit];
  i32 count = fanout->count;
  for (i32 i = 0; i < count; i++) copy[i] = fanout->listeners[i];
  shell::TextStateEntity* text = fanout->text;
  // The flag lives on this stack frame and the state points to it for the duration of the
  // delivery. A nested delivery puts its own flag in place and restores this one when it ends.
  bool alive = true;
  bool* outer = text->dispatch_alive;
  text->dispatch_alive = &alive;
  shell::TextStateNotify(&text->input, event, ctx);
  // The flag is tested before each relay, because the one just called may have released the state.
  for (i32 i = 0; alive && i < count; i++) ListenerCall(ctx->app, ctx->window, copy[i], event);
  // The pointer is put back only while the state exists; after a release, text must not be
  // touched.
  if (alive) {
    text->dispatch_alive = outer;
  } else if (outer) {
    *outer = false;  // gone for the delivery this one runs inside, too
  }
}

// Example for two inputs on one state in frame 12: the first finds generation 11, resets the count
// to 0 and lists itself; the second finds generation 12 and is appended, making 2. If the first
// subscribes again, the count stays 2.
EntityId SubscribeChange(Ctx* ctx, shell::TextStateEntity* text, u64 handle, base::Str relay_key,
                         shell::ComponentEventFn run, shell::ComponentCallback callback) {
  if (!text || !ctx) return kNoEntity;
  InputState* state = &text->input;
  Listener relay = shell::ComponentValueListener(ctx, relay_key, run, callback, state);
  if (relay.Empty()) return kNoEntity;
  u64 frame = ctx->window ? ctx->window->frame : 0;
  // Whatever listener is installed may not be a fan-out, so its target is only a candidate until
  // the function, the target and the frame have all been checked below.
  Entity<InputChangeFanout> entity{state->onEvent.target};
  InputChangeFanout* fanout = EntityGet(ctx->app, entity);
  bool current = fanout && SameListener(state->onEvent, FanoutListener(entity)) && fanout->generation == frame;
  if (!current) {
    // Keyed by the handle alone, so components bound to the same state reach the same fan-out
    // whatever their element ids.
    base::Str key = base::fmt("shell-input-fanout-%llu", (unsigned long long)handle);
    entity = ElementStateEntity<InputChangeFanout>(ctx, key, base::Str("shell::InputChangeFanout"));
    fanout = EntityGet(ctx->app, entity);
    if (!fanout) {
      // Without a fan-out the relay listens to the state directly. It replaces the previous
      // listener, so here the last subscriber is the one that hears events.
      state->onEvent = relay;
      return relay.target;
    }
    fanout->count = 0;
    fanout->generation = frame;
    // Text and state are written again with each rebuild, so the fan-out points at the state of
    // the current subscription.
    fanout->text = text;
    fanout->state = state;
    state->onEvent = FanoutListener(entity);
  }
  bool listed = false;
  // A component that subscribes twice in a frame would otherwise have its callback run twice per
  // change.
  for (i32 i = 0; i < fanout->count && !listed; i++) listed = SameListener(fanout->listeners[i], relay);
  if (!listed && fanout->count < kFanoutLimit) fanout->listeners[fanout->count++] = relay;
  return entity.id;
}

}  // namespace input_tokens

}  // namespace vorn::component_shell
