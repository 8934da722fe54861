// The layout pass of one element tree: prepare, synchronise into the cache's layout tree,
// compute, write back, place anchored elements and record named groups. The depth counters and
// the fixed list are process-wide; every pass leaves the depths as it found them. Elements
// kMaxTreeDepth levels below the root are hidden; a cache that starts meeting them logs it once.

#include "vorn/base/fmt.h"
#include "vorn/base/hash.h"
#include "vorn/base/log.h"
#include "vorn/base/tree_depth.h"
#include "vorn/elements/actions.h"
#include "vorn/elements/element.h"
#include "vorn/elements/paint_ctx.h"
#include "vorn/layout_pass/anchored.h"
#include "vorn/layout_pass/layout_reuse.h"
#include "vorn/layout_pass/layout_sync.h"
#include "vorn/runtime/window.h"

namespace vorn {

namespace {

constexpr int kInitialSlots = 256;

bool IsFixedBox(const El* el) { return (el->style.flags & StyleFixed) != 0; }

void InitCache(LayoutCache* cache) {
  cache->tree.Init(kInitialSlots);
  cache->tree.useRounding = false;
  cache->initialised = true;
}

void SyncRoot(LayoutSyncCtx* sync, El* root) {
  LayoutCache* cache = sync->cache;
  if (cache->hasRoot) {
    if (LayoutReusable(cache, cache->root, root)) {
      sync->shrinkRoot = root;
    } else {
      LayoutDropSubtree(cache, cache->root);
      cache->hasRoot = false;
    }
  }
  bool reuse = cache->hasRoot;
  taffy::NodeId node = LayoutSync(sync, root, cache->root, reuse, true);
  if (reuse && node != cache->root) LayoutDropSubtree(cache, cache->root);
  cache->root = node;
  cache->hasRoot = node != 0;
}

void PlaceFixed(LayoutSyncCtx* sync, El* root) {
  LayoutCache* cache = sync->cache;
  taffy::TaffyTree& tree = cache->tree;
  taffy::NodeId rn = cache->root;
  int n = 0;
  for (El* c = root->firstChild; c; c = c->next) n += !IsFixedBox(c);
  int m = gLayoutFixed.len;
  bool dropped = false;
  for (int count = tree.ChildCount(rn); count > n + m; count--) {
    LayoutDropSubtree(cache, tree.ChildAtIndex(rn, count - 1));
    dropped = true;
  }
  for (int i = 0; i < m; i++) {
    El* f = gLayoutFixed[i].el;
    int depth = gLayoutFixed[i].depth;
    int at = n + i;
    if (at < tree.ChildCount(rn)) {
      taffy::NodeId old = tree.ChildAtIndex(rn, at);
      if (LayoutReusable(cache, old, f)) {
        taffy::NodeId r = LayoutSync(sync, f, old, true, false, depth);
        if (r != old) {
          tree.ReplaceChildAtIndex(rn, at, r);
          LayoutDropSubtree(cache, old);
        }
      } else {
        LayoutShrinkDue(sync);
        tree.RemoveChildAtIndex(rn, at);
        LayoutDropSubtree(cache, old);
        tree.InsertChildAtIndex(rn, at, LayoutBuild(sync, f, false, depth));
      }
    } else {
      tree.AddChild(rn, LayoutBuild(sync, f, false, depth));
    }
  }
  if (dropped) tree.MarkDirty(rn);
}

taffy::AvailableSpace SpaceOf(float v, bool measureOnly) {
  if (measureOnly) return taffy::AvailableSpace::MinContent();
  return v > 0 ? taffy::AvailableSpace::Definite(v) : taffy::AvailableSpace::MaxContent();
}

void Compute(LayoutCache* cache, PaintCtx* pc, float availW, float availH, bool measureOnly) {
  LayoutMeasureData data{pc, cache->tree.calc};
  taffy::TaffyTree& tree = cache->tree;
  tree.measureFn = LayoutMeasure;
  tree.measureData = &data;
  tree.depth = 0;
  taffy::ComputeRootLayout(&tree, cache->root, {SpaceOf(availW, measureOnly), SpaceOf(availH, measureOnly)});
  if (tree.useRounding) taffy::RoundLayout(&tree, cache->root);
  tree.measureFn = nullptr;
  tree.measureData = nullptr;
}

base::RectF AnchorInsets(const PaintCtx* pc) {
  float v = pc->inset;
  if (!pc->window) return base::RectF{v, v, v, v};
  const Window* w = pc->window;
  if (!w->usesInsets) return base::RectF{0, 0, 0, 0};
  u8 f = w->insetEdgeFlags;
  // Read as left, right, top, bottom.
  return base::RectF{(f & 2) ? 0 : v, (f & 4) ? 0 : v, (f & 1) ? 0 : v, (f & 8) ? 0 : v};
}

// One line when a cache's passes start cutting a tree at the depth bound, not one per frame.
void NoteDepthCut(LayoutCache* cache, bool cut) {
  if (cut && !cache->depthCut) {
    base::log(base::fmt("layout: element tree deeper than %d levels; the deeper elements are hidden", kMaxTreeDepth));
  }
  cache->depthCut = cut;
}

void RecordGroups(PaintCtx* pc, El* root) {
  pc->groupsPendingCount = 0;
  RecordNamedGroups(pc->window, root, 1);
  for (int i = 0; i < pc->groupsPendingCount; i++) pc->groupsCurrent[i] = pc->groupsPending[i];
  pc->groupsCurrentCount = pc->groupsPendingCount;
}

// A layout hook that lays its subtree out again while the pass that called it still walks the
// same cache would pull the tree from under that pass: such a nested pass gets a cache of its own.
void LayoutElInFresh(PaintCtx* pc, El* root, float x, float y, float availW, float availH, bool measureOnly,
                     float fontSize, Rgba color) {
  LayoutCache* fresh = LayoutCacheNew();
  if (!fresh) return;
  LayoutElIn(fresh, pc, root, x, y, availW, availH, measureOnly, fontSize, color);
  LayoutCacheFree(fresh);
}

// The scratch cache is reset for every detached pass, unless a pass on it is still running.
void ResetScratch() {
  if (!gMeasureCache.inPass) LayoutCacheReset(&gMeasureCache);
}

// A detached pass in the caller's kept cache, or in the scratch cache without one.
base::SizeF MeasureIn(LayoutCache* kept, PaintCtx* pc, El* el, float w, bool measureOnly, float fontSize, Rgba color) {
  if (!el) return {0, 0};
  gMeasureDepth++;
  if (!kept) ResetScratch();
  LayoutElIn(kept ? kept : &gMeasureCache, pc, el, 0, 0, w, 0, measureOnly, fontSize, color);
  gMeasureDepth--;
  return {el->bounds.w, el->bounds.h};
}

}  // namespace

void LayoutElIn(LayoutCache* cache, PaintCtx* pc, El* root, float x, float y, float availW, float availH,
                bool measureOnly, float fontSize, Rgba color) {
  if (!cache || !root) return;
  if (cache->inPass) return LayoutElInFresh(pc, root, x, y, availW, availH, measureOnly, fontSize, color);
  bool outermost = gLayoutDepth == 0 && gMeasureDepth == 0;
  gLayoutDepth++;
  if (outermost && pc) pc->groupCount = 0;
  if (!cache->initialised) InitCache(cache);
  if (!LayoutReuseOn()) LayoutCacheReset(cache);
  // A nested pass must not lose the fixed elements its caller is still collecting.
  base::Vec<LayoutFixedEl> outerFixed = static_cast<base::Vec<LayoutFixedEl>&&>(gLayoutFixed);
  cache->inPass = true;
  cache->tree.allocatedCount = 0;
  cache->stats = LayoutCacheStats{};
  bool outerPlacementDue = gLayoutPlacementDue;
  gLayoutPlacementDue = false;
  NoteDepthCut(cache, PrepareEl(pc, root, fontSize, color, 1, !measureOnly));
  // Nothing prepared can be anchored or absolute and no hook could make it so: the placement
  // walk would only read every element again.
  bool placementDue = gLayoutPlacementDue;
  gLayoutPlacementDue = outerPlacementDue;
  LayoutSyncCtx sync{cache, pc, availW, availH};
  SyncRoot(&sync, root);
  if (cache->hasRoot) {
    PlaceFixed(&sync, root);
    // Every node the pass kept or built was counted once as visited and hangs under the root;
    // only when the tree holds more live nodes than that can any be unreachable, so a steady
    // frame skips the walk over the whole node store.
    if (cache->tree.liveCount > cache->stats.visited) {
      cache->tree.EachUnreachable(cache->root, LayoutDropUnreachable, cache);
    }
    Compute(cache, pc, availW, availH, measureOnly);
    WriteBackEl(cache, pc, root, x, y);
    for (const LayoutFixedEl& f : gLayoutFixed) WriteBackEl(cache, pc, f.el, 0, 0, f.depth);
    // Without a context there is no window to keep anchored elements inside: no clamp.
    if (placementDue) {
      if (pc) PlaceAnchored(root, pc->viewportW, pc->viewportH, AnchorInsets(pc));
      else PlaceAnchored(root, 0, 0, base::RectF{0, 0, 0, 0});
    }
    if (outermost && !measureOnly && pc && pc->window) RecordGroups(pc, root);
  }
  cache->stats.allocated = cache->tree.allocatedCount;
  cache->inPass = false;
  gLayoutFixed = static_cast<base::Vec<LayoutFixedEl>&&>(outerFixed);
  gLayoutDepth--;
}

void LayoutEl(PaintCtx* pc, El* el, float x, float y, float w, float h, float fontSize, Rgba color,
              LayoutCache* cache) {
  if (cache) return LayoutElIn(cache, pc, el, x, y, w, h, false, fontSize, color);
  gMeasureDepth++;
  ResetScratch();
  LayoutElIn(&gMeasureCache, pc, el, x, y, w, h, false, fontSize, color);
  gMeasureDepth--;
}

base::SizeF MeasureEl(PaintCtx* pc, El* el, float fontSize, Rgba color) {
  return MeasureIn(nullptr, pc, el, 0, true, fontSize, color);
}

base::SizeF MeasureElKept(LayoutCache* cache, PaintCtx* pc, El* el, float fontSize, Rgba color) {
  return MeasureIn(cache && !cache->inPass ? cache : nullptr, pc, el, 0, true, fontSize, color);
}

base::SizeF MeasureElAtWidth(PaintCtx* pc, El* el, float width) {
  return MeasureIn(nullptr, pc, el, width, false, 0, RgbaBlack());
}

base::SizeF MeasureElAtWidthKept(LayoutCache* cache, PaintCtx* pc, El* el, float width) {
  return MeasureIn(cache && !cache->inPass ? cache : nullptr, pc, el, width, false, 0, RgbaBlack());
}

void LayoutMeasureCacheReset() { ResetScratch(); }

namespace {

void RecordNamedGroupsAt(Window* w, El* el, u64 pathKey, int depth) {
  if (depth >= kMaxTreeDepth) return;
  PaintCtx* pc = &w->paint;
  const ElStyleStates* states = el->StyleStates();
  if (states && states->groupName.len > 0 && pc->groupsPendingCount < kGroupRecordMax) {
    u32 hash = 0;
    if (el->id.len > 0 && el->id.s) {
      hash = base::Fnv1a32(base::kFnv32Offset, el->id.s, size_t(el->id.len));
      if (hash < 2) hash = 1;
    }
    pc->groupsPending[pc->groupsPendingCount++] = GroupRecord{pathKey, hash, el->bounds};
  }
  int i = 1;
  for (El* c = el->firstChild; c; c = c->next, i++) {
    RecordNamedGroupsAt(w, c, LayoutChildPathKey(pathKey, i), depth + 1);
  }
}

}  // namespace

void RecordNamedGroups(Window* w, El* el, u64 pathKey) {
  if (w && el) RecordNamedGroupsAt(w, el, pathKey, 0);
}

}  // namespace vorn
