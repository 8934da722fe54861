// Tab bindings of dock skins and the tab reveal: ids, Listeners and geometry recording for tabs,
// tab bars, titles, toggles, zoom and close buttons and side-dock edges. The geometry table of a
// node holds the boxes its tabs had in the last painted frame; a table whose frame time is not
// the current frame's starts over, so boxes of a frame never mix with an older frame's.

#include "vorn/headless_components/dock_bind.h"

#include <cstdlib>

#include "vorn/base/fmt.h"
#include "vorn/elements/element.h"
#include "vorn/headless_components/spring.h"
#include "vorn/runtime/hit_records.h"
#include "vorn/runtime/reduce_motion.h"
#include "vorn/runtime/window.h"

namespace vorn {

namespace {

// Pairs the two destinations of the active tab's box: its slot in the node's geometry table and
// the node's revealedTabBox. RecordDockTabBox writes both from one paint hook and skips a null
// one.
struct DockTabBoxRecord {
  Bounds* slot;
  Bounds* revealed;
};

// Holds the node's index instead of a pointer to its table entry, because tabGeometry may grow
// between this binding and the paint that reads the record.
struct DockStripRecord {
  DockState* state;
  int node;
};

// The stamp that tells one frame's tab boxes from the next frame's; 0 without a Ctx or a window.
double DockFrameTime(const Ctx* ctx) { return ctx && ctx->window ? ctx->window->frameStart : 0; }

// The memory comes uninitialised from the frame arena, so callers assign the whole record before
// they hand it to a paint hook. There is no heap fallback: without an arena the result is null,
// and DockSetPaintHook then installs nothing.
template <class T>
T* DockFrameRecord(Ctx* ctx) {
  if (!ctx || !ctx->arena) return nullptr;  // a paint record lives for one frame
  return static_cast<T*>(base::Alloc(ctx->arena, int(sizeof(T))));
}

void DockSetPaintHook(El* el, ElHookFn fn, void* record) {
  if (!record) return;
  el->PaintHook(fn, record);
}

// The resolved state of a group whose node is alive; null otherwise.
DockState* DockAliveGroup(const DockTabGroup* g) {
  DockState* s = DockGroupState(g);
  return s && s->nodes[g->node].alive ? s : nullptr;
}

// Makes an element drag a panel. The drag's value is the index into the state's panels, not the
// tab position, and its payload is the state itself, which AppendDragPreview compares so that only
// the owning area draws the preview. The release is bound both inside and outside the element,
// since a drag can end in either place.
void DockPanelDragSource(const DockTabGroup* g, DockState* s, int panel, El* el) {
  el->OnDrag(kDockPanelDrag, panel, s);
  el->OnDragMove(DockListen(g->state, &DockState::OnTabDragMove));
  el->OnMouseUpOut(DockListen(g->state, &DockState::OnTabDragEnd));
  el->OnMouseUp(DockListen(g->state, &DockState::OnTabDragEnd), PhaseBubble);
}

// The geometry slot this tab takes in its node's table this frame; null when the table is full.
Bounds* DockTakeTabSlot(DockState* s, Ctx* ctx, int node, int tab) {
  // Slots are handed out in binding order, so a slot's position is not the tab number; tabIndex
  // keeps that link. The returned pointer goes into the separately allocated box array, which
  // stays in place when tabGeometry itself grows.
  DockTabGeom* geom = DockTabGeomGet(s, node);
  if (!geom) return nullptr;
  double now = DockFrameTime(ctx);
  // The first tab bound in a new frame restarts the table, which covers tab bars that never call
  // DockBindTabStrip.
  if (geom->frameTime != now) {
    geom->count = 0;
    geom->frameTime = now;
  }
  if (geom->count >= kDockTabBoxes || geom->count >= geom->capacity) return nullptr;
  geom->tabIndex[geom->count] = tab;
  return &geom->boxes[geom->count++];
}

void DockRecordTab(const DockTabGroup* g, DockState* s, int tab, El* el, Bounds* slot) {
  // A collapsed group fills only the table slot and leaves revealedTabBox as it was.
  if (g->collapsed) {
    if (slot) el->BoundsOut(slot);
    return;
  }
  bool active = tab == DockActiveIx(s, g->node);
  Bounds* revealed = &s->nodes[g->node].revealedTabBox;
  // The active tab has two destinations, so a paint hook takes the place of BoundsOut here. With
  // the table full there is no slot, but the active tab still records its revealed box, so a
  // reveal request can be served for tabs beyond the table's size.
  if (active && slot) {
    auto* record = DockFrameRecord<DockTabBoxRecord>(g->ctx);
    if (record) *record = DockTabBoxRecord{slot, revealed};
    DockSetPaintHook(el, &RecordDockTabBox, record);
  } else if (slot) {
    el->BoundsOut(slot);
  } else if (active) {
    el->BoundsOut(revealed);
  }
}

// Step 1 of the strip binding: the reveal run moves the strip's scroll.
void DockStepReveal(const DockTabGroup* g, DockState* s) {
  DockNode& n = s->nodes[g->node];
  if (!n.revealRun.active) return;
  // The key comes from the node's own id, so each group has one reveal spring, and a new target
  // continues the same motion.
  u32 key = MotionId(DockElId(g->ctx, "tab-reveal", g->node, 0));
  n.tabScroll = TabRevealStep(g->ctx, key, &n.revealRun, n.tabScroll, kTabRevealSpring);
}

// Step 3: a reveal request scrolls minimally once the tab's box has been recorded.
void DockServeRevealRequest(const DockTabGroup* g, DockState* s) {
  DockNode& n = s->nodes[g->node];
  if (n.revealRequest < 0) return;
  // The strip is bound before its tabs, so a fresh request usually finds the previous tab's box.
  // With a request for tab 5 and revealedTab at 2, this frame only asks for another one; once
  // DockBindTab has marked tab 5 as the active tab and paint has stored its box, the next frame
  // scrolls and clears the request.
  if (n.revealRequest != n.revealedTab) {
    MotionWantsFrame(g->ctx);
    return;
  }
  f32 scroll = DockTabScrollTo(n.tabScroll, n.stripBounds, n.revealedTabBox);
  n.tabScroll = scroll > 0 ? scroll : 0;
  n.revealRequest = -1;
}

}  // namespace

// For example, prefix "tab" with 3 and 1 gives "tab-3-1". The copy into the frame arena lets the
// id last as long as the elements built with it.
base::Str DockElId(Ctx* ctx, const char* prefix, int a, int b) {
  base::Str text = base::fmt("%s-%d-%d", prefix, a, b);
  if (!text.s || text.len <= 0) return base::Str{};
  return base::StrDup(ctx ? ctx->arena : nullptr, text);
}

DockTabGeom* DockTabGeomGet(DockState* s, int node) {
  if (!s || node < 0) return nullptr;
  // Entries are indexed by node, so the table is filled up to it: node 5 on an empty table appends
  // six entries.
  while (s->tabGeometry.len <= node) {
    DockTabGeom* g = s->tabGeometry.AppendBlanks(1);
    if (!g) return nullptr;
    *g = DockTabGeom{};
  }
  DockTabGeom* g = &s->tabGeometry[node];
  // Boxes are allocated only once a node needs them. If that fails, capacity stays 0, so
  // DockTakeTabSlot hands out nothing, and the next call tries again.
  if (!g->boxes) {
    g->boxes = static_cast<Bounds*>(calloc(kDockTabBoxes, sizeof(Bounds)));
    g->capacity = g->boxes ? kDockTabBoxes : 0;
  }
  return g;
}

void RecordDockTabBox(PaintCtx*, El* el, void* record) {
  auto* r = static_cast<DockTabBoxRecord*>(record);
  if (!r || !el) return;
  if (r->slot) *r->slot = el->bounds;
  if (r->revealed) *r->revealed = el->bounds;
}

// Runs at paint, when layout is final, and stores what DockArmTabReveal needs on a later click.
// The node is checked against the table again, as the state may have changed since the element was
// built.
void RecordDockStrip(PaintCtx*, El* el, void* record) {
  auto* r = static_cast<DockStripRecord*>(record);
  if (!r || !el || !r->state || r->node < 0 || r->node >= r->state->tabGeometry.len) return;
  DockTabGeom& g = r->state->tabGeometry[r->node];
  g.strip = el->bounds;
  g.contentWidth = el->contentW;
  g.scroll = el->scrollX;
  g.stripVisible = el->bounds.w > 0;
}

// A collapsed group's tabs keep their id and click but are neither drag sources nor drop targets.
// An index outside the group's panels returns the element unbound.
El* DockBindTab(const DockTabGroup* g, int tab, El* el) {
  DockState* s = DockAliveGroup(g);
  if (!s || !el || tab < 0 || tab >= s->nodes[g->node].panels.len) return el;
  int node = g->node;
  el->PathId(DockElId(g->ctx, "tab", node, tab));
  el->OnClick(DockListenArg(g->state, &DockState::OnTabClick, DockTabArg(node, tab)));
  if (!g->collapsed) {
    if (DockNodeDraggable(s, node)) DockPanelDragSource(g, s, s->nodes[node].panels[tab], el);
    if (DockNodeDroppable(s, node))
      el->OnDrop(kDockPanelDrag, DockListenArg(g->state, &DockState::OnDropTab, DockTabArg(node, tab)));
    // Tells DockServeRevealRequest whose box revealedTabBox will hold after this frame's paint.
    if (tab == DockActiveIx(s, node)) s->nodes[node].revealedTab = tab;
  }
  DockRecordTab(g, s, tab, el, DockTakeTabSlot(s, g->ctx, node, tab));
  return el;
}

// The empty space after the tabs accepts a drop for the group as a whole, so the listener carries
// the node and no tab position.
El* DockBindTabRest(const DockTabGroup* g, El* el) {
  DockState* s = DockAliveGroup(g);
  if (!s || !el || g->collapsed || !DockNodeDroppable(s, g->node)) return el;
  el->PathClick(DockElId(g->ctx, "tabrest", g->node, 0));
  el->OnDrop(kDockPanelDrag, DockListenArg(g->state, &DockState::OnDropTabBar, u64(g->node)));
  return el;
}

// Must run before the group's DockBindTab calls of the same frame: it sets the slot count to 0,
// which would discard tabs already recorded.
El* DockBindTabStrip(const DockTabGroup* g, El* el) {
  DockState* s = DockAliveGroup(g);
  if (!s || !el) return el;
  int node = g->node;
  DockStepReveal(g, s);
  DockTabGeom* geom = DockTabGeomGet(s, node);
  if (geom) {
    geom->count = 0;
    geom->frameTime = DockFrameTime(g->ctx);
    auto* record = DockFrameRecord<DockStripRecord>(g->ctx);
    if (record) *record = DockStripRecord{s, node};
    DockSetPaintHook(el, &RecordDockStrip, record);
  }
  // Both the reveal step and the request write tabScroll, so they come before ScrollX hands the
  // value to the element.
  DockServeRevealRequest(g, s);
  DockNode& n = s->nodes[node];
  el->Id(DockElId(g->ctx, "tabscroll", node, 0))->ScrollFromPath()->ScrollX(n.tabScroll);
  el->OnScroll(DockListenArg(g->state, &DockState::OnTabBarScroll, u64(node)));
  el->BoundsOut(&n.stripBounds);
  return el;
}

// Lets a group's title drag its panel as a tab does, but records no geometry and takes no click. A
// group that may not be dragged gets its element back unchanged.
El* DockBindTitleDrag(const DockTabGroup* g, int tab, El* el) {
  DockState* s = DockAliveGroup(g);
  if (!s || !el || tab < 0 || tab >= s->nodes[g->node].panels.len || !DockNodeDraggable(s, g->node)) return el;
  el->Id(DockElId(g->ctx, "title", g->node, tab));
  DockPanelDragSource(g, s, s->nodes[g->node].panels[tab], el);
  return el;
}

El* DockBindToggle(const DockTabGroup* g, DockPlacement side, El* el) {
  if (!g || !el) return el;
  el->PathId(DockElId(g->ctx, "toggle", g->node, int(side)));
  el->OnClick(DockListenArg(g->state, &DockState::OnToggleSide, u64(side)));
  return el->TabStop(false);
}

El* DockBindZoom(const DockTabGroup* g, int panel, El* el) {
  if (!g || !el) return el;
  el->PathId(DockElId(g->ctx, "zoom", g->node, panel));
  // The cast through u32 keeps a negative panel in the low 32 bits: -1 becomes 0xFFFFFFFF, not a
  // value with all 64 bits set.
  el->OnClick(DockListenArg(g->state, &DockState::OnZoomClick, u64(u32(panel))));
  return el->TabStop(false);
}

El* DockBindClose(const DockTabGroup* g, int tab, El* el) {
  if (!g || !el) return el;
  el->PathId(DockElId(g->ctx, "close", g->node, tab));
  el->OnClick(DockListenArg(g->state, &DockState::OnCloseClick, DockTabArg(g->node, tab)));
  // StopClick keeps a click on the button from also counting as a click on the tab around it.
  return el->TabStop(false)->StopClick();
}

El* DockBindResizeStrip(const DockCtx* d, El* el) {
  if (!d || !el) return el;
  el->PathClick(DockElId(d->ctx, "dockresize", int(d->placement), 0));
  el->Cursor(d->placement == DockBottom ? CursorResizeUpDown : CursorResizeLeftRight);
  // The 2^26 offset keeps edge tags apart from split handle tags, node * 64 + child, for every
  // node below 2^20 (1048576).
  el->OnDrag(kDockResizeDrag, int(d->placement) * 64 + kDockSideDragTag, nullptr);
  el->OnDragMove(DockListen(d->state, &DockState::OnResizeDrag));
  el->OnMouseUpOut(DockListen(d->state, &DockState::OnResizeEnd));
  el->OnMouseUp(DockListen(d->state, &DockState::OnResizeEnd), PhaseBubble);
  return el;
}

ResizeHandle* DockBindResizeHandle(const DockCtx* d, ResizeHandle* handle) {
  if (!d || !handle) return handle;
  // The drag type, tag and release have no setters on the handle builder: set directly.
  handle->drag_type = kDockResizeDrag;
  handle->drag_tag = int(d->placement) * 64 + kDockSideDragTag;
  handle->on_release = DockListen(d->state, &DockState::OnResizeEnd);
  return handle->OnDrag(DockListen(d->state, &DockState::OnResizeDrag));
}

// --- Tab reveal ---

namespace {

// Adds the scroll back to a painted box, giving its position as if the strip were not scrolled. A
// tab painted at x 40, 80 wide, with scroll 100 spans 140 to 220.
TabRevealBox DockContentBox(const DockTabGeom& g, int i) {
  return TabRevealBox{g.scroll + g.boxes[i].x, g.scroll + g.boxes[i].x + g.boxes[i].w};
}

}  // namespace

bool DockArmTabReveal(DockState* s, Ctx* ctx, int node, int tab) {
  if (!DockNodeValid(s, node) || node >= s->tabGeometry.len) return false;
  const DockTabGeom& g = s->tabGeometry[node];
  int count = g.count < g.capacity ? g.count : g.capacity;
  if (!g.stripVisible || !g.boxes || count <= 0) return false;
  // Looks the tab up by its recorded number; the neighbours used below are those next to it in the
  // table.
  int i = 0;
  while (i < count && g.tabIndex[i] != tab) i++;
  if (i == count) return false;
  // Content 500 wide in a 300 wide strip can scroll by 200; content that fits gives 0.
  f32 maxScroll = g.contentWidth - g.strip.w;
  TabRevealView v{};
  // Reveal offsets are negated scroll positions, so the result is compared with -g.scroll as well.
  v.offset = -g.scroll;
  v.maxScroll = maxScroll > 0 ? maxScroll : 0;
  v.strip = TabRevealBox{g.strip.x, g.strip.x + g.strip.w};
  v.tab = DockContentBox(g, i);
  v.hasPrev = i > 0;
  if (v.hasPrev) v.prev = DockContentBox(g, i - 1);
  v.hasNext = i + 1 < count;
  if (v.hasNext) v.next = DockContentBox(g, i + 1);
  v.peek = kTabRevealPeek;
  f32 offset = TabRevealOffset(v);
  TabRevealRun& run = s->nodes[node].revealRun;
  // Only an idle strip may stop here. A run under way is heading elsewhere, so it must take the
  // new target even when the current position would do.
  if (!run.active && offset == -g.scroll) return true;
  if (!run.active) {
    // A new run starts with moving cleared; a retargeted one keeps its flag and changes only the
    // target.
    run.active = true;
    run.moving = false;
  }
  run.target = offset;
  if (ctx) Notify(ctx);
  return true;
}

}  // namespace vorn
