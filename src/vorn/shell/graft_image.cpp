// A template body laid out once as one block: its nodes, their op and child lists (one segment
// each, as the arena vector links them), the ops' arguments and every text, with the offsets of
// what a copy must fix up. A graft is then one push of the block, one copy and the fix-ups: block
// addresses, arena positions of the list segments, the lists' arena and node numbers moved past
// the arena's own. A node-by-node copy instead pays an allocation for every node, list, argument
// list and text, and a template call is nothing else but that copy.
//
//   body ── GraftImageLayOut (first graft, or after the body changed) ── block + fix-up lists
//   Graft ── GraftBlock: Push ── memcpy ── fix-ups ── per-node lists appended at once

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
  base::Vec<i32> holder;  // the body's holder of each node, -1 for none
  u64 structure = 0;      // the graft's term of the structure number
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
  template <class T, class Item>
  void List(u32 at, const SpecNode& record, base::ArenaVec<T>& list, const base::ArenaVec<T>& from, Item item) {
    int count = from.Size();
    list = base::ArenaVec<T>();
    if (count <= 0) return;
    int header = SegmentHeader((int)alignof(T));
    u32 seg = Take((u64)header + (u64)count * sizeof(T));
    if (!ok) return;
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
    List(at, node, node.ops, from.ops, [this](u32 to, const SpecOp& op) { Op(to, op); });
    List(at, node, node.children, from.children, [this](u32 to, const u32& child) {
      Put(to, &child, sizeof child);
      Note(image->numbers, to);
    });
    Put(at, &node, sizeof node);
  }
};

// Lays the body out; an image that is not usable sends every graft to the copy by parts.
void GraftImageLayOut(GraftImage* image, const SpecArena& body) {
  image->body = &body;
  image->revision = body.revision;
  image->usable = false;
  if (!ImageCanCopy(body) || body.nodes.len == 0) return;
  ImageWriter writer{image, {}};
  for (int i = 0; writer.ok && i < body.nodes.len; i++) {
    writer.Node(*body.nodes[i]);
    i32 holder = i < body.parent.len && body.parent[i] >= 0 ? body.parent[i] : -1;
    writer.ok = writer.ok && image->attached.Append(body.attached[i]) && image->claimed.Append(body.claimed[i]) &&
                image->height.Append(i < body.height.len ? body.height[i] : 1) && image->holder.Append(holder);
  }
  if (!writer.ok) {
    writer.bytes.Free();
    return;
  }
  image->size = (u32)writer.bytes.len;
  image->bytes = writer.bytes.Take();
  image->structure = StructureMix(9, body.structure);
  image->usable = image->bytes != nullptr;
}

// The template's image, laid out again when the body changed since (or was replaced).
const GraftImage* ImageOf(const Template& tmpl) {
  GraftImage* image = tmpl.image;
  if (image && image->body == tmpl.arena && image->revision == tmpl.arena->revision) return image;
  GraftImageFree(image);
  tmpl.image = nullptr;
  image = new (std::nothrow) GraftImage();
  if (!image) return nullptr;
  GraftImageLayOut(image, *tmpl.arena);
  tmpl.image = image;
  return image;
}

}  // namespace

bool TemplateGraftsAsBlock(const Template& tmpl) {
  const GraftImage* image = tmpl.arena ? ImageOf(tmpl) : nullptr;
  return image && image->usable;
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
