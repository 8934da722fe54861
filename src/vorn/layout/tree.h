// The layout tree: a store of layout nodes addressed by generation-tagged ids, with parent and
// child links, dirty propagation, the dispatcher entry points and the whole-tree computations.
// Everything runs on the thread that owns the tree (the main thread).
#pragma once

#include "vorn/base/prefetch.h"
#include "vorn/base/tree_depth.h"
#include "vorn/layout/cache.h"
#include "vorn/layout/style_store.h"

namespace taffy {

struct BlockContext;
struct TaffyTree;

// Leaf measure callback of a computation: (input, node, node context or null, style, data).
using MeasureFunction = LayoutOutput (*)(const LayoutInput& input, NodeId node, void* context, const Style& style,
                                         void* data);

// Grid summary of one axis, kept for placing out-of-flow grid children.
struct GridAxisPositions {
  int16_t negativeImplicit = 0;
  uint16_t explicitCount = 0;
  int16_t positiveImplicit = 0;
  uint16_t autoRepetitions = 0;
  base::Vec<float> trackEdges;       // two floats per track: start, end
  base::Vec<int32_t> collapsedRuns;  // pairs: first, one-past-last track index
};
struct GridInfo {
  bool present = false;
  GridAxisPositions columns;
  GridAxisPositions rows;
  void Reset();  // clears the flag and frees the vectors
};

// What a node keeps for its next layout: read and written only while the node is laid out
// again, so it lives apart from the records every walk of a frame reads.
struct NodeCold {
  Cache cache;
  // Results computed under other mode bits than `cache` holds: a flex item is asked for its
  // content size and then laid out at its inherent size every pass, and one cache flipping
  // between the two would forget both answers each time.
  Cache otherModeCache;
  base::Vec<NodeId> hoistedChildren;
  GridInfo gridInfo;
  // Last laid out inside a block formatting context that held floats (before it or inside it):
  // its results are the floats' and are not used for the next layout in such a context.
  bool besideFloats = false;
};

// Records start on a cache line and the results start on the next one: synchronisation reads
// the first line of each record (the links, the context, the style) and the write-back the
// results from the second on (ids are checked in the slots, NodeSlot), so each walk over a large
// tree takes one or two lines a node instead of the two or three a record straddling lines costs.
struct alignas(base::kCacheLineBytes) NodeData {
  uint32_t generation = 1;
  bool alive = false;
  bool hasContext = false;
  bool hasParent = false;
  bool queuedForCheck = false;       // waiting in TaffyTree::CheckChangedNodes
  bool contentBelowChanged = false;  // a descendant's content changed since the last computation
  void* context = nullptr;
  NodeId parent = 0;
  base::Vec<NodeId> children;
  // Held in the tree's style store (shared with the nodes of an equal style); set while alive.
  const Style* style = nullptr;
  NodeCold* cold = nullptr;  // the slot's own, for the record's lifetime
  alignas(base::kCacheLineBytes) Layout unroundedLayout;
  Layout finalLayout;

  // The cache holding results under these mode bits, or null when neither does.
  Cache* CacheHolding(uint8_t modeBits) {
    Cache& cache = cold->cache;
    Cache& otherModeCache = cold->otherModeCache;
    if (!cache.IsEmpty() && cache.mode == modeBits) return &cache;
    if (!otherModeCache.IsEmpty() && otherModeCache.mode == modeBits) return &otherModeCache;
    return nullptr;
  }
  // The cache a result under these mode bits is stored in: the one holding that mode, else an
  // empty one, else the other-mode cache (which then forgets its mode's results).
  Cache* CacheForStore(uint8_t modeBits) {
    if (Cache* c = CacheHolding(modeBits)) return c;
    return cold->cache.IsEmpty() ? &cold->cache : &cold->otherModeCache;
  }
  // Forgets every result; true when there was any.
  bool ClearCaches() {
    bool a = cold->cache.Clear();
    bool b = cold->otherModeCache.Clear();
    return a || b;
  }
  bool CachesEmpty() const { return cold->cache.IsEmpty() && cold->otherModeCache.IsEmpty(); }
};

// One slot of the tree: its record and, while the slot holds a live node, the id that addresses
// it (0 while free). A node id is checked here, so walks that need only a node's results (the
// write-back) do not read the record's first line for the check.
struct NodeSlot {
  NodeData* rec = nullptr;
  NodeId live = 0;
};

struct TaffyTree {
  base::Vec<NodeSlot> nodes;
  base::Vec<uint32_t> freeIndices;
  // Records are made in chunks that grow with the tree (hot and cold apart) and never move.
  base::Vec<NodeData*> hotChunks;
  base::Vec<NodeCold*> coldChunks;
  int32_t chunkUsed = 0, chunkSize = 0;  // of the last chunk
  int32_t liveCount = 0;
  int32_t allocatedCount = 0;
  bool useRounding = true;
  MeasureFunction measureFn = nullptr;
  void* measureData = nullptr;
  CalcResolver calc;
  StyleStore styles;
  // Nesting of the dispatcher during a computation; a node reached vorn::kMaxTreeDepth levels
  // down is laid out as hidden, so a deep chain cannot exhaust the stack through the
  // dispatcher's recursion (each level costs a few kilobytes of frames).
  int32_t depth = 0;
  // Nodes given to MarkContentChanged since the last computation.
  base::Vec<NodeId> changed;
  // The number of the computation from the root under way or last run (size entries, cache.h).
  uint32_t pass = 0;

