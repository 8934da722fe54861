// The materialize request of one registered-component node: children (ordinary or typed, never
// both), slots with the last fill of a name winning, slot factories guarded against re-entry,
// method ops, argument resolution and the node's style. The first failure is kept; later ones
// change nothing. Arrays and copies live in the frame arena.

#include "vorn/shell/materialize_request.h"

#include <cstring>

#include "vorn/base/fmt.h"
#include "vorn/elements/element.h"
#include "vorn/runtime/app.h"
#include "vorn/shell/materializer.h"
#include "vorn/shell/shell_runtime.h"
#include "vorn/shell/spec_arena.h"
#include "vorn/shell/style_bridge.h"

namespace vorn::shell {

namespace {

// Null when the request has no context; callers treat that like a failed allocation, except Fail,
// which turns to the temp arena.
base::Arena* FrameArenaOf(const MaterializeRequest& r) { return r.ctx ? r.ctx->arena : nullptr; }

// The items start as zero bytes with no constructor run, so T must be a type for which all zeros
// is a valid empty value. Null means either nothing to allocate or no memory, so callers check the
// count or the pointer before indexing.
template <class T>
T* FrameArray(const MaterializeRequest& r, int count) {
  base::Arena* memory = FrameArenaOf(r);
  if (!memory || count <= 0) return nullptr;
  auto* items = static_cast<T*>(base::Alloc(memory, count * (int)sizeof(T)));
  if (items) std::memset(static_cast<void*>(items), 0, (size_t)count * sizeof(T));
  return items;
}

// A null name asks for the unnamed slot, so it matches an op whose name is empty.
bool NameEquals(base::Str a, const char* b) {
  if (!b) return a.len == 0;
  return base::StrEq(a, b);
}

// What a deferred style needs once the request is gone. The context is copied by value because the
// request's pointer may lead to a stack copy, as in BuildFactoryNode; arena and error stay
// pointers and must outlive the hook's run.
struct DeferredNodeStyle {
  Ctx ctx;
  const SpecArena* arena;
  u32 index;
  ShellError* error;
};

}  // namespace

const char* MaterializeRequest::Name() const { return descriptor && descriptor->name ? descriptor->name : "component"; }

// The false result lets callers write `return Fail(...)`. If the copy cannot be made, failure
// stays null and a later message can still take its place.
bool MaterializeRequest::Fail(base::Str message) {
  if (failure) return false;
  base::Arena* memory = FrameArenaOf(*this) ? FrameArenaOf(*this) : base::GetTempArena();
  base::Str copy = base::StrDup(memory, message.s && message.len > 0 ? message : base::Str("", 0));
  if (!copy.s) return false;
  failure = copy.s;
  failure_len = copy.len;
  return false;
}

// Adds the children behind the cursor to the typed ones not yet consumed. The two never count a
// child twice, because going typed moves the cursor to the end: five typed children with two
// consumed give 0 + 3 = 3.
i32 MaterializeRequest::ChildrenLen() const {
  i32 left = node ? node->children.Size() - (i32)child_cursor : 0;
  if (left < 0) left = 0;
  for (i32 i = 0; i < typed_count; i++)
    if (!typed[i].consumed) left++;
  return left;
}

// Builds every child from the cursor on, so a second call succeeds with a count of 0. The mode is
// set even when there are no children, which rules out typed children from then on.
bool MaterializeRequest::TakeChildren(El*** out, i32* count) {
  if (out) *out = nullptr;
  if (count) *count = 0;
  if (children_mode == ChildrenTyped) {
    return Fail(
        base::fmt("%s already issued typed children; take_children is exclusive with take_typed_children", Name()));
  }
  children_mode = ChildrenOrdinary;
  i32 total = node ? node->children.Size() : 0;
  i32 n = total - (i32)child_cursor;
  if (n <= 0) return true;
  El** items = FrameArray<El*>(*this, n);
  for (i32 i = 0; i < n; i++) {
    El* el = ShellMaterializeSpec(ctx, runtime, arena, NodeChild(*node, (int)child_cursor), error);
    // The cursor moves whether or not the array was allocated, so these children count as taken
    // even when the caller receives none of them.
    child_cursor++;
    if (items) items[i] = el;
  }
  if (out) *out = items;
  if (count) *count = items ? n : 0;
  return true;
}

// The children are taken even with a null parent; null elements are passed over.
bool MaterializeRequest::AppendChildren(El* parent) {
  El** items = nullptr;
  i32 n = 0;
  if (!TakeChildren(&items, &n)) return false;
  for (i32 i = 0; i < n; i++)
    if (parent && items[i]) parent->Child(items[i]);
  return true;
}

// The array is made on the first call and the same one is returned afterwards, so consumed marks
// survive between calls.
bool MaterializeRequest::TakeTypedChildren(ComponentChild** out, i32* count) {
  if (out) *out = nullptr;
  if (count) *count = 0;
  if (children_mode == ChildrenOrdinary) {
    return Fail(base::fmt(
        "%s already materialized ordinary children; take_typed_children is exclusive with take_children", Name()));
  }
  if (children_mode != ChildrenTyped) {
    children_mode = ChildrenTyped;
    i32 n = node ? node->children.Size() : 0;
    typed = FrameArray<ComponentChild>(*this, n);
    typed_count = typed ? n : 0;
    for (i32 i = 0; i < typed_count; i++) {
      u32 child = NodeChild(*node, i);
      typed[i].node = child;
      const SpecNode* c = arena && arena->IsLive(child) ? arena->nodes[(int)child] : nullptr;
      // Only registered components carry a name and payload; the payload pointer leads into the
      // spec node, so it is good for as long as that node is.
      if (c && c->component.kind == SpecRegistered) {
        typed[i].name = ComponentName(c->component);
        typed[i].payload = &c->component.payload;
      }
    }
    // Moves the ordinary cursor past the end, so ChildrenLen counts these children through their
    // consumed marks alone.
    child_cursor = node ? (u32)node->children.Size() : 0;
  }
  if (out) *out = typed;
  if (count) *count = typed_count;
  return true;
}

// The child must point into this request's typed array: a copy of the record, or one from another
// request, falls outside the range and fails the request.
El* MaterializeRequest::MaterializeChild(ComponentChild* child) {
  if (!child || !typed || child < typed || child >= typed + typed_count) {
    Fail(base::Str("component child belongs to a different runtime or materialization request"));
    return nullptr;
  }
  if (child->consumed) {
    Fail(base::Str("component child was already consumed"));
    return nullptr;
  }
  // Marked before the build, so the child is spent even if the build returns null.
  child->consumed = true;
  return ShellMaterializeSpec(ctx, runtime, arena, child->node, error);
}

// A nonzero flag means the fill was taken or, when the materializer supplied the flags, that a
// later fill of the same name replaces it. The flags are made here only if none were supplied.
i32 MaterializeRequest::NextSlot(const char* name) {
  if (!node) return -1;
  if (!slot_flags) {
    slot_flags = FrameArray<u8>(*this, node->ops.Size());
    if (!slot_flags) return -1;
  }
  for (int i = 0; i < node->ops.Size(); i++) {
    const SpecOp& op = NodeOp(*node, i);
    if (op.kind == SpecOpSlot && !slot_flags[i] && NameEquals(op.name, name)) return i;
  }
  return -1;
}

El* MaterializeRequest::TakeSlot(const char* name) {
  i32 at = NextSlot(name);
  if (at < 0) return nullptr;
  slot_flags[at] = 1;
  return ShellMaterializeSpec(ctx, runtime, arena, NodeOp(*node, at).node, error);
}

// The count includes fills already flagged, so it is an upper bound for the array: with three
// fills of one name and two flagged, room is made for three and one is returned. The first null
// element ends the loop.
i32 MaterializeRequest::TakeSlots(const char* name, El*** out) {
  if (out) *out = nullptr;
  i32 fills = 0;
  for (int i = 0; node && i < node->ops.Size(); i++) {
    const SpecOp& op = NodeOp(*node, i);
    if (op.kind == SpecOpSlot && NameEquals(op.name, name)) fills++;
  }
  if (fills == 0) return 0;
  El** items = FrameArray<El*>(*this, fills);
  if (!items) return 0;
  i32 n = 0;
  while (n < fills) {
    El* el = TakeSlot(name);
    if (!el) break;
    items[n++] = el;
  }
  if (out) *out = items;
  return n;
}

// The slot is flagged as used now, though its content is built later or not at all. The factory
// keeps the arena and view of this moment, so it can be built from another request.
ComponentElementFactory MaterializeRequest::TakeSlotFactory(const char* name) {
  ComponentElementFactory factory;
  i32 at = NextSlot(name);
  if (at < 0) return factory;
  slot_flags[at] = 1;
  u32 filler = NodeOp(*node, at).node;
  factory.node = filler;
  factory.arena = arena;
  factory.view = ctx ? ctx->self : kNoEntity;
  factory.building =
      arena && arena->IsLive(filler) ? reinterpret_cast<u8*>(&arena->nodes[(int)filler]->building) : nullptr;
  factory.valid = true;
  return factory;
}

El* BuildFactoryNode(Ctx* ctx, ShellRuntime* runtime, const SpecArena* fallback, ShellError* error,
                     const ComponentElementFactory& factory, bool* refused) {
  if (refused) *refused = false;
  // A node whose content builds the same factory again would otherwise recurse without end. The
  // byte belongs to the filling node, so every factory for that node shares the guard.
  if (factory.building && *factory.building) {
    if (refused) *refused = true;
    return nullptr;
  }
  if (factory.building) *factory.building = 1;
  // Only the copy's view is changed, which leaves the caller's context as it was for its next
  // elements.
  Ctx copy = ctx ? *ctx : Ctx{};
  if (factory.view.Valid()) copy.self = factory.view;
  El* el = ShellMaterializeSpec(ctx ? &copy : nullptr, runtime, factory.arena ? factory.arena : fallback, factory.node,
                                error);
  if (factory.building) *factory.building = 0;
  return el;
}

// A default factory, as TakeSlotFactory returns for an unfilled slot, yields null without failing
// the request; a refused re-entry does fail it.
El* MaterializeRequest::BuildFactory(const ComponentElementFactory& factory) {
  if (!factory.valid && factory.node == 0) return nullptr;
  bool refused = false;
  El* el = BuildFactoryNode(ctx, runtime, arena, error, factory, &refused);
  if (refused) Fail(base::Str("component element factory is already building"));
  return el;
}

void MaterializeRequest::GatherMethods() const {
  // Set before anything else, so a node without method ops, or one whose array could not be
  // allocated, is not counted again on each call.
  methods_node_ = node;
  method_positions_ = nullptr;
  method_count_ = 0;
  if (!node) return;
  for (int i = 0; i < node->ops.Size(); i++)
    if (NodeOp(*node, i).kind == SpecOpRegisteredMethod) method_count_++;
  method_positions_ = FrameArray<i32>(*this, method_count_);
  if (!method_positions_) return;
  for (i32 i = 0, n = 0; i < node->ops.Size() && n < method_count_; i++)
    if (NodeOp(*node, i).kind == SpecOpRegisteredMethod) method_positions_[n++] = i;
}

i32 MaterializeRequest::MethodCount() const {
  if (methods_node_ != node) GatherMethods();
  return method_count_;
}

// The index counts method ops alone: with ops style, method, slot, method the positions are 1 and
// 3, so index 1 reads op 3. An index out of range gives an empty op.
MethodOp MaterializeRequest::Method(i32 index) const {
  if (methods_node_ != node) GatherMethods();
  if (!node || index < 0 || index >= method_count_) return MethodOp{};
  if (method_positions_) {
    i32 at = method_positions_[index];
    if (at < node->ops.Size()) {
      const SpecOp& op = NodeOp(*node, at);
      if (op.kind == SpecOpRegisteredMethod) return MethodOp{op.name, op.payload};
    }
  }
  // Reached when there is no position array or the remembered position no longer holds a method
  // op; the count is then made afresh over the ops.
  i32 n = 0;
  for (int i = 0; i < node->ops.Size(); i++) {
    const SpecOp& op = NodeOp(*node, i);
    if (op.kind != SpecOpRegisteredMethod) continue;
    if (n++ == index) return MethodOp{op.name, op.payload};
  }
  return MethodOp{};
}

El* MaterializeRequest::ResolveElement(const ComponentArgument& argument) {
  const ComponentArgument* value = argument.Some();
  if (!value || value->kind != ArgumentElement) {
    Fail(base::Str("component argument is not an Element"));
    return nullptr;
  }
  return ShellMaterializeSpec(ctx, runtime, arena, value->element, error);
}

// Zero stands for no callback; unlike ResolveElement, a missing or different argument does not
// fail the request.
u64 MaterializeRequest::ResolveCallback(const ComponentArgument& argument) const {
  const ComponentArgument* value = argument.Some();
  return value && value->kind == ArgumentCallback ? value->callback : 0;
}

void* MaterializeRequest::State(const ComponentArgument& argument, const char* kind) {
  const ComponentArgument* value = argument.Some();
  if (!value || value->kind != ArgumentState) {
    Fail(base::Str("component argument is not retained state"));
    return nullptr;
  }
  if (!runtime) {
    Fail(base::Str("retained state is unavailable"));
    return nullptr;
  }
  base::Str reason;
  void* object = runtime->component_states.Get(value->state_handle, kind, &reason, FrameArenaOf(*this));
  // The store's own reason becomes the request's failure message.
  if (!object) Fail(reason);
  return object;
}

bool MaterializeRequest::HasStyle() const {
  for (int i = 0; node && i < node->ops.Size(); i++) {
    u8 k = NodeOp(*node, i).kind;
    if (k == SpecOpNullaryStyle || k == SpecOpStyle) return true;
  }
  return false;
}

bool MaterializeRequest::StyleSetsHeight() const {
  for (int i = 0; node && i < node->ops.Size(); i++) {
    const SpecOp& op = NodeOp(*node, i);
    const style::Family* family = nullptr;
    // A nullary style's name holds both family and value and has to be parsed, while a parametric
    // op's name is the family itself.
    if (op.kind == SpecOpNullaryStyle) family = style::ParseFamily(op.name, nullptr);
    else if (op.kind == SpecOpStyle) family = style::FindFamily(op.name);
    if (family && (family->fam == style::FamH || family->fam == style::FamSize)) return true;
  }
  return false;
}

// A null element leaves the style unconsumed, so it can still be applied to a later one. After
// ApplyStyle or TakeStyle has consumed it, the element comes back unchanged.
El* MaterializeRequest::ApplyStyle(El* element) {
  if (!element || style_consumed) return element;
  style_consumed = true;
  ShellApplyNodeStyle(ctx, arena, index, element, error);
  return element;
}

// Passes the style to the caller as a function and a frame-arena record, so it must be run before
// the frame's memory is reused. An empty result means it was already consumed or there was no
// memory.
DeferredStyle MaterializeRequest::TakeStyle() {
  if (style_consumed) return DeferredStyle{};
  style_consumed = true;
  base::Arena* memory = FrameArenaOf(*this);
  auto* record = memory ? base::ArenaNew<DeferredNodeStyle>(memory) : nullptr;
  if (!record) return DeferredStyle{};
  *record = DeferredNodeStyle{ctx ? *ctx : Ctx{}, arena, index, error};
  return DeferredStyle{ApplyDeferredNodeStyle, record};
}

// Style comes first, then the children not yet taken. Typed children are left to the binding,
// since AppendChildren would record a failure in that mode.
El* MaterializeRequest::Finish(El* element) {
  ApplyStyle(element);
  if (children_mode != ChildrenTyped) AppendChildren(element);
  return element;
}

void ApplyDeferredNodeStyle(El* element, void* data) {
  auto* record = static_cast<DeferredNodeStyle*>(data);
  if (!record || !element) return;
  ShellApplyNodeStyle(&record->ctx, record->arena, record->index, element, record->error);
}

}  // namespace vorn::shell
