#pragma once
// What a registered component's materialize function works with: its node's payload, ordinary
// and typed children, named slots (the last fill of a name wins) and slot factories, method ops,
// element and callback arguments, and its style, applied now or deferred to the element the kit
// component builds. The request keeps the first failure; everything it allocates lives in the
// frame arena.
//
//   materializer ── MaterializeRequest ── descriptor->materialize ── TakeChildren │ TakeSlot │ ...
//     └─ ApplyStyle / TakeStyle / Finish ── ShellApplyNodeStyle

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/runtime/app.h"
#include "vorn/shell/component_descriptor.h"
#include "vorn/shell/shell_error.h"

namespace vorn {
struct El;
struct ShellRuntime;
}  // namespace vorn

namespace vorn::shell {

struct ComponentAppEffects;
struct SpecArena;
struct SpecNode;

struct ComponentChild {
  u32 node = 0;
  const char* name = nullptr;  // the registered component's name; null for an ordinary element
  const ComponentPayload* payload = nullptr;
  bool consumed = false;
};

// A slot held back as spec, built later.
struct ComponentElementFactory {
  u32 node = 0;
  const SpecArena* arena = nullptr;  // null: the arena of the request that builds it
  EntityId view;
  u8* building = nullptr;  // the filling node's build-in-progress byte
  bool valid = false;
};

struct MethodOp {
  base::Str name;
  const ComponentPayload* payload = nullptr;
};

// A style applied later to the element a kit component builds.
using DeferredStyleFn = void (*)(El* element, void* data);
struct DeferredStyle {
  DeferredStyleFn fn = nullptr;
  void* data = nullptr;
};

enum ChildrenMode : u8 { ChildrenNone = 0, ChildrenOrdinary = 1, ChildrenTyped = 2 };

struct MaterializeRequest {
  Ctx* ctx = nullptr;
  ShellRuntime* runtime = nullptr;
  const SpecArena* arena = nullptr;
  const SpecNode* node = nullptr;
  u32 index = 0;
  const ComponentDescriptor* descriptor = nullptr;
  ComponentPayload payload;
  base::Str element_id;
  bool disabled = false;
  bool selected = false;
  u64 click = 0;
  ShellError* error = nullptr;
  bool style_consumed = false;
  u8 children_mode = ChildrenNone;
  u32 child_cursor = 0;
  ComponentChild* typed = nullptr;
  i32 typed_count = 0;
  u8* slot_flags = nullptr;  // one per op of the node
  char* failure = nullptr;
  i32 failure_len = 0;

  const char* Name() const;
  // Keeps the first failure (a copy in the frame arena); false.
  bool Fail(base::Str message);
  i32 ChildrenLen() const;
  bool TakeChildren(El*** out, i32* count);
  bool AppendChildren(El* parent);
  bool TakeTypedChildren(ComponentChild** out, i32* count);
  El* MaterializeChild(ComponentChild* child);
  El* TakeSlot(const char* name);
  i32 TakeSlots(const char* name, El*** out);
  ComponentElementFactory TakeSlotFactory(const char* name);
  El* BuildFactory(const ComponentElementFactory& factory);
  i32 MethodCount() const;
  MethodOp Method(i32 index) const;
  El* ResolveElement(const ComponentArgument& argument);
  u64 ResolveCallback(const ComponentArgument& argument) const;
  // The live retained state object of the argument (an optional one stands for its value) of that
  // state kind, from the runtime's component state store; null after failing the request.
  void* State(const ComponentArgument& argument, const char* kind);
  // The app effects of the script view this request renders for (a live view of the request's
  // runtime); false after failing the request otherwise.
  bool AppEffects(ComponentAppEffects* out);
  bool HasStyle() const;
  // Whether the node's style gives its element a height (an h or size call of any length).
  bool StyleSetsHeight() const;
  El* ApplyStyle(El* element);
  DeferredStyle TakeStyle();
  El* Finish(El* element);

 private:
  // The position of the first unconsumed fill of the slot name, -1 without one.
  i32 NextSlot(const char* name);
  // Gathers the positions of node's method ops, once per node: bindings read them by index in a
  // loop, and a scan of every op for each index made that loop quadratic.
  void GatherMethods() const;

  mutable const SpecNode* methods_node_ = nullptr;  // the node the positions below belong to
  mutable i32* method_positions_ = nullptr;         // null: Method scans the ops
  mutable i32 method_count_ = 0;
};

// Materializes a factory's node in a copy of ctx whose view is the factory's (when live), with the
// factory's arena or else fallback; sets *refused and builds nothing while that node is building.
El* BuildFactoryNode(Ctx* ctx, ShellRuntime* runtime, const SpecArena* fallback, ShellError* error,
                     const ComponentElementFactory& factory, bool* refused);

// The hook of a deferred style: applies the captured node's style to the element.
void ApplyDeferredNodeStyle(El* element, void* data);

}  // namespace vorn::shell