  // --- Lifetime ---
  void Init(int capacity);
  void Clear();
  void Free();

  // --- Nodes ---
  NodeId NewLeaf(const Style& style);
  NodeId NewLeafWithContext(const Style& style, void* context);
  NodeId NewWithChildren(const Style& style, const NodeId* ids, int count);
  void Remove(NodeId node);
  NodeData* Get(NodeId node) const;

  // --- Dirty state ---
  void MarkDirty(NodeId node);
  bool Dirty(NodeId node) const;
  // The node's content changed (a leaf measures differently) while its style and children did
  // not: its own results are forgotten, its ancestors are dirty, and they forget their results
  // only when the next computation has asked them their old questions again and some answer
  // differed.
  void MarkContentChanged(NodeId node);
  // Runs those checks (before a computation from the root); CheckChangedNodes in changed.cpp.
  void CheckChangedNodes();
  // A leaf whose content changed, asked its kept questions again at once (the tree's measure
  // function must be set). When every size comes out as before and the final layout differs at
  // most in a scrollable overflow that no parent can tell from the old one (each edge within the
  // box before and after, where a parent takes the box), the leaf keeps the new layout and its
  // caches, and true tells that no ancestor need be asked again. Otherwise nothing changed and
  // the caller marks the content changed.
  bool RelayOutLeafInPlace(NodeId node);

  // --- Context ---
  void SetNodeContext(NodeId node, void* context, bool has);
  void* GetNodeContext(NodeId node) const;

  // --- Children ---
  void AddChild(NodeId parent, NodeId child);
  bool InsertChildAtIndex(NodeId parent, int index, NodeId child);
  void SetChildren(NodeId parent, const NodeId* ids, int count);
  NodeId RemoveChild(NodeId parent, NodeId child);
  NodeId RemoveChildAtIndex(NodeId parent, int index);
  void RemoveChildrenRange(NodeId parent, int start, int end);
  NodeId ReplaceChildAtIndex(NodeId parent, int index, NodeId child);
  NodeId ChildAtIndex(NodeId parent, int index) const;
  NodeId GetChildId(NodeId parent, int index) const { return ChildAtIndex(parent, index); }
  int ChildCount(NodeId parent) const;
  NodeId Parent(NodeId node, bool* has) const;
  int HoistedChildCount(NodeId node) const;
  NodeId HoistedChildAt(NodeId node, int index) const;
  void ClearHoistedChildren(NodeId node);
  void AddHoistedChildren(NodeId node, const NodeId* ids, int count);

  // --- Style and layouts ---
  void SetStyle(NodeId node, const Style& style);
  const Style& GetStyle(NodeId node) const;
  const Layout& GetLayout(NodeId node) const;
  const Layout& UnroundedLayout(NodeId node) const;
  Layout GetFinalLayout(NodeId node) const { return GetLayout(node); }
  Layout GetUnroundedLayout(NodeId node) const { return UnroundedLayout(node); }
  void SetUnroundedLayout(NodeId node, const Layout& layout);
  void SetFinalLayout(NodeId node, const Layout& layout);

  // --- Garbage collection ---
  void EachUnreachable(NodeId root, void (*fn)(NodeId, void*), void* data);

  // --- Debugging ---
  const char* GetDebugLabel(NodeId node) const;
  void PrintTree(NodeId root);

  // --- Dispatch and cache (dispatch.cpp) ---
  LayoutOutput ComputeBlockChildLayout(NodeId node, LayoutInput input, BlockContext* block);
  LayoutOutput ComputeChildLayout(NodeId node, LayoutInput input);
  LayoutOutput PerformChildLayout(NodeId node, base::SizeF known, base::SizeF parent, SizeAvail avail,
                                  SizingMode sizing, LineBool margins);
  float MeasureChildSize(NodeId node, base::SizeF known, base::SizeF parent, SizeAvail avail, SizingMode sizing,
                         AbsoluteAxis axis, LineBool margins);
  base::SizeF MeasureChildSizeBoth(NodeId node, base::SizeF known, base::SizeF parent, SizeAvail avail,
                                   SizingMode sizing, LineBool margins);
  bool CacheGet(NodeId node, const LayoutInput& input, LayoutOutput* out);
  void CacheStore(NodeId node, const LayoutInput& input, const LayoutOutput& output);
  void CacheClear(NodeId node);

  // --- Whole-tree computations (root.cpp) ---
  void ComputeLayout(NodeId root, SizeAvail available);
  void ComputeLayoutWithMeasure(NodeId root, SizeAvail available, MeasureFunction fn, void* data);
};

NodeId InsertNode(TaffyTree* tree, const Style& style);
void MarkReachable(TaffyTree* tree, NodeId root, uint8_t* marks);
void PrintNode(TaffyTree* tree, NodeId node, bool sibling, base::Str prefix, int depth);

inline uint32_t SlotOf(NodeId id) { return (uint32_t)(id & 0xFFFFFFFFu); }  // index + 1
inline uint32_t GenerationOf(NodeId id) { return (uint32_t)(id >> 32); }

}  // namespace taffy
