// The DockState's element handlers: tab clicks (with the reveal and the opening of a closed side
// dock), panel drags and drops, tab-strip scrolling, side toggles, zoom, close and menu items, and
// resize drags of split handles and side-dock edges. Each checks its drag type, payload and
// indices and does nothing for anything it does not own.

#include <cstring>

#include "vorn/headless_components/dock_bind.h"
#include "vorn/headless_components/dock_ops.h"
#include "vorn/runtime/window.h"

namespace vorn {

namespace {

// Tab arguments pack the node in the high 32 bits and the tab in the low 32: 0x300000002 is node
// 3, tab 2. An all-ones half comes back as -1.
int DockArgNode(u64 arg) { return int(u32(arg >> 32)); }
int DockArgTab(u64 arg) { return int(u32(arg)); }

bool DockIsDrag(const ElementDrag& d, base::Str kind) {
  return d.kind.s && d.kind.len == kind.len && std::memcmp(d.kind.s, kind.s, size_t(kind.len)) == 0;
}

// A panel drag that this state started.
bool DockOwnPanelDrop(const DockState* s, const DropEvent* e) {
  return e && DockIsDrag(e->drag, kDockPanelDrag) && e->drag.payload == s;
}

void DockClearHover(DockState* s) {
  s->dragHoverNode = -1;
  s->dropIndicatorSeedPending = false;
}

void DockNotifyCaller(Ctx* ctx) {
  if (ctx) Notify(ctx);
}

// The first alive group (node order) whose last laid-out bounds hold the point; -1 none.
int DockGroupAt(const DockState* s, f32 x, f32 y) {
  for (int i = 0; i < s->nodes.len; i++) {
    const DockNode& n = s->nodes[i];
    if (!n.alive || n.split) continue;
    const Bounds& b = n.bounds;
    // Right and bottom edges are exclusive, so on the line x = 200 between two groups only the
    // right one matches.
    if (x >= b.x && x < b.x + b.w && y >= b.y && y < b.y + b.h) return i;
  }
  return -1;
}

// Split handle drag: sizes become pixels, then the handle's child and its neighbours trade size.
void DockDragSplitHandle(DockState* s, int tag, f32 px, f32 py) {
  // The tag is node * 64 + child: 130 is node 2, child 2.
  int node = tag / 64, child = tag - node * 64;
  if (!DockNodeValid(s, node) || !s->nodes[node].split) return;
  DockNode& n = s->nodes[node];
  bool horizontal = n.axis == AxisX;
  f32 extent = horizontal ? n.bounds.w : n.bounds.h;
  int count = n.sizes.len < n.children.len ? n.sizes.len : n.children.len;
  f32 sum = 0;
  for (int i = 0; i < count; i++) sum += n.sizes[i];
  if (extent > 0 && count > 0 && sum > 0) {
    // Brings the sizes to the pointer's scale, keeping their proportions: 1 and 3 in an extent of
    // 800 become 200 and 600.
    for (int i = 0; i < count; i++) n.sizes[i] = extent * n.sizes[i] / sum;
  }
  // The last child has no handle after it: with three children only 0 and 1 are accepted.
  if (child < 0 || child > count - 2) return;
  f32 handle = horizontal ? n.bounds.x : n.bounds.y;
  // The handle sits at the end of child: with sizes 200 and 600 from x = 100 it is at 300, and a
  // pointer at 350 gives a delta of 50.
  for (int i = 0; i <= child; i++) handle += n.sizes[i];
  f32 delta = (horizontal ? px : py) - handle;
  if (delta > 0) {
    ResizableTransferSize(n.sizes.els, nullptr, nullptr, nullptr, nullptr, child, child + 1, 1, delta,
                          count - child - 1);
  } else if (delta < 0) {
    // Mirror of the case above: the pair is swapped, the step is -1, the amount is passed as
    // positive, and the count covers the panes from child back to the first.
    ResizableTransferSize(n.sizes.els, nullptr, nullptr, nullptr, nullptr, child + 1, child, -1, -delta, child + 1);
  }
}

// Side edge drag: the first move of a resize remembers the open flag for the report at its end.
void DockDragSideEdge(DockState* s, Ctx* ctx, int tag, bool wasInProgress, f32 px, f32 py) {
  auto side = DockPlacement((tag / 64) % 256);
  DockSide* d = DockSideOf(s, side);
  if (!d) return;
  // On later moves along the same side the values are left alone, so the report compares with the
  // state before the drag.
  if (!wasInProgress || s->resizingSide != side) {
    s->openBeforeResize = d->open;
    s->reportToggleAfterResize = true;
  }
  s->resizingSide = side;
  d->resizing = true;
  DockResizeSide(s, ctx, side, px, py);
}

}  // namespace

void DockState::OnTabClick(DockState* s, Ctx* ctx, const ClickEvent*, u64 arg) {
  int node = DockArgNode(arg), tab = DockArgTab(arg);
  if (!DockNodeValid(s, node)) return;
  DockSetActive(s, ctx, node, tab);
  if (DockArmTabReveal(s, ctx, node, tab)) s->nodes[node].revealRequest = -1;
  DockPlacement placement = DockPlacementOfNode(s, node);
  DockSide* side = DockSideOf(s, placement);
  if (!side || side->open) return;
  if (side->collapsible) {
    side->open = !side->open;
    DockEmit(s, ctx);
  }
  // Reported even if the side cannot collapse; the last argument is the open flag before the
  // click, false because an open side has returned above.
  DockReportUserToggle(s, ctx, placement, false);
}

void DockState::OnTabDragMove(DockState* s, Ctx* ctx, const DragMoveEvent* e) {
  if (!s || !e || !DockIsDrag(e->drag, kDockPanelDrag) || s->locked) return;
  f32 x = e->move.x, y = e->move.y;
  int node = DockGroupAt(s, x, y);
  DockDrop zone = node >= 0 ? DockDropAt(s->nodes[node].bounds, x, y) : DockDropCenter;
  // Moves within one zone of one group change nothing and cause no notification.
  if (node == s->dragHoverNode && zone == s->dragHoverDrop) return;
  // Only entering another group restarts the indicator; a change of zone inside the same group
  // keeps its start.
  if (node >= 0 && node != s->dragHoverNode) {
    // The indicator grows out of the dragged preview (96 x 30 at the pointer less the grab offset).
    base::PointF grab = WindowDragOffset(ctx);
    s->dropIndicatorStart = Bounds{x - grab.x, y - grab.y, 96, 30};
    s->dropIndicatorSeedPending = true;
  }
  s->dragHoverNode = node;
  s->dragHoverDrop = zone;
  DockNotifyCaller(ctx);
}

void DockState::OnTabDragEnd(DockState* s, Ctx* ctx, const MouseUpEvent*) {
  if (!s || s->dragHoverNode == -1) return;
  DockClearHover(s);
  DockNotifyCaller(ctx);
}

void DockState::OnDropTab(DockState* s, Ctx* ctx, const DropEvent* e, u64 arg) {
  if (!DockOwnPanelDrop(s, e)) return;
  DockClearHover(s);
  DockMovePanel(s, ctx, e->drag.value, DockArgNode(arg), DockDropCenter, DockArgTab(arg));
}

void DockState::OnDropTabBar(DockState* s, Ctx* ctx, const DropEvent* e, u64 arg) {
  if (!DockOwnPanelDrop(s, e)) return;
  DockClearHover(s);
  int node = int(arg), panel = e->drag.value;
  if (!DockNodeValid(s, node)) return;
  // A panel dropped on its own strip is already counted in len, so the last position is len - 1:
  // index 2 of three tabs. From another group no position is given.
  int at = DockNodeOfPanel(s, panel) == node ? s->nodes[node].panels.len - 1 : -1;
  DockMovePanel(s, ctx, panel, node, DockDropCenter, at);
}

void DockState::OnDropPanel(DockState* s, Ctx* ctx, const DropEvent* e, u64 arg) {
  if (!DockOwnPanelDrop(s, e)) return;
  // The zone comes from the drop's own target and point, not from the hover state, which is
  // cleared next.
  DockDrop zone = DockDropAt(e->target, e->at.x, e->at.y);
  DockClearHover(s);
  DockMovePanel(s, ctx, e->drag.value, int(arg), zone, -1);
}

void DockState::OnTabBarScroll(DockState* s, Ctx* ctx, const ScrollEvent* e, u64 arg) {
  int node = int(arg);
  if (!e || !DockNodeValid(s, node)) return;
  s->nodes[node].tabScroll = e->offsetX;
  DockNotifyCaller(ctx);
}

void DockState::OnToggleSide(DockState* s, Ctx* ctx, const ClickEvent*, u64 arg) {
  // The range is checked on the full 64 bits, before the cast to the u8 enum, where 257 would turn
  // into 1, DockLeft.
  DockSide* side = arg <= DockRight ? DockSideOf(s, DockPlacement(arg)) : nullptr;
  if (!side) return;
  bool before = side->open;
  if (side->collapsible) {
    side->open = !side->open;
    DockEmit(s, ctx);
  }
  DockReportUserToggle(s, ctx, DockPlacement(arg), before);
}

void DockState::OnZoomClick(DockState* s, Ctx* ctx, const ClickEvent*, u64 arg) { DockToggleZoom(s, ctx, int(arg)); }

void DockState::OnCloseClick(DockState* s, Ctx* ctx, const ClickEvent*, u64 arg) {
  DockClosePanel(s, ctx, DockArgNode(arg), DockArgTab(arg));
}

void DockState::OnMenuItem(DockState* s, Ctx* ctx, const ClickEvent*, u64 item) {
  // The inner test keeps menuNode from being read through a null state.
  if (!DockNodeValid(s, s ? s->menuNode : -1) || s->nodes[s->menuNode].panels.len == 0) return;
  int node = s->menuNode;
  int tab = DockActiveIx(s, node);
  if (tab < 0) tab = s->nodes[node].active;
  if (tab < 0 || tab >= s->nodes[node].panels.len) return;
  if (item == 0) DockToggleZoom(s, ctx, s->nodes[node].panels[tab]);
  else DockClosePanel(s, ctx, node, tab);
}

void DockState::OnResizeDrag(DockState* s, Ctx* ctx, const DragMoveEvent* e) {
  if (!s || !e || !DockIsDrag(e->drag, kDockResizeDrag)) return;
  bool wasInProgress = s->sideResizeInProgress;
  s->sideResizeInProgress = true;
  int tag = e->drag.value;
  if (tag >= kDockSideDragTag) {
    DockDragSideEdge(s, ctx, tag, wasInProgress, e->move.x, e->move.y);
    return;
  }
  // Division rounds towards zero, so tags -63 to -1 give node 0 with a negative child;
  // DockDragSplitHandle then only rescales the sizes. From -64 down the node would be negative.
  if (tag < -63) return;
  DockDragSplitHandle(s, tag, e->move.x, e->move.y);
  DockNotifyCaller(ctx);
}

void DockState::OnResizeEnd(DockState* s, Ctx* ctx, const MouseUpEvent*) {
  if (!s || !s->sideResizeInProgress) return;
  s->sideResizeInProgress = false;
  // Copied out before the fields are reset, because the report comes last.
  DockPlacement side = s->resizingSide;
  bool openBefore = s->openBeforeResize, report = s->reportToggleAfterResize;
  s->reportToggleAfterResize = false;
  DockSide* d = DockSideOf(s, side);
  if (d && d->dragSize >= 0) DockEndSideResize(s, ctx, side);
  s->left.resizing = s->bottom.resizing = s->right.resizing = false;
  s->resizingSide = DockCenter;
  DockEmit(s, ctx);
  // The flag is set by DockDragSideEdge and not by the split handle path.
  if (report) DockReportUserToggle(s, ctx, side, openBefore);
}

}  // namespace vorn
