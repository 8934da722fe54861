// A template body laid out once as one block: its nodes, their op and child lists (one segment
// each, as the arena vector links them), the ops' arguments and every text, with the offsets of
// what a copy must fix up. A graft is then one push of the block, one copy and the fix-ups: block
// addresses, arena positions of the list segments, the lists' arena and node numbers moved past
// the arena's own. A node-by-node copy instead pays an allocation for every node, list, argument
// list and text, and a template call is nothing else but that copy.
//
// The image also keeps what every call of the template reuses about its slots: the recorded
// operation each fills, the block offset of the field each writes, and the values each style slot
// was found to take, so a call neither looks its slots up nor checks a value it took before.
//
//   body ── GraftImageLayOut (first graft, or after the body changed) ── block + fix-up lists
//        └─ PlaceSlots ── per slot: recorded op, field offset, values taken
//   Graft ── GraftBlock: Push ── memcpy ── fix-ups ── per-node lists appended at once
//   GraftCall ── texts in one Push ── Graft ── each slot's field written at its offset

#include "vorn/shell/graft_image.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>

#include "vorn/shell/spec_arena.h"

namespace vorn::shell {

// The block is copied bytewise, so everything in it must be.
static_assert(std::is_trivially_copyable_v<SpecNode> && std::is_trivially_copyable_v<SpecOp> &&
              std::is_trivially_copyable_v<Bridged> && std::is_trivially_copyable_v<BackgroundSpec> &&
              std::is_trivially_copyable_v<ShadowSpec>);

// What a call reuses about one slot of the template.
struct SlotPlace {
  const SpecOp* op = nullptr;  // the body's operation an argument or handler slot fills; null else
  u32 at = 0;                  // the block offset of the field the slot writes (placed images)
  AcceptedValues taken;        // the one-argument values the slot's style took
};

struct GraftImage {
  const SpecArena* body = nullptr;  // what it was laid out from, at that revision
  u32 revision = 0;
  bool usable = false;  // false: the body needs the node-by-node copy
  char* bytes = nullptr;
  u32 size = 0;
  base::Vec<u32> node_at;     // each node's record in the block
  base::Vec<u32> addresses;   // pointer fields holding an offset into the block
  base::Vec<u32> positions;   // segment positions holding an offset into the block
  base::Vec<u32> vec_arenas;  // the arena field of every list with items
  base::Vec<u32> numbers;     // node numbers of the body (children, ops' held nodes)
  base::Vec<u32> policy_at;   // policy fields of the nodes that hold one
  base::Vec<u8> attached, claimed, height;
  base::Vec<i32> holder;       // the body's holder of each node, -1 for none
  u64 structure = 0;           // the graft's term of the structure number
  base::Vec<SlotPlace> slots;  // one per slot of the template
  // Every slot's field is in the block where the slot write would find it: a call writes each at
  // its offset. False sends a call's writes to the slot writes one by one, and their refusals.
  bool placed = false;
};

void GraftImageFree(GraftImage* image) {
  if (!image) return;
  std::free(image->bytes);
  image->node_at.Free();
  image->addresses.Free();
  image->positions.Free();
  image->vec_arenas.Free();
  image->numbers.Free();
  image->policy_at.Free();
  image->attached.Free();
  image->claimed.Free();
  image->height.Free();
  image->holder.Free();
  image->slots.Free();
  delete image;
}

namespace {

constexpr u32 kBlockAlign = 8;
static_assert(alignof(SpecNode) <= kBlockAlign && alignof(SpecOp) <= kBlockAlign && alignof(Bridged) <= kBlockAlign &&
              alignof(base::ArenaVecSegment) <= kBlockAlign);

// Where a segment's items begin, as the arena vector lays them out.
int SegmentHeader(int align) {
  alignas(16) char probe[64];
  return (int)(base::ArenaVecItems(reinterpret_cast<base::ArenaVecSegment*>(probe), align) - probe);
}

// A body the block copy reproduces: every node present, and nothing whose copy runs code of its
// own (a registered payload is rebuilt per copy) or that the copy by parts lays out differently.
bool ImageCanCopy(const SpecArena& body) {
  for (int i = 0; i < body.nodes.len; i++) {
    const SpecNode* node = body.nodes[i];
    if (!node) return false;
    const Component& c = node->component;
    if (c.payload.build || c.virtual_list || c.lazy_list) return false;
    for (const SpecOp& op : node->ops) {
      if (op.payload) return false;
    }
  }
  return body.attached.len >= body.nodes.len && body.claimed.len >= body.nodes.len;
}

// Writes the block and its fix-up lists. Records are built as local copies whose pointer fields
// are turned into block offsets, then written at the offset they were given.
struct ImageWriter {
  GraftImage* image;
  base::Vec<char> bytes;
  base::Vec<u32> first_op;  // each node's first op record in the block; 0 for a node without ops
  bool ok = true;

