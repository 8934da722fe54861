// Alert, Breadcrumb, Clipboard and Rating: their descriptors, records and materialize functions.
// Numbers are checked as whole numbers when recorded and folded in double; only the folded values,
// held at 2147483647, become the kit's integers, so no script number reaches an undefined
// conversion. Texts given to kit builders are copied into the frame arena.

#include "component_shell/display/components.h"

#include "component_shell/display/display.h"
#include "component_shell/support/argument_checks.h"
#include "component_shell/support/binding_helpers.h"
#include "component_shell/support/catalogue.h"
#include "component_shell/support/checks.h"
#include "component_shell/support/structure_checks.h"
#include "vorn/base/fmt.h"
#include "vorn/component/alert.h"
#include "vorn/component/badge.h"
#include "vorn/component/copy_button.h"
#include "vorn/component/rating.h"
#include "vorn/elements/element.h"
#include "vorn/shell/materialize_request.h"
#include "vorn/shell/script_view.h"

namespace vorn::component_shell::display {

namespace {

using namespace catalogue;
using shell::ComponentArgument;
using shell::MaterializeRequest;
using shell::PayloadBuild;

// The no-children rule comes before the payload is looked at.
template <class Payload>
const Payload* LeafPayload(MaterializeRequest* request, const char* component) {
  // The children check has to stay ahead of the payload lookup, so a node that has both problems
  // reports its children. Every nullptr from here means the caller must return at once.
  if (!common::EnsureNoChildren(request, component)) return nullptr;
  const Payload* payload = PayloadAs<Payload>(&request->payload);
  // A null lookup result is how a payload of another type shows itself. The failure is set on the
  // request here, so callers only test the pointer and add no message of their own.
  if (!payload) request->Fail(base::fmt("%s received an incompatible payload", component));
  return payload;
}

// Fits any Op that has a Size kind and a UiSize member called size, as the ones of Alert and
// Rating do. The literal becomes a size while the call is recorded, which leaves materialize with
// nothing to parse.
template <class Op>
bool RecordSizeOf(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  return RecordOp<Op>(build, Op::Size, &Op::size, UiSize{SizeOfLiteral(FirstText(args, count)), 0});
}

// Shared constructor body of Clipboard and Rating; component only names the culprit in the
// failure. The id is checked before anything is allocated, and the payload keeps the argument's
// own text, so materialize passes it through FrameText before giving it to the kit.
bool IdPayloadOf(PayloadBuild* build, const char* component, const ComponentArgument* args, i32 count) {
  base::Str id = FirstText(args, count);
  if (!common::NonEmptyId(build, component, id)) return false;
  IdPayload* payload = build->New<IdPayload>();
  if (!payload) return build->Fail(base::Str("out of memory"));
  payload->id = id;
  return true;
}

}  // namespace

// --- Alert ---

namespace alert {

namespace {

// All five alert exports run this one body, and the template argument is the only difference
// between them. WarningAlert("a", "b") stores id "a", message "b" and AlertWarning, which NewAlert
// later turns into the matching kit factory.
template <u8 Variant>
bool Construct(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  base::Str id = FirstText(args, count);
  if (!common::NonEmptyId(build, "Alert", id)) return false;
  Payload* payload = build->New<Payload>();
  if (!payload) return build->Fail(base::Str("out of memory"));
  payload->id = id;
  // Unlike the id, the message may be missing: with a single argument it is recorded as an empty
  // string and construction still succeeds.
  payload->message = args && count > 1 ? args[1].text : base::Str();
  payload->variant = Variant;
  return true;
}

bool RecordTitle(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  return RecordOp<Op>(build, Op::Title, &Op::title, FirstText(args, count));
}

// The kind is the whole record, since banner takes no argument. The only way to fail is a null op
// from NewOp.
bool RecordBanner(PayloadBuild* build, const ComponentArgument*, i32) {
  return NewOp<Op>(build, Op::Banner) || build->Fail(base::Str("out of memory"));
}

// Without an argument this records 0, the same as visible(false), although the field's own default
// is 1. Only a true first argument stores 1.
bool RecordVisible(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  return RecordOp<Op>(build, Op::Visible, &Op::visible, args && count > 0 && args[0].boolean ? 1 : 0);
}

// AlertDefault has no case of its own and is built by the default branch, as is any variant value
// not listed here. A new variant therefore needs a case, or it will look like a plain alert.
component::Alert* NewAlert(Ctx* ctx, u8 variant, base::Str id, base::Str message) {
  switch (variant) {
    case component::AlertInfo:
      return component::Alert::Info(ctx, id, message);
    case component::AlertSuccess:
      return component::Alert::Success(ctx, id, message);
    case component::AlertWarning:
      return component::Alert::Warning(ctx, id, message);
    case component::AlertError:
      return component::Alert::Error(ctx, id, message);
    default:
      return component::Alert::New(ctx, id, message);
  }
}

El* Materialize(MaterializeRequest* request) {
  const Payload* payload = LeafPayload<Payload>(request, "Alert");
  if (!payload) return nullptr;
  component::Alert* alert =
      NewAlert(request->ctx, payload->variant, FrameText(request, payload->id), FrameText(request, payload->message));
  if (!alert) return nullptr;
  // Calls are replayed in the order they were recorded, so after visible(false) and then
  // visible(true) the kit is told true last. Entries whose payload is not an alert Op are skipped.
  for (i32 i = 0; i < request->MethodCount(); i++) {
    const Op* op = PayloadAs<Op>(request->Method(i).payload);
    if (!op) continue;
    switch (op->kind) {
      case Op::Title:
        alert->Title(FrameText(request, op->title));
        break;
      case Op::Banner:
        alert->Banner();
        break;
      case Op::Visible:
        alert->Visible(op->visible != 0);
        break;
      case Op::Size:
        alert->WithSize(op->size);
        break;
      default:
        break;
    }
  }
  // The style goes on the finished element, so this has to follow the replay of the calls.
  return request->ApplyStyle(alert->IntoEl());
}

constexpr ArgumentDescriptor kIdMessage[] = {{"id", kString}, {"message", kString}};
// Each row ties an export name to its variant through the template argument; all rows end in the
// same Materialize. The variant given here must be one that NewAlert knows.
constexpr ConstructorDescriptor kConstructors[] = {{"Alert", S(kIdMessage), Construct<component::AlertDefault>},
                                                   {"InfoAlert", S(kIdMessage), Construct<component::AlertInfo>},
                                                   {"SuccessAlert", S(kIdMessage), Construct<component::AlertSuccess>},
                                                   {"WarningAlert", S(kIdMessage), Construct<component::AlertWarning>},
                                                   {"ErrorAlert", S(kIdMessage), Construct<component::AlertError>}};
constexpr MethodDescriptor kMethods[] = {
    {"title", Str<"title">(), "Sets the alert title.", RecordTitle},
    {"banner", {}, "Uses the full-width banner presentation.", RecordBanner},
    {"visible", Bool<"visible">(), "Controls whether the alert is rendered.", RecordVisible},
    {"size", S(kSizeArguments), "Sets the alert's semantic size.", RecordSizeOf<Op>},
};

}  // namespace

// The extern declaration in the header gives this const object external linkage. Without it the
// name would be private to this file, because const objects at namespace scope are internal by
// default.
const shell::ComponentDescriptor kDescriptor{
    "Alert", S(kConstructors), S(kMethods),
    "A message banner with semantic default, info, success, warning, and error constructors.", Materialize};

}  // namespace alert

// --- Breadcrumb ---

namespace breadcrumb {

namespace {

// A missing argument or one that is not an array is no error here: items stays null, count stays
// 0, and the result is an empty trail.
bool Construct(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  Payload* payload = build->New<Payload>();
  if (!payload) return build->Fail(base::Str("out of memory"));
  if (args && count > 0 && args[0].kind == shell::ArgumentArray) {
    // Only the pointer to the array's items is kept; the labels are not copied at this point. They
    // are read again in Materialize, so the recorded arguments have to live until then.
    payload->items = args[0].items;
    // A negative item count is recorded as 0, so the payload's count is never below zero.
    payload->count = args[0].item_count > 0 ? args[0].item_count : 0;
  }
  return true;
}

El* Materialize(MaterializeRequest* request) {
  const Payload* payload = LeafPayload<Payload>(request, "Breadcrumb");
  if (!payload) return nullptr;
  component::Breadcrumb* trail = component::Breadcrumb::New(request->ctx);
  if (!trail) return nullptr;
  // The items pointer is tested along with the count, so a count without an array adds nothing.
  // With three labels, Child runs three times, in array order.
  for (i32 i = 0; i < payload->count && payload->items; i++) trail->Child(FrameText(request, payload->items[i].text));
  return request->ApplyStyle(trail->IntoEl());
}

constexpr ArgumentDescriptor kLabels[] = {{"labels", kStringArray}};
constexpr ConstructorDescriptor kConstructors[] = {{"Breadcrumb", S(kLabels), Construct}};

}  // namespace

const shell::ComponentDescriptor kDescriptor{
    "Breadcrumb", S(kConstructors), {}, "A navigation trail built from an ordered array of labels.", Materialize};

}  // namespace breadcrumb

// --- Clipboard ---

namespace clipboard {

namespace {

bool Construct(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  return IdPayloadOf(build, "Clipboard", args, count);
}

// value and tooltip share the single text field, and K is what tells them apart. Materialize must
// look at the kind before it uses the text.
template <Op::Kind K>
bool RecordString(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  return RecordOp<Op>(build, K, &Op::text, FirstText(args, count));
}

El* Materialize(MaterializeRequest* request) {
  const IdPayload* payload = LeafPayload<IdPayload>(request, "Clipboard");
  if (!payload) return nullptr;
  Ctx* ctx = request->ctx;
  // A null ctx is turned into a null arena instead of being dereferenced. The wrapper is made
  // before the button, so nothing else is built when it comes back null.
  El* wrapper = Div(ctx ? ctx->arena : nullptr);
  if (!wrapper) return nullptr;
  component::Clipboard* button = component::Clipboard::New(ctx, FrameText(request, payload->id));
  if (!button) return nullptr;
  for (i32 i = 0; i < request->MethodCount(); i++) {
    const Op* op = PayloadAs<Op>(request->Method(i).payload);
    if (!op) continue;
    if (op->kind == Op::Value) button->Value(FrameText(request, op->text));
    else if (op->kind == Op::Tooltip) button->Tooltip(FrameText(request, op->text));
  }
  // The button sits inside the wrapper and Finish receives the wrapper, so the node's style lands
  // on the Div and not on the button. If IntoEl gives null, the wrapper is still finished and
  // returned, without a child.
  if (El* el = button->IntoEl()) wrapper->Child(el);
  return request->Finish(wrapper);
}

constexpr ConstructorDescriptor kConstructors[] = {{"Clipboard", S(kIdArguments), Construct}};
constexpr MethodDescriptor kMethods[] = {
    {"value", Str<"value">(), "Sets the text copied when the button is pressed.", RecordString<Op::Value>},
    {"tooltip", Str<"tooltip">(), "Sets the copy button tooltip.", RecordString<Op::Tooltip>},
};

}  // namespace

const shell::ComponentDescriptor kDescriptor{"Clipboard", S(kConstructors), S(kMethods),
                                             "A button that copies a configured string to the system clipboard.",
                                             Materialize};

}  // namespace clipboard

// --- Rating ---

namespace rating {

namespace {

// The largest i32, 2^31 - 1. A double holds it exactly, so the comparison in HeldInt is exact too.
constexpr f64 kMostInt = 2147483647.0;

bool Construct(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  return IdPayloadOf(build, "Rating", args, count);
}

// Records value or max; K picks both the stored kind and the name in the failure text.
// Rating.max(2.5) is refused with a message that starts "Rating.max(max) expects a non-negative
// integer".
template <Op::Kind K>
bool RecordCount(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  const char* method = K == Op::Value ? "value" : "max";
  f64 number = args && count > 0 ? args[0].number : 0;
  // Exactly one argument is required, and its kind is tested as well as its number, so a
  // non-number cannot pass on the strength of its number field. With no argument the message
  // reports the 0 that number was given above.
  bool whole = args && count == 1 && args[0].kind == shell::ArgumentNumber && IsUsizeNumber(number);
  if (!whole) {
    return build->Fail(
        base::fmt("Rating.%s(%s) expects a non-negative integer, got %s", method, method, F64DisplayTemp(number)));
  }
  Op* op = NewOp<Op>(build, K);
  if (!op) return build->Fail(base::Str("out of memory"));
  op->number = number == 0 ? 0.0 : number;  // -0 is 0
  return true;
}

// The callback is stored as the raw argument and resolved only in Materialize. Without an argument
// the op is still recorded, with its callback left at the default.
bool RecordChange(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  Op* op = NewOp<Op>(build, Op::Change);
  if (!op) return build->Fail(base::Str("out of memory"));
  if (args && count > 0) op->callback = args[0];
  return true;
}

// The colour is parsed while the call is recorded, so a text that cannot be parsed fails at the
// call itself and leaves no op behind.
bool RecordColor(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  Rgba colour = RgbaBlack();
  if (!ParseColorArgument(build, "Rating", FirstText(args, count), &colour)) return false;
  return RecordOp<Op>(build, Op::Color, &Op::colour, colour);
}

// The order of the tests keeps the cast in range: it is reached only for x above 0 and below
// 2147483647. So 3.0 gives 3, 1e12 gives 2147483647, and a negative number or NaN gives 0.
i32 HeldInt(f64 x) { return x >= kMostInt ? 2147483647 : x > 0 ? (i32)x : 0; }

El* Materialize(MaterializeRequest* request) {
  if (!common::EnsureNoChildren(request, "Rating")) return nullptr;
  const Op* change = nullptr;
  const Op** ops = nullptr;
  i32 count = request->MethodCount();
  Ctx* ctx = request->ctx;
  base::Arena* memory = ctx ? ctx->arena : nullptr;
  // The array has room for every recorded call, so kept can never run past its end even when no
  // entry is skipped. It comes from the ctx's arena and is not freed here.
  if (count > 0 && memory) ops = static_cast<const Op**>(base::Alloc(memory, count * (i32)sizeof(Op*)));
  i32 kept = 0;
  for (i32 i = 0; i < count; i++) {
    const Op* op = PayloadAs<Op>(request->Method(i).payload);
    if (!op) continue;
    // Each on_change call replaces the one before, so only the last callback is resolved and
    // attached.
    if (op->kind == Op::Change) change = op;
    // kept moves only when ops is set. That is why the later loop up to kept can index ops without
    // testing it for null.
    if (ops) ops[kept++] = op;
  }
  const IdPayload* payload = PayloadAs<IdPayload>(&request->payload);
  if (!payload) return request->Fail(base::Str("Rating received an incompatible payload")), nullptr;
  component::Rating* stars = component::Rating::New(ctx, FrameText(request, payload->id));
  if (!stars) return nullptr;
  // Value and max depend on each other, so they are worked out over all calls first and written to
  // the stars once. Color and size do not, and are simply replayed below.
  Fold fold = FoldOps(ops, kept);
  stars->max = fold.max;
  stars->value = fold.value < fold.max ? fold.value : fold.max;
  // There is no Op kind for disabled. That method is recorded by RecordCommonBehavior, and its
  // state is read from the request.
  stars->disabled = request->disabled;
  for (i32 i = 0; i < kept; i++) {
    if (ops[i]->kind == Op::Color) stars->Color(ops[i]->colour);
    else if (ops[i]->kind == Op::Size) stars->WithSize(ops[i]->size);
  }
  if (change) {
    shell::ComponentCallback callback{request->ResolveCallback(change->callback)};
    // The listener ties RunChange to this element's id and to the runtime, which RunChange casts
    // back from the binding's data. An empty listener is not attached.
    Listener relay = shell::ComponentValueArgListener(ctx, request->element_id, RunChange, callback, request->runtime);
    if (!relay.Empty()) stars->OnClick(relay);
  }
  return request->ApplyStyle(stars->IntoEl());
}

constexpr ArgumentDescriptor kChange[] = {{"on_change", Callback("(value: number, cx: Context) => void")}};
constexpr ConstructorDescriptor kConstructors[] = {{"Rating", S(kIdArguments), Construct}};
constexpr MethodDescriptor kMethods[] = {
    {"disabled", S(kDisabledArguments), kDisabledDoc, RecordCommonBehavior},
    {"value", Num<"value">(), "Sets the current number of active stars.", RecordCount<Op::Value>},
    {"max", Num<"max">(), "Sets the maximum number of stars.", RecordCount<Op::Max>},
    {"on_change", S(kChange), "Reports the star the reader clicked, so the script can drive `value`.", RecordChange},
    {"color", Str<"color">(), "Sets the active star color.", RecordColor},
    {"size", S(kSizeArguments), "Sets the rating's semantic size.", RecordSizeOf<Op>},
};

}  // namespace

// Order matters because a value is held at the max known so far. value(8) then max(10) gives 5 of
// 10, since 8 was cut to the starting max of 5; max(10) then value(8) gives 8 of 10. A null array
// gives 0 of 5.
Fold FoldOps(const Op* const* ops, i32 count) {
  f64 value = 0, max = 5;
  for (i32 i = 0; ops && i < count; i++) {
    if (!ops[i]) continue;
    if (ops[i]->kind == Op::Value) {
      value = ops[i]->number < max ? ops[i]->number : max;
    } else if (ops[i]->kind == Op::Max) {
      max = ops[i]->number;
      // Lowering the max pulls the value down with it, which keeps value at or below max after
      // every step: value(4) then max(3) ends as 3 of 3. A later, higher max does not bring the
      // old value back.
      if (value > max) value = max;
    }
  }
  return Fold{HeldInt(value), HeldInt(max)};
}

// Runs when the relay fires. A null ctx is tolerated: the callback is still invoked, with null for
// window and app. The value is a local, passed by address for the length of the call.
void RunChange(const shell::ComponentEventBinding* binding, void*, Ctx* ctx, const void*) {
  if (!binding) return;
  shell::ComponentDataValue value = shell::ComponentDataValue::Number((f64)binding->extra);
  binding->callback.InvokeAndReport(static_cast<ShellRuntime*>(binding->data), "Rating.on_change callback failed",
                                    &value, 1, ctx ? ctx->window : nullptr, ctx ? ctx->app : nullptr);
}

const shell::ComponentDescriptor kDescriptor{"Rating", S(kConstructors), S(kMethods),
                                             "An interactive star rating with configurable value and maximum.",
                                             Materialize};

}  // namespace rating

}  // namespace vorn::component_shell::display

namespace vorn::component_shell {

// A null registry returns false and leaves e untouched, as in the three functions below.
// RegisterDisplay joins these results with &&, so the first false stops the registrations after
// it.
bool RegisterDisplayAlert(shell::ComponentRegistry* r, shell::RegistryError* e) {
  return r && r->Register(&display::alert::kDescriptor, e);
}
bool RegisterDisplayBreadcrumb(shell::ComponentRegistry* r, shell::RegistryError* e) {
  return r && r->Register(&display::breadcrumb::kDescriptor, e);
}
bool RegisterDisplayClipboard(shell::ComponentRegistry* r, shell::RegistryError* e) {
  return r && r->Register(&display::clipboard::kDescriptor, e);
}
bool RegisterDisplayRating(shell::ComponentRegistry* r, shell::RegistryError* e) {
  return r && r->Register(&display::rating::kDescriptor, e);
}

}  // namespace vorn::component_shell
