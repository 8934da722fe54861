#pragma once
// Checks and records the component bindings share around a materialize request: typed compound
// parts, carriers (a child that hands a typed record to its parent instead of an element), data
// components that refuse style, slots built in a later frame or phase, and a saturating integer.
//
//   binding ── RequireChild │ Carrier ── TakeCarried │ RejectStyle │ NewDeferredSlot ── Build...
//   typed part ── FinishTypedChildren (allowed names) │ FinishPart ── TypedChildElement

#include "component_shell/support/method_ops.h"
#include "component_shell/support/typed_compound.h"
#include "vorn/base/arena.h"
#include "vorn/base/types.h"
#include "vorn/component/builder.h"
#include "vorn/runtime/app.h"
#include "vorn/shell/materialize_request.h"

namespace vorn::component_shell {

constexpr u32 kCarrierMarker = 0x43617272;  // "Carr"

struct CarrierRecord {
  u32 marker = kCarrierMarker;
  const void* tag = nullptr;
  void* payload = nullptr;
  bool taken = false;
};

struct DeferredSlot {
  ShellRuntime* runtime = nullptr;
  const shell::SpecArena* arena = nullptr;
  ShellError* error = nullptr;
  shell::ComponentElementFactory factory;
  const char* name = nullptr;
};

// True when the child's name is one of the allowed names; else fails the request.
bool RequireChild(shell::MaterializeRequest* request, const char* owner, const char* child,
                  shell::Slice<const char*> allowed);
// True when the node has no typed children; else fails the request for the first, as RequireChild
// does with nothing allowed: for data parts that take none.
bool RefuseTypedChildren(shell::MaterializeRequest* request, const char* owner);
// An empty element holding the record (frame arena).
El* Carrier(Ctx* ctx, const void* tag, void* payload);
// The carried payload of a carrier of the same tag, once; null (request failed) otherwise.
void* TakeCarried(shell::MaterializeRequest* request, El* element, const void* tag, const char* owner);
// Marks the style consumed; fails when the node has style ops.
bool RejectStyle(shell::MaterializeRequest* request, const char* component);
DeferredSlot* NewDeferredSlot(shell::MaterializeRequest* request, const shell::ComponentElementFactory& factory,
                              const char* name);
// The slot's element, or a container with "%s: no element"; never null with a context that has an
// arena.
El* BuildDeferredSlot(DeferredSlot* slot, Ctx* ctx);
// The script action's id (shell::ShellActionOf) into *id (when given); false after failing the
// request with "action `%s` collides with a kit action" when a kit action was made with the same
// id, since dispatching it would run the kit's command instead of the script's.
bool ScriptActionId(shell::MaterializeRequest* request, base::Str action, u32* id = nullptr);
// Truncated toward zero into i32; 2147483647 at and above it; 0 for NaN and negatives.
i32 SaturatingInt(f64 value);

// A text copied into the request's frame arena (as it is without one), for elements that must not
// point into the render snapshot.
base::Str FrameText(const shell::MaterializeRequest* request, base::Str text);

// count default records in the arena (zeroed first); null for a count below 1, without an arena or
// when memory runs out.
template <class T>
T* ArenaNewArray(base::Arena* arena, i32 count) {
  if (!arena || count < 1) return nullptr;
  void* memory = arena->Push(sizeof(T) * (u64)count, alignof(T), true);
  if (!memory) return nullptr;
  T* items = static_cast<T*>(memory);
  for (i32 i = 0; i < count; i++) new (&items[i]) T();
  return items;
}

// A static descriptor array as a slice.
template <class T, int N>
shell::Slice<T> SliceOf(const T (&items)[N]) {
  return shell::Slice<T>{items, N};
}

}  // namespace vorn::component_shell