  u32 Take(u64 size) {
    u64 at = ((u64)bytes.len + kBlockAlign - 1) & ~(u64)(kBlockAlign - 1);
    if (at + size > 0x7FFFFFF0ull || !bytes.AppendBlanks((int)(at + size - (u64)bytes.len))) {
      ok = false;
      return 0;
    }
    return (u32)at;
  }
  void Put(u32 at, const void* record, size_t size) {
    if (ok) std::memcpy(bytes.els + at, record, size);
  }
  // The offset of a field of a record that will be written at `at`.
  template <class R, class F>
  static u32 FieldAt(u32 at, const R& record, const F& field) {
    return at + (u32)((const char*)&field - (const char*)&record);
  }
  void Note(base::Vec<u32>& list, u32 offset) { ok = ok && list.Append(offset); }
  // Points a field at block memory: the field holds the offset, the copy adds the block's address.
  template <class R, class P>
  void Address(u32 at, const R& record, P*& field, u32 target) {
    field = (P*)(uintptr_t)target;
    Note(image->addresses, FieldAt(at, record, field));
  }
  // A text as StrDup copies it: bytes and a NUL, or no text for an absent one.
  template <class R>
  void Text(u32 at, const R& record, base::Str& text) {
    if (!text.s || text.len < 0) {
      text = base::Str();
      return;
    }
    u32 to = Take((u64)text.len + 1);
    if (!ok) return;
    if (text.len > 0) std::memcpy(bytes.els + to, text.s, (size_t)text.len);
    bytes.els[to + (u32)text.len] = 0;
    Address(at, record, text.s, to);
  }
  void Background(u32 at, BackgroundSpec spec) {
    Text(at, spec, spec.color);
    Text(at, spec, spec.from_color);
    Text(at, spec, spec.to_color);
    Text(at, spec, spec.text);
    Text(at, spec, spec.color_space);
    Put(at, &spec, sizeof spec);
  }
  // One argument, with what DupBridged copies of it.
  void Argument(u32 at, Bridged value) {
    if (value.kind == BridgedString) {
      Text(at, value, value.string);
    } else if (value.kind == BridgedBackground && value.background) {
      u32 to = Take(sizeof(BackgroundSpec));
      if (ok) Background(to, *value.background);
      Address(at, value, value.background, to);
    } else if (value.kind == BridgedShadows && value.shadows && value.shadow_count > 0) {
      u32 to = Take((u64)value.shadow_count * sizeof(ShadowSpec));
      for (i32 i = 0; ok && i < value.shadow_count; i++) {
        ShadowSpec shadow = value.shadows[i];
        u32 one = to + (u32)i * (u32)sizeof(ShadowSpec);
        Text(one, shadow, shadow.color);
        Put(one, &shadow, sizeof shadow);
      }
      Address(at, value, value.shadows, to);
    }
    Put(at, &value, sizeof value);
  }
  void Op(u32 at, SpecOp op) {
    Text(at, op, op.name);
    const Bridged* args = op.args;
    i32 count = op.args && op.arg_count > 0 ? op.arg_count : 0;
    op.args = nullptr;
    op.arg_count = 0;
    if (count > 0) {
      u32 to = Take((u64)count * sizeof(Bridged));
      for (i32 i = 0; ok && i < count; i++) Argument(to + (u32)i * (u32)sizeof(Bridged), args[i]);
      Address(at, op, op.args, to);
      op.arg_count = count;
    }
    if (op.kind == SpecOpStateStyle || op.kind == SpecOpGroupHover || op.kind == SpecOpSlot) {
      Note(image->numbers, FieldAt(at, op, op.node));
    }
    Put(at, &op, sizeof op);
  }
  // A list as one full segment; its items are written by `item` at their offsets.
  // The offset of the list's first item, 0 for an empty list.
  template <class T, class Item>
  u32 List(u32 at, const SpecNode& record, base::ArenaVec<T>& list, const base::ArenaVec<T>& from, Item item) {
    int count = from.Size();
    list = base::ArenaVec<T>();
    if (count <= 0) return 0;
    int header = SegmentHeader((int)alignof(T));
    u32 seg = Take((u64)header + (u64)count * sizeof(T));
    if (!ok) return 0;
    base::ArenaVecSegment head{0, 0, count, count};
    Put(seg, &head, sizeof head);
    int i = 0;
    for (const T& value : from) item(seg + (u32)header + (u32)i++ * (u32)sizeof(T), value);
    list.count = count;
    list.first = seg;
    list.last = seg;
    Note(image->positions, FieldAt(at, record, list.first));
    Note(image->positions, FieldAt(at, record, list.last));
    Note(image->vec_arenas, FieldAt(at, record, list.arena));
    return seg + (u32)header;
  }
  void Node(const SpecNode& from) {
    u32 at = Take(sizeof(SpecNode));
    if (!ok) return;
    Note(image->node_at, at);
    SpecNode node = from;
    node.building = false;
    Component& c = node.component;
    Text(at, node, c.id);
    Text(at, node, c.text);
    if (c.paint) {
      u32 to = Take(sizeof(BackgroundSpec));
      if (ok) Background(to, *c.paint);
      Address(at, node, c.paint, to);
    }
    if (c.policy) Note(image->policy_at, FieldAt(at, node, c.policy));
    u32 ops = List(at, node, node.ops, from.ops, [this](u32 to, const SpecOp& op) { Op(to, op); });
    ok = ok && first_op.Append(ops);
    List(at, node, node.children, from.children, [this](u32 to, const u32& child) {
      Put(to, &child, sizeof child);
      Note(image->numbers, to);
    });
    Put(at, &node, sizeof node);
  }
};

// The block offset of a field of a record laid out at `at`, read back from the block.
template <class R>
R BlockRecord(const GraftImage& image, u32 at) {
  R record;
  std::memcpy(&record, image.bytes + at, sizeof record);
  return record;
}

// The body's operation an argument or handler slot fills; null for a text slot, or a slot whose
// operation is not there.
const SpecOp* BodyOpOf(const SpecArena& body, const Slot& slot) {
  const SpecNode* node = slot.node >= 0 ? body.Node((u32)slot.node) : nullptr;
  return node && slot.kind != 0 && slot.op < node->ops.Size() ? &NodeOp(*node, slot.op) : nullptr;
}

// Step 2 of the layout: each slot's recorded op and, in a usable block, the offset of the field
// its write sets, found only where the slot write would accept it (the same checks, once).
bool PlaceSlots(GraftImage* image, const Template& tmpl, const base::Vec<u32>& first_op) {
  const SpecArena& body = *tmpl.arena;
  if (tmpl.slots.len > 0 && !image->slots.AppendBlanks(tmpl.slots.len)) return false;
  bool placed = image->usable;
  SpecNode probe;
  SpecOp op_probe;
  for (int i = 0; i < tmpl.slots.len; i++) {
    const Slot& slot = tmpl.slots[i];
    SlotPlace& place = image->slots[i];
    const SpecNode* node = slot.node >= 0 ? body.Node((u32)slot.node) : nullptr;
    place.op = BodyOpOf(body, slot);
    if (!placed) continue;
    u32 node_at = node ? image->node_at[slot.node] : 0;
    u32 op_at = place.op ? first_op[slot.node] + (u32)slot.op * (u32)sizeof(SpecOp) : 0;
    if (slot.kind == 0 && node && node->component.kind == SpecText) {
      place.at = ImageWriter::FieldAt(node_at, probe, probe.component.id);
    } else if (slot.kind == 1 && place.op && (place.op->kind == SpecOpStyle || place.op->kind == SpecOpCall) &&
               place.op->arg_count > slot.arg) {
      u32 args = (u32)(uintptr_t)BlockRecord<SpecOp>(*image, op_at).args;
      place.at = args + (u32)slot.arg * (u32)sizeof(Bridged);
    } else if (slot.kind == 2 && place.op && place.op->kind == SpecOpHandler) {
      place.at = ImageWriter::FieldAt(op_at, op_probe, op_probe.callback);
    } else {
      placed = false;
    }
  }
  image->placed = placed;
  return true;
}

// Lays the body out; an image that is not usable sends every graft to the copy by parts. False
// when memory ran out for the slots' places.
bool GraftImageLayOut(GraftImage* image, const Template& tmpl) {
  const SpecArena& body = *tmpl.arena;
  image->body = &body;
  image->revision = body.revision;
  image->usable = false;
  ImageWriter writer{image, {}};
  if (ImageCanCopy(body) && body.nodes.len > 0) {
    for (int i = 0; writer.ok && i < body.nodes.len; i++) {
      writer.Node(*body.nodes[i]);
      i32 holder = i < body.parent.len && body.parent[i] >= 0 ? body.parent[i] : -1;
      writer.ok = writer.ok && image->attached.Append(body.attached[i]) && image->claimed.Append(body.claimed[i]) &&
                  image->height.Append(i < body.height.len ? body.height[i] : 1) && image->holder.Append(holder);
    }
    if (writer.ok) {
      image->size = (u32)writer.bytes.len;
      image->bytes = writer.bytes.Take();
      image->structure = StructureMix(9, body.structure);
      image->usable = image->bytes != nullptr;
    }
    writer.bytes.Free();
  }
  bool ok = PlaceSlots(image, tmpl, writer.first_op);
  writer.first_op.Free();
  return ok;
}

// The template's image, laid out again when the body changed since (or was replaced); null when
// memory runs out.
GraftImage* ImageOf(const Template& tmpl) {
  GraftImage* image = tmpl.image;
  if (image && image->body == tmpl.arena && image->revision == tmpl.arena->revision) return image;
  GraftImageFree(image);
  tmpl.image = nullptr;
  image = new (std::nothrow) GraftImage();
  if (!image) return nullptr;
  if (!GraftImageLayOut(image, tmpl)) {
    GraftImageFree(image);
    return nullptr;
  }
  tmpl.image = image;
  return image;
}

}  // namespace

bool TemplateGraftsAsBlock(const Template& tmpl) {
  const GraftImage* image = tmpl.arena ? ImageOf(tmpl) : nullptr;
  return image && image->usable;
}

const SpecOp* TemplateSlotOp(const Template& tmpl, int slot) {
  const GraftImage* image = tmpl.arena ? ImageOf(tmpl) : nullptr;
  if (image) return slot >= 0 && slot < image->slots.len ? image->slots[slot].op : nullptr;
  // Without memory for the image, the body is read as it is.
  return tmpl.arena && slot >= 0 && slot < tmpl.slots.len ? BodyOpOf(*tmpl.arena, tmpl.slots[slot]) : nullptr;
}

bool TemplateSlotTook(const Template& tmpl, int slot, const Bridged& value) {
  const GraftImage* image = tmpl.arena && AcceptedValues::Keepable(value) ? ImageOf(tmpl) : nullptr;
  return image && slot >= 0 && slot < image->slots.len && image->slots[slot].taken.Has(value);
}

void TemplateSlotKeep(const Template& tmpl, int slot, const Bridged& value) {
  GraftImage* image = tmpl.arena && AcceptedValues::Keepable(value) ? ImageOf(tmpl) : nullptr;
  if (image && slot >= 0 && slot < image->slots.len) image->slots[slot].taken.Add(value);
}

namespace {

// The texts a call writes, copied one after another into one piece of the arena taken for all.
struct CallTexts {
  char* at = nullptr;
  // A text child's copy, as the slot write makes it: an empty text for a text it cannot copy.
  base::Str Child(base::Str text) {
    if (!text.s || text.len < 0) text = base::Str("", 0);
    return Copy(text);
  }
  // An argument's copy, as the copy of an argument makes it: no text for none.
  base::Str Argument(base::Str text) {
    if (!text.s || text.len < 0) return base::Str();
    return Copy(text);
  }
  static u64 Size(base::Str text) { return text.s && text.len > 0 ? (u64)text.len + 1 : 1; }

