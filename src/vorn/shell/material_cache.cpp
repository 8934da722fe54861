// The materializer's per-arena cache: node flags and resolved style ops, kept while the arena's
// revision stays the same and started over (its memory rewound) once it changes.

#include "vorn/shell/material_cache.h"

#include <new>

#include "vorn/base/arena.h"
#include "vorn/base/str.h"
#include "vorn/shell/behavior.h"
#include "vorn/shell/spec_arena.h"

namespace vorn::shell {

struct MaterialCache {
  base::Arena* memory = nullptr;
  u32 revision = 0;
  u32 count = 0;
  MaterialNodeInfo* nodes = nullptr;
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

bool IsCall(const SpecOp& op, const char* name) { return op.kind == SpecOpCall && base::StrEq(op.name, name); }

void Fill(MaterialCache* cache, const SpecNode& node, MaterialNodeInfo* info) {
  u8 flags = MaterialKnown;
  int styles = 0;
  for (const SpecOp& op : node.ops) {
    switch (op.kind) {
      case SpecOpNullaryStyle:
        styles++;
        break;
      case SpecOpStyle:
        styles++;
        if (base::StrEq(op.name, "border_color")) flags |= MaterialBorderColor;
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
  if (styles > 0) {
    // Every entry is written below: no zeroing.
    auto* list = static_cast<MaterialOpStyle*>(
        cache->memory->Push(sizeof(MaterialOpStyle) * (u64)styles, alignof(MaterialOpStyle), false));
    if (!list) return;  // stays unknown: the caller reads the ops itself
    int at = 0;
    for (const SpecOp& op : node.ops) {
      if (op.kind != SpecOpNullaryStyle && op.kind != SpecOpStyle) continue;
      list[at].op = &op;
      list[at].style = ResolveStyleOp(op);
      at++;
    }
    info->styles = list;
  }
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

const MaterialNodeInfo* MaterialInfoOf(const SpecArena& arena, u32 index) {
  if (!arena.IsLive(index)) return nullptr;
  MaterialCache* cache = arena.material;
  if (!cache) {
    cache = new (std::nothrow) MaterialCache;
    if (!cache) return nullptr;
    cache->memory = base::ArenaTakeSpare();
    if (!cache->memory) {
      delete cache;
      return nullptr;
    }
    cache->revision = arena.revision + 1;  // differs: filled below
    arena.material = cache;
  }
  if (cache->revision != arena.revision || !cache->nodes) {
    cache->memory->Reset();
    cache->count = arena.Len();
    cache->nodes = static_cast<MaterialNodeInfo*>(
        cache->memory->Push(sizeof(MaterialNodeInfo) * (u64)cache->count, alignof(MaterialNodeInfo), true));
    if (!cache->nodes) return nullptr;
    cache->revision = arena.revision;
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