// How a typed compound part finishes its kit builder (any builder with `Child`, `apply` and
// `IntoEl`): its typed children (only the registered names it accepts, each materialized once, in
// order) or its ordinary children, its style as a deferred hook the builder runs on its finished
// element, and the element marked with the part's key so that its parent recognises it.
namespace vorn::component_shell::typed_compound {

template <class Record>
void TakeStyleInto(shell::MaterializeRequest* request, Record* record) {
  shell::DeferredStyle style = request->TakeStyle();
  record->apply.fn = style.fn;
  record->apply.context = style.data;
}

// Null (the request failed) for a child outside the allowed names, a child that could not be
// materialized or an element that could not be made.
template <class Record>
El* FinishTypedChildren(shell::MaterializeRequest* request, Record* record, const void* key, const char* owner,
                        shell::Slice<const char*> allowed) {
  shell::ComponentChild* children = nullptr;
  i32 count = 0;
  if (!record || !request->TakeTypedChildren(&children, &count)) return nullptr;
  for (i32 i = 0; i < count; i++)
    if (!RequireChild(request, owner, children[i].name, allowed)) return nullptr;
  for (i32 i = 0; i < count; i++) {
    El* el = request->MaterializeChild(&children[i]);
    if (!el) return nullptr;
    record->Child(el);
  }
  TakeStyleInto(request, record);
  return TypedChildElement(request->ctx, key, record, record->IntoEl());
}

template <class Record>
El* FinishPart(shell::MaterializeRequest* request, Record* record, const void* key) {
  if (!record) return nullptr;
  TakeStyleInto(request, record);
  El** children = nullptr;
  i32 count = 0;
  if (!request->TakeChildren(&children, &count)) return nullptr;
  for (i32 i = 0; i < count; i++)
    if (children[i]) record->Child(children[i]);
  return TypedChildElement(request->ctx, key, record, record->IntoEl());
}

// A styled kit part (a radio, an accordion item) as FinishPart's record: the deferred style goes
// to the kit's own finishing hook, which the kit runs on the element it chooses each time it
// builds the part, alone or inside its container. The marker's data is this record; the
// container takes the kit builder from `part`.
template <class Builder>
struct KitPart {
  Builder* part = nullptr;
  struct {
    shell::DeferredStyleFn fn = nullptr;
    void* context = nullptr;
  } apply;

  static void Refine(void* user, El* element) {
    auto* self = static_cast<KitPart*>(user);
    if (self->apply.fn) self->apply.fn(element, self->apply.context);
  }
  KitPart* Child(El* element) {
    part->Child(element);
    return this;
  }
  // Kit builders name their finishing hook differently: a (element, user) `decorate` or
  // `postBuild`, an ElRefiner `apply`, `refiner` or `hook`, or a bare (user, element) `apply` with
  // `applyData`.
  El* IntoEl() {
    if constexpr (requires { part->decorate; }) {
      part->decorate = apply.fn;
      part->decorateUser = apply.context;
    } else if constexpr (requires { part->postBuildData; }) {
      part->postBuild = apply.fn;
      part->postBuildData = apply.context;
    } else if constexpr (requires { part->applyData; }) {
      part->apply = &KitPart::Refine;
      part->applyData = this;
    } else if constexpr (requires { part->refiner; }) {
      part->refiner = ElRefiner{&KitPart::Refine, this};
    } else if constexpr (requires { part->hook; }) {
      part->hook = ElRefiner{&KitPart::Refine, this};
    } else {
      part->apply = ElRefiner{&KitPart::Refine, this};
    }
    return part->IntoEl();
  }
};

// The part's key: the payload tag of its kit builder type.
template <class Builder>
const void* KitPartKey() {
  return &shell::PayloadTagOf<Builder>::tag;
}

// FinishPart over a kit builder made in the frame arena; null (nothing marked) without one.
template <class Builder>
El* FinishKitPart(shell::MaterializeRequest* request, Builder* builder) {
  if (!builder || !request->ctx || !request->ctx->arena) return nullptr;
  auto* record = base::ArenaNew<KitPart<Builder>>(request->ctx->arena);
  if (!record) return nullptr;
  record->part = builder;
  return FinishPart(request, record, KitPartKey<Builder>());
}

// The kit builder of a typed part element made by FinishKitPart, once; null after failing the
// request as TakeElement does.
template <class Builder>
Builder* TakeKitPart(shell::MaterializeRequest* request, El* element, const char* name) {
  auto* record = static_cast<KitPart<Builder>*>(TakeElement(request, element, KitPartKey<Builder>(), name));
  return record ? record->part : nullptr;
}

}  // namespace vorn::component_shell::typed_compound
