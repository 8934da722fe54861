// Ancestors of nodes whose content changed (MarkContentChanged): before the next computation,
// each parent is asked its old questions again, deepest first; a parent whose answers all come
// out as before keeps its results, and so do its ancestors, which saw the subtree only through
// those answers. A parent answering differently keeps the new answers and passes the check on
// to its own parent. Invariant: a node is only kept when its entries list every question asked
// since its parent last computed (Cache::incomplete clear), and the top node is never checked
// but recomputed, so the root's own steps (root margins, unclaimed out-of-flow boxes) run as
// after any change.
#include <string.h>

#include "vorn/layout/layout.h"

namespace taffy {

namespace {

bool SameBits(float a, float b) { return FloatBits(a) == FloatBits(b); }

bool SameSize(base::SizeF a, base::SizeF b) { return SameBits(a.w, b.w) && SameBits(a.h, b.h); }

bool SameEdges(const RectEdges& a, const RectEdges& b) {
  return SameBits(a.left, b.left) && SameBits(a.right, b.right) && SameBits(a.top, b.top) &&
         SameBits(a.bottom, b.bottom);
}

bool SameMargins(const CollapsibleMarginSet& a, const CollapsibleMarginSet& b) {
  return SameBits(a.positive, b.positive) && SameBits(a.negative, b.negative);
}

// Bit for bit, so an answer that moved by any amount (or between 0 and -0) counts as changed.
bool SameOutput(const LayoutOutput& a, const LayoutOutput& b) {
  return SameSize(a.size, b.size) && SameEdges(a.scrollableOverflow, b.scrollableOverflow) &&
         SameBits(a.firstBaselines[0], b.firstBaselines[0]) && SameBits(a.firstBaselines[1], b.firstBaselines[1]) &&
         SameMargins(a.topMargin, b.topMargin) && SameMargins(a.bottomMargin, b.bottomMargin) &&
         a.marginsCanCollapseThrough == b.marginsCanCollapseThrough && a.hasInnerBox == b.hasInnerBox &&
         SameBits(a.innerBox.width, b.innerBox.width) && SameBits(a.innerBox.height, b.innerBox.height) &&
         SameBits(a.innerBox.x, b.innerBox.x) && SameBits(a.innerBox.y, b.innerBox.y) &&
         a.oofCandidates.len == b.oofCandidates.len &&
         (a.oofCandidates.len == 0 ||
          memcmp(a.oofCandidates.els, b.oofCandidates.els, sizeof(OofCandidate) * (size_t)a.oofCandidates.len) == 0);
}

int DepthOf(const TaffyTree* tree, const NodeData* rec) {
  int d = 0;
  while (rec && rec->hasParent && d <= vorn::kMaxTreeDepth) {
    rec = tree->Get(rec->parent);
    d++;
  }
  return d;
}

// Whether the kept entries can be asked again at all.
bool Checkable(const NodeData* rec) {
  const NodeCold* cold = rec->cold;
  const Cache* caches[2] = {&cold->cache, &cold->otherModeCache};
  int finals = 0;
  for (const Cache* c : caches) {
    if (c->IsEmpty()) continue;
    if (c->incomplete) return false;
    finals += c->filled & 1;
  }
  // Two final layouts under two modes: which of them placed the children last is not known.
  return rec->hasParent && !rec->CachesEmpty() && finals <= 1;
}

// Asks the node every question its entries hold (each entry's key gives its question back) and
// tells whether each answer is the old one. The sizes come first and the full layout last, as a parent asks.
bool AnswersHold(TaffyTree* tree, NodeId node, NodeData* rec, int depth) {
  NodeCold* cold = rec->cold;
  Cache* caches[2] = {&cold->cache, &cold->otherModeCache};
  bool same = true;
  int saved = tree->depth;
  // The node's own layout is its parent's to write, and a parent whose questions get the old
  // answers does not write it again; a hidden node's layout (its order) clears itself.
  Layout own = rec->unroundedLayout;
  tree->depth = depth;
  for (int c = 0; c < 2 && same; c++) {
    Cache* cache = caches[c];
    for (int i = 0; i < kMeasureEntries && !cache->IsEmpty(); i++) {
      if (!(cache->filled & (1u << (i + 1)))) continue;
      LayoutInput question = cache->measure[i].key.Question(RunMode::ComputeSize, cache->mode);
      LayoutOutput out = ComputeUncached(tree, node, rec, question, nullptr);
      if (OutputCarriesMargins(out) || !SameSize(out.size, cache->measure[i].size)) {
        same = false;
        break;
      }
    }
  }
  for (int c = 0; c < 2 && same; c++) {
    Cache* cache = caches[c];
    if (!(cache->filled & 1)) continue;
    LayoutOutput out =
        ComputeUncached(tree, node, rec, cache->finalKey.Question(RunMode::PerformLayout, cache->mode), nullptr);
    same = SameOutput(out, cache->finalOutput);
  }
  tree->depth = saved;
  rec->unroundedLayout = own;
  return same;
}

// Whether a parent's overflow, which takes a child's box and its overflow as far as they reach
// past the box, is the same with either overflow.
bool SameReach(base::SizeF size, const RectEdges& a, const RectEdges& b) {
  return SameBits(MinF(a.left, 0), MinF(b.left, 0)) && SameBits(MinF(a.top, 0), MinF(b.top, 0)) &&
         SameBits(MaxF(size.w, a.right), MaxF(size.w, b.right)) &&
         SameBits(MaxF(size.h, a.bottom), MaxF(size.h, b.bottom));
}

struct CheckQueue {
  base::Vec<NodeId> byDepth[vorn::kMaxTreeDepth + 2];

