// The storage of markdown syntax trees: nodes of four 32-bit words in the caller's arena, their
// string records (tag, LEB128 length, bytes, NUL) in a singly linked list per node, per-kind numbers
// stored as records, and table column-alignment arrays. Positions that do not fit 32 bits are 0,
// so the affected node or field reads as absent. A string grows in place while it is the arena's
// newest allocation, so text built from many adjacent pieces is not copied again and again.

#include <cstring>

#include "vorn/markdown/compile.h"
#include "vorn/markdown/markdown.h"

namespace markdown {

namespace {

// A record: next (u32, unaligned), tag, LEB128 length, bytes, NUL.
constexpr int kRecordHead = 5;

u8* RecordAt(base::Arena* arena, u32 pos) { return (u8*)base::ArenaPtrFromPosInline(arena, pos); }

u32 RecordNext(const u8* r) {
  u32 next = 0;
  std::memcpy(&next, r, 4);
  return next;
}

void SetRecordNext(u8* r, u32 next) { std::memcpy(r, &next, 4); }

// LEB128 lengths, with the one-byte case (under 128 bytes, most text pieces) inline.
int LengthSize(u32 len) { return len < 0x80 ? 1 : base::VarintSize(len); }

int PutLength(u8* at, u32 len) {
  if (len < 0x80) {
    *at = (u8)len;
    return 1;
  }
  return base::VarintPut((char*)at, len);
}

int GetLength(const u8* at, u32* len) {
  if (*at < 0x80) {
    *len = *at;
    return 1;
  }
  return base::VarintGet((const char*)at, len);
}

base::Str RecordText(u8* r) {
  u32 len = 0;
  int n = GetLength(r + kRecordHead, &len);
  return base::Str((const char*)r + kRecordHead + n, (int)len);
}

// The record with the tag; *prev_pos receives its predecessor's position (0 when it is the head).
u32 FindRecord(base::Arena* arena, const Node* node, NodeStrKind kind, u32* prev_pos) {
  if (!arena || !node) return 0;
  u32 prev = 0;
  for (u32 pos = node->attributes; pos != 0;) {
    u8* r = RecordAt(arena, pos);
    if (!r) return 0;
    if (r[4] == (u8)kind) {
      if (prev_pos) *prev_pos = prev;
      return pos;
    }
    prev = pos;
    pos = RecordNext(r);
  }
  return 0;
}

void Unlink(base::Arena* arena, Node* node, u32 pos, u32 prev) {
  u32 next = RecordNext(RecordAt(arena, pos));
  if (prev == 0) node->attributes = next;
  else SetRecordNext(RecordAt(arena, prev), next);
}

// Writes a record of a + b at the head of the node's list; false when the arena is exhausted. The
// caller holds the arena's mutex.
bool PushRecord(base::Arena* arena, Node* node, NodeStrKind kind, base::Str a, base::Str b) {
  u64 len = (u64)a.len + (u64)b.len;
  if (len > 0xFFFFFFFFull) return false;
  int vs = LengthSize((u32)len);
  u8* r = (u8*)base::ArenaPushLockedInline(arena, kRecordHead + (u64)vs + len + 1, 1, false);
  if (!r) return false;
  u32 pos = base::ArenaOffsetOfInline(arena, r);
  if (pos == 0) return false;
  SetRecordNext(r, node->attributes);
  r[4] = (u8)kind;
  u8* body = r + kRecordHead + PutLength(r + kRecordHead, (u32)len);
  if (a.len > 0) std::memcpy(body, a.s, (size_t)a.len);
  if (b.len > 0) std::memcpy(body + a.len, b.s, (size_t)b.len);
  body[len] = 0;
  node->attributes = pos;
  return true;
}

// Appends to the record at pos when it ends at the arena's top and the block has room. The caller
// holds the arena's mutex.
bool GrowInPlace(base::Arena* arena, u32 pos, base::Str more) {
  u8* r = RecordAt(arena, pos);
  u32 old_len = 0;
  int old_vs = GetLength(r + kRecordHead, &old_len);
  u64 new_len = (u64)old_len + (u64)more.len;
  if (new_len > 0x7FFFFFFFull) return false;
  int new_vs = LengthSize((u32)new_len);
  base::Arena* cur = arena->current;
  u8* end = r + kRecordHead + old_vs + old_len + 1;
  if (end != (u8*)cur + cur->used) return false;
  u64 extra = (u64)(new_vs - old_vs) + (u64)more.len;
  if (cur->used + extra > cur->length) return false;
  if (!base::ArenaPushLockedInline(arena, extra, 1, false)) return false;
  u8* body = r + kRecordHead + new_vs;
  if (new_vs != old_vs) std::memmove(body, r + kRecordHead + old_vs, old_len);
  PutLength(r + kRecordHead, (u32)new_len);
  std::memcpy(body + old_len, more.s, (size_t)more.len);
  body[new_len] = 0;
  return true;
}

}  // namespace

Node* NodeNewHeld(base::Arena* arena, NodeKind kind) {
  if (!arena) return nullptr;
  Node* n = (Node*)base::ArenaPushLockedInline(arena, sizeof(Node), 4, true);
  if (!n) return nullptr;
  n->kind = (u8)kind;
  return n;
}

Node* NodeNew(base::Arena* arena, NodeKind kind) {
  base::ArenaLockScope lock(arena);
  return NodeNewHeld(arena, kind);
}

bool NodeHasChildren(NodeKind kind) {
  switch (kind) {
    case NodeKind::Root:
    case NodeKind::Blockquote:
    case NodeKind::FootnoteDefinition:
    case NodeKind::List:
    case NodeKind::Delete:
    case NodeKind::Emphasis:
    case NodeKind::Link:
    case NodeKind::LinkReference:
    case NodeKind::Strong:
    case NodeKind::Heading:
    case NodeKind::Table:
    case NodeKind::TableRow:
    case NodeKind::TableCell:
    case NodeKind::ListItem:
    case NodeKind::Paragraph:
      return true;
    default:
      return false;
  }
}

Node* NodeFromPos(base::Arena* arena, u32 pos) { return NodeAt(arena, pos); }

void NodeAppendChild(base::Arena* arena, Node* parent, Node* child) { NodeLinkLast(arena, parent, child); }

base::Str NodeGetStr(base::Arena* arena, const Node* node, NodeStrKind kind) {
  u32 pos = FindRecord(arena, node, kind, nullptr);
  return pos ? RecordText(RecordAt(arena, pos)) : base::Str("", 0);
}

int NodeGetStrLen(base::Arena* arena, const Node* node, NodeStrKind kind) { return NodeGetStr(arena, node, kind).len; }

bool NodeHasStr(base::Arena* arena, const Node* node, NodeStrKind kind) {
  return FindRecord(arena, node, kind, nullptr) != 0;
}

void NodeClearStr(base::Arena* arena, Node* node, NodeStrKind kind) {
  u32 prev = 0;
  u32 pos = FindRecord(arena, node, kind, &prev);
  if (pos) Unlink(arena, node, pos, prev);
}

void NodeSetStrHeld(base::Arena* arena, Node* node, NodeStrKind kind, base::Str value) {
  if (!arena || !node) return;
  NodeClearStr(arena, node, kind);
  if (value.s && value.len > 0) PushRecord(arena, node, kind, value, base::Str());
}

void NodeSetStr(base::Arena* arena, Node* node, NodeStrKind kind, base::Str value) {
  base::ArenaLockScope lock(arena);
  NodeSetStrHeld(arena, node, kind, value);
}

void NodeGrowStr(base::Arena* arena, Node* node, NodeStrKind kind, base::Str more) {
  base::ArenaLockScope lock(arena);
  NodeGrowStrHeld(arena, node, kind, more);
}

void NodeGrowStrHeld(base::Arena* arena, Node* node, NodeStrKind kind, base::Str more) {
  if (!arena || !node || !more.s || more.len <= 0) return;
  u32 prev = 0;
  u32 pos = FindRecord(arena, node, kind, &prev);
  if (pos == 0) {
    PushRecord(arena, node, kind, more, base::Str());
    return;
  }
  if (GrowInPlace(arena, pos, more)) return;
  base::Str old = RecordText(RecordAt(arena, pos));
  if (!PushRecord(arena, node, kind, old, more)) return;
  // The new record is the head; the old one is unlinked behind it (its bytes stay in the arena).
  Unlink(arena, node, pos, prev == 0 ? node->attributes : prev);
}

u32 NodePerKind(base::Arena* arena, const Node* node) {
  base::Str s = NodeGetStr(arena, node, NodeStrKind::PerKind);
  if (s.len <= 0) return 0;
  u32 v = 0;
  base::VarintGet(s.s, &v);
  return v;
}

void NodeSetPerKindHeld(base::Arena* arena, Node* node, u32 value) {
  char buf[8];
  int n = base::VarintPut(buf, value);
  NodeSetStrHeld(arena, node, NodeStrKind::PerKind, base::Str(buf, n));
}

void NodeSetPerKind(base::Arena* arena, Node* node, u32 value) {
  base::ArenaLockScope lock(arena);
  NodeSetPerKindHeld(arena, node, value);
}

// --- Column alignments: LEB128 count, then 2 bits per column ---

u32 ArenaAlignNew(base::Arena* arena, int count) {
  if (!arena || count <= 0) return 0;
  int vs = base::VarintSize((u32)count);
  int bytes = vs + (count + 3) / 4;
  u8* p = (u8*)arena->Push((u64)bytes, 1, true);
  if (!p) return 0;
  base::VarintPut((char*)p, (u32)count);
  return base::ArenaOffsetOf(arena, p);
}

int ArenaAlignCount(base::Arena* arena, u32 pos) {
  if (!arena || pos == 0) return 0;
  u32 count = 0;
  base::VarintGet((const char*)base::ArenaPtrFromPos(arena, pos), &count);
  return (int)count;
}

AlignKind ArenaAlignAt(base::Arena* arena, u32 pos, int column) {
  int count = ArenaAlignCount(arena, pos);
  if (column < 0 || column >= count) return AlignKind::None;
  const u8* p = (const u8*)base::ArenaPtrFromPos(arena, pos) + base::VarintSize((u32)count);
  return (AlignKind)((p[column / 4] >> (2 * (column % 4))) & 3);
}

void ArenaAlignSet(base::Arena* arena, u32 pos, int column, AlignKind align) {
  int count = ArenaAlignCount(arena, pos);
  if (column < 0 || column >= count) return;
  u8* p = (u8*)base::ArenaPtrFromPos(arena, pos) + base::VarintSize((u32)count);
  int shift = 2 * (column % 4);
  p[column / 4] = (u8)((p[column / 4] & ~(3 << shift)) | (((int)align & 3) << shift));
}

}  // namespace markdown
