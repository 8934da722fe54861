// The scroll family: the ScrollbarHandle state, the Scroll viewport and the Scrollbar nodes. A
// Scroll box is rebuilt every frame at the offsets its handle keeps; its native scrollbars are
// hidden unless a Scrollbar of the same handle is rendered in the same frame, before or after it.

#include "component_shell/scroll/scroll.h"

#include "component_shell/scroll/scroll_handle.h"
#include "component_shell/support/argument_checks.h"
#include "component_shell/support/binding_helpers.h"
#include "component_shell/support/catalogue.h"
#include "component_shell/support/entity_state.h"
#include "component_shell/support/structure_checks.h"
#include "vorn/base/fmt.h"
#include "vorn/base/hash.h"
#include "vorn/elements/element.h"

namespace vorn::component_shell::scroll::scroll {

namespace {

using namespace catalogue;
using shell::ComponentArgument;
using shell::MaterializeRequest;
using shell::PayloadBuild;
using Handle = EntityState<ScrollHandleState>;

// Creation succeeds even without an application. The missing entity shows up only later, when
// ResolveHandle finds no live state and fails the render.
bool NewHandle(shell::StateBuild* build, const ComponentArgument*, i32) {
  Handle* handle = build->New<Handle>();
  if (!handle) return build->Fail(base::Str("out of memory"));
  // Without an application the handle keeps no entity, and every render with it fails.
  handle->app = build->app;
  if (build->app) handle->entity = EntityNewState<ScrollHandleState>(build->app);
  return true;
}

// Stores only the handle's argument. A Scroll has no id from the script, so has_id is left at its
// default and MaterializeScroll derives an id from the handle.
bool ConstructScroll(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  if (!args || count != 1 || args[0].kind != shell::ArgumentState)
    return build->Fail(base::Str("Scroll expects one ScrollbarHandle entity"));
  Payload* payload = build->New<Payload>();
  if (!payload) return build->Fail(base::Str("out of memory"));
  payload->handle = args[0];
  return true;
}

// Trimming is used only to refuse blank ids: "  " fails, but " a " is accepted and stored with its
// spaces. Setting has_id marks the payload as a scrollbar's, which MaterializeScrollbar checks
// before using the id.
bool ConstructScrollbar(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  if (!args || count != 2 || args[0].kind != shell::ArgumentString || base::StrTrim(args[0].text).len == 0 ||
      args[1].kind != shell::ArgumentState)
    return build->Fail(base::Str("Scrollbar expects a non-empty window-unique id and ScrollbarHandle"));
  Payload* payload = build->New<Payload>();
  if (!payload) return build->Fail(base::Str("out of memory"));
  payload->id = args[0].text;
  payload->has_id = true;
  payload->handle = args[1];
  return true;
}

// A word's position becomes the recorded axis code, so the order must agree with AxisVertical,
// AxisHorizontal and AxisBoth. The same list also feeds the argument descriptor, which keeps the
// accepted and the parsed words the same.
constexpr const char* kScrollAxes[] = {"vertical", "horizontal", "both"};
// In the order of the kit's ScrollbarMode codes.
constexpr const char* kModeCodes[] = {"always", "hover", "scrolling"};

// The literal's position in the list; -1 for another text.
template <int N>
int IndexOf(const char* const (&literals)[N], base::Str text) {
  // The array is taken by reference so that N is deduced and the loop cannot run past the list.
  // The comparison is exact, without trimming.
  for (int i = 0; i < N; i++)
    if (base::StrEq(text, literals[i])) return i;
  return -1;
}

// Both Scroll and Scrollbar use this recorder, which is why its messages name only the axis and no
// component. For "horizontal" it records 1, the position in kScrollAxes.
bool component_shell_scroll_scroll_RecordAxis(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  if (!args || count != 1 || args[0].kind != shell::ArgumentLiteral)
    return build->Fail(base::Str("axis expects one enum string"));
  int axis = IndexOf(kScrollAxes, args[0].text);
  if (axis < 0) return build->Fail(base::Str("axis expects vertical, horizontal, or both"));
  return RecordOp<Op>(build, Op::Axis, &Op::axis, (u8)axis);
}

bool RecordMode(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  if (!args || count != 1 || args[0].kind != shell::ArgumentLiteral)
    return build->Fail(base::Str("Scrollbar.mode expects one enum string"));
  // The code comes from kModeCodes and not from kModes, whose order differs: "scrolling" is
  // recorded as 2 here although it stands first in kModes. Looking it up in the wrong list would
  // swap "scrolling" and "always".
  int mode = IndexOf(kModeCodes, args[0].text);
  if (mode < 0) return build->Fail(base::Str("Scrollbar.mode expects scrolling, hover, or always"));
  return RecordOp<Op>(build, Op::Mode, &Op::mode, (u8)mode);
}

// Validated and folded; nothing reads it yet when the box or the scrollbar is built.
bool RecordViewportFromLayout(PayloadBuild* build, const ComponentArgument* args, i32 count) {
  if (!args || count != 1 || args[0].kind != shell::ArgumentBoolean)
    return build->Fail(base::Str("Scrollbar.viewport_from_layout expects boolean"));
  return RecordOp<Op>(build, Op::ViewportFromLayout, &Op::viewport_from_layout, args[0].boolean);
}

// The handle's retained record and its live kit state; null after failing the request.
Handle* ResolveHandle(MaterializeRequest* request, const Payload& payload, ScrollHandleState** state) {
  // There are two ways to fail: the store does not give the record, or the record exists but its
  // entity has no state. Callers may read *state only after a non-null result.
  auto* handle = static_cast<Handle*>(request->State(payload.handle, "ScrollbarHandle"));
  if (!handle) return nullptr;
  *state = handle->Get();
  if (!*state) return request->Fail(base::Str("ScrollbarHandle is not live")), nullptr;
  return handle;
}

// Folds the recorded calls into one set of options. Whether a method was called is kept in
// separate flags such as axis_set, because a recorded 0 is a real choice, namely "vertical" or
// "always".
ResolvedOps Resolve(const MaterializeRequest* request) {
  ResolvedOps ops;
  EachMethod<Op>(request, [&](const Op& op) { ops.Fold(op); });
  return ops;
}

// Gives 0 for an optional without a value. The number goes into the Scroll's id, so handle 7
// yields "shell-scroll-7" at every render.
u64 HandleNumber(const Payload& payload) {
  const ComponentArgument* value = payload.handle.Some();
  return value ? value->state_handle : 0;
}

El* MaterializeScroll(MaterializeRequest* request) {
  const Payload* payload = PayloadAs<Payload>(&request->payload);
  if (!payload) return request->Fail(base::Str("Scroll received an incompatible payload")), nullptr;
  ScrollHandleState* state = nullptr;
  Handle* handle = ResolveHandle(request, *payload, &state);
  if (!handle) return nullptr;
  ResolvedOps ops = Resolve(request);
  // Scroll defaults to vertical, while a Scrollbar without an axis defaults to both.
  u8 axis = ops.axis_set ? ops.axis : (u8)AxisVertical;
  Ctx* ctx = request->ctx;
  base::Str id = FrameText(request, base::fmt("shell-scroll-%llu", (unsigned long long)HandleNumber(*payload)));
  // Two Scroll nodes of one handle share one scroll identity, and so one pair of offsets.
  u32 identity = base::Fnv1a32(base::kFnv32Offset, id.s, (size_t)id.len) & 0x3fffffffu;
  El* box = Div(ctx->arena);
  if (!box) return nullptr;
  // The mask leaves 30 bits of the hash, so the cast to int cannot turn negative, and a hash of 0
  // is replaced by 1. The identity thus lies between 1 and 1073741823.
  box->Id(id)->Flex()->ScrollId((int)(identity ? identity : 1));
  // Scrolling reports to the retained state and not to this box, which lasts one frame. The
  // offsets read below are how the next box takes up the same position.
  box->OnScroll(Listen(handle->entity, &ScrollHandleState::OnScroll));
  // Only the chosen axis gets its offset and mask, with 0 going with the horizontal and 1 with the
  // vertical. The single-axis cases also set the direction in which children are laid out.
  switch (axis) {
    case AxisHorizontal:
      box->FlexRow()->ScrollX(state->offset_x)->ScrollMask(0);
      break;
    case AxisBoth:
      box->ScrollX(state->offset_x)->ScrollY(state->offset_y)->ScrollMask(0)->ScrollMask(1);
      break;
    default:
      box->FlexCol()->ScrollY(state->offset_y)->ScrollMask(1);
      break;
  }
  // Attach comes before the handle's other fields are written, here and in MaterializeScrollbar.
  // Storing the box then lets a Scrollbar rendered later reach it, and ApplyScrollbars covers one
  // that was rendered earlier.
  state->Attach(ctx);
  state->element = box;
  state->ApplyScrollbars(box);
  El** children = nullptr;
  i32 count = 0;
  if (!request->TakeChildren(&children, &count)) return nullptr;
  // A null entry is a child that produced no element; it is skipped and the others keep their
  // order.
  for (i32 i = 0; i < count; i++)
    if (children[i]) box->Child(children[i]);
  // The node's style goes on last, after the layout and scroll settings above.
  return request->ApplyStyle(box);
}

El* MaterializeScrollbar(MaterializeRequest* request) {
  const Payload* payload = PayloadAs<Payload>(&request->payload);
  if (!payload) return request->Fail(base::Str("Scrollbar received an incompatible payload")), nullptr;
  if (!payload->has_id) return request->Fail(base::Str("Scrollbar requires a stable id")), nullptr;
  ScrollHandleState* state = nullptr;
  if (!ResolveHandle(request, *payload, &state)) return nullptr;
  ResolvedOps ops = Resolve(request);
  request->style_consumed = true;
  base::Str error;
  // Children and style are refused before the handle is touched, so a rejected Scrollbar does not
  // change how the Scroll of that handle shows its bars.
  if (!RequireLeaf(request->ChildrenLen() > 0, request->HasStyle(), &error)) return request->Fail(error), nullptr;
  state->Attach(request->ctx);
  // From here the request is written into the shared handle, which is the only link between the
  // two nodes. A second Scrollbar of the same handle overwrites the axis and mode of the first.
  state->attached = true;
  state->axis = ops.axis_set ? ops.axis : (u8)AxisBoth;
  state->mode_set = ops.mode_set;
  state->mode = ops.mode;
  // Updates the box the handle holds, for a Scroll built before this node. One built afterwards
  // picks up the fields set above through its own ApplyScrollbars call.
  state->ApplyScrollbars(state->element);
  // The bars are drawn by the Scroll box, so this node is only an empty marker carrying the
  // script's id. Absolute positioning keeps it from taking room among its siblings.
  El* marker = Div(request->ctx->arena);
  if (!marker) return nullptr;
  return marker->Id(FrameText(request, payload->id))->Absolute();
}

// This name is repeated in ResolveHandle and in the State arguments below, and all of them must
// stay equal for a handle to be found.
constexpr StateDescriptor kHandle{
    "ScrollbarHandle",
    "ScrollbarHandle",
    {},
    "A retained native scroll capability owned by one Scroll viewport and shared with any Scrollbar elements that "
    "control it.",
    NewHandle};

// The words offered to scripts. Their order is free because RecordMode looks them up by text, but
// each word must also be in kModeCodes or the recorder refuses it.
constexpr const char* kModes[] = {"scrolling", "hover", "always"};
constexpr ArgumentDescriptor kScrollAxis[] = {{"axis", Literal(kScrollAxes)}};
constexpr ArgumentDescriptor kMode[] = {{"mode", Literal(kModes)}};
constexpr ArgumentDescriptor kHandleArgument[] = {{"handle", State("ScrollbarHandle")}};
constexpr ArgumentDescriptor kIdHandle[] = {{"id", kString}, {"handle", State("ScrollbarHandle")}};
constexpr char kAxisDoc[] = "Selects the native scroll axes.";

constexpr ConstructorDescriptor kScrollConstructors[] = {{"Scroll", S(kHandleArgument), ConstructScroll}};
constexpr MethodDescriptor kScrollMethods[] = {
    {"scroll_axis", S(kScrollAxis), kAxisDoc, component_shell_scroll_scroll_RecordAxis}};
constexpr ComponentDescriptor kScroll{
    "Scroll", S(kScrollConstructors), S(kScrollMethods),
    "Adapter wrapper for ScrollableElement overflow behavior. It shares a retained native handle, accepts ordinary "
    "children and shell style, and defaults to vertical scrolling.",
    MaterializeScroll};

constexpr ConstructorDescriptor kScrollbarConstructors[] = {{"Scrollbar", S(kIdHandle), ConstructScrollbar}};
constexpr MethodDescriptor kScrollbarMethods[] = {
    {"scroll_axis", S(kScrollAxis), kAxisDoc, component_shell_scroll_scroll_RecordAxis},
    {"mode", S(kMode), "Sets the native scrollbar visibility policy.", RecordMode},
    {"viewport_from_layout", Bool<"enabled">(), "Uses this element's layout bounds as the native viewport.",
     RecordViewportFromLayout},
};
constexpr ComponentDescriptor kScrollbar{
    "Scrollbar", S(kScrollbarConstructors), S(kScrollbarMethods),
    "The real native low-level Scrollbar sharing a retained handle. Its stable id must be window-unique; children "
    "and generic shell style are rejected.",
    MaterializeScrollbar};

// The handle's state comes first, ahead of the two components whose arguments refer to it by name.
constexpr Item kItems[] = {St(kHandle), C(kScroll), C(kScrollbar)};

}  // namespace

}  // namespace vorn::component_shell::scroll::scroll

namespace vorn::component_shell {

bool RegisterScrollScroll(shell::ComponentRegistry* registry, shell::RegistryError* error) {
  return catalogue::RegisterItems(registry, error, catalogue::S(scroll::scroll::kItems));
}

// Has the signature of a RegisterFamilyFn and passes the inner result on unchanged, so a failed
// item stops the registration of later families.
bool RegisterScroll(shell::ComponentRegistry* registry, shell::RegistryError* error) {
  return RegisterScrollScroll(registry, error);
}

}  // namespace vorn::component_shell