  void Add(TaffyTree* tree, NodeId node) {
    NodeData* rec = tree->Get(node);
    if (!rec || rec->queuedForCheck) return;
    rec->queuedForCheck = true;
    int d = DepthOf(tree, rec);
    byDepth[d > vorn::kMaxTreeDepth + 1 ? vorn::kMaxTreeDepth + 1 : d].Append(node);
  }
  ~CheckQueue() {
    for (base::Vec<NodeId>& v : byDepth) v.Free();
  }
};

}  // namespace

bool TaffyTree::RelayOutLeafInPlace(NodeId node) {
  NodeData* rec = Get(node);
  // A hidden leaf laid out again empties its own caches (see CheckChangedNodes).
  if (!rec || rec->children.len != 0 || rec->style->display == Display::None || !Checkable(rec)) return false;
  NodeCold* cold = rec->cold;
  Cache* final = (cold->cache.filled & 1)            ? &cold->cache
                 : (cold->otherModeCache.filled & 1) ? &cold->otherModeCache
                                                     : nullptr;
  if (!final) return false;
  const LayoutOutput& old = final->finalOutput;
  // The layout the parent stored for the leaf is its final output (a parent copies it as it is).
  const Layout& stored = rec->unroundedLayout;
  if (!SameSize(stored.size, old.size) || !SameEdges(stored.scrollableOverflow, old.scrollableOverflow)) return false;
  // Its sizes first: each must be the old one, or a parent would size it differently.
  Cache* caches[2] = {&cold->cache, &cold->otherModeCache};
  int saved = depth;
  Layout own = rec->unroundedLayout;  // the parent's to write, as in AnswersHold
  bool same = true;
  for (int c = 0; c < 2 && same; c++) {
    Cache* cache = caches[c];
    for (int i = 0; i < kMeasureEntries && same && !cache->IsEmpty(); i++) {
      if (!(cache->filled & (1u << (i + 1)))) continue;
      LayoutOutput out =
          ComputeUncached(this, node, rec, cache->measure[i].key.Question(RunMode::ComputeSize, cache->mode), nullptr);
      same = !OutputCarriesMargins(out) && SameSize(out.size, cache->measure[i].size);
    }
  }
  LayoutOutput out;
  if (same)
    out = ComputeUncached(this, node, rec, final->finalKey.Question(RunMode::PerformLayout, final->mode), nullptr);
  depth = saved;
  rec->unroundedLayout = own;
  if (!same) return false;
  LayoutOutput overflowAsBefore = out;
  overflowAsBefore.scrollableOverflow = old.scrollableOverflow;
  if (!SameOutput(overflowAsBefore, old) || !SameReach(old.size, old.scrollableOverflow, out.scrollableOverflow))
    return false;
  final->finalOutput = out;
  rec->unroundedLayout.scrollableOverflow = out.scrollableOverflow;
  return true;
}

// A node whose answers may have changed asks its parent again. An absolutely or fixed positioned
// box is laid out by its containing block, which may be any ancestor, and not by its parent,
// whose answers carry only where it would sit: its ancestors are all made dirty.
static void AskAbove(TaffyTree* tree, CheckQueue* queue, const NodeData* rec) {
  if (!rec->hasParent) return;
  Position p = rec->style->position;
  if ((p == Position::Absolute || p == Position::Fixed) && rec->style->display != Display::None) {
    tree->MarkDirty(rec->parent);
    return;
  }
  queue->Add(tree, rec->parent);
}

void TaffyTree::CheckChangedNodes() {
  base::Vec<NodeId> list = static_cast<base::Vec<NodeId>&&>(changed);
  CheckQueue queue;
  for (NodeId n : list) {
    NodeData* rec = Get(n);
    if (rec) AskAbove(this, &queue, rec);
  }
  for (int d = vorn::kMaxTreeDepth + 1; d >= 0; d--) {
    // Parents of nodes that fail here land one level up, still ahead of this loop.
    for (int i = 0; i < queue.byDepth[d].len; i++) {
      NodeId node = queue.byDepth[d][i];
      NodeData* rec = Get(node);
      if (!rec) continue;
      rec->queuedForCheck = false;
      // A hidden box answers every question with nothing, whatever is below it. It is not asked
      // again: its hidden layout would empty its own caches while its parent kept theirs, and a
      // later dirty mark stops at a node whose caches are already empty.
      if (rec->style->display == Display::None && !rec->CachesEmpty()) continue;
      if (Checkable(rec) && AnswersHold(this, node, rec, d)) continue;
      rec->ClearCaches();
      AskAbove(this, &queue, rec);
    }
  }
  // Every ancestor is decided now: kept, or cleared for the computation to come.
  for (NodeId n : list) {
    for (NodeData* rec = Get(n); rec && rec->hasParent;) {
      rec = Get(rec->parent);
      if (!rec || !rec->contentBelowChanged) break;
      rec->contentBelowChanged = false;
    }
  }
  list.Free();
}

}  // namespace taffy
