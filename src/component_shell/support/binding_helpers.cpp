// Shared binding checks around materialize requests. A carrier is recognised by its marker and
// by having no paint hooks, so an ordinary element whose hook data happens to hold other data is
// never mistaken for one. Deferred slots refuse to build while their node is building, so a
// content that contains its own popup cannot recurse.

#include "component_shell/support/binding_helpers.h"

#include <cmath>
#include <cstring>

#include "vorn/base/fmt.h"
#include "vorn/elements/actions.h"
#include "vorn/elements/element.h"
#include "vorn/shell/shell_action.h"

namespace vorn::component_shell {

// Names match by their characters. A null child name, which the message calls an ordinary element,
// matches nothing and always fails.
bool RequireChild(shell::MaterializeRequest* request, const char* owner, const char* child,
                  shell::Slice<const char*> allowed) {
  for (const char* name : allowed)
    if (child && name && std::strcmp(child, name) == 0) return true;
  base::StrBuilder names;
  for (i32 i = 0; i < allowed.count; i++) {
    if (i > 0) names.Append(base::Str(" or "));
    names.Append(base::Str(allowed[i]));
  }
  // An empty allowed list appends nothing, so a builder without a buffer becomes an empty text.
  // Two names such as Tab and Panel read "Tab or Panel".
  base::Str joined = names.els ? base::Str(names.els, names.len) : base::Str();
  return request->Fail(base::fmt("%s accepts only registered %s children; received %s", owner, joined,
                                 child ? child : "an ordinary element"));
}

// The empty allowed list makes RequireChild fail on the first child, so the loop never reaches a
// second. False also comes back when the children cannot be taken.
bool RefuseTypedChildren(shell::MaterializeRequest* request, const char* owner) {
  shell::ComponentChild* children = nullptr;
  i32 count = 0;
  if (!request->TakeTypedChildren(&children, &count)) return false;
  for (i32 i = 0; i < count; i++)
    if (!RequireChild(request, owner, children[i].name, shell::Slice<const char*>{})) return false;
  return true;
}

El* Carrier(Ctx* ctx, const void* tag, void* payload) {
  base::Arena* memory = ctx ? ctx->arena : nullptr;
  if (!memory) return nullptr;
  auto* record = base::ArenaNew<CarrierRecord>(memory);
  El* el = Div(memory);
  // Without a record the element goes back unmarked, and without an element the result is null.
  if (!record || !el) return el;
  record->tag = tag;
  record->payload = payload;
  el->HookCtx(record);
  return el;
}

void* TakeCarried(shell::MaterializeRequest* request, El* element, const void* tag, const char* owner) {
  // The hook context is an untyped pointer, so the hook tests come before the cast. A null element
  // gives a null record and ends in the incompatible-child failure.
  auto* record = element && !element->PaintHookGet() && !element->LayoutHookGet()
                     ? static_cast<CarrierRecord*>(element->HookCtxGet())
                     : nullptr;
  // The marker tells a carrier from other hook data, and the tag tells which payload it holds.
  // Tags compare by address, so both sides must pass the same object.
  if (!record || record->marker != kCarrierMarker || record->tag != tag) {
    request->Fail(base::fmt("%s materialized an incompatible child", owner));
    return nullptr;
  }
  if (record->taken) {
    request->Fail(base::fmt("%s child was already consumed", owner));
    return nullptr;
  }
  // Set before the payload is handed out, so a second take of the same element fails instead of
  // sharing the payload.
  record->taken = true;
  return record->payload;
}

bool RejectStyle(shell::MaterializeRequest* request, const char* component) {
  request->style_consumed = true;
  if (!request->HasStyle()) return true;
  return request->Fail(base::fmt("%s carries data rather than a box, so it does not implement Styled", component));
}

// The slot keeps the request's runtime, arena and error pointers, not the request itself. The name
// is not copied and must outlive the slot. A null result does not fail the request.
DeferredSlot* NewDeferredSlot(shell::MaterializeRequest* request, const shell::ComponentElementFactory& factory,
                              const char* name) {
  base::Arena* memory = request->ctx ? request->ctx->arena : nullptr;
  auto* slot = memory ? base::ArenaNew<DeferredSlot>(memory) : nullptr;
  if (!slot) return nullptr;
  *slot = DeferredSlot{request->runtime, request->arena, request->error, factory, name};
  return slot;
}

El* BuildDeferredSlot(DeferredSlot* slot, Ctx* ctx) {
  El* el = nullptr;
  // A factory with node 0 still builds when it is marked valid. A null slot falls through to the
  // text "slot: no element".
  if (slot && (slot->factory.node != 0 || slot->factory.valid)) {
    el = shell::BuildFactoryNode(ctx, slot->runtime, slot->arena, slot->error, slot->factory, nullptr);
  }
  if (el) return el;
  base::Arena* memory = ctx ? ctx->arena : nullptr;
  El* box = Div(memory);
  if (box) box->Child(TextEl(memory, base::fmt("%s: no element", slot && slot->name ? slot->name : "slot")));
  return box;
}

base::Str FrameText(const shell::MaterializeRequest* request, base::Str text) {
  base::Arena* memory = request && request->ctx ? request->ctx->arena : nullptr;
  return memory && text.s && text.len > 0 ? base::StrDup(memory, text) : text;
}

bool ScriptActionId(shell::MaterializeRequest* request, base::Str action, u32* id) {
  u32 made = shell::ShellActionOf(action);
  if (id) *id = made;
  if (!IsKitAction(made)) return true;
  // On a collision the id already written is reset to 0, so the caller is not left holding the
  // kit's id.
  if (id) *id = 0;
  if (request) request->Fail(base::fmt("action `%s` collides with a kit action", action));
  return false;
}

i32 SaturatingInt(f64 value) {
  // NaN and negatives would be an undefined conversion; bindings pass neither, so they end as 0.
  if (!(value > 0)) return 0;
  // The bound is tested before the cast because converting an out-of-range double is undefined:
  // 3.9 gives 3, 5e9 gives 2147483647.
  if (value >= 2147483647.0) return 2147483647;
  return (i32)value;
}

}  // namespace vorn::component_shell
