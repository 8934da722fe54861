// Synchronisation of the frame's element tree with a cache's persistent layout tree. Each element
// is paired with the node at the same place among its parent's non-fixed children; a node of the
// same kind is kept with its id, style and engine caches, restyled or remeasured only when what
// affects its layout changed. Dropped nodes return their slots and context records to the pools.
// An element kMaxTreeDepth - 1 levels below the pass's root is mirrored without its children:
// what lies deeper gets no nodes, so the layout tree is never deeper than the kit's bound.

#include "vorn/layout_pass/layout_sync.h"

#include <cstring>

#include "vorn/base/tree_depth.h"
#include "vorn/elements/element.h"

namespace vorn {

base::Vec<LayoutFixedEl> gLayoutFixed;

namespace {

bool IsFixed(const El* el) { return (el->style.flags & StyleFixed) != 0; }

// Whether the children of an element at this depth get nodes.
bool ChildrenShown(int depth) { return depth + 1 < kMaxTreeDepth; }

// The children mirrored under an element's node: its non-fixed children, none at the bound.
int MirroredChildren(const El* el, int depth) {
  if (!ChildrenShown(depth)) return 0;
  int n = 0;
  for (const El* c = el->firstChild; c; c = c->next) n += !IsFixed(c);
  return n;
}

LayoutNodeCtx* CtxOf(const LayoutCache* cache, taffy::NodeId node) {
  return static_cast<LayoutNodeCtx*>(cache->tree.GetNodeContext(node));
}

void ClearLog(LayoutNodeCtx* rec) {
  rec->logCount = 0;
  rec->logOverflow = false;
}

u8 WrapBitsOf(const El* el) {
  return u8(((el->style.flags & StyleWrap) ? 1 : 0) | ((el->style.flags & StyleTruncate) ? 2 : 0));
}

// Drops children beyond `keep` from the end, last first; true when any went.
bool DropSurplus(LayoutCache* cache, taffy::NodeId node, int keep) {
  bool dropped = false;
  for (int n = cache->tree.ChildCount(node); n > keep; n--) {
    LayoutDropSubtree(cache, cache->tree.ChildAtIndex(node, n - 1));
    dropped = true;
  }
  return dropped;
}

// A restyled node is dirty up to the root already; a leaf whose content alone changed leaves its
// ancestors to the check of the next computation, which keeps every ancestor whose old questions
// still get the old answers (a row of fixed height whose text changed keeps its list's layout).
void Remeasure(LayoutCache* cache, taffy::NodeId node, LayoutNodeCtx* rec, bool restyled) {
  if (restyled) cache->tree.MarkDirty(node);
  else cache->tree.MarkContentChanged(node);
  ClearLog(rec);
  cache->stats.remeasured++;
}

// True when every logged question still gets its logged answer.
bool LogStillHolds(LayoutSyncCtx* sync, LayoutNodeCtx* rec) {
  LayoutMeasureData data{sync->pc, sync->cache->tree.calc};
  LayoutMeasureSizeCtx ctx{&data, rec};
  for (int i = 0; i < rec->logCount; i++) {
    const LayoutMeasureLogEntry& e = rec->log[i];
    base::SizeF r = LayoutMeasureSizeOf(e.known, e.avail, &ctx);
    if (r.w != e.result.w || r.h != e.result.h) return false;
  }
  return true;
}

// A text laid out at no width gets the layout its node kept while the node's record is at hand;
// the write-back then need not read the record of every text again (see ElTextLaidOutInSync).
// Wrapping, truncated and aligned texts depend on their box and wait for the write-back.
void HandTextLayout(const PaintCtx* pc, El* el, LayoutNodeCtx* rec) {
  if (!pc || !LayoutTextAtNoWidth(el)) return;
  if (!LayoutTextMemoFits(rec->text, pc, rec->measureKey, 0, 0)) return;
  rec->text.frame = pc->measFrame;
  el->textLayout = rec->text.layout;
  el->textWidth = 0;
  el->elFlags |= ElTextLaidOutInSync;
}

// A text whose answers changed in its natural width alone, asked by its parent's final layout
// of a box whose size that parent had decided (a label that grows to fill its row): the text is
// laid out again by itself, and its parent, which sees the width only through the text's
// overflow, is left as it is while that overflow stays inside the box. Without this the parent
// would be laid out again just to find its answers unchanged, on every scroll that hands the
// row a label of another length. The log is made anew by the questions asked again.
bool RelayOutTextInPlace(LayoutSyncCtx* sync, El* el, taffy::NodeId node, LayoutNodeCtx* rec) {
  if (el->kind != ElText) return false;
  taffy::TaffyTree& tree = sync->cache->tree;
  LayoutMeasureData data{sync->pc, tree.calc};
  taffy::MeasureFunction fn = tree.measureFn;
  void* fnData = tree.measureData;
  tree.measureFn = LayoutMeasure;
  tree.measureData = &data;
  ClearLog(rec);
  bool kept = tree.RelayOutLeafInPlace(node);
  tree.measureFn = fn;
  tree.measureData = fnData;
  return kept;
}

void SyncMeasurement(LayoutSyncCtx* sync, El* el, taffy::NodeId node, LayoutNodeCtx* rec, bool restyled) {
  u64 key = LayoutMeasureKey(sync->pc, el);
  if (key == rec->measureKey) return;
  rec->measureKey = key;
  LayoutCache* cache = sync->cache;
  if (restyled || rec->logOverflow) return Remeasure(cache, node, rec, restyled);
  if (rec->logCount > 0) {
    if (rec->wrapBits != WrapBitsOf(el)) return Remeasure(cache, node, rec, false);
    if (!LogStillHolds(sync, rec)) {
      if (!RelayOutTextInPlace(sync, el, node, rec)) return Remeasure(cache, node, rec, false);
      cache->stats.relaidInPlace++;
      return;
    }
  }
  cache->stats.measureKept++;
}

// Whether the node would serve the element as it is: built for its kind, with as many children.
bool Alike(const LayoutCache* cache, taffy::NodeId node, const El* el, int depth) {
  const taffy::NodeData* rec = cache->tree.Get(node);
  const auto* ctx = rec && rec->hasContext ? static_cast<const LayoutNodeCtx*>(rec->context) : nullptr;
  return ctx && ctx->kind == el->kind && rec->children.len == MirroredChildren(el, depth);
}

// A leaf that came or went at the front since the last frame, before a subtree (a virtual
// list's leading spacer as the list scrolls onto or off its first row): the node list is shifted
// to match, so every other child keeps its own node instead of taking its neighbour's, where the
// leaf and the subtree that changed roles would be rebuilt. Children that differ otherwise keep
// pairing by place (a row that gained a cell keeps its node). Only children in the flow, whose
// places the nodes mirror.
void ShiftFront(LayoutSyncCtx* sync, El* el, taffy::NodeId node, const taffy::NodeData* rec, int depth) {
  El* first = el->firstChild;
  El* second = first ? first->next : nullptr;
  int count = rec->children.len;
  if (!second || count < 1 || IsFixed(first) || IsFixed(second)) return;
  LayoutCache* cache = sync->cache;
  taffy::TaffyTree& tree = cache->tree;
  taffy::NodeId old = rec->children[0];
  const taffy::NodeData* oldRec = tree.Get(old);
  if (!oldRec) return;
  bool oldLeaf = oldRec->children.len == 0;
  if (oldLeaf == (MirroredChildren(first, depth + 1) == 0)) return;
  // The leaf went: the subtree now first had the second node. Only an old leaf goes so: a
  // subtree that was first (rows held in one container) stays, though the node after it (the
  // trailing spacer) looks like the leaf that came.
  if (oldLeaf) {
    if (count >= 2 && Alike(cache, rec->children[1], first, depth + 1)) {
      tree.RemoveChildAtIndex(node, 0);
      LayoutDropSubtree(cache, old);
    }
    return;
  }
  // A leaf came ahead of the subtree that had the first node.
  if (!Alike(cache, old, second, depth + 1)) return;
  // The pass's shrink, when still due, pairs by place: it waits until the places match again.
  El* shrink = sync->shrinkRoot;
  sync->shrinkRoot = nullptr;
  tree.InsertChildAtIndex(node, 0, LayoutBuild(sync, first, false, depth + 1));
  sync->shrinkRoot = shrink;
  // A node past the last element now (the trailing leaf went as the leading one came) would be
  // paired with nothing and keep an element of an earlier frame: it goes, from the end.
  DropSurplus(cache, node, MirroredChildren(el, depth));
}

void SyncChildren(LayoutSyncCtx* sync, El* el, taffy::NodeId node, int depth) {
  if (!ChildrenShown(depth)) return;
  taffy::TaffyTree& tree = sync->cache->tree;
  // The node stays alive through its own synchronisation and records never move: its child list
  // is read from the record, not looked up again for every child.
  const taffy::NodeData* rec = tree.Get(node);
  if (!rec) return;
  ShiftFront(sync, el, node, rec, depth);
  int i = 0;
  for (El* c = el->firstChild; c; c = c->next) {
    if (IsFixed(c)) {
      gLayoutFixed.Append(LayoutFixedEl{c, depth + 1});
      continue;
    }
    int count = rec->children.len;
    if (i < count) {
      taffy::NodeId old = rec->children[i];
      if (LayoutReusable(sync->cache, old, c)) {
        taffy::NodeId r = LayoutSync(sync, c, old, true, false, depth + 1);
        if (r != old) {
          tree.ReplaceChildAtIndex(node, i, r);
          LayoutDropSubtree(sync->cache, old);
        }
      } else {
        LayoutShrinkDue(sync);  // while the children still stand where the elements expect them
        tree.RemoveChildAtIndex(node, i);
        LayoutDropSubtree(sync->cache, old);
        tree.InsertChildAtIndex(node, i, LayoutBuild(sync, c, false, depth + 1));
      }
    } else {
      tree.AddChild(node, LayoutBuild(sync, c, false, depth + 1));
    }
    i++;
  }
}

}  // namespace

bool LayoutReusable(const LayoutCache* cache, taffy::NodeId node, const El* el) {
  if (!cache->tree.Get(node)) return false;
  const LayoutNodeCtx* rec = CtxOf(cache, node);
  return rec && rec->kind == el->kind;
}

taffy::Style LayoutStyleFor(const LayoutSyncCtx* sync, const El* el, bool isRoot) {
  taffy::Style s = ToTaffyStyle(el);
  if (!isRoot) return s;
  if (s.size.width.IsAuto() && sync->availW > 0) s.size.width = taffy::CompactLength::Length(sync->availW);
  if (s.size.height.IsAuto() && sync->availH > 0) s.size.height = taffy::CompactLength::Length(sync->availH);
  return s;
}

namespace {

// Gives the node the element's style when it changed; true when it did. Inputs equal to the ones
// the node's style was made from prove it unchanged without making the style again; otherwise
// the style made is compared, so an input that differs only in a way the style does not show
// (a length of -0 for 0) changes nothing either.
bool SyncStyle(LayoutSyncCtx* sync, El* el, taffy::NodeId id, const taffy::NodeData* node, LayoutNodeCtx* rec,
               bool isRoot) {
  LayoutStyleInputs in;
  if (!isRoot) {
    LayoutStyleInputsOf(el, &in);
    if (rec->styleInputsKept && memcmp(&in, &rec->styleInputs, sizeof in) == 0) return false;
  }
  taffy::Style style = LayoutStyleFor(sync, el, isRoot);
  bool restyled = !(style == *node->style);
  if (restyled) {
    sync->cache->tree.SetStyle(id, style);  // marks the node and its ancestors dirty
    sync->cache->stats.restyled++;
    ClearLog(rec);
  }
  rec->styleInputsKept = !isRoot;
  if (!isRoot) rec->styleInputs = in;
  return restyled;
}

}  // namespace

void LayoutShrinkDue(LayoutSyncCtx* sync) {
  if (El* shrinkRoot = sync->shrinkRoot) {
    sync->shrinkRoot = nullptr;
    LayoutShrink(sync, shrinkRoot, sync->cache->root, true);
  }
}

taffy::NodeId LayoutBuild(LayoutSyncCtx* sync, El* el, bool isRoot, int depth) {
  LayoutCache* cache = sync->cache;
  LayoutShrinkDue(sync);
  LayoutNodeCtx* rec = LayoutCacheTakeCtx(cache);
  if (!rec) return 0;
  rec->el = el;
  rec->kind = el->kind;
  rec->measured.count = rec->measured.next = 0;
  ClearLog(rec);
  taffy::NodeId node = taffy::InsertNode(&cache->tree, LayoutStyleFor(sync, el, isRoot));
  if (!node) {
    cache->ctxFree.Append(rec);
    rec->el = nullptr;
    return 0;
  }
  cache->tree.SetNodeContext(node, rec, true);
  rec->measureKey = LayoutMeasureKey(sync->pc, el);
  rec->styleInputsKept = !isRoot;
  if (!isRoot) LayoutStyleInputsOf(el, &rec->styleInputs);
  el->layoutNode = node;
  cache->stats.visited++;
  cache->stats.built++;
  if (!ChildrenShown(depth)) return node;
  for (El* c = el->firstChild; c; c = c->next) {
    if (IsFixed(c)) gLayoutFixed.Append(LayoutFixedEl{c, depth + 1});
    else cache->tree.AddChild(node, LayoutBuild(sync, c, false, depth + 1));
  }
  return node;
}

taffy::NodeId LayoutSync(LayoutSyncCtx* sync, El* el, taffy::NodeId old, bool reuse, bool isRoot, int depth) {
  LayoutPrefetchAhead(el);
  LayoutCache* cache = sync->cache;
  // One look-up of the node for the reuse test, its context record and its style.
  const taffy::NodeData* node = reuse ? cache->tree.Get(old) : nullptr;
  LayoutNodeCtx* rec = node && node->hasContext ? static_cast<LayoutNodeCtx*>(node->context) : nullptr;
  if (!rec || rec->kind != el->kind) return LayoutBuild(sync, el, isRoot, depth);  // as LayoutReusable
  cache->stats.visited++;
  rec->el = el;
  el->layoutNode = old;
  if (el->kind == ElText) rec->measured.count = rec->measured.next = 0;  // this pass's sizes only
  bool restyled = SyncStyle(sync, el, old, node, rec, isRoot);
  SyncMeasurement(sync, el, old, rec, restyled);
  if (el->kind == ElText) HandTextLayout(sync->pc, el, rec);
  bool dropped = !isRoot && DropSurplus(cache, old, MirroredChildren(el, depth));
  SyncChildren(sync, el, old, depth);
  if (dropped) cache->tree.MarkDirty(old);
  return old;
}

void LayoutShrink(LayoutSyncCtx* sync, El* el, taffy::NodeId node, bool isRoot, int depth) {
  LayoutCache* cache = sync->cache;
  if (!LayoutReusable(cache, node, el)) return;
  if (!isRoot && DropSurplus(cache, node, MirroredChildren(el, depth))) cache->tree.MarkDirty(node);
  if (!ChildrenShown(depth)) return;
  int i = 0;
  for (El* c = el->firstChild; c; c = c->next) {
    if (IsFixed(c)) continue;
    if (i >= cache->tree.ChildCount(node)) break;
    taffy::NodeId child = cache->tree.ChildAtIndex(node, i);
    if (LayoutReusable(cache, child, c)) LayoutShrink(sync, c, child, false, depth + 1);
    i++;
  }
}

void LayoutDropSubtree(LayoutCache* cache, taffy::NodeId node) {
  taffy::NodeData* rec = cache->tree.Get(node);
  if (rec) {
    for (int i = cache->tree.ChildCount(node) - 1; i >= 0; i--)
      LayoutDropSubtree(cache, cache->tree.ChildAtIndex(node, i));
    if (auto* ctx = CtxOf(cache, node)) {
      ctx->el = nullptr;
      LayoutTextMemoRelease(ctx);
      cache->ctxFree.Append(ctx);
    }
  }
  cache->tree.Remove(node);
  cache->stats.dropped++;
}

void LayoutDropUnreachable(taffy::NodeId node, void* cache) {
  LayoutDropSubtree(static_cast<LayoutCache*>(cache), node);
}

}  // namespace vorn
