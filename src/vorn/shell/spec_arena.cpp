// The spec arena's building calls, copies, structure number and render snapshots. Every check of a
// building call runs before anything changes, and the one append that can fail comes before the
// structure term, the marks and the holder are written, so a refused or failed call leaves the
// arena exactly as it was. Heights are kept per node so that the nesting checks read one byte per
// level and stop at the first ancestor that is already tall enough.

#include "vorn/shell/spec_arena.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "vorn/base/str.h"

namespace vorn::shell {

namespace {

template <class T>
T* AllocArray(base::Arena* memory, int count) {
  if (count <= 0) return nullptr;
  void* p = memory ? memory->Push((u64)count * sizeof(T), alignof(T), true) : std::calloc((size_t)count, sizeof(T));
  return (T*)p;
}

// StrDup, without the call for an absent text (most of a node's texts are): both give no text.
base::Str CopyText(base::Arena* memory, base::Str text) { return text.s ? base::StrDup(memory, text) : base::Str(); }

BackgroundSpec CopyBackgroundSpec(base::Arena* memory, const BackgroundSpec& spec) {
  BackgroundSpec c = spec;
  c.color = CopyText(memory, spec.color);
  c.from_color = CopyText(memory, spec.from_color);
  c.to_color = CopyText(memory, spec.to_color);
  c.text = CopyText(memory, spec.text);
  c.color_space = CopyText(memory, spec.color_space);
  return c;
}

u64 NameTerm(base::Str name) {
  u64 h = 0;
  for (int i = 0; i < name.len; i++) h = StructureMix(h, (u8)name.s[i]);
  return StructureMix(h, name.len < 0 ? 0 : (u64)name.len);
}

// name_term is NameTerm(op.name).
u64 OpTerm(const SpecOp& op, u64 name_term) {
  u64 e = name_term;
  switch (op.kind) {
    case SpecOpNullaryStyle:
      return StructureMix(1, e);
    case SpecOpStyle:
      return StructureMix(2, e);
    case SpecOpCall:
    case SpecOpRegisteredMethod:
      return StructureMix(3, e);
    case SpecOpHandler:
      return StructureMix(4, e);
    case SpecOpAction:
      return StructureMix(5, e);
    case SpecOpStateStyle:
      return StructureMix(StructureMix(6, e), op.node);
    case SpecOpGroupHover:
      return StructureMix(10, op.node);
    case SpecOpSlot:
      return StructureMix(StructureMix(7, e), op.node);
    default:
      return 0;
  }
}

// ArenaVec::Append, in place while the list's last segment has room (a node's ops and children
// nearly always land there), else through the vector's own append, which opens a segment.
template <class T>
bool AppendToList(base::ArenaVec<T>& list, base::Arena* arena, const T& item) {
  if (list.last && list.arena) {
    auto* seg = static_cast<base::ArenaVecSegment*>(base::ArenaPtrFromPosInline(list.arena, list.last));
    if (seg->count < seg->cap) {
      reinterpret_cast<T*>(base::ArenaVecItems(seg, (int)alignof(T)))[seg->count++] = item;
      list.count++;
      return true;
    }
  }
  return list.Append(arena, item);
}

bool Refuse(SpecError* error, u8 kind, base::Str name = base::Str()) {
  if (error) {
    error->kind = kind;
    error->name = name;
  }
  return false;
}

}  // namespace

u64 StructureMix(u64 a, u64 b) {
  u64 x = b * 0x9E3779B97F4A7C15ull;
  x ^= (a << 23) | (a >> 41);
  x ^= x >> 30;
  x *= 0xBF58476D1CE4E5B9ull;
  x ^= x >> 27;
  return x;
}

const char* ComponentName(const Component& c) {
  if (c.kind < SpecRegistered) return kSpecKindNames[c.kind];
  if (c.kind == SpecRegistered && c.id.s && c.id.len > 0) return c.id.s;
  return "element";
}

// A frame asks for one per registered control and per keyed list or motion without an id: the
// digits are written by hand, as a trip through printf was a large part of what materializing a
// control cost.
base::Str SpecNodeId(base::Arena* memory, u32 index) {
  static constexpr char kPrefix[] = "vorn-shell-spec-";
  constexpr int kPrefixLen = (int)sizeof kPrefix - 1;
  char text[kPrefixLen + 10];
  std::memcpy(text, kPrefix, kPrefixLen);
  char digits[base::kDecimalRoom];
  char* end = digits + sizeof digits;
  char* at = base::DecimalBefore(end, index, false);
  int n = (int)(end - at);
  std::memcpy(text + kPrefixLen, at, (size_t)n);
  return base::StrDup(memory ? memory : base::GetTempArena(), base::Str(text, kPrefixLen + n));
}

base::Str SpecErrorMessage(base::Arena* memory, const SpecError& error) {
  base::Str text;
  switch (error.kind) {
    case SpecErrorClaimed:
      text = base::Str(
          "this element was given to a method that takes one \xE2\x80\x94 a state style's declarations, or a named "
          "slot such as content \xE2\x80\x94 and cannot also be added to the tree");
      break;
    case SpecErrorStale:
      text = base::Str(
          "this element belongs to a previous render pass; elements are single-use values and must be rebuilt each "
          "time render runs");
      break;
    case SpecErrorAttached:
      text = base::fmt("element `%s` was already added to a parent; elements are single-use values", error.name);
      break;
    case SpecErrorSelf:
      text = base::Str("an element cannot be added to itself");
      break;
    case SpecErrorMounted:
      text = base::Str(
          "a child view handle can be mounted only once in one snapshot; create a second Entity for a second "
          "position");
      break;
    case SpecErrorTooDeep:
      text = base::fmt(
          "this element would nest the description more than %d levels deep; elements, filled slots and component "
          "element arguments may nest at most %d levels",
          kSpecMaxDepth, kSpecMaxDepth);
      break;
    case SpecErrorCycle:
      text = base::Str("an element cannot be placed inside itself or inside an element it contains");
      break;
    default:
      return base::Str();
  }
  if (!text.s) return base::Str();
  return base::StrDup(memory, text);
}

// --- Copies ---

Bridged DupBridged(base::Arena* memory, const Bridged& value) {
  Bridged c = value;
  if (value.kind == BridgedString) {
    c.string = base::StrDup(memory, value.string);
  } else if (value.kind == BridgedBackground && value.background) {
    c.background = AllocArray<BackgroundSpec>(memory, 1);
    if (c.background) *c.background = CopyBackgroundSpec(memory, *value.background);
  } else if (value.kind == BridgedShadows && value.shadows && value.shadow_count > 0) {
    c.shadows = AllocArray<ShadowSpec>(memory, value.shadow_count);
    if (!c.shadows) c.shadow_count = 0;
    for (i32 i = 0; c.shadows && i < value.shadow_count; i++) {
      c.shadows[i] = value.shadows[i];
      c.shadows[i].color = base::StrDup(memory, value.shadows[i].color);
    }
  }
  return c;
}

ComponentArgument CopyArgument(base::Arena* memory, const ComponentArgument& argument, u32 offset) {
  ComponentArgument c = argument;
  c.text = base::StrDup(memory, argument.text);
  if (argument.kind == ArgumentElement) c.element = argument.element + offset;
  c.items = nullptr;
  c.item_count = 0;
  if (argument.items && argument.item_count > 0) {
    c.items = AllocArray<ComponentArgument>(memory, argument.item_count);
    if (c.items) {
      c.item_count = argument.item_count;
      for (i32 i = 0; i < argument.item_count; i++) c.items[i] = CopyArgument(memory, argument.items[i], offset);
    }
  }
  return c;
}

ComponentPayload CopyPayload(base::Arena* memory, const ComponentPayload& payload, u32 offset) {
  if (!payload.build) return payload;
  ComponentArgument* args = nullptr;
  i32 count = payload.args && payload.arg_count > 0 ? payload.arg_count : 0;
  if (count > 0) {
    args = AllocArray<ComponentArgument>(memory, count);
    if (!args) return ComponentPayload{};
    for (i32 i = 0; i < count; i++) args[i] = CopyArgument(memory, payload.args[i], offset);
  }
  PayloadBuild build(memory);
  if (!payload.build(&build, args, count)) return ComponentPayload{};
  return ComponentPayload{build.payload, build.tag, payload.build, args, count};
}

Component SpecArena::CopyComponent(const Component& component) {
  Component c = component;
  c.id = CopyText(arena, component.id);
  c.text = CopyText(arena, component.text);
  if (component.paint) {
    c.paint = AllocArray<BackgroundSpec>(arena, 1);
    if (c.paint) *c.paint = CopyBackgroundSpec(arena, *component.paint);
  }
  if (component.policy) {
    if (policies.Append(component.policy)) PolicyRetain(component.policy);
    else c.policy = nullptr;
  }
  if (const VirtualListSpec* v = component.virtual_list) {
    c.virtual_list = AllocArray<VirtualListSpec>(arena, 1);
    if (c.virtual_list) {
      *c.virtual_list = *v;
      c.virtual_list->id = base::StrDup(arena, v->id);
      int n = v->uniform ? 1 : v->count;
      c.virtual_list->sizes = v->sizes && n > 0 ? AllocArray<ItemSize>(arena, n) : nullptr;
      if (c.virtual_list->sizes) std::memcpy(c.virtual_list->sizes, v->sizes, sizeof(ItemSize) * (size_t)n);
    }
  }
  if (const LazyListSpec* l = component.lazy_list) {
    c.lazy_list = AllocArray<LazyListSpec>(arena, 1);
    if (c.lazy_list) {
      *c.lazy_list = *l;
      c.lazy_list->id = base::StrDup(arena, l->id);
    }
  }
  return c;
}

base::Str SpecArena::CopyName(base::Str name, u64* term, bool lasting) {
  if (!name.s || name.len <= 0) {
    if (term) *term = NameTerm(name);
    return base::StrDup(arena, name);
  }
  // The text is compared as well as its address, unless both are of a lasting name: scratch
  // memory that held one name may hold another by the next call.
  auto holds = [&name, lasting](const NameCopy& e) {
    return e.from == name.s && e.copy.len == name.len &&
           ((lasting && e.lasting) || std::memcmp(e.copy.s, name.s, (size_t)name.len) == 0);
  };
  int first = (int)(((uintptr_t)name.s >> 3) & (kNameCopies - 1));
  NameCopy* e = &name_copies[first];
  if (!holds(*e)) {
    // A second place, never the first, chosen by all of the address's bits: two names whose
    // texts share the first place (texts 512 bytes apart) keep a copy each instead of taking
    // turns copying themselves.
    int second = (first + 1 + (int)(((u64)(uintptr_t)name.s * 0x9E3779B97F4A7C15ull >> 32) % (kNameCopies - 1))) &
                 (kNameCopies - 1);
    e = &name_copies[second];
  }
  if (holds(*e)) {
    if (term) *term = e->term;
    return e->copy;
  }
  base::Str copy = base::StrDup(arena, name);
  u64 t = NameTerm(name);
  if (copy.s) {
    NameCopy& place = name_copies[first].from ? *e : name_copies[first];
    place = NameCopy{name.s, copy, t, lasting};
  }
  if (term) *term = t;
  return copy;
}

SpecOp SpecArena::CopyOp(const SpecOp& op, u64* name_term, bool lasting_name) {
  SpecOp c = op;
  c.name = CopyName(op.name, name_term, lasting_name);
  if (op.payload) {
    c.payload = AllocArray<ComponentPayload>(arena, 1);
    if (c.payload) *c.payload = *op.payload;
  }
  c.args = nullptr;
  c.arg_count = 0;
  if (op.args && op.arg_count > 0) {
    // Every element is written below: no zeroing.
    c.args = arena ? static_cast<Bridged*>(arena->Push(sizeof(Bridged) * (u64)op.arg_count, alignof(Bridged), false))
                   : AllocArray<Bridged>(arena, op.arg_count);
    if (c.args) {
      c.arg_count = op.arg_count;
      for (i32 i = 0; i < op.arg_count; i++) c.args[i] = DupBridged(arena, op.args[i]);
    }
  }
  return c;
}

// --- Lifetime ---

// Arenas come from the thread's spares: a table's cells each record into one every frame.
SpecArena::SpecArena() : arena(base::ArenaTakeSpare()), owns_arena(true) {}

SpecArena::SpecArena(base::Arena* memory) : arena(memory), owns_arena(false) {
  if (!arena) {
    arena = base::ArenaTakeSpare();
    owns_arena = true;
  }
}

SpecArena::~SpecArena() {
  MaterialCacheFree(material);
  ReleasePolicies();
  if (owns_arena) base::ArenaGiveBack(arena);
}

void SpecArena::ReleasePolicies() {
  for (Policy* p : policies) PolicyRelease(p);
  policies.Clear();
}

void SpecArena::Reset() {
  revision++;
  for (NameCopy& e : name_copies) e = NameCopy{};
  nodes.Clear();
  attached.Clear();
  claimed.Clear();
  parent.Clear();
  height.Clear();
  mounted.Clear();
  virtual_items = 0;
  structure = 0;
  ReleasePolicies();
  if (owns_arena && arena) arena->Reset();
}

// --- Building ---

bool SpecArena::ReserveNodes(int count) {
  int n = nodes.len + count;
  // Reserved only where there is no room: a render appends to all five for every element.
  auto reserve = [n](auto& v) { return (v.els && n <= (v.cap < 0 ? -v.cap : v.cap)) || v.Reserve(n); };
  return reserve(nodes) && reserve(attached) && reserve(claimed) && reserve(parent) && reserve(height);
}

bool SpecArena::AppendNode(SpecNode* node, u8 attached_flag, u8 claimed_flag, i32 holder, u8 node_height) {
  revision++;
  if (!ReserveNodes(1)) return false;
  // The five lists have room and one length (as GraftBlock keeps them): the node is written over
  // the zeroed spare each keeps past its end, without five appends' checks.
  int end = nodes.len;
  nodes.els[end] = node;
  attached.els[end] = attached_flag;
  claimed.els[end] = claimed_flag;
  parent.els[end] = holder;
  height.els[end] = node_height;
  nodes.len = attached.len = claimed.len = parent.len = height.len = end + 1;
  return true;
}

u32 SpecArena::Push(const Component& component) {
  // Built in place from the copy: every member has its initializer, so the memory needs no zeroing
  // (a render pushes a node per element).
  void* memory = arena ? arena->Push(sizeof(SpecNode), alignof(SpecNode), false) : nullptr;
  if (!memory) return kSpecNoNode;
  SpecNode* node = new (memory) SpecNode{CopyComponent(component)};
  if (!AppendNode(node, 0, 0, -1, 1)) return kSpecNoNode;
  structure = StructureMix(structure, component.kind == SpecRegistered ? StructureMix(59, (u64)(i64)component.index)
                                                                       : StructureMix(0, component.kind));
  return (u32)(nodes.len - 1);
}

bool SpecArena::PushChildView(const Component& component, u32* index, SpecError* error) {
  if (component.kind != SpecChildView) return Refuse(error, SpecErrorStale);
  for (u64 m : mounted) {
    if (m == component.handle) return Refuse(error, SpecErrorMounted);
  }
  if (!mounted.Reserve(mounted.len + 1)) return false;
  u32 i = Push(component);
  if (i == kSpecNoNode) return false;
  mounted.Append(component.handle);
  if (index) *index = i;
  return true;
}

bool SpecArena::PushDockArea(u64 entity, u32* index, SpecError* error) {
  for (u64 m : mounted) {
    if (m == entity) return Refuse(error, SpecErrorMounted);
  }
  if (!mounted.Reserve(mounted.len + 1)) return false;
  Component c;
  c.kind = SpecDockArea;
  c.handle = entity;
  u32 i = Push(c);
  if (i == kSpecNoNode) return false;
  mounted.Append(entity);
  if (index) *index = i;
  return true;
}

bool SpecArena::NestingWalk(int level, u32 start, const u32* held, int count, SpecError* error) const {
  i32 p = (i32)start;
  while (height[p] < level) {
    if (level > kSpecMaxDepth) return Refuse(error, SpecErrorTooDeep);
    i32 up = parent[p];
    if (up < 0) {
      for (int i = 0; i < count; i++) {
        if ((u32)p == held[i]) return Refuse(error, SpecErrorCycle);
      }
      return true;
    }
    p = up;
    level++;
  }
  return true;
}

void SpecArena::RaiseHeights(i32 from, int level) {
  for (i32 p = from; p >= 0 && height[p] < level; p = parent[p], level++) height[p] = (u8)level;
}

bool SpecArena::PushOp(u32 node, const SpecOp& op, SpecError* error, bool lasting_name) {
  revision++;
  if (!IsLive(node)) return Refuse(error, SpecErrorStale);
  if (attached[(int)node]) return Refuse(error, SpecErrorAttached, ComponentName(nodes[(int)node]->component));
  if (op.kind == SpecOpSlot) {
    u32 t = op.node;
    if (!IsLive(t)) return Refuse(error, SpecErrorStale);
    if (attached[(int)t]) return Refuse(error, SpecErrorAttached, ComponentName(nodes[(int)t]->component));
    if (parent[(int)t] != -1) return Refuse(error, SpecErrorClaimed);
    if (height[(int)t] >= kSpecMaxDepth) return Refuse(error, SpecErrorTooDeep);
    if (!NestingWalk(height[(int)t] + 1, node, &t, 1, error)) return false;
  }
  base::ArenaVec<SpecOp>& ops = nodes[(int)node]->ops;
  // A styled element takes a few ops: a new list starts with room for four, where the vector's own
  // first step of two made a node of three ops allocate twice.
  constexpr int kFirstOps = 4;
  if (ops.last == 0 && !ops.NextSegment(arena, kFirstOps)) return false;
  u64 name_term = 0;
  if (!AppendToList(ops, arena, CopyOp(op, &name_term, lasting_name))) return false;
  structure = StructureMix(structure, OpTerm(op, name_term));
  if (op.kind == SpecOpSlot) {
    parent[(int)op.node] = (i32)node;
    RaiseHeights((i32)node, height[(int)op.node] + 1);
  }
  return true;
}

bool SpecArena::Attach(u32 parent_index, u32 child, SpecError* error) {
  revision++;
  if (!IsLive(parent_index)) return Refuse(error, SpecErrorStale);
  if (attached[(int)parent_index]) {
    return Refuse(error, SpecErrorAttached, ComponentName(nodes[(int)parent_index]->component));
  }
  if (!IsLive(child)) return Refuse(error, SpecErrorStale);
  if (attached[(int)child]) return Refuse(error, SpecErrorAttached, ComponentName(nodes[(int)child]->component));
  if (claimed[(int)child]) return Refuse(error, SpecErrorClaimed);
  // A slot op recorded without its claim still gave the child a holder; a second holder would
  // hide a cycle from the walk below, which looks for the child only at the top of the chain.
  if (parent[(int)child] != -1) return Refuse(error, SpecErrorClaimed);
  if (child == parent_index) return Refuse(error, SpecErrorSelf);
  if (height[(int)child] >= kSpecMaxDepth) return Refuse(error, SpecErrorTooDeep);
  if (!NestingWalk(height[(int)child] + 1, parent_index, &child, 1, error)) return false;
  if (!AppendToList(nodes[(int)parent_index]->children, arena, child)) return false;
  structure = StructureMix(StructureMix(structure, parent_index), (1ull << 32) + child);
  attached[(int)child] = 1;
  Hold(parent_index, &child, 1);
  return true;
}

bool SpecArena::FillSlot(u32 parent_index, base::Str slot, u32 child, SpecError* error) {
  revision++;
  if (!IsLive(child)) return Refuse(error, SpecErrorStale);
  if (attached[(int)child]) return Refuse(error, SpecErrorAttached, ComponentName(nodes[(int)child]->component));
  if (claimed[(int)child]) return Refuse(error, SpecErrorClaimed);
  SpecOp op;
  op.kind = SpecOpSlot;
  op.name = slot;
  op.node = child;
  if (!PushOp(parent_index, op, error)) return false;
  return Claim(child, error);
}

bool SpecArena::CanClaim(u32 node, SpecError* error) const {
  if (!IsLive(node)) return Refuse(error, SpecErrorStale);
  if (attached[(int)node]) return Refuse(error, SpecErrorAttached, ComponentName(nodes[(int)node]->component));
  if (claimed[(int)node]) return Refuse(error, SpecErrorClaimed);
  return true;
}

bool SpecArena::Claim(u32 node, SpecError* error) {
  revision++;
  if (!CanClaim(node, error)) return false;
  structure = StructureMix(structure, StructureMix(8, node));
  claimed[(int)node] = 1;
  return true;
}

bool SpecArena::CheckLive(u32 node, SpecError* error) const {
  if (!IsLive(node)) return Refuse(error, SpecErrorStale);
  if (attached[(int)node]) return Refuse(error, SpecErrorAttached, ComponentName(nodes[(int)node]->component));
  return true;
}

bool SpecArena::CheckHold(bool check_under, u32 holder, const u32* held, int count, SpecError* error) const {
  static const u32 kFirst = 0;  // an absent list stands for node 0
  if (!held) {
    held = &kFirst;
    count = 1;
  }
  int level = 0;
  for (int i = 0; i < count; i++) {
    if (held[i] >= (u32)height.len) return Refuse(error, SpecErrorStale);
    // A node has one holder: one held already (by a slot op recorded without its claim) would
    // otherwise get a second, and the walk below, which looks for held nodes only at the top of
    // the holder's chain, would miss a cycle through it.
    if (parent[(int)held[i]] != -1) return Refuse(error, SpecErrorClaimed);
    if (height[(int)held[i]] + 1 > level) level = height[(int)held[i]] + 1;
  }
  if (level > kSpecMaxDepth) return Refuse(error, SpecErrorTooDeep);
  if (!check_under) return true;
  if (holder >= (u32)height.len) return Refuse(error, SpecErrorStale);
  return NestingWalk(level, holder, held, count, error);
}

void SpecArena::Hold(u32 holder, const u32* held, int count) {
  revision++;
  int level = 0;
  for (int i = 0; i < count; i++) {
    if (held[i] >= (u32)parent.len) continue;
    parent[(int)held[i]] = (i32)holder;
    if (height[(int)held[i]] + 1 > level) level = height[(int)held[i]] + 1;
  }
  if (holder < (u32)height.len) RaiseHeights((i32)holder, level);
}

u32 SpecArena::GraftByParts(const Template& tmpl) {
  revision++;
  u32 base = (u32)nodes.len;
  const SpecArena* from = tmpl.arena;
  if (!from) return base;
  for (int i = 0; i < from->nodes.len; i++) {
    const SpecNode* src = from->nodes[i];
    SpecNode* node = base::ArenaNew<SpecNode>(arena);
    // The nodes copied so far stay unattached, and the render's arena is discarded with them.
    if (!node || !src) return kSpecNoNode;
    node->component = CopyComponent(src->component);
    node->component.payload = CopyPayload(arena, src->component.payload, base);
    // Ops and children go in by the batch: an append takes the arena's lock and may start a
    // segment, and a graft is the whole cost of a template call.
    constexpr int kBatch = 16;
    SpecOp ops[kBatch];
    int pending = 0;
    for (const SpecOp& op : src->ops) {
      SpecOp& c = ops[pending++];
      c = CopyOp(op);
      if (c.payload) *c.payload = CopyPayload(arena, *op.payload, base);
      if (c.kind == SpecOpStateStyle || c.kind == SpecOpGroupHover || c.kind == SpecOpSlot) c.node += base;
      if (pending == kBatch) {
        node->ops.AppendMany(arena, ops, pending);
        pending = 0;
      }
    }
    if (pending > 0) node->ops.AppendMany(arena, ops, pending);
    u32 children[kBatch];
    pending = 0;
    for (u32 child : src->children) {
      children[pending++] = child + base;
      if (pending == kBatch) {
        node->children.AppendMany(arena, children, pending);
        pending = 0;
      }
    }
    if (pending > 0) node->children.AppendMany(arena, children, pending);
    i32 holder = i < from->parent.len && from->parent[i] >= 0 ? from->parent[i] + (i32)base : -1;
    u8 h = i < from->height.len ? from->height[i] : 1;
    if (!AppendNode(node, from->attached[i], from->claimed[i], holder, h)) return kSpecNoNode;
  }
  u32 root = base + (u32)tmpl.root;
  if (root < (u32)nodes.len) {
    attached[(int)root] = 0;
    parent[(int)root] = -1;
  }
  structure = StructureMix(structure, StructureMix(9, from->structure));
  return root;
}

bool SpecArena::WriteSlot(u32 base_index, const Slot& slot, const SlotValue& value, SpecError* error) {
  revision++;
  u32 target = base_index + (u32)slot.node;
  if (!IsLive(target) || slot.kind != value.kind) return Refuse(error, SpecErrorStale);
  SpecNode* node = nodes[(int)target];
  if (slot.kind == 0) {
    node->component.kind = SpecText;
    node->component.id = base::StrDup(arena, value.text);
    if (!node->component.id.s) node->component.id = base::StrDup(arena, base::Str("", 0));
    return true;
  }
  if (slot.kind > 2 || slot.op >= node->ops.Size()) return Refuse(error, SpecErrorStale);
  SpecOp& op = node->ops[slot.op];
  if (slot.kind == 1) {
    if ((op.kind != SpecOpStyle && op.kind != SpecOpCall) || op.arg_count <= slot.arg) {
      return Refuse(error, SpecErrorStale);
    }
    op.args[slot.arg] = DupBridged(arena, value.value);
    return true;
  }
  if (op.kind != SpecOpHandler) return Refuse(error, SpecErrorStale);
  op.callback = value.callback;
  return true;
}

bool SpecArena::ClaimVirtualItems(u64 count, u64 limit) {
  u64 sum = virtual_items + count;
  if (sum < virtual_items || sum > limit) return false;
  virtual_items = sum;
  return true;
}

Template::~Template() {
  GraftImageFree(image);
  delete arena;
}

}  // namespace vorn::shell

