// The per-node dispatcher: every algorithm lays out or measures a child through
// ComputeBlockChildLayout, which answers from the node's cache when it can, otherwise picks the
// algorithm by display and child count, places out-of-flow boxes after a full layout, and
// stores the result. Invariants: hidden runs are never cached; nesting deeper than
// vorn::kMaxTreeDepth is laid out as hidden; a stale id gives a zero output.
#include "vorn/layout/layout.h"
#include "vorn/layout/oof.h"

namespace taffy {

// A measure callback is the kit's code: a size that is not a finite number becomes 0 so that it
// never reaches a computed box.
static void SanitizeMeasured(LayoutOutput* out) {
  out->size.w = UnsetToZero(FiniteOrUnset(out->size.w));
  out->size.h = UnsetToZero(FiniteOrUnset(out->size.h));
}

static LayoutOutput ComputeLeafNode(TaffyTree* tree, NodeId node, NodeData* rec, const LayoutInput& input) {
  if (!tree->measureFn) return ComputeLeafLayout(input, *rec->style, tree->calc, nullptr, nullptr);
  void* context = rec->hasContext ? rec->context : nullptr;
  LayoutOutput out = tree->measureFn(input, node, context, *rec->style, tree->measureData);
  SanitizeMeasured(&out);
  return out;
}

static LayoutOutput ComputeByDisplay(TaffyTree* tree, NodeId node, NodeData* rec, const LayoutInput& input,
                                     BlockContext* block) {
  Display display = rec->style->display;
  if (display == Display::None) return ComputeHiddenLayout(tree, node);
  if (rec->children.len == 0) return ComputeLeafNode(tree, node, rec, input);
  switch (display) {
    case Display::Grid:
      return ComputeGridLayout(tree, node, input);
    case Display::FlowRoot:
      return ComputeBlockLayout(tree, node, input, nullptr);  // a new formatting context
    case Display::Block:
      return ComputeBlockLayout(tree, node, input, block);
    default:
      return ComputeFlexboxLayout(tree, node, input);  // flex and any unknown value
  }
}

LayoutOutput ComputeUncached(TaffyTree* tree, NodeId node, NodeData* rec, const LayoutInput& input,
                             BlockContext* block) {
  rec->cold->gridInfo.Reset();
  tree->depth++;
  LayoutOutput out = ComputeByDisplay(tree, node, rec, input, block);
  tree->depth--;
  if (input.runMode == RunMode::PerformLayout) ComputeOofLayout(tree, node, &out);
  return out;
}

// A full layout places the node's children: a full layout kept under other mode bits no longer
// tells where they are, and answered from its entry it would leave them where this one put them.
static void ForgetOtherFinal(NodeData* rec, const Cache* stored, RunMode runMode) {
  if (runMode != RunMode::PerformLayout) return;
  Cache* other = stored == &rec->cold->cache ? &rec->cold->otherModeCache : &rec->cold->cache;
  if (!(other->filled & 1)) return;
  other->filled &= (uint16_t)~1u;
  other->incomplete = true;  // an answer it gave is no longer held
}

// Stores a result. A result computed inside an enclosing formatting context also hangs on that
// context, which an entry cannot recall.
static void StoreResult(TaffyTree* tree, NodeId node, const CacheKey& key, const LayoutInput& input,
                        const LayoutOutput& out, bool inContext) {
  // A measure callback may have removed the node meanwhile; records themselves never move.
  NodeData* rec = tree->Get(node);
  if (!rec) return;
  Cache* cache = rec->CacheForStore(CacheModeBits(input));
  cache->StoreWithKey(key, input, out, tree->pass);
  ForgetOtherFinal(rec, cache, input.runMode);
  if (inContext) cache->incomplete = true;
}

LayoutOutput TaffyTree::ComputeBlockChildLayout(NodeId node, LayoutInput input, BlockContext* block) {
  if (input.runMode == RunMode::PerformHiddenLayout) return ComputeHiddenLayout(this, node);
  if (depth == 0 && changed.len > 0) CheckChangedNodes();
  NodeData* rec = Get(node);
  if (!rec) return ZeroOutput();
  if (depth >= vorn::kMaxTreeDepth) return ComputeHiddenLayout(this, node);
  CacheKey key = CacheKey::From(input);
  LayoutOutput out;
  Cache* holding = rec->CacheHolding(CacheModeBits(input));
  if (holding && holding->GetWithKey(key, input.runMode, &out, pass)) return out;
  out = ComputeUncached(this, node, rec, input, block);
  StoreResult(this, node, key, input, out, block != nullptr);
  return out;
}

LayoutOutput TaffyTree::ComputeChildLayout(NodeId node, LayoutInput input) {
  return ComputeBlockChildLayout(node, input, nullptr);
}

static LayoutInput MakeInput(RunMode run, RequestedAxis axis, base::SizeF known, base::SizeF parent, SizeAvail avail,
                             SizingMode sizing, LineBool margins) {
  LayoutInput input;
  input.runMode = run;
  input.sizingMode = sizing;
  input.axis = axis;
  input.knownDimensions = known;
  input.definite = {true, true};
  input.parentSize = parent;
  input.availableSpace = avail;
  input.verticalMarginsAreCollapsible = margins;
  return input;
}

LayoutOutput TaffyTree::PerformChildLayout(NodeId node, base::SizeF known, base::SizeF parent, SizeAvail avail,
                                           SizingMode sizing, LineBool margins) {
  LayoutInput input = MakeInput(RunMode::PerformLayout, RequestedAxis::Both, known, parent, avail, sizing, margins);
  return ComputeBlockChildLayout(node, input, nullptr);
}

float TaffyTree::MeasureChildSize(NodeId node, base::SizeF known, base::SizeF parent, SizeAvail avail,
                                  SizingMode sizing, AbsoluteAxis axis, LineBool margins) {
  bool horizontal = axis == AbsoluteAxis::Horizontal;
  LayoutInput input = MakeInput(RunMode::ComputeSize, horizontal ? RequestedAxis::Horizontal : RequestedAxis::Vertical,
                                known, parent, avail, sizing, margins);
  LayoutOutput out = ComputeBlockChildLayout(node, input, nullptr);
  return horizontal ? out.size.w : out.size.h;
}

base::SizeF TaffyTree::MeasureChildSizeBoth(NodeId node, base::SizeF known, base::SizeF parent, SizeAvail avail,
                                            SizingMode sizing, LineBool margins) {
  LayoutInput input = MakeInput(RunMode::ComputeSize, RequestedAxis::Both, known, parent, avail, sizing, margins);
  return ComputeBlockChildLayout(node, input, nullptr).size;
}

bool TaffyTree::CacheGet(NodeId node, const LayoutInput& input, LayoutOutput* out) {
  NodeData* rec = Get(node);
  Cache* holding = rec ? rec->CacheHolding(CacheModeBits(input)) : nullptr;
  return holding && holding->Get(input, out);
}

void TaffyTree::CacheStore(NodeId node, const LayoutInput& input, const LayoutOutput& output) {
  NodeData* rec = Get(node);
  if (!rec) return;
  Cache* cache = rec->CacheForStore(CacheModeBits(input));
  cache->Store(input, output);
  ForgetOtherFinal(rec, cache, input.runMode);
}

void TaffyTree::CacheClear(NodeId node) {
  NodeData* rec = Get(node);
  if (!rec) return;
  rec->ClearCaches();
  // The ancestors keep results built on the answers just forgotten.
  rec->cold->cache.incomplete = true;
  rec->cold->otherModeCache.incomplete = true;
}

}  // namespace taffy
