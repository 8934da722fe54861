// Typed child marking. A marker is trusted only on an element without paint hooks (whose hook data
// would be the hooks' own) and only with its tag, so no other record is read as one.

#include "component_shell/support/typed_compound.h"

#include "vorn/base/arena.h"
#include "vorn/base/fmt.h"
#include "vorn/elements/element.h"

namespace vorn::component_shell::typed_compound {

namespace {

// Either hook claims the element's hook-data pointer, so both writing and reading a marker ask
// this first.
bool HasPaintHooks(const El* element) { return element->PaintHookGet() || element->LayoutHookGet(); }

}  // namespace

El* TypedChildElement(Ctx* ctx, const void* key, void* data, El* element) {
  base::Arena* memory = ctx ? ctx->arena : nullptr;
  if (!memory) return nullptr;
  El* marked = element;
  // A null element gets an empty container to carry the marker. One that already has hook data is
  // wrapped, so its own record is not overwritten.
  if (!element || element->HookCtxGet() || HasPaintHooks(element)) {
    marked = Div(memory);
    if (!marked) return nullptr;
    if (element) marked->Child(element);
  }
  auto* marker = base::ArenaNew<TypedMarker>(memory);
  if (!marker) return nullptr;
  *marker = TypedMarker{kTypedMarkerTag, key, data, false};
  marked->HookCtx(marker);
  return marked;
}

// The hook test precedes the cast because hook data may be of any type; the tag then confirms the
// record. Only the element itself is examined, so for a wrapped part the outer container must be
// passed.
const TypedMarker* MarkerOf(const El* element) {
  if (!element || HasPaintHooks(element)) return nullptr;
  const auto* marker = static_cast<const TypedMarker*>(element->HookCtxGet());
  return marker && marker->tag == kTypedMarkerTag ? marker : nullptr;
}

// Only looks, so a parent can test a child against several keys before taking it.
bool IsTypedElement(const El* element, const void* key) {
  const TypedMarker* marker = MarkerOf(element);
  return marker && marker->key == key && !marker->consumed;
}

// Dropping const is allowed because TypedChildElement creates the marker as a mutable object. A
// key mismatch leaves consumed unset, so the part can still be taken under its right key.
void* TakeElement(shell::MaterializeRequest* request, El* element, const void* key, const char* name) {
  auto* marker = const_cast<TypedMarker*>(MarkerOf(element));
  const char* who = name ? name : "";
  if (!marker || marker->key != key) {
    if (request) request->Fail(base::fmt("registered %s materialized an incompatible element", who));
    return nullptr;
  }
  if (marker->consumed) {
    if (request) request->Fail(base::fmt("registered %s child was already consumed", who));
    return nullptr;
  }
  marker->consumed = true;
  return marker->data;
}

bool CallbackArgument(shell::PayloadBuild* build, const shell::ComponentArgument* args, i32 count, const char* name,
                      shell::ComponentArgument* out) {
  const shell::ComponentArgument* callback = args && count == 1 ? args[0].Some() : nullptr;
  // Tells an empty optional, which is accepted, from a missing or surplus argument, which also
  // leaves callback null but must fail.
  bool empty_optional = args && count == 1 && args[0].kind == shell::ArgumentOptional && !callback;
  if (!empty_optional && (!callback || callback->kind != shell::ArgumentCallback)) {
    return build && build->Fail(base::fmt("%s.on_change(callback) expects a callback", name ? name : ""));
  }
  // An empty optional writes a default argument, so a stale value in *out does not survive.
  if (out) *out = callback ? *callback : shell::ComponentArgument{};
  return true;
}

// The argument is validated before the op is allocated, so a refused call records nothing.
bool IndexCallbackPayload(shell::PayloadBuild* build, const shell::ComponentArgument* args, i32 count,
                          const char* name) {
  shell::ComponentArgument callback;
  if (!CallbackArgument(build, args, count, name, &callback)) return false;
  auto* op = build ? build->New<Op<RadioGroupKind>>() : nullptr;
  if (!op) return false;
  op->kind = 2;
  op->callback = callback;
  return true;
}

// The tag is compared before the cast, so the payload is read only as the type it was made with.
bool RadioGroupOnChangeCallback(const shell::ComponentPayload* payload, u64* out) {
  if (!payload || payload->tag != &shell::PayloadTagOf<Op<RadioGroupKind>>::tag || !payload->payload) return false;
  const auto* op = static_cast<const Op<RadioGroupKind>*>(payload->payload);
  if (op->kind != 2) return false;
  // An on_change without a callback still returns true, with id 0, which keeps it distinct from a
  // payload that is no on_change at all.
  if (out) *out = op->callback.kind == shell::ArgumentCallback ? op->callback.callback : 0;
  return true;
}

}  // namespace vorn::component_shell::typed_compound
