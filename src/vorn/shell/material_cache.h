#pragma once
// What materializing keeps of a spec arena between frames: per node, whether it has behaviour,
// motion and state-style ops at all, and its style ops resolved once (keyword setter, family
// length, colour literal). The whole tree is materialized again on every frame, so without this
// every frame would look up every style name and parse every colour again. The cache belongs to
// the arena, is rebuilt after any change to the tree (the arena's revision) and is freed with it.
//
//   MaterializeNode ── MaterialInfoOf(arena, node) ── flags, MaterialOpStyle[] ── ApplyResolvedStyle

#include "vorn/base/arena.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/shell/stateful.h"
#include "vorn/shell/style_bridge.h"

namespace vorn::shell {

struct SpecArena;
struct SpecOp;

enum MaterialNodeFlag : u8 {
  MaterialKnown = 1,         // the entry below is filled
  MaterialHasBehavior = 2,   // call, handler or action ops
  MaterialHasMotion = 4,     // a transition or spring call
  MaterialHasStates = 8,     // state styles, group-hover styles or a group call
  MaterialBorderColor = 16,  // a parametric border_color op
  MaterialStatesTried = 32,  // the hover, active and focus styles were worked out (see states)
};

// One style op of the node in op order: the op and what resolving it gave (ResolvedSlow: apply
// the op itself each time).
struct MaterialOpStyle {
  const SpecOp* op = nullptr;
  ResolvedStyle style;
};

// The node's kind, text or id and children are copied here too: the entries lie side by side, so
// a frame that walks them does not touch the larger spec nodes of plain boxes and texts.
struct MaterialNodeInfo {
  u8 flags = 0;
  u8 kind = 0;
  i32 style_count = 0;
  i32 child_count = 0;
  MaterialOpStyle* styles = nullptr;
  const u32* children = nullptr;
  base::Str id;
  ShellStateStyles* states = nullptr;  // null after a try: they record an error
};

// The node's entry, filled on first use; null for an index outside the arena or when memory runs
// out (the caller then reads the ops itself). Valid until the next call for this arena: a call
// after the tree changed starts the cache over. Main thread only.
const MaterialNodeInfo* MaterialInfoOf(const SpecArena& arena, u32 index);
// The node's hover, active and focus styles, worked out on first use and again when the rem size
// changes; null when they record an error (ApplyStateStyles then reports it every time) or the
// node has no entry.
const ShellStateStyles* MaterialStateStylesOf(Ctx* ctx, const SpecArena& arena, u32 index);

// Holds the lock of the arena's cache memory (making the cache when it has none) for a scope, so
// that a walk filling every node's entry, two records a node, takes it as nested holds. Main
// thread only, as the cache is.
class MaterialCacheHold {
 public:
  explicit MaterialCacheHold(const SpecArena& arena);
  ~MaterialCacheHold();
  MaterialCacheHold(const MaterialCacheHold&) = delete;
  MaterialCacheHold& operator=(const MaterialCacheHold&) = delete;

 private:
  base::Arena* memory_ = nullptr;
};

}  // namespace vorn::shell
