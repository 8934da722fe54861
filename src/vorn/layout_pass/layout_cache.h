#pragma once
// Layout caches: a layout tree that survives from one pass to the next, with the per-node
// context records that mirror elements, the statistics of the last pass, the per-window row
// caches of virtual lists and the process-wide scratch cache of detached measuring passes.
//
//   frame driver ── LayoutCacheNew (once per window) ── LayoutElIn (every frame)
//   virtual list ── LayoutRowCache (per visible row, swept once per frame)
//   MeasureEl / LayoutEl(null cache) ── gMeasureCache (reset at every use)

#include "vorn/base/prefetch.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"
#include "vorn/layout/tree.h"
#include "vorn/layout_pass/runtime_services.h"

namespace vorn {

struct El;
struct PaintCtx;
struct TextLayout;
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

// The sizes a text node's element measured at in one pass, by effective width, the oldest
// replaced first: the engine asks one text several questions a pass, and proving a log asks them
// once more. Emptied when the node is paired with its element for a pass, so it is kept in the
// node, not in a record of the element that a new element each frame would make every frame.
struct LayoutTextSizes {
  u8 count = 0;
  u8 next = 0;
  f32 widths[kLayoutMeasureLogMax] = {};
  base::SizeF sizes[kLayoutMeasureLogMax] = {};
};

// The text layout a text node's element was given last, held by the node: the next frame's
// element with the same measure key, width and alignment gets it without asking the measurement
// cache again (a lookup by text is a few scattered reads per text, which a large tree pays
// every frame). Only good while the measurement cache lives on unbroken: it is asked again in
// any frame that follows a frame without the node, or another paint context's.
struct LayoutTextMemo {
  TextLayout* layout = nullptr;  // one reference, the node's
  const PaintCtx* pc = nullptr;
  u64 measureKey = 0;
  f32 width = 0;
  u32 frame = 0;  // the measurement frame it was last handed out in
  u8 align = 0;
};

// What of an element's style record its layout style is made from, bit for bit (lengths first,
// then keywords, no padding, so records compare as bytes): equal inputs make an equal layout
// style, so a node whose inputs did not change needs neither a new style nor the compare of two.
struct LayoutStyleInputs {
  f32 lengths[37];
  u8 keys[16];
};

// The context record of one layout node: which element it mirrors this frame and what the
// engine asked of it, so a changed leaf can be proved unchanged without a re-layout.
// A record starts on a cache line: synchronisation reads only its first line (element, key,
// kind, text layout) and the log after it only for a leaf whose key changed.
struct alignas(base::kCacheLineBytes) LayoutNodeCtx {
  El* el = nullptr;    // null while pooled
  u64 measureKey = 0;  // 0 for elements without intrinsic content
  u8 kind = 0;         // the element kind the node was built for
  LayoutTextMemo text;
  LayoutMeasureLogEntry log[kLayoutMeasureLogMax];
  u8 logCount = 0;
  bool logOverflow = false;  // a fifth distinct question came: the log proves nothing
  u8 wrapBits = 0;           // bit 0 wrap, bit 1 truncate, when the first entry was logged
  // The node's style was made from these inputs alone: false for a pass's root, whose style
  // also takes the pass's available size.
  bool styleInputsKept = false;
  LayoutStyleInputs styleInputs;
  LayoutTextSizes measured;  // read only by a text's measuring
};

struct LayoutCache {
  taffy::TaffyTree tree;
  bool initialised = false;
  taffy::NodeId root = 0;
  bool hasRoot = false;
  base::Vec<LayoutNodeCtx*> ctxRecords;  // every record ever made for this cache (owned)
  base::Vec<LayoutNodeCtx*> ctxFree;     // records free for reuse, a stack
  // The records are made in chunks that grow with the cache and never move, so a first build
  // lays them out in the order the passes walk them (records made one by one lay scattered
  // among the frame's other allocations, and every pass over a large tree missed on each).
  base::Vec<LayoutNodeCtx*> ctxChunks;
  int ctxChunkUsed = 0, ctxChunkSize = 0;  // of the last chunk
  LayoutCacheStats stats;
  bool inPass = false;    // a pass is walking the cache (a nested pass must not use it)
  bool depthCut = false;  // the last pass met elements below the depth bound
};

// Forgets every node while keeping all memory; node ids handed out before become stale.
void LayoutCacheReset(LayoutCache* cache);

// Lets go of a node's text layout (when the node is dropped or its record pooled).
void LayoutTextMemoRelease(LayoutNodeCtx* rec);

// A context record for a new node: the most recently freed one, else a fresh one (null when
// memory runs out).
LayoutNodeCtx* LayoutCacheTakeCtx(LayoutCache* cache);

// --- Scratch cache and measuring depth ---

extern LayoutCache gMeasureCache;
extern int gMeasureDepth;
extern int gLayoutDepth;

// True inside any detached measuring pass; state kept across frames stays out of such passes.
bool LayoutInScratchPass();

// --- Row caches ---

constexpr int kLayoutRowCacheMax = 256;
constexpr u64 kLayoutRowCacheFrames = 240;

// The window's cache for row (key, sub), created on first request; null without a window,
// inside a measuring pass, or when the list is full of caches handed out this very frame.
// The window owns it.
LayoutCache* LayoutRowCache(PaintCtx* ctx, u64 key, int sub);

}  // namespace vorn
