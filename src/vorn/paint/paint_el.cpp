// The paint pass's frame entry and element node: the main walk, the deferred layers painted
// after it in (layer, z-index) order, and the per-node walk state. Every value a node changes in
// the paint context is restored when its subtree is done, so siblings start from their parent's
// state; only the text index and the appended record lists carry forward. Nothing
// kMaxTreeDepth levels below the root is painted: the layout pass hid it, and a walk that deep
// would exhaust the stack. A deferred element is painted at the depth it was set aside at.

#include "vorn/paint/paint_el.h"

#include "vorn/base/prefetch.h"
#include "vorn/base/tree_depth.h"
#include "vorn/elements/element.h"
#include "vorn/elements/paint_ctx.h"
#include "vorn/paint/canvas.h"
#include "vorn/paint/paint_el_internal.h"
#include "vorn/runtime/hit_records.h"
#include "vorn/runtime/window.h"

namespace vorn {

namespace {

int DeferredLayerOf(const El* el) { return el->style.deferredLayer > 1 ? el->style.deferredLayer : 1; }

// Key (layer, z-index): a later entry moves in front only when its key is smaller, so equal keys
// keep tree order.
bool DeferredBefore(const DeferredPaint& a, const DeferredPaint& b) {
  int la = DeferredLayerOf(a.el), lb = DeferredLayerOf(b.el);
  if (la != lb) return la < lb;
  return a.el->style.zIndex < b.el->style.zIndex;
}

void SortDeferred(base::Vec<DeferredPaint>& list) {
  for (int i = 1; i < list.len; i++) {
    DeferredPaint moving = list[i];
    int j = i;
    for (; j > 0 && DeferredBefore(moving, list[j - 1]); j--) list[j] = list[j - 1];
    list[j] = moving;
  }
}

void PaintDeferredLayers(PaintCtx* pc) {
  int depth = pc->paintDepth;
  for (int i = 0; i < pc->deferred.len; i++) {
    DeferredPaint entry = pc->deferred[i];
    pc->layer = DeferredLayerOf(entry.el);
    int saved = PaintSceneContextPush(pc, pc->layer);
    pc->idChain = entry.idChain;
    pc->selectionContainer = entry.selectionContainer;
    pc->paintDepth = entry.depth;
    PaintElNode(pc, entry.el, false);
    PaintSceneContextPop(pc, saved);
  }
  pc->paintDepth = depth;
}

void RunOverlayCallbacks(PaintCtx* pc) {
  for (int i = 0; i < pc->overlayCallbacks.len; i++) {
    OverlayCallback cb = pc->overlayCallbacks[i];
    if (!cb.fn) continue;
    int start = cb.occluderStart < 0 ? 0 : cb.occluderStart;
    int count = pc->occluders.len - start;
    cb.fn(cb.ctx, count > 0 ? &pc->occluders[start] : nullptr, count > 0 ? count : 0);
  }
}

bool PointerInside(const PaintCtx* pc, Bounds b) {
  if (!(b.w > 0) || !(b.h > 0)) return false;
  f32 px = pc->pointer.x, py = pc->pointer.y;
  return b.x <= px && px < b.x + b.w && b.y <= py && py < b.y + b.h;
}

// The scene key of an element: its z-index, or, for z-index 0 at the top of the scene, the layer
// being painted, so that deferred layers sort after the main walk.
int SceneKeyOf(PaintCtx* pc, const El* el) {
  if (el->style.zIndex != 0) return el->style.zIndex;
  if (PaintSceneRecording(pc) && PaintSceneCurrentContext(pc) != 0) return 0;
  return pc->layer;
}

}  // namespace

void PaintEl(PaintCtx* pc, El* root) {
  if (!pc) return;
  pc->deferred.Clear();
  pc->overlayCallbacks.Clear();
  pc->occluders.Clear();
  PaintElNode(pc, root, true);
  SortDeferred(pc->deferred);
  // Drawing at once over native views: the deferred layers go into the overlay context so that
  // they show above those views.
  PaintTarget* overlay = nullptr;
  if (pc->deferred.len > 0 && pc->overlayCallbacks.len > 0 && !PaintSceneRecording(pc))
    overlay = PaintBeginDirectNativeOverlay(pc);
  PaintDeferredLayers(pc);
  if (overlay) PaintEndDirectNativeOverlay(pc, overlay);
  RunOverlayCallbacks(pc);
  pc->deferred.Clear();
  pc->overlayCallbacks.Clear();
  pc->occluders.Clear();
  pc->idChain = nullptr;
  pc->deferredChain = nullptr;
  pc->selectionContainer = nullptr;
  pc->layer = 0;
}

void PaintElNode(PaintCtx* pc, El* el, bool mainWalk) {
  if (!pc || !el || pc->paintDepth >= kMaxTreeDepth) return;
  // The walk visits elements in the order they were made: the record three ahead is fetched now
  // (a painted element's visit is longer than the layout walks' and two ahead came too late).
  base::PrefetchRecordAhead(el, sizeof(El), 3);
  const ElStyle& st = el->style;
  if (mainWalk && (st.flags & (StyleFixed | StyleDeferred))) {
    pc->deferred.Append(DeferredPaint{el, pc->idChain, pc->selectionContainer, pc->paintDepth});
    return;
  }
  El* savedContainer = pc->selectionContainer;
  if (el->elFlags & ElSelectionContainer) pc->selectionContainer = el;
  const PaintIdLink* savedChain = pc->idChain;
  const PaintIdLink* savedDeferredChain = pc->deferredChain;
  if (st.flags & StyleDeferred) pc->deferredChain = pc->idChain;
  PaintPushIdLink(pc, el);
  int savedContext = PaintSceneContextPush(pc, SceneKeyOf(pc, el));
  bool savedGroupHovered = pc->groupHovered;
  if (st.flags & StyleGroup) pc->groupHovered = PointerInside(pc, el->bounds);
  int savedSelStart = pc->winSelStart, savedSelEnd = pc->winSelEnd, savedSelScope = pc->winSelScope;
  f32 savedOpacity = pc->opacity;
  if (st.opacity < 1) pc->opacity *= st.opacity;
  u32 scope = el->Cold().selectionScope;
  bool scoped = scope != 0 && pc->window && pc->window->selectionScopes.Append(scope);
  // An appear scope keeps its window slot alive while it paints and is the plots' current scope.
  u32 appearScope = el->ImageRec().plotAppearScope;
  bool appearScoped = appearScope != 0 && pc->window && WindowPlotAppearScopeToken(pc->window, appearScope) &&
                      pc->window->plotAppearScopes.Append(appearScope);
  int sourceBlock = PaintSelectionSources(pc, el);

  PaintElNodeInner(pc, el, mainWalk);

  pc->opacity = savedOpacity;
  PaintSelectionSourcesDone(pc, sourceBlock);
  if (scoped) pc->window->selectionScopes.RemoveAt(pc->window->selectionScopes.Size() - 1);
  if (appearScoped) pc->window->plotAppearScopes.RemoveAt(pc->window->plotAppearScopes.Size() - 1);
  pc->winSelStart = savedSelStart, pc->winSelEnd = savedSelEnd, pc->winSelScope = savedSelScope;
  pc->groupHovered = savedGroupHovered;
  pc->idChain = savedChain;
  pc->deferredChain = savedDeferredChain;
  pc->selectionContainer = savedContainer;
  PaintSceneContextPop(pc, savedContext);
}

}  // namespace vorn