// --- Render snapshots ---

namespace vorn {

RenderSnapshot::RenderSnapshot(u64 gen, u32 root_index, shell::SpecArena* spec_arena, SnapshotRuntimeLease l)
    : generation(gen), root(root_index), spec(spec_arena), lease(l) {
  if (spec) spec->snapshot = this;
  if (lease.owner && lease.retain) lease.retain(lease.owner);
}

RenderSnapshot::~RenderSnapshot() {
  if (lease.owner) {
    if (lease.retire) lease.retire(lease.owner, generation);
    if (spec && lease.recycle && lease.recycle(lease.owner, spec)) spec = nullptr;
    if (lease.release) lease.release(lease.owner);
  }
  delete spec;
}

RenderSnapshot* RenderSnapshot::Retain() {
  refs++;
  return this;
}

void RenderSnapshot::Release() {
  if (--refs > 0) return;
  delete this;
}

u64 RenderSnapshot::Structure() const { return spec ? spec->structure : 0; }

u32 RenderSnapshot::Height() const {
  if (!spec || root >= (u32)spec->height.len) return 1;
  u32 h = spec->height[(int)root];
  return h < 1 ? 1 : h;
}

u32 RenderSnapshot::Len() const { return spec ? spec->Len() : 0; }

bool RenderSnapshot::IsEmpty() const { return !spec || spec->nodes.len == 0; }

base::Str RenderSnapshot::DebugTree(base::Arena* memory) const {
  return spec ? spec->DebugTree(memory, root) : base::Str();
}

}  // namespace vorn
