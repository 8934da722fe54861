#pragma once
// Layout caches: a layout tree that survives from one pass to the next, with the per-node
// context records that mirror elements, the statistics of the last pass, the per-window row
// caches of virtual lists and the process-wide scratch cache of detached measuring passes.
//
//   frame driver ── LayoutCacheNew (once per window) ── LayoutElIn (every frame)
//   virtual list ── LayoutRowCache (per visible row, swept once per frame)
//   MeasureEl / LayoutEl(null cache) ── gMeasureCache (reset at every use)

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"
#include "vorn/layout/tree.h"

namespace vorn {

struct El;
struct PaintCtx;
struct Window;

// One question the layout engine asked a leaf, with its answer.
struct LayoutMeasureLogEntry {
  base::SizeF known{};
  taffy::SizeAvail avail;
  f32 effectiveWidth = 0;  // text only
  bool isText = false;
  base::SizeF result{};
};

constexpr int kLayoutMeasureLogMax = 4;

// The context record of one layout node: which element it mirrors this frame and what the
// engine asked of it, so a changed leaf can be proved unchanged without a re-layout.
struct LayoutNodeCtx {
  El* el = nullptr;    // null while pooled
  u64 measureKey = 0;  // 0 for elements without intrinsic content
  u8 kind = 0;         // the element kind the node was built for
  LayoutMeasureLogEntry log[kLayoutMeasureLogMax];
  u8 logCount = 0;
  bool logOverflow = false;  // a fifth distinct question came: the log proves nothing
  u8 wrapBits = 0;           // bit 0 wrap, bit 1 truncate, when the first entry was logged
};

struct LayoutCacheStats {
  i32 visited = 0;      // elements synchronised (reused or built)
  i32 built = 0;        // nodes created
  i32 dropped = 0;      // nodes removed
  i32 restyled = 0;     // reused nodes whose layout style changed
  i32 remeasured = 0;   // reused leaves whose measurements were invalidated
  i32 measureKept = 0;  // reused leaves whose logged measurements all held
  i32 allocated = 0;    // node records the tree allocated during the pass
};

struct LayoutCache {
  taffy::TaffyTree tree;
  bool initialised = false;
  taffy::NodeId root = 0;
  bool hasRoot = false;
  base::Vec<LayoutNodeCtx*> ctxRecords;  // every record ever made for this cache (owned)
  base::Vec<LayoutNodeCtx*> ctxFree;     // records free for reuse, a stack
  LayoutCacheStats stats;
  bool inPass = false;    // a pass is walking the cache (a nested pass must not use it)
  bool depthCut = false;  // the last pass met elements below the depth bound
};

// A zero-filled cache that rounds, with no root. Release with LayoutCacheFree.
LayoutCache* LayoutCacheNew();
// Forgets every node while keeping all memory; node ids handed out before become stale.
void LayoutCacheReset(LayoutCache* cache);
// Deletes the context records and the tree's node records, then the cache. Null is ignored.
void LayoutCacheFree(LayoutCache* cache);
LayoutCacheStats LayoutCacheLastStats(const LayoutCache* cache);
int LayoutCacheNodeCount(const LayoutCache* cache);
int LayoutCacheSlotCount(const LayoutCache* cache);

// A context record for a new node: the most recently freed one, else a fresh one (null when
// memory runs out).
LayoutNodeCtx* LayoutCacheTakeCtx(LayoutCache* cache);

// --- Scratch cache and measuring depth ---

extern LayoutCache gMeasureCache;
extern int gMeasureDepth;
extern int gLayoutDepth;

// True inside any detached measuring pass; state kept across frames stays out of such passes.
bool LayoutInScratchPass();
// Frees the scratch cache's records and tree so that its next use starts afresh.
void LayoutScratchFree();

// --- Row caches ---

constexpr int kLayoutRowCacheMax = 256;
constexpr u64 kLayoutRowCacheFrames = 240;

// The window's cache for row (key, sub), created on first request; null without a window,
// inside a measuring pass, or when the list is full of caches handed out this very frame.
// The window owns it.
LayoutCache* LayoutRowCache(PaintCtx* ctx, u64 key, int sub);
void LayoutRowCachesFree(Window* w);

}  // namespace vorn
