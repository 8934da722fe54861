// The dock area's element tree for one frame: docks, splits with their resize handles, tab groups,
// the drop indicator and the drag preview, each piece from the skin's slot when it has one. The
// area opens an id scope for its id, so the handles' keyed states live under the same id path as
// the handle elements. Recursion is bounded: the layout reader stops at 64 dock levels, and a
// deeper tree (made by hand, or by well over a hundred nested drops) draws its deep part empty.

#include "vorn/headless_components/dock_area.h"

#include "vorn/base/hash.h"
#include "vorn/elements/element.h"
#include "vorn/headless_components/dock_drop.h"
#include "vorn/headless_components/spring.h"
#include "vorn/runtime/hit_records.h"
#include "vorn/runtime/window.h"

namespace vorn {

namespace {

// The CSS length "100 %" in the element builder.
// Deeper than any layout the reader accepts (64 dock levels), so only a hand-made cycle or
// runaway tree meets it.
constexpr int kDockMaxDepth = 128;
// Split handles of children past this position carry no drag tag (the tag holds 64 children).
constexpr int kDockHandleTagChildren = 64;

// The motion ids of "drop-x", "drop-y", "drop-w" and "drop-h".
constexpr u32 kDropX = 329723217u, kDropY = 312945598u, kDropW = 212279884u, kDropH = 598165121u;

// What every render step shares.
struct AreaCtx {
  Ctx* ctx;
  base::Str id;
  Entity<DockState> dock;
  DockState* s;
  const DockRenderer* r;
};

base::Arena* AreaArena(const AreaCtx& a) { return a.ctx->arena; }

El* DockEmptyFull(base::Arena* arena) { return Div(arena)->W(kSizeFull)->H(kSizeFull)->Grow(1); }

El* RenderNode(const AreaCtx& a, int node, int depth);

// --- Groups ---

bool GroupCollapsed(const DockState* s, int node) {
  const DockSide* side = DockSideOf(s, DockPlacementOfNode(s, node));
  return side && !side->open;
}

El* GroupContent(const AreaCtx& a, const DockTabGroup& g) {
  El* content = a.r->tabContentFrame ? a.r->tabContentFrame(a.ctx, a.r->user, &g) : nullptr;
  if (!content) content = Div(AreaArena(a));
  content->FlexCol()->Flex1()->W(kSizeFull)->MinH(0);
  int tab = DockActiveIx(a.s, g.node);
  if (tab < 0) {
    El* empty = a.r->emptyGroup ? a.r->emptyGroup(a.ctx, a.r->user, &g) : nullptr;
    return empty ? content->Child(empty) : content;
  }
  // A copy: the panel's render callback may add panels and so move the vector.
  const DockPanelDef panel = a.s->panels[a.s->nodes[g.node].panels[tab]];
  El* inner = panel.render ? panel.render(a.ctx, panel.user) : nullptr;
  if (inner && panel.focusId != 0 && inner->style.focusId != panel.focusId) inner->FocusId(panel.focusId);
  return inner ? content->Child(inner) : content;
}

// The indicator springs from where the drag seeded it toward the half of the group a drop fills.
void AppendDropIndicator(const AreaCtx& a, El* group, int node) {
  DockState* s = a.s;
  if (node != s->dragHoverNode || !a.r->dropIndicator) return;
  const Bounds nb = s->nodes[node].bounds;
  Bounds target = DockDropPlaceholder(nb, s->dragHoverDrop);
  u32 keys[4] = {DockDropSpringKey(a.id, kDropX), DockDropSpringKey(a.id, kDropY), DockDropSpringKey(a.id, kDropW),
                 DockDropSpringKey(a.id, kDropH)};
  if (s->dropIndicatorSeedPending) {
    s->dropIndicatorSeedPending = false;
    const Bounds& from = s->dropIndicatorStart;
    const f32 start[4] = {from.x, from.y, from.w, from.h};
    for (int k = 0; k < 4; k++) SpringSeed(a.ctx, keys[k], start[k]);
  }
  const f32 to[4] = {target.x, target.y, target.w, target.h};
  f32 v[4];
  for (int k = 0; k < 4; k++) v[k] = SpringValue(a.ctx, keys[k], to[k], kDockDropSpring);
  El* indicator = a.r->dropIndicator(a.ctx, a.r->user, Bounds{v[0] - nb.x, v[1] - nb.y, v[2], v[3]});
  if (!indicator) return;
  indicator->Absolute()->Left(v[0] - nb.x)->Top(v[1] - nb.y)->W(v[2])->H(v[3]);
  group->Child(indicator);
}

El* RenderGroup(const AreaCtx& a, int node) {
  DockTabGroup g{a.ctx, a.dock, a.id, node, GroupCollapsed(a.s, node)};
  El* group = a.r->groupFrame ? a.r->groupFrame(a.ctx, a.r->user, &g) : nullptr;
  if (!group) group = Div(AreaArena(a));
  group->FlexCol()->W(kSizeFull)->H(kSizeFull)->Grow(1)->ClipX()->ClipY();
  group->BoundsOut(&a.s->nodes[node].bounds);
  group->OnDrop(kDockPanelDrag, DockListenArg(a.dock, &DockState::OnDropPanel, u64(node)));
  El* bar = a.r->tabBar ? a.r->tabBar(a.ctx, a.r->user, &g) : nullptr;
  if (bar) group->Child(bar->Shrink0());
  if (!g.collapsed) group->Child(GroupContent(a, g));
  AppendDropIndicator(a, group, node);
  return group;
}

// --- Splits ---

// The handle after child `position`: its keyed pointer state calls the dock's resize handlers.
El* SplitHandle(const AreaCtx& a, int node, int position, Axis axis) {
  base::Str id = DockElId(a.ctx, "split", node, position);
  El* h = Div(AreaArena(a))->FlexRow()->ItemsCenter()->JustifyCenter()->Shrink0()->PathClick(id);
  if (axis == AxisX) {
    h->W(kDockHandleThickness)->H(kSizeFull)->Cursor(CursorResizeLeftRight);
  } else {
    h->H(kDockHandleThickness)->W(kSizeFull)->Cursor(CursorResizeUpDown);
  }
  Entity<SharedHandleState> state = ElementStateEntity<SharedHandleState>(a.ctx, id, kDockHandleStateName);
  SharedHandleState* hs = EntityGet(a.ctx->app, state);
  if (hs) {
    hs->on_release = DockListen(a.dock, &DockState::OnResizeEnd);
    hs->on_drag = DockListen(a.dock, &DockState::OnResizeDrag);
  }
  if (position < kDockHandleTagChildren) h->OnDrag(kDockResizeDrag, node * 64 + position, nullptr);
  ResizeHandleBindState(h, state);
  if (a.r->splitHandle) {
    u8 value = hs ? hs->phase : u8(HandleIdle);
    DockHandleCtx hc{axis, value == HandlePressed || value == HandleDragging, value, a.dock};
    IdScope scope(a.ctx, id);
    if (El* look = a.r->splitHandle(a.ctx, a.r->user, &hc)) h->Child(look);
  }
  return h;
}

El* SplitChildWrapper(const AreaCtx& a, Axis axis, f32 size, bool proportional) {
  El* w = Div(AreaArena(a))->FlexCol()->MinW(0)->MinH(0);
  if (axis == AxisX) {
    w->H(kSizeFull);
  } else {
    w->W(kSizeFull);
  }
  if (proportional) return w->Grow(size)->Shrink(1)->Basis(0);
  if (size <= 0) return w->Grow(1)->Shrink(1)->Basis(0);
  w->Grow(0)->Shrink(0);
  return axis == AxisX ? w->W(size) : w->H(size);
}

bool SplitProportional(const DockState* s, const DockNode& n) {
  f32 sum = 0;
  for (int i = 0; i < n.children.len; i++) {
    if (!DockNodeVisible(s, n.children[i])) continue;
    f32 size = i < n.sizes.len ? n.sizes[i] : 0;
    if (!(size > 0)) return false;
    sum += size;
  }
  return sum > 0;
}

El* RenderSplit(const AreaCtx& a, int node, int depth) {
  const DockNode& n = a.s->nodes[node];
  Axis axis = n.axis;
  El* split = a.r->splitFrame ? a.r->splitFrame(a.ctx, a.r->user, node, axis) : nullptr;
  if (!split) split = Div(AreaArena(a));
  if (axis == AxisX) {
    split->FlexRow();
  } else {
    split->FlexCol();
  }
  split->W(kSizeFull)->H(kSizeFull)->Flex1()->MinH(0)->ClipX()->ClipY();
  split->BoundsOut(&a.s->nodes[node].bounds);
  bool proportional = SplitProportional(a.s, n);
  int previous = -1;  // the last visible child drawn
  for (int i = 0; i < a.s->nodes[node].children.len; i++) {
    int child = a.s->nodes[node].children[i];
    if (!DockNodeVisible(a.s, child)) continue;
    if (previous >= 0) split->Child(SplitHandle(a, node, previous, axis));
    const DockNode& nn = a.s->nodes[node];  // a skin callback may have grown the node vector
    f32 size = i < nn.sizes.len ? nn.sizes[i] : 0;
    El* wrapper = SplitChildWrapper(a, axis, size, proportional);
    split->Child(wrapper->Child(RenderNode(a, child, depth + 1)));
    previous = i;
  }
  return split;
}

El* RenderNode(const AreaCtx& a, int node, int depth) {
  if (!DockNodeValid(a.s, node) || depth > kDockMaxDepth) return DockEmptyFull(AreaArena(a));
  if (!a.s->nodes[node].split) return RenderGroup(a, node);
  return RenderSplit(a, node, depth);
}

// --- Docks ---

f32 ClosedExtent(const AreaCtx& a, const DockCtx& d) {
  if (!a.r->closedExtent) return d.placement == DockBottom ? kDockClosedBottomExtent : 0;
  f32 v = a.r->closedExtent(a.r->user, &d);
  return v > 0 ? v : 0;
}

El* RenderDock(const AreaCtx& a, DockPlacement placement) {
  DockSide* side = DockSideOf(a.s, placement);
  if (!side || side->root == -1) return nullptr;
  DockCtx d{a.ctx,      a.dock,           a.id, placement, side->dragSize >= 0 ? side->dragSize : side->size,
            side->open, side->collapsible};
  if (placement == DockBottom || !side->open) {
    f32 closed = ClosedExtent(a, d);
    if (placement == DockBottom) a.s->bottomClosedExtent = closed;
    if (!side->open) d.extent = closed;
  }
  if (!(d.extent > 0)) return Div(AreaArena(a));
  El* tree = RenderNode(a, side->root, 0);
  El* wrapped = a.r->dock ? a.r->dock(a.ctx, a.r->user, &d, tree) : nullptr;
  return DockFrame(a.ctx, &d, d.extent)->Child(wrapped ? wrapped : tree);
}

// --- The area ---

El* CentreColumn(const AreaCtx& a) {
  El* col = a.r->centerFrame ? a.r->centerFrame(a.ctx, a.r->user) : nullptr;
  if (!col) col = Div(AreaArena(a));
  col->FlexCol()->Flex1()->H(kSizeFull)->ClipX()->ClipY();
  col->Child(RenderNode(a, a.s->centerRoot, 0));
  if (El* bottom = RenderDock(a, DockBottom)) col->Child(bottom);
  return col;
}

// The panel being dragged follows the pointer, held where it was grabbed.
void AppendDragPreview(const AreaCtx& a, El* root) {
  const ElementDrag* drag = WindowActiveDrag(a.ctx);
  if (!drag || !a.r->dragPreview || base::StrCmp(drag->kind, kDockPanelDrag) != 0 || drag->payload != a.s) return;
  if (drag->value < 0 || drag->value >= a.s->panels.len) return;
  El* preview = a.r->dragPreview(a.ctx, a.r->user, &a.s->panels[drag->value]);
  if (!preview) return;
  base::PointF grab = WindowDragOffset(a.ctx);
  Window* w = a.ctx->window;
  preview->Absolute()->Top(w->pointerY - grab.y)->Left(w->pointerX - grab.x);
  root->Child(preview);
}

// A zoomed panel shows its group alone; a zoom whose panel left every group is dropped.
bool RenderZoom(const AreaCtx& a, El* root) {
  if (a.s->zoomedPanel < 0) return false;
  int node = DockNodeOfPanel(a.s, a.s->zoomedPanel);
  if (node < 0) {
    a.s->zoomedPanel = -1;
    return false;
  }
  root->Child(RenderGroup(a, node));
  return true;
}

const DockRenderer kBareRenderer{};

}  // namespace

IdScope::IdScope(Ctx* c, base::Str name) : ctx(c) {
  if (!ctx) return;
  saved = ctx->scope;
  u32 h = base::Fnv1a32(saved ? saved : base::kFnv32Offset, "/", 1);
  ctx->scope = base::Fnv1a32(h, name.s, size_t(name.s && name.len > 0 ? name.len : 0));
}

IdScope::~IdScope() {
  if (ctx) ctx->scope = saved;
}

u32 DockDropSpringKey(base::Str areaId, u32 k) { return MotionId(areaId) * 31u + k; }

El* DockFrame(Ctx* ctx, const DockCtx* dock, f32 extent) {
  El* f = Div(ctx ? ctx->arena : nullptr)->ClipX()->ClipY()->FlexNone();
  DockPlacement p = dock ? dock->placement : DockCenter;
  if (p == DockBottom) return f->FlexCol()->W(kSizeFull)->H(extent);
  if (p == DockLeft || p == DockRight) return f->FlexRow()->H(kSizeFull)->W(extent);
  return f->FlexCol();
}

El* DockArea::New(Ctx* ctx, base::Str id, Entity<DockState> dock, const DockRenderer* renderer) {
  base::Arena* arena = ctx ? ctx->arena : nullptr;
  IdScope scope(ctx, id);
  DockState* s = ctx ? EntityGet(ctx->app, dock) : nullptr;
  if (!s) return DockEmptyFull(arena);
  AreaCtx a{ctx, id, dock, s, renderer ? renderer : &kBareRenderer};
  El* root = a.r->frame ? a.r->frame(ctx, a.r->user) : nullptr;
  if (!root) root = Div(arena);
  root->Id(id);
  if (LayoutIsRtl(ctx->app)) {
    root->FlexRowReverse();
  } else {
    root->FlexRow();
  }
  root->W(kSizeFull)->H(kSizeFull)->Grow(1)->ClipX()->ClipY()->BoundsOut(&s->areaBounds);
  if (RenderZoom(a, root)) return root;
  if (El* left = RenderDock(a, DockLeft)) root->Child(left);
  root->Child(CentreColumn(a));
  if (El* right = RenderDock(a, DockRight)) root->Child(right);
  AppendDragPreview(a, root);
  return root;
}

}  // namespace vorn
