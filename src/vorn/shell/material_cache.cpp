// The materializer's per-arena cache: node flags and resolved style ops, kept while the arena's
// revision stays the same and started over (its memory rewound) once it changes.

#include "vorn/shell/material_cache.h"

#include <cstring>
#include <new>

#include "vorn/base/arena.h"
#include "vorn/base/str.h"
#include "vorn/shell/behavior.h"
#include "vorn/shell/spec_arena.h"

namespace vorn::shell {

// A style op's resolution by what it depends on: its kind and name and, for a one-number op, the
// number. The rows of a list repeat the same few styles, so the filling of one arena resolves
// each of them once. An entry keeps its own copy of the name.
struct ResolvedByName {
  static constexpr int kNameCapacity = 24;
  u8 kind = 0;
  u8 len = 0;  // 0: the entry is empty
  char name[kNameCapacity];
  u64 number = 0;  // the argument's bits; 0 for a nullary op
  ResolvedStyle style;
  // The arena's copy of the name the entry was last matched with, and the fill it was matched in:
  // within one fill the arena's copies stay where they are, so an op of that copy is matched
  // without reading the name.
  const char* copy = nullptr;
  u64 fill = 0;
};

struct MaterialCache {
  base::Arena* memory = nullptr;
  u32 revision = 0;
  u32 count = 0;
  u64 fill = 0;  // counts the fills of the node table, never 0 after the first
  MaterialNodeInfo* nodes = nullptr;
  static constexpr int kResolvedShift = 6;
  ResolvedByName resolved[1 << kResolvedShift];
};

void MaterialCacheFree(MaterialCache* cache) {
  if (!cache) return;
  // A list's rows are a spec arena of their own each frame, so each frame makes and drops a cache.
  base::ArenaGiveBack(cache->memory);
  delete cache;
}

void MaterialCacheRewind(MaterialCache* cache) {
  if (!cache) return;
  // No entry survives: the next lookup fills the table again whatever the arena's revision.
  cache->memory->Reset();
  cache->nodes = nullptr;
  cache->count = 0;
}

namespace {

// Whether the name is the literal's text: the length first, which settles nearly every op.
template <size_t N>
bool NameIs(base::Str name, const char (&literal)[N]) {
  return name.len == (int)N - 1 && name.s && std::memcmp(name.s, literal, N - 1) == 0;
}

template <size_t N>
bool IsCall(const SpecOp& op, const char (&name)[N]) {
  return op.kind == SpecOpCall && NameIs(op.name, name);
}

// ResolveStyleOp(op), from the cache's table when the op's kind, name and number were resolved
// before: a nullary op depends on its name alone, a parameterised one with one number argument on
// that number too; any other op is resolved each time.
ResolvedStyle ResolveStyleOpCached(MaterialCache* cache, const SpecOp& op) {
  bool nullary = op.kind == SpecOpNullaryStyle;
  bool one_number = op.kind == SpecOpStyle && op.arg_count == 1 && op.args && op.args[0].kind == BridgedNumber;
  if ((!nullary && !one_number) || !op.name.s || op.name.len <= 0 || op.name.len > ResolvedByName::kNameCapacity) {
    return ResolveStyleOp(op);
  }
  u64 number = 0;
  if (one_number) std::memcpy(&number, &op.args[0].number, sizeof number);
  // The slot follows where the name's text lies, not the text: the ops of one name share one copy
  // of it in their arena (SpecArena::CopyName), so a hash of the address finds them without
  // reading the name, and an entry is still matched by its text. The high bits of a
  // multiplicative mix pick the slot.
  u64 h = ((u64)(uintptr_t)op.name.s ^ (number * 0xBF58476D1CE4E5B9ull)) + op.kind;
  ResolvedByName& e = cache->resolved[(h * 0x9E3779B97F4A7C15ull) >> (64 - MaterialCache::kResolvedShift)];
  if (e.len == op.name.len && e.kind == op.kind && e.number == number &&
      ((e.copy == op.name.s && e.fill == cache->fill) || std::memcmp(e.name, op.name.s, (size_t)op.name.len) == 0)) {
    e.copy = op.name.s;
    e.fill = cache->fill;
    return e.style;
  }
  ResolvedStyle style = ResolveStyleOp(op);
  e.kind = op.kind;
  e.len = (u8)op.name.len;
  std::memcpy(e.name, op.name.s, (size_t)op.name.len);
  e.number = number;
  e.style = style;
  e.copy = op.name.s;
  e.fill = cache->fill;
  return style;
}

void Fill(MaterialCache* cache, const SpecNode& node, MaterialNodeInfo* info) {
  u8 flags = MaterialKnown;
  int styles = 0;
  // One walk of the ops, into room for all of them: most of a node's ops are styles. Every entry
  // used is written below: no zeroing.
  MaterialOpStyle* list = nullptr;
  if (node.ops.Size() > 0) {
    list = static_cast<MaterialOpStyle*>(
        cache->memory->Push(sizeof(MaterialOpStyle) * (u64)node.ops.Size(), alignof(MaterialOpStyle), false));
    if (!list) return;  // stays unknown: the caller reads the ops itself
  }
  for (const SpecOp& op : node.ops) {
    switch (op.kind) {
      case SpecOpNullaryStyle:
        list[styles++] = MaterialOpStyle{&op, ResolveStyleOpCached(cache, op)};
        break;
      case SpecOpStyle:
        list[styles++] = MaterialOpStyle{&op, ResolveStyleOpCached(cache, op)};
        if (NameIs(op.name, "border_color")) flags |= MaterialBorderColor;
        break;
      case SpecOpCall:
        flags |= MaterialHasBehavior;
        if (IsCall(op, "transition") || IsCall(op, "spring")) flags |= MaterialHasMotion;
        if (IsCall(op, "group")) flags |= MaterialHasStates;
        break;
      case SpecOpHandler:
      case SpecOpAction:
        flags |= MaterialHasBehavior;
        break;
      case SpecOpStateStyle:
      case SpecOpGroupHover:
        flags |= MaterialHasStates;
        break;
      default:
        break;
    }
  }
  if (styles > 0) info->styles = list;
  info->style_count = styles;
  info->kind = node.component.kind;
  info->id = node.component.id;
  info->child_count = node.children.Size();
  if (info->child_count > 0) {
    auto* children = static_cast<u32*>(cache->memory->Push(sizeof(u32) * (u64)info->child_count, alignof(u32), false));
    if (!children) return;
    int at = 0;
    for (u32 child : node.children) children[at++] = child;
    info->children = children;
  }
  info->flags = flags;
}

}  // namespace

namespace {

// The arena's cache, made when it has none; null when memory runs out.
MaterialCache* CacheOf(const SpecArena& arena) {
  MaterialCache* cache = arena.material;
  if (cache) return cache;
  cache = new (std::nothrow) MaterialCache;
  if (!cache) return nullptr;
  cache->memory = base::ArenaTakeSpare();
  if (!cache->memory) {
    delete cache;
    return nullptr;
  }
  cache->revision = arena.revision + 1;  // differs: filled on first use
  arena.material = cache;
  return cache;
}

}  // namespace

MaterialCacheHold::MaterialCacheHold(const SpecArena& arena) {
  MaterialCache* cache = CacheOf(arena);
  memory_ = cache ? cache->memory : nullptr;
  if (memory_) memory_->Lock();
}

MaterialCacheHold::~MaterialCacheHold() {
  if (memory_) memory_->Unlock();
}

const MaterialNodeInfo* MaterialInfoOf(const SpecArena& arena, u32 index) {
  if (!arena.IsLive(index)) return nullptr;
  MaterialCache* cache = CacheOf(arena);
  if (!cache) return nullptr;
  if (cache->revision != arena.revision || !cache->nodes) {
    cache->memory->Reset();
    cache->count = arena.Len();
    cache->nodes = static_cast<MaterialNodeInfo*>(
        cache->memory->Push(sizeof(MaterialNodeInfo) * (u64)cache->count, alignof(MaterialNodeInfo), true));
    if (!cache->nodes) return nullptr;
    cache->revision = arena.revision;
    cache->fill++;
  }
  if (index >= cache->count) return nullptr;
  MaterialNodeInfo* info = &cache->nodes[index];
  if (!(info->flags & MaterialKnown)) Fill(cache, *arena.nodes[(int)index], info);
  return (info->flags & MaterialKnown) ? info : nullptr;
}

const ShellStateStyles* MaterialStateStylesOf(Ctx* ctx, const SpecArena& arena, u32 index) {
  auto* info = const_cast<MaterialNodeInfo*>(MaterialInfoOf(arena, index));
  if (!info) return nullptr;
  if (info->states && info->states->rem == ShellRemSize()) return info->states;
  if ((info->flags & MaterialStatesTried) && !info->states) return nullptr;
  info->flags |= MaterialStatesTried;
  MaterialCache* cache = arena.material;
  auto* states = info->states ? info->states : base::ArenaNew<ShellStateStyles>(cache->memory);
  info->states =
      states && ResolveStateStyles(ctx, arena, *arena.nodes[(int)index], cache->memory, states) ? states : nullptr;
  return info->states;
}

}  // namespace vorn::shell