 private:
  base::Str Copy(base::Str text) {
    char* to = at;
    if (text.len > 0) std::memcpy(to, text.s, (size_t)text.len);
    to[text.len] = 0;
    at += text.len + 1;
    return base::Str(to, text.len);
  }
};

// Each slot's write, one by one, after a graft of any kind.
u32 GraftThenWrite(SpecArena* spec, const Template& tmpl, const SlotValue* values, SpecError* error) {
  u32 root = spec->Graft(tmpl);
  if (root == kSpecNoNode) return root;
  u32 base_index = root - (u32)tmpl.root;
  for (int i = 0; i < tmpl.slots.len; i++) {
    if (!spec->WriteSlot(base_index, tmpl.slots[i], values[i], error)) return kSpecNoNode;
  }
  return root;
}

}  // namespace

u32 GraftCall(SpecArena* spec, const Template& tmpl, const SlotValue* values, SpecError* error) {
  const GraftImage* image = tmpl.arena ? ImageOf(tmpl) : nullptr;
  int count = tmpl.slots.len;
  bool placed = image && image->placed && spec->arena;
  u64 size = 0;
  for (int i = 0; placed && i < count; i++) {
    const SlotValue& v = values[i];
    placed = v.kind == tmpl.slots[i].kind;
    if (v.kind == 0) size += CallTexts::Size(v.text);
    if (v.kind == 1 && v.value.kind == BridgedString) size += CallTexts::Size(v.value.string);
  }
  if (!placed) return GraftThenWrite(spec, tmpl, values, error);
  // The texts go in first: a call that runs out of memory for them grafts nothing.
  CallTexts texts;
  if (size > 0) {
    texts.at = size < 0x7FFFFFFFull ? (char*)spec->arena->Push(size, 1, false) : nullptr;
    if (!texts.at) return kSpecNoNode;
  }
  u32 root = spec->Graft(tmpl);
  if (root == kSpecNoNode) return root;
  char* block = (char*)spec->nodes[(int)(root - (u32)tmpl.root)] - image->node_at[0];
  for (int i = 0; i < count; i++) {
    const SlotValue& v = values[i];
    char* field = block + image->slots[i].at;
    if (v.kind == 0) {
      base::Str text = texts.Child(v.text);
      std::memcpy(field, &text, sizeof text);
    } else if (v.kind == 1) {
      Bridged value = v.value;
      if (value.kind == BridgedString) {
        value.string = texts.Argument(value.string);
      } else {
        value = DupBridged(spec->arena, value);
      }
      std::memcpy(field, &value, sizeof value);
    } else {
      std::memcpy(field, &v.callback, sizeof v.callback);
    }
  }
  // As many changes as the writes one by one count.
  spec->revision += (u32)count;
  return root;
}

u32 SpecArena::GraftBlock(const GraftImage& image, i32 root) {
  int count = image.node_at.len;
  if (!arena || !ReserveNodes(count) || !policies.Reserve(policies.len + image.policy_at.len)) return kSpecNoNode;
  char* block = (char*)arena->Push(image.size, kBlockAlign, false);
  u32 position = block ? base::ArenaOffsetOfInline(arena, block) : 0;
  // Segment links are 32-bit arena positions: a block past them cannot be linked (its bytes stay
  // unused, as any failed render's do).
  if (!position || (u64)position + image.size > 0xFFFFFFFFull) return kSpecNoNode;
  std::memcpy(block, image.bytes, image.size);
  for (u32 at : image.addresses) {
    uintptr_t field;
    std::memcpy(&field, block + at, sizeof field);
    field += (uintptr_t)block;
    std::memcpy(block + at, &field, sizeof field);
  }
  for (u32 at : image.positions) {
    u32 field;
    std::memcpy(&field, block + at, sizeof field);
    field += position;
    std::memcpy(block + at, &field, sizeof field);
  }
  for (u32 at : image.vec_arenas) std::memcpy(block + at, &arena, sizeof arena);
  u32 base_index = (u32)nodes.len;
  for (u32 at : image.numbers) {
    u32 field;
    std::memcpy(&field, block + at, sizeof field);
    field += base_index;
    std::memcpy(block + at, &field, sizeof field);
  }
  for (u32 at : image.policy_at) {
    Policy* policy;
    std::memcpy(&policy, block + at, sizeof policy);
    policies.Append(policy);
    PolicyRetain(policy);
  }
  // The five lists have room (reserved above): the nodes are written past their ends, over the
  // zeroed spare every list keeps, and the lengths moved on together.
  int end = nodes.len;
  for (int i = 0; i < count; i++) {
    nodes.els[end + i] = (SpecNode*)(block + image.node_at[i]);
    attached.els[end + i] = image.attached[i];
    claimed.els[end + i] = image.claimed[i];
    parent.els[end + i] = image.holder[i] >= 0 ? image.holder[i] + (i32)base_index : -1;
    height.els[end + i] = image.height[i];
  }
  nodes.len += count;
  attached.len += count;
  claimed.len += count;
  parent.len += count;
  height.len += count;
  u32 top = base_index + (u32)root;
  if (top < (u32)nodes.len) {
    attached[(int)top] = 0;
    parent[(int)top] = -1;
  }
  structure = StructureMix(structure, image.structure);
  return top;
}

u32 SpecArena::Graft(const Template& tmpl) {
  const GraftImage* image = tmpl.arena ? ImageOf(tmpl) : nullptr;
  if (!image || !image->usable) return GraftByParts(tmpl);
  revision++;
  return GraftBlock(*image, tmpl.root);
}

}  // namespace vorn::shell
