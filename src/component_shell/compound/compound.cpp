// The compound family: Avatar, Collapsible, Pagination, Progress and Radio. Each node is drawn
// from what the script recorded this render: a click reaches the script through a value relay
// and the control shows the script's next render, never a state of its own.

#include "component_shell/compound/compound.h"

#include "component_shell/support/argument_checks.h"
#include "component_shell/support/binding_helpers.h"
#include "component_shell/support/catalogue.h"
#include "component_shell/support/checks.h"
#include "component_shell/support/structure_checks.h"
#include "vorn/base/fmt.h"
#include "vorn/component/avatar.h"
#include "vorn/component/collapsible.h"
#include "vorn/component/pagination.h"
#include "vorn/component/progress.h"
#include "vorn/component/radio.h"
#include "vorn/elements/element.h"
#include "vorn/shell/materialize_request.h"
#include "vorn/shell/shell_runtime.h"

namespace vorn::component_shell::compound {

namespace {

using namespace catalogue;
using shell::ComponentArgument;
using shell::MaterializeRequest;
using shell::PayloadBuild;

// Hands back the result of Fail, so a recorder can return it as its own failure, or chain it as
// RecordCompact does with `NewOp(...) || OutOfMemory(build)`.
bool OutOfMemory(PayloadBuild* build) { return build->Fail(base::Str("out of memory")); }

// The id check of the three exports with an id; the payload keeps the text untrimmed.
template <class Payload, Name N>
bool ConstructId(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  base::Str id = FirstText(args, count);
  base::Str error;
  // The id is checked before the payload is allocated, so a refused id leaves no payload behind.
  // N.text is the control's name from the template argument and goes into the message.
  if (!common::NonemptyId(id, N.text, &error)) return build->Fail(error);
  Payload* payload = build->New<Payload>();
  if (!payload) return OutOfMemory(build);
  payload->id = id;
  return true;
}

// For exports without arguments, whose payload struct has no fields. Nothing is allocated: the
// payload pointer stays null and the tag alone says which control the node is. The materializers
// of Avatar and Collapsible therefore compare tags, since a test of the pointer could not tell
// their own node from a foreign one.
template <class Payload>
bool ConstructNull(PayloadBuild* build, const ComponentArgument*, i32) {
  build->payload = nullptr;
  build->tag = &shell::PayloadTagOf<Payload>::tag;
  return true;
}

// The size op of any of the family's records; the literal as the shared size literals map it.
template <class Op, u8 Kind>
bool RecordSizeOp(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  Op* op = NewOp<Op>(build, Kind);
  if (!op) return OutOfMemory(build);
  // The branch is chosen at compile time by the type of the record's size field. Pagination,
  // Progress and Radio ops hold a UiSize and get a complete one here; AvatarOp holds a bare u8,
  // gets only the literal's code, and is wrapped in a UiSize when the avatar is drawn.
  if constexpr (requires { op->size.kind; }) {
    op->size = UiSize{SizeOfLiteral(FirstText(args, count)), 0};
  } else {
    op->size = SizeOfLiteral(FirstText(args, count));
  }
  return true;
}

// Fails the node when it has children that no slot took, before anything else is read.
bool NoChildren(MaterializeRequest* request, const char* name) {
  base::Str error;
  // EnsureLeaf receives a yes or no, not the count, and writes the message that names the control.
  // On false the request has already been failed, so the caller only has to return null.
  if (retained_forms::EnsureLeaf(request->ChildrenLen() > 0, name, &error)) return true;
  request->Fail(error);
  return false;
}

// A plain box holding the element, which takes the node style once.
El* Boxed(MaterializeRequest* request, El* element) {
  // The style goes to the box and not to the kit element, so callers must not style the element as
  // well. Avatar, Pagination and Progress all end here.
  El* box = Div(request->ctx->arena);
  if (!box) return nullptr;
  // A null element is tolerated: the result is then an empty box that still carries the node
  // style.
  if (element) box->Child(element);
  return request->ApplyStyle(box);
}

}  // namespace

// --- Avatar ---

namespace avatar {
namespace {

bool RecordName(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  // This recorder adds no check of its own, so an empty name is not refused here, unlike an empty
  // id in ConstructId.
  return RecordOp<AvatarOp>(build, AvatarOp::Name, &AvatarOp::name, FirstText(args, count));
}

// Refuses children, checks the payload type, then replays the recorded ops on a fresh kit avatar
// in call order. A repeated call is replayed too: name("A") and then name("B") sets the name
// twice, with "B" last.
El* component_shell_compound_avatar_Materialize(MaterializeRequest* request) {
  if (!NoChildren(request, "Avatar")) return nullptr;
  // Compares tags because ConstructNull leaves the payload pointer null even for a correct node.
  // The comma expression fails the request first, drops that result and returns null as the
  // element.
  if (request->payload.tag != &shell::PayloadTagOf<AvatarPayload>::tag) {
    return request->Fail(base::Str("Avatar received an incompatible payload")), nullptr;
  }
  component::Avatar* avatar = component::Avatar::New(request->ctx);
  if (!avatar) return nullptr;
  for (i32 i = 0, n = request->MethodCount(); i < n; i++) {
    const AvatarOp* op = PayloadAs<AvatarOp>(request->Method(i).payload);
    // An entry whose payload is not an AvatarOp is skipped and is not an error.
    if (!op) continue;
    if (op->kind == AvatarOp::Name) avatar->Name(FrameText(request, op->name));
    else if (op->kind == AvatarOp::Size) avatar->WithSize(UiSize{op->size, 0});
  }
  return Boxed(request, avatar->IntoEl());
}

constexpr ConstructorDescriptor kConstructors[] = {{"Avatar", {}, ConstructNull<AvatarPayload>}};
// Each row ties a script method to the recorder that leaves its op. A new method needs a row, a
// kind in AvatarOp and a branch in the materializer; without the branch the call would be recorded
// and have no effect.
constexpr MethodDescriptor kMethods[] = {
    {"name", Str<"name">(), "Sets the person's name and generated initials fallback.", RecordName},
    {"size", S(kSizeArguments), "Sets the avatar's semantic size.", RecordSizeOp<AvatarOp, AvatarOp::Size>},
};

}  // namespace

constexpr ComponentDescriptor kAvatar{"Avatar", S(kConstructors), S(kMethods),
                                      "A circular avatar with a name-derived fallback.",
                                      component_shell_compound_avatar_Materialize};

}  // namespace avatar

// --- Collapsible ---

namespace collapsible {
namespace {

bool RecordOpen(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  // Only the wish is stored; the kit collapsible does not exist yet when the script makes this
  // call.
  return RecordOp<CollapsibleOp>(build, CollapsibleOp::Open, &CollapsibleOp::open, FirstBool(args, count));
}

bool RecordMotionId(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  return RecordOp<CollapsibleOp>(build, CollapsibleOp::MotionId, &CollapsibleOp::motion_id, FirstText(args, count));
}

// Unlike Avatar, this control accepts children, so there is no leaf check. The order is ops,
// content slot, children, style, and each step works on the same kit object before IntoEl turns it
// into an element.
El* component_shell_compound_collapsible_Materialize(MaterializeRequest* request) {
  // The payload is null here as well, so the tag is the only thing to compare.
  if (request->payload.tag != &shell::PayloadTagOf<CollapsiblePayload>::tag) {
    return request->Fail(base::Str("Collapsible received an incompatible payload")), nullptr;
  }
  component::Collapsible* collapsible = component::Collapsible::New(request->ctx);
  if (!collapsible) return nullptr;
  for (i32 i = 0, n = request->MethodCount(); i < n; i++) {
    const CollapsibleOp* op = PayloadAs<CollapsibleOp>(request->Method(i).payload);
    if (!op) continue;
    // Ops run in call order, so open(true) followed by open(false) ends closed.
    if (op->kind == CollapsibleOp::Open) collapsible->Open(op->open);
    else if (op->kind == CollapsibleOp::MotionId) collapsible->MotionId(FrameText(request, op->motion_id));
  }
  // The content goes in before any child, so the revealed part leads; the materializer has left
  // only the last content fill unconsumed.
  if (El* content = request->TakeSlot("content")) collapsible->Content(content);
  El** children = nullptr;
  i32 count = 0;
  // When the children cannot be taken the whole node is given up, so a collapsible without its
  // trigger is never returned. Null entries in a list that was taken are passed over.
  if (!request->TakeChildren(&children, &count)) return nullptr;
  for (i32 i = 0; i < count; i++)
    if (children[i]) collapsible->Child(children[i]);
  // The style lands on the collapsible's own element; no extra box is put around it.
  return request->ApplyStyle(collapsible->IntoEl());
}

constexpr ConstructorDescriptor kConstructors[] = {{"Collapsible", {}, ConstructNull<CollapsiblePayload>}};
constexpr MethodDescriptor kMethods[] = {
    {"open", Bool<"open">(), "Controls whether the content slot is revealed.", RecordOpen},
    {"motion_id", Str<"id">(), "Adds stable identity for a reversible measured reveal.", RecordMotionId},
};

}  // namespace

constexpr ComponentDescriptor kCollapsible{"Collapsible", S(kConstructors), S(kMethods),
                                           "A trigger container with optional named `content` reveal content.",
                                           component_shell_compound_collapsible_Materialize};

}  // namespace collapsible

// --- Pagination ---

namespace pagination {

// Two different messages can result. A missing argument or one that is not a number gets the
// "positive integer" text at once; -1 or 2.5 is refused by NonnegativeUsize with its own text; 0
// passes that check and is then caught by the zero test.
bool component_shell_compound_pagination_Positive(const ComponentArgument* argument, const char* method, u64* out,
                                                  base::Str* error) {
  // The argument is named like its method, hence the same word twice: "current_page" gives
  // "Pagination.current_page(current_page)".
  base::Str subject = base::fmt("Pagination.%s(%s)", method, method);
  // Writes the shared message when the caller wants one and returns false either way, so a null
  // error pointer is allowed.
  auto positive = [&] {
    if (error) *error = base::fmt("%s expects a positive integer", subject);
    return false;
  };
  if (!argument || argument->kind != shell::ArgumentNumber) return positive();
  // Works on a local value, so out is written only after every check has passed and keeps its old
  // content on failure.
  u64 value = 0;
  if (!common::NonnegativeUsize(argument->number, subject, &value, error)) return false;
  if (value == 0) return positive();
  if (out) *out = value;
  return true;
}

// RecordNumeric has already refused 0, so the lower bound matters for an op whose value still has
// its default of 0, and for other callers. For example 0 becomes 1 and 7 stays 7.
i64 PageOf(u64 value) { return value < 1 ? 1 : common::UsizeInt64(value); }

// Runs on a page click, after the render that built the listener. The wanted page travels in extra
// and the runtime in data, so the cast below is right only while the materializer passes
// request->runtime to ComponentValueArgListener.
void component_shell_compound_pagination_RunChange(const shell::ComponentEventBinding* binding, void*, Ctx* ctx,
                                                   const void*) {
  if (!binding) return;
  // Script numbers are doubles, so a page up to 2^53 arrives exactly.
  shell::ComponentDataValue page = shell::ComponentDataValue::Number((f64)binding->extra);
  // A null ctx only means that no window and no app are passed on; the runtime comes from the
  // binding and does not depend on it.
  binding->callback.InvokeAndReport(static_cast<ShellRuntime*>(binding->data), "Pagination.on_change callback failed",
                                    &page, 1, ctx ? ctx->window : nullptr, ctx ? ctx->app : nullptr);
}

namespace {

template <u8 Kind, Name Method>
bool RecordNumeric(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  // One body serves the three numeric methods: Kind picks the op and Method only names the call in
  // error messages. The check runs while the script is recording, so a bad number fails the build
  // of the call and never reaches the materializer.
  u64 value = 0;
  base::Str error;
  if (!component_shell_compound_pagination_Positive(FirstArgument(args, count), Method.text, &value, &error)) {
    return build->Fail(error);
  }
  return RecordOp<PaginationOp>(build, Kind, &PaginationOp::value, value);
}

bool component_shell_compound_pagination_RecordChange(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  PaginationOp* op = NewOp<PaginationOp>(build, PaginationOp::Change);
  if (!op) return OutOfMemory(build);
  // Keeps the whole script argument; it is turned into a callback only when the node is drawn.
  // Without an argument the op is still recorded, with a default one.
  if (const ComponentArgument* a = FirstArgument(args, count)) op->callback = *a;
  return true;
}

bool RecordCompact(PayloadBuild* build, const ComponentArgument*, i32) {
  // The op has no data beyond its kind. A non-null pointer counts as true, and only a null one
  // leads to the failure on the right.
  return NewOp<PaginationOp>(build, PaginationOp::Compact) || OutOfMemory(build);
}

// Goes over the ops twice: first to find the change op, then to apply the settings. The callback
// is bound last, once, after all settings are in place.
El* component_shell_compound_pagination_Materialize(MaterializeRequest* request) {
  if (!NoChildren(request, "Pagination")) return nullptr;
  const PaginationPayload* payload = PayloadAs<PaginationPayload>(&request->payload);
  if (!payload) return request->Fail(base::Str("Pagination received an incompatible payload")), nullptr;
  const PaginationOp* change = nullptr;
  for (i32 i = 0, n = request->MethodCount(); i < n; i++) {
    const PaginationOp* op = PayloadAs<PaginationOp>(request->Method(i).payload);
    // Later ops overwrite earlier ones, so with on_change(a) and then on_change(b) only b is
    // resolved and bound.
    if (op && op->kind == PaginationOp::Change) change = op;
  }
  Ctx* ctx = request->ctx;
  // Starts from 1 and 1, the smallest values PageOf can give, so a node whose script set no page
  // numbers still has valid ones. The ops below replace them.
  component::Pagination* pages = component::Pagination::New(ctx, 1, 1);
  if (!pages) return nullptr;
  // The disabled state is read from the request because its method goes through
  // RecordCommonBehavior; PaginationOp has no kind for it.
  pages->Id(FrameText(request, payload->id))->Disabled(request->disabled);
  for (i32 i = 0, n = request->MethodCount(); i < n; i++) {
    const PaginationOp* op = PayloadAs<PaginationOp>(request->Method(i).payload);
    if (!op) continue;
    switch (op->kind) {
      case PaginationOp::CurrentPage:
        pages->CurrentPage(PageOf(op->value));
        break;
      case PaginationOp::TotalPages:
        pages->TotalPages(PageOf(op->value));
        break;
      case PaginationOp::VisiblePages:
        // The kit shows a bounded window of buttons whatever the count asks for.
        pages->VisiblePages(PageOf(op->value));
        break;
      case PaginationOp::Compact:
        // The script method takes no argument, so compact can be switched on but not off again
        // within one render.
        pages->Compact(true);
        break;
      case PaginationOp::Size:
        pages->WithSize(op->size);
        break;
      // The Change op also ends here, since the first loop has already picked it up.
      default:
        break;
    }
  }
  if (change) {
    shell::ComponentCallback callback{request->ResolveCallback(change->callback)};
    // Ties the callback to this node's element id. RunChange gets the runtime back from the
    // binding, so the last argument must stay the runtime.
    Listener relay = shell::ComponentValueArgListener(
        ctx, request->element_id, component_shell_compound_pagination_RunChange, callback, request->runtime);
    // An empty relay is not attached; the control is then drawn without a change handler.
    if (!relay.Empty()) pages->OnChange(relay);
  }
  return Boxed(request, pages->IntoEl());
}

constexpr ArgumentDescriptor kChange[] = {{"on_change", Callback("(page: number, cx: Context) => void")}};
constexpr ConstructorDescriptor kConstructors[] = {
    {"Pagination", S(kIdArguments), ConstructId<PaginationPayload, "Pagination">}};
// The numeric rows write the method name again as a template argument. Keep the copies equal, or
// the error message will name a different method from the one the script called.
constexpr MethodDescriptor kMethods[] = {
    {"disabled", S(kDisabledArguments), kDisabledDoc, RecordCommonBehavior},
    {"current_page", Num<"current_page">(), "Sets the current 1-based page.",
     RecordNumeric<PaginationOp::CurrentPage, "current_page">},
    {"total_pages", Num<"total_pages">(), "Sets the positive page count.",
     RecordNumeric<PaginationOp::TotalPages, "total_pages">},
    {"visible_pages", Num<"visible_pages">(), "Sets the maximum visible page buttons.",
     RecordNumeric<PaginationOp::VisiblePages, "visible_pages">},
    {"on_change", S(kChange), "Reports the page the reader asked for, so the script can drive `currentPage`.",
     component_shell_compound_pagination_RecordChange},
    {"compact", {}, "Shows only previous and next icon buttons.", RecordCompact},
    {"size", S(kSizeArguments), "Sets semantic size.", RecordSizeOp<PaginationOp, PaginationOp::Size>},
};

}  // namespace

constexpr ComponentDescriptor kPagination{"Pagination", S(kConstructors), S(kMethods),
                                          "Controlled page navigation; disabled common behavior is supported.",
                                          component_shell_compound_pagination_Materialize};

}  // namespace pagination

// --- Progress ---

namespace progress {
namespace {

bool component_shell_compound_progress_RecordValue(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  const ComponentArgument* a = FirstArgument(args, count);
  f32 value = 0;
  base::Str error;
  // A missing argument is read as 0. The range is not looked at here: 150 is recorded as it is and
  // limited only when the bar is drawn.
  if (!common::FiniteF32(a ? a->number : 0, base::Str("Progress.value(value)"), &value, &error)) {
    return build->Fail(error);
  }
  return RecordOp<ProgressOp>(build, ProgressOp::Value, &ProgressOp::value, value);
}

bool RecordLoading(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  return RecordOp<ProgressOp>(build, ProgressOp::Loading, &ProgressOp::loading, FirstBool(args, count));
}

bool component_shell_compound_progress_RecordLabel(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  return RecordOp<ProgressOp>(build, ProgressOp::AccessibilityLabel, &ProgressOp::label, FirstText(args, count));
}

// Same course as the other leaf controls: refuse children, check the payload, replay the ops in
// call order, box the result. Value and loading are passed on independently, and nothing here lets
// one cancel the other.
El* component_shell_compound_progress_Materialize(MaterializeRequest* request) {
  if (!NoChildren(request, "Progress")) return nullptr;
  const ProgressPayload* payload = PayloadAs<ProgressPayload>(&request->payload);
  if (!payload) return request->Fail(base::Str("Progress received an incompatible payload")), nullptr;
  component::Progress* bar = component::Progress::New(request->ctx);
  if (!bar) return nullptr;
  bar->Id(FrameText(request, payload->id));
  for (i32 i = 0, n = request->MethodCount(); i < n; i++) {
    const ProgressOp* op = PayloadAs<ProgressOp>(request->Method(i).payload);
    if (!op) continue;
    switch (op->kind) {
      case ProgressOp::Value:
        // Limits the percentage to 0 through 100: -5 becomes 0, 42.5 stays, 150 becomes 100. A NaN
        // would fail both comparisons and pass through unchanged, so the FiniteF32 check at
        // recording has to stay.
        bar->Value(op->value < 0 ? 0 : op->value > 100 ? 100 : op->value);
        break;
      case ProgressOp::Loading:
        bar->Loading(op->loading);
        break;
      case ProgressOp::AccessibilityLabel:
        bar->AccessibilityLabel(FrameText(request, op->label));
        break;
      case ProgressOp::Size:
        bar->WithSize(op->size);
        break;
      default:
        break;
    }
  }
  return Boxed(request, bar->IntoEl());
}

constexpr ConstructorDescriptor kConstructors[] = {
    {"Progress", S(kIdArguments), ConstructId<ProgressPayload, "Progress">}};
constexpr MethodDescriptor kMethods[] = {
    {"value", Num<"value">(), "Sets percentage progress; the component clamps it to 0–100.",
     component_shell_compound_progress_RecordValue},
    {"loading", Bool<"loading">(), "Enables indeterminate loading animation.", RecordLoading},
    {"accessibility_label", Str<"accessibility_label">(), "Sets the accessible name.",
     component_shell_compound_progress_RecordLabel},
    {"size", S(kSizeArguments), "Sets the semantic size.", RecordSizeOp<ProgressOp, ProgressOp::Size>},
};

}  // namespace

constexpr ComponentDescriptor kProgress{"Progress", S(kConstructors), S(kMethods),
                                        "A linear determinate or indeterminate progress indicator.",
                                        component_shell_compound_progress_Materialize};

}  // namespace progress

// --- Radio ---

namespace radio {

// Runs on a click on the radio. As in Pagination, data must be the runtime given to
// ComponentValueArgListener, while extra holds the state to report: 0 is sent as false, 1 as true.
void component_shell_compound_radio_RunChange(const shell::ComponentEventBinding* binding, void*, Ctx* ctx,
                                              const void*) {
  if (!binding) return;
  shell::ComponentDataValue checked = shell::ComponentDataValue::Boolean(binding->extra != 0);
  binding->callback.InvokeAndReport(static_cast<ShellRuntime*>(binding->data), "Radio.on_change callback failed",
                                    &checked, 1, ctx ? ctx->window : nullptr, ctx ? ctx->app : nullptr);
}

namespace {

template <u8 Kind>
bool component_shell_compound_radio_RecordString(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  // Label and accessibility label share the text field. That is no conflict, because each call
  // leaves its own op and the kind tells the materializer which setter to use.
  return RecordOp<RadioOp>(build, Kind, &RadioOp::text, FirstText(args, count));
}

template <u8 Kind>
bool component_shell_compound_radio_RecordBool(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  // Checked and tab stop share the flag field in the same way.
  return RecordOp<RadioOp>(build, Kind, &RadioOp::flag, FirstBool(args, count));
}

bool component_shell_compound_radio_RecordChange(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  RadioOp* op = NewOp<RadioOp>(build, RadioOp::Change);
  if (!op) return OutOfMemory(build);
  // As for Pagination, the raw argument is stored and resolved at drawing time.
  if (const ComponentArgument* a = FirstArgument(args, count)) op->callback = *a;
  return true;
}

// There is no leaf check here. The last on_change is found first, the remaining ops are replayed
// in call order, and the finished kit radio goes to FinishKitPart.
El* component_shell_compound_radio_Materialize(MaterializeRequest* request) {
  const RadioPayload* payload = PayloadAs<RadioPayload>(&request->payload);
  if (!payload) return request->Fail(base::Str("Radio received an incompatible payload")), nullptr;
  const RadioOp* change = nullptr;
  for (i32 i = 0, n = request->MethodCount(); i < n; i++) {
    const RadioOp* op = PayloadAs<RadioOp>(request->Method(i).payload);
    if (op && op->kind == RadioOp::Change) change = op;
  }
  Ctx* ctx = request->ctx;
  component::Radio* radio = component::Radio::New(ctx, FrameText(request, payload->id));
  if (!radio) return nullptr;
  // The request's selected state is only the starting point. Ops run afterwards, so a node that is
  // selected but also calls checked(false) is drawn unchecked.
  radio->Checked(request->selected)->Disabled(request->disabled);
  for (i32 i = 0, n = request->MethodCount(); i < n; i++) {
    const RadioOp* op = PayloadAs<RadioOp>(request->Method(i).payload);
    if (!op) continue;
    switch (op->kind) {
      case RadioOp::Label:
        radio->Label(FrameText(request, op->text));
        break;
      case RadioOp::AccessibilityLabel:
        radio->AccessibilityLabel(FrameText(request, op->text));
        break;
      case RadioOp::Checked:
        radio->Checked(op->flag);
        break;
      case RadioOp::TabStop:
        radio->TabStop(op->flag);
        break;
      case RadioOp::Size:
        radio->WithSize(op->size);
        break;
      default:
        break;
    }
  }
  // Without an on_change call nothing is resolved and no click handler is set.
  if (change) {
    shell::ComponentCallback callback{request->ResolveCallback(change->callback)};
    Listener relay = shell::ComponentValueArgListener(
        ctx, request->element_id, component_shell_compound_radio_RunChange, callback, request->runtime);
    if (!relay.Empty()) radio->OnClick(relay);
  }
  // Passes the kit radio itself and not an element made from it, so that an enclosing RadioGroup
  // can still take it over. Calling IntoEl or Boxed here would lose that.
  return typed_compound::FinishKitPart(request, radio);
}

constexpr ConstructorDescriptor kConstructors[] = {{"Radio", S(kIdArguments), ConstructId<RadioPayload, "Radio">}};
constexpr MethodDescriptor kMethods[] = {
    {"label", Str<"label">(), "Sets the visible label.", component_shell_compound_radio_RecordString<RadioOp::Label>},
    {"accessibility_label", Str<"accessibility_label">(), "Overrides the announced name.",
     component_shell_compound_radio_RecordString<RadioOp::AccessibilityLabel>},
    {"checked", Bool<"checked">(), "Controls checked state.",
     component_shell_compound_radio_RecordBool<RadioOp::Checked>},
    {"tab_stop", Bool<"tab_stop">(), "Controls keyboard tab-stop participation.",
     component_shell_compound_radio_RecordBool<RadioOp::TabStop>},
    {"size", S(kSizeArguments), "Sets semantic size.", RecordSizeOp<RadioOp, RadioOp::Size>},
    {"on_change", S(kCheckedChangeArguments),
     "Reports a click on a radio used on its own. Inside a `RadioGroup` the group reports the selected index "
     "instead.",
     component_shell_compound_radio_RecordChange},
};

}  // namespace

constexpr ComponentDescriptor kRadio{"Radio", S(kConstructors), S(kMethods),
                                     "A controlled radio control; selected and disabled common behavior is "
                                     "supported.",
                                     component_shell_compound_radio_Materialize};

}  // namespace radio

namespace {

// The order is part of the contract: the single registration functions below select their control
// by its index here. Moving or inserting an entry means changing those numbers too.
constexpr Item kItems[] = {C(avatar::kAvatar), C(collapsible::kCollapsible), C(pagination::kPagination),
                           C(progress::kProgress), C(radio::kRadio)};

// Registers the one item at the given index, by cutting a slice of length 1 out of the table. The
// index is not checked here and must be 0 to 4.
bool One(shell::ComponentRegistry* registry, shell::RegistryError* error, i32 at) {
  return RegisterItems(registry, error, Part(S(kItems), at, 1));
}

}  // namespace

}  // namespace vorn::component_shell::compound

namespace vorn::component_shell {

// The number is the position in kItems: 0 is Avatar, and the following functions count up to 4 for
// Radio.
bool RegisterCompoundAvatar(shell::ComponentRegistry* r, shell::RegistryError* e) { return compound::One(r, e, 0); }
bool RegisterCompoundCollapsible(shell::ComponentRegistry* r, shell::RegistryError* e) {
  return compound::One(r, e, 1);
}
bool RegisterCompoundPagination(shell::ComponentRegistry* r, shell::RegistryError* e) { return compound::One(r, e, 2); }
bool RegisterCompoundProgress(shell::ComponentRegistry* r, shell::RegistryError* e) { return compound::One(r, e, 3); }
bool RegisterCompoundRadio(shell::ComponentRegistry* r, shell::RegistryError* e) { return compound::One(r, e, 4); }

// Passes on the whole table, the same five descriptors that the functions above register one at a
// time.
bool RegisterCompound(shell::ComponentRegistry* registry, shell::RegistryError* error) {
  return catalogue::RegisterItems(registry, error, catalogue::S(compound::kItems));
}

}  // namespace vorn::component_shell
