// Tree operations of the dock: adding, activating, moving and closing panels, repairing the tree
// after every removal (a split left with one child gives its place to that child, an empty group
// under a split disappears, an empty root group stays), splitting groups on side drops, side-dock
// toggles and sizes, split sizes and zoom. Operations that need a new node and cannot get one undo
// their partial work, so a panel is never lost.

#include "vorn/headless_components/dock_ops.h"

#include <cmath>

#include "vorn/runtime/focus.h"
#include "vorn/runtime/window.h"

namespace vorn {

namespace {

// Upper bound on repair sweeps in DockNormalize. One sweep can leave work for the next, and the
// bound ends the loop even if a damaged tree keeps reporting changes.
constexpr int kDockNormalizePasses = 64;
constexpr f32 kDockSplitMinExtent = 200;  // a new split shares at least this much between its halves

// A valid node that is not a split is a group, so this also rejects a null state, an index out of
// range and a dead slot.
bool DockIsGroup(const DockState* s, int node) { return DockNodeValid(s, node) && !s->nodes[node].split; }

bool DockIsRoot(const DockState* s, int node) {
  return node >= 0 &&
         (node == s->centerRoot || node == s->left.root || node == s->bottom.root || node == s->right.root);
}

// Roots are held outside the node array, so a node without a parent can only be swapped here. A
// replacement of -1 leaves that place without a tree.
void DockRenameRoot(DockState* s, int old, int replacement) {
  if (s->centerRoot == old) s->centerRoot = replacement;
  if (s->left.root == old) s->left.root = replacement;
  if (s->bottom.root == old) s->bottom.root = replacement;
  if (s->right.root == old) s->right.root = replacement;
}

// A dead slot with empty vectors, free for reuse.
void DockKill(DockState* s, int node) {
  // The slot is wiped together with its parent and child links. Whoever still needs them must read
  // them before the call.
  DockNode& n = s->nodes[node];
  n.children.Free();
  n.sizes.Free();
  n.panels.Free();
  n = DockNode{};
}

int DockChildPosition(const DockNode& parent, int child) {
  for (int i = 0; i < parent.children.len; i++) {
    if (parent.children[i] == child) return i;
  }
  return -1;
}

void DockCallActivate(DockState* s, Ctx* ctx, int panel, bool active) {
  if (panel < 0 || panel >= s->panels.len || !s->panels[panel].onActivate) return;
  s->panels[panel].onActivate(ctx, s->panels[panel].user, active);
}

void DockNotify(Ctx* ctx) {
  if (ctx) Notify(ctx);
}

// The tab position of a panel in a group, -1 when it is not there.
int DockTabOf(const DockState* s, int node, int panel) {
  const DockNode& n = s->nodes[node];
  for (int i = 0; i < n.panels.len; i++) {
    if (n.panels[i] == panel) return i;
  }
  return -1;
}

void DockCollectAt(const DockState* s, int node, base::Vec<int>* out, int depth) {
  // A path cannot hold more nodes than the array has, so a greater depth means a cycle and ends
  // the walk.
  if (!DockNodeValid(s, node) || depth > s->nodes.len) return;
  const DockNode& n = s->nodes[node];
  if (!n.split) {
    out->Append(node);
    return;
  }
  for (int c : n.children) DockCollectAt(s, c, out, depth + 1);
}

// Depth-first in child order: the first group that can take focus wins, and a subtree without a
// target passes the search on to its next sibling.
int DockFocusTargetAt(const DockState* s, int node, int depth) {
  if (!DockNodeValid(s, node) || depth > s->nodes.len) return -1;
  if (!s->nodes[node].split) return DockFocusTargetInGroup(s, node);
  for (int c : s->nodes[node].children) {
    int t = DockFocusTargetAt(s, c, depth + 1);
    if (t >= 0) return t;
  }
  return -1;
}

}  // namespace

// --- Low level ---

void DockTabsAdd(DockState* s, int node, int panel) {
  // The active tab is left as it was. A caller that wants the new panel shown sets it afterwards,
  // as DockMovePanelTo does.
  if (!DockIsGroup(s, node) || panel < 0) return;
  s->nodes[node].panels.Append(panel);
}

void DockTabsInsert(DockState* s, int node, int panel, int at) {
  if (!DockIsGroup(s, node) || panel < 0) return;
  DockNode& n = s->nodes[node];
  // Any position outside 0..len becomes an append: with 3 tabs, both -1 and 9 turn into 3.
  if (at < 0 || at > n.panels.len) at = n.panels.len;
  if (!n.panels.InsertAt(at, panel)) return;
  n.active = at;
  n.revealRequest = at;
}

// Children and sizes are parallel vectors. If the child cannot be appended, the size just added is
// taken off again so that they keep equal lengths, and the parent link is set only once both are
// in.
void DockSplitAdd(DockState* s, int split, int child, f32 size) {
  if (!s || split < 0 || child < 0 || split >= s->nodes.len || child >= s->nodes.len) return;
  DockNode& n = s->nodes[split];
  if (!n.split) return;
  if (!n.sizes.Append(size)) return;
  if (!n.children.Append(child)) {
    n.sizes.RemoveAt(n.sizes.len - 1);
    return;
  }
  s->nodes[child].parent = split;
}

// The indices are not checked here, so callers pass a valid node and tab. The group may end up
// empty, so they also prune it once the panel has its new place.
void DockDetach(DockState* s, int node, int tab) {
  DockNode& n = s->nodes[node];
  // The length before the removal. With 3 tabs and the last one active, active 2 becomes 1; with a
  // single tab the result is 0 instead of -1.
  int count = n.panels.len;
  n.panels.RemoveAt(tab);
  // Removing a tab before the active one leaves the position, which now shows the next panel.
  if (n.active >= count - 1) n.active = count < 3 ? 0 : count - 2;
}

bool DockClosePanelAt(DockState* s, int node, int tab) {
  if (!DockIsGroup(s, node) || tab < 0 || tab >= s->nodes[node].panels.len) return false;
  // Zoom is dropped while the tab still names the panel. The panel's definition stays in the panel
  // list, so other panel indices do not shift.
  if (s->nodes[node].panels[tab] == s->zoomedPanel) s->zoomedPanel = -1;
  DockDetach(s, node, tab);
  DockPrune(s, node);
  return true;
}

// Cleans up one node after a removal. A split root with one child collapses here too, unlike in
// DockNormalizeSplit, while an empty group without a parent is kept.
void DockPrune(DockState* s, int node) {
  if (!DockNodeValid(s, node)) return;
  DockNode& n = s->nodes[node];
  if (n.split) {
    if (n.children.len == 1) {
      // The child takes over the place first, because DockReplace still reads the parent link that
      // DockKill wipes.
      DockReplace(s, node, n.children[0]);
      DockKill(s, node);
    } else if (n.children.len == 0) {
      DockRemoveNode(s, node);
    }
    return;
  }
  if (n.panels.len == 0 && n.parent >= 0) DockRemoveNode(s, node);
}

void DockRemoveNode(DockState* s, int node) {
  if (!s || node < 0 || node >= s->nodes.len) return;
  // Read before DockKill, which clears the link.
  int parent = s->nodes[node].parent;
  DockKill(s, node);
  if (parent < 0 || parent >= s->nodes.len) {
    DockRenameRoot(s, node, -1);
    return;
  }
  DockNode& p = s->nodes[parent];
  int at = DockChildPosition(p, node);
  if (at < 0) return;
  // The share of the removed child goes to its previous sibling, or to the next one if it was
  // first. Sizes 100, 200, 300 without the middle child become 300, 300, so the total stays 600.
  int heir = at > 0 ? at - 1 : (p.children.len > 1 ? 1 : -1);
  // Done before the two removals below, since both indices refer to the old order.
  if (heir >= 0 && at < p.sizes.len && heir < p.sizes.len) p.sizes[heir] += p.sizes[at];
  p.children.RemoveAt(at);
  if (at < p.sizes.len) p.sizes.RemoveAt(at);
  // The parent may now have one child or none, so the clean-up climbs until a level needs no
  // change.
  DockPrune(s, parent);
}

// Only the link from above changes: the replacement takes the position and, as sizes are
// untouched, the share of the old node. The old node keeps its own parent link, so the caller must
// kill it or attach it elsewhere.
void DockReplace(DockState* s, int old, int replacement) {
  if (!s || old < 0 || replacement < 0 || old >= s->nodes.len || replacement >= s->nodes.len) return;
  int parent = s->nodes[old].parent;
  s->nodes[replacement].parent = parent;
  if (parent < 0 || parent >= s->nodes.len) {
    DockRenameRoot(s, old, replacement);
    return;
  }
  int at = DockChildPosition(s->nodes[parent], old);
  if (at >= 0) s->nodes[parent].children[at] = replacement;
}

void DockCollectTabNodes(const DockState* s, int node, base::Vec<int>* out) {
  if (out) DockCollectAt(s, node, out, 0);
}

// --- Normalize ---

namespace {

// Merges child c (a split of j's axis) into j at its position, its sizes scaled to c's share.
void DockMergeChild(DockState* s, int j, int at) {
  int c = s->nodes[j].children[at];
  base::Vec<int> grandChildren = s->nodes[c].children;
  base::Vec<f32> shares = s->nodes[c].sizes;
  f32 sum = 0;
  for (f32 v : shares) sum += v;
  // The share the child had in its parent. With a share of 300 and inner sizes 100 and 100, the
  // sum is 200 and each grandchild gets 150.
  f32 g = at < s->nodes[j].sizes.len ? s->nodes[j].sizes[at] : 0;
  // With a sum of zero there is nothing to scale by, and the sizes go in unchanged instead of
  // dividing by zero.
  if (sum > 0) {
    for (f32& v : shares) v = g / sum * v;
  }
  DockNode& n = s->nodes[j];
  n.children.RemoveAt(at);
  if (at < n.sizes.len) n.sizes.RemoveAt(at);
  // Grandchildren go in one after another from the freed position, which keeps the visual order:
  // A, (B, C), D becomes A, B, C, D.
  for (int k = 0; k < grandChildren.len; k++) {
    if (grandChildren[k] < 0 || grandChildren[k] >= s->nodes.len) continue;
    n.children.InsertAt(at + k, grandChildren[k]);
    n.sizes.InsertAt(at + k, k < shares.len ? shares[k] : 0);
    s->nodes[grandChildren[k]].parent = j;
  }
  // Killed last, once the grandchildren have their new parent.
  DockKill(s, c);
}

// Makes at most one change and returns, because a change can kill this node or shift the children
// being walked. Further changes wait for the next sweep.
bool DockNormalizeSplit(DockState* s, int j) {
  DockNode& n = s->nodes[j];
  // A root split is allowed to stay with one child or none; other splits with a parent are
  // collapsed or removed.
  bool root = DockIsRoot(s, j);
  if (!root && n.children.len == 1) {
    DockReplace(s, j, n.children[0]);
    DockKill(s, j);
    return true;
  }
  if (n.children.len == 0) {
    if (root || n.parent < 0) return false;
    DockRemoveNode(s, j);
    return true;
  }
  for (int at = 0; at < n.children.len; at++) {
    int c = n.children[at];
    // A split listed as its own child must not be merged into itself.
    if (!DockNodeValid(s, c) || c == j) continue;
    const DockNode& cn = s->nodes[c];
    // Only nesting along the same axis is flattened, as crossing axes carry layout. An empty child
    // split is left for its own visit, which removes it.
    if (cn.split && cn.axis == n.axis && cn.children.len > 0) {
      DockMergeChild(s, j, at);
      return true;
    }
  }
  return false;
}

bool DockNormalizeGroup(DockState* s, int j) {
  DockNode& n = s->nodes[j];
  bool changed = false;
  // Brings the active tab back into range: an empty group gets 0, and an active 5 among 3 panels
  // becomes 2 below.
  if (n.active < 0 || (n.panels.len == 0 && n.active != 0)) {
    n.active = 0;
    changed = true;
  } else if (n.panels.len > 0 && n.active >= n.panels.len) {
    n.active = n.panels.len - 1;
    changed = true;
  }
  if (n.panels.len == 0 && !DockIsRoot(s, j) && n.parent >= 0) {
    DockRemoveNode(s, j);
    changed = true;
  }
  return changed;
}

}  // namespace

void DockNormalize(DockState* s) {
  if (!s) return;
  for (int pass = 0; pass < kDockNormalizePasses; pass++) {
    bool changed = false;
    for (int j = 0; j < s->nodes.len; j++) {
      // Checked again for each slot, since an earlier step of the same sweep may have killed it.
      if (!s->nodes[j].alive) continue;
      changed |= s->nodes[j].split ? DockNormalizeSplit(s, j) : DockNormalizeGroup(s, j);
    }
    // A sweep without changes means the tree is settled. Merges and removals can affect slots
    // already passed, so one sweep alone may not be enough.
    if (!changed) return;
  }
}

// --- Move ---

namespace {

bool DockDropBefore(DockDrop d) { return d == DockDropLeft || d == DockDropTop; }
// A centre drop would come out as AxisY as well, so only side drops may ask.
Axis DockDropAxis(DockDrop d) { return d == DockDropLeft || d == DockDropRight ? AxisX : AxisY; }

// Side drop: the panel, already detached from the source, gets a new group beside the target.
bool DockMoveBeside(DockState* s, int panel, int source, int target, DockDrop drop) {
  // No node reference is held across this call or DockNewSplit, because both may grow the node
  // array. On failure the panel goes back to the source as its last tab; the source still exists
  // because pruning comes last.
  int group = DockNewTabs(s);
  if (group < 0) {
    DockTabsAdd(s, source, panel);
    return false;
  }
  DockTabsAdd(s, group, panel);
  Axis axis = DockDropAxis(drop);
  bool before = DockDropBefore(drop);
  int parent = s->nodes[target].parent;
  // When the parent already splits along the drop axis, the group becomes a sibling and no nested
  // split is needed. A target of 300 at position 1 with a right drop becomes 150, and the new
  // group enters at position 2 with the other 150.
  if (DockNodeValid(s, parent) && s->nodes[parent].split && s->nodes[parent].axis == axis) {
    DockNode& p = s->nodes[parent];
    int at = DockChildPosition(p, target);
    if (at >= 0 && at < p.sizes.len) {
      f32 half = p.sizes[at] / 2;
      p.sizes[at] = half;
      int insertAt = before ? at : at + 1;
      p.children.InsertAt(insertAt, group);
      p.sizes.InsertAt(insertAt, half);
      s->nodes[group].parent = parent;
      DockPrune(s, source);
      return true;
    }
  }
  int split = DockNewSplit(s, axis);
  if (split < 0) {
    // The group was not yet attached to the tree, so killing its slot is enough to undo it.
    DockKill(s, group);
    DockTabsAdd(s, source, panel);
    return false;
  }
  Bounds b = s->nodes[target].bounds;
  f32 extent = axis == AxisX ? b.w : b.h;
  // A target 600 wide gives 300 to each half; one only 150 wide is counted as 200 and gives 100
  // each.
  f32 half = (extent > kDockSplitMinExtent ? extent : kDockSplitMinExtent) / 2;
  // The split takes the target's place before the target becomes its child. In the other order,
  // DockReplace would read the split itself as the target's parent.
  DockReplace(s, target, split);
  DockSplitAdd(s, split, before ? group : target, half);
  DockSplitAdd(s, split, before ? target : group, half);
  // Last, as it may remove the source and collapse its parent. If source and target are the same
  // group, it still holds a panel and stays.
  DockPrune(s, source);
  return true;
}

}  // namespace

bool DockMovePanelTo(DockState* s, int panel, int target, DockDrop drop, int at) {
  if (!DockNodeValid(s, target) || s->locked || drop < DockDropCenter || drop > DockDropBottom) return false;
  // A side drop onto an empty group would split off half the space for nothing: it fills the group.
  bool centre = drop == DockDropCenter || (!s->nodes[target].split && s->nodes[target].panels.len == 0);
  if (centre && s->nodes[target].split) return false;
  int source = DockNodeOfPanel(s, panel);
  if (source < 0) return false;
  int tab = DockTabOf(s, source, panel);
  // Appending to the group the panel is already in is refused, while an explicit position there is
  // a reorder.
  if (centre && at < 0 && source == target) return false;
  // A lone panel cannot be split away from its own group, which would be left empty.
  if (!centre && source == target && s->nodes[source].panels.len < 2) return false;
  // From here a position counts without the moved panel: in A, B, C, moving A to 2 inserts into B,
  // C and gives B, C, A.
  DockDetach(s, source, tab);
  if (!centre) return DockMoveBeside(s, panel, source, target, drop);
  if (at < 0) {
    DockTabsAdd(s, target, panel);
    // DockTabsAdd does not activate, so the moved panel is brought to the front here.
    s->nodes[target].active = s->nodes[target].panels.len - 1;
  } else {
    DockTabsInsert(s, target, panel, at);
  }
  DockPrune(s, source);
  return true;
}

// --- High level ---

void DockSetActive(DockState* s, Ctx* ctx, int node, int tab) {
  // The old panel hears that it is inactive before the index changes, the new one that it is
  // active afterwards. Choosing the tab already active calls nothing.
  if (!DockIsGroup(s, node)) return;
  DockNode& n = s->nodes[node];
  if (tab < 0 || tab >= n.panels.len || tab == n.active) return;
  if (n.active >= 0 && n.active < n.panels.len) DockCallActivate(s, ctx, n.panels[n.active], false);
  n.active = tab;
  n.revealRequest = tab;
  DockCallActivate(s, ctx, s->nodes[node].panels[tab], true);
  // Switching tabs does not go through DockEmit, unlike closing or moving a panel.
  DockNotify(ctx);
}

void DockSelectPanel(DockState* s, Ctx* ctx, PanelId id) {
  // Zero stands for no id; DockAddPanelDef replaces it with a generated one.
  if (!s || id == 0) return;
  for (int p = 0; p < s->panels.len; p++) {
    if (s->panels[p].id != id) continue;
    int node = DockNodeOfPanel(s, p);
    if (node >= 0) DockSetActive(s, ctx, node, DockTabOf(s, node, p));
    return;
  }
}

namespace {

// The groups of the closed node's tree in the order focus tries them: the node, the groups after
// it, then those before it from nearest to farthest.
void DockFocusOrder(const DockState* s, int node, base::Vec<int>* order) {
  base::Vec<int> all;
  DockCollectTabNodes(s, DockRootOf(s, node), &all);
  int at = 0;
  while (at < all.len && all[at] != node) at++;
  // A node that is not in the tree leaves the order empty, so the fallback goes on to the other
  // trees.
  if (at == all.len) return;
  // For groups A, B, C, D and a close in C, the order is C, D, B, A.
  for (int i = at; i < all.len; i++) order->Append(all[i]);
  for (int i = at - 1; i >= 0; i--) order->Append(all[i]);
}

int DockFocusFallback(const DockState* s, const base::Vec<int>& order, DockPlacement closedTree) {
  for (int g : order) {
    // The order was gathered before the close, so a group may be gone by now; it then yields -1
    // and is passed over.
    int t = DockFocusTargetInGroup(s, g);
    if (t >= 0) return t;
  }
  const DockPlacement tries[] = {DockCenter, DockLeft, DockRight, DockBottom};
  for (DockPlacement p : tries) {
    // The groups of this tree were already tried above.
    if (p == closedTree) continue;
    const DockSide* side = DockSideOf(s, p);
    int root = side ? side->root : s->centerRoot;
    if (root < 0 || (side && !side->open)) continue;
    int t = DockFocusTargetInNode(s, root);
    if (t >= 0) return t;
  }
  return -1;
}

// The focused id when the panel's content holds the window's focus; 0 otherwise.
int DockFocusHeldBy(const DockState* s, Ctx* ctx, int panel) {
  Window* w = ctx ? ctx->window : nullptr;
  if (!w || panel < 0 || panel >= s->panels.len) return 0;
  int own = s->panels[panel].focusId, focused = WindowFocusedId(w);
  if (own == 0 || focused == 0) return 0;
  // Focus counts as held if it is on the panel's own id or on something inside it.
  return focused == own || WindowFocusContains(w, own, focused) ? focused : 0;
}

}  // namespace

void DockClosePanel(DockState* s, Ctx* ctx, int node, int tab) {
  if (!DockIsGroup(s, node) || tab < 0 || tab >= s->nodes[node].panels.len) return;
  int panel = s->nodes[node].panels[tab];
  // Focus, search order and placement are all taken before the removal, which can kill the node
  // and its ancestors.
  int remembered = DockFocusHeldBy(s, ctx, panel);
  base::Vec<int> order;
  if (remembered) DockFocusOrder(s, node, &order);
  DockPlacement closedTree = DockPlacementOfNode(s, node);
  DockClosePanelAt(s, node, tab);
  // Runs once the tree no longer holds the panel; the definition is still there to call through.
  if (panel >= 0 && panel < s->panels.len && s->panels[panel].onClose)
    s->panels[panel].onClose(ctx, s->panels[panel].user);
  DockEmit(s, ctx);
  // If the callback or a listener has moved focus meanwhile, that choice stands. A nonzero
  // remembered id also implies a context with a window.
  if (!remembered || WindowFocusedId(ctx->window) != remembered) return;
  int target = DockFocusFallback(s, order, closedTree);
  if (target >= 0 && s->panels[target].focusId != 0) WindowSetFocusId(ctx->window, s->panels[target].focusId);
}

bool DockMovePanel(DockState* s, Ctx* ctx, int panel, int target, DockDrop drop, int at) {
  if (!DockMovePanelTo(s, panel, target, drop, at)) return false;
  // Looked up again, because a side drop puts the panel in a newly made group rather than the
  // target.
  int node = DockNodeOfPanel(s, panel);
  const DockPanelDef& p = s->panels[panel];
  if (p.onMove) p.onMove(ctx, p.user, node);
  DockEmit(s, ctx);
  return true;
}

void DockSetCollapsible(DockState* s, DockPlacement side, bool collapsible) {
  DockSide* d = DockSideOf(s, side);
  if (!d) return;
  d->collapsible = collapsible;
  // A side that cannot collapse must not stay closed, as DockToggleSide would refuse to open it.
  if (!collapsible) d->open = true;
}

void DockToggleSide(DockState* s, Ctx* ctx, DockPlacement side) {
  DockSide* d = DockSideOf(s, side);
  if (!d || !d->collapsible) return;
  d->open = !d->open;
  DockEmit(s, ctx);
}

void DockSetDockSize(DockState* s, Ctx* ctx, DockPlacement side, f32 size) {
  DockSide* d = DockSideOf(s, side);
  // NaN and infinities stop here; the comparisons below would let a NaN through into the stored
  // size.
  if (!d || d->root < 0 || !std::isfinite(size)) return;
  if (size < kDockMinSize) size = kDockMinSize;
  if (size == d->size) return;
  d->size = size;
  DockEmit(s, ctx);
}

void DockSetSplitSizes(DockState* s, Ctx* ctx, int node, const f32* sizes, int count) {
  if (!DockNodeValid(s, node) || !sizes || count <= 0) return;
  DockNode& n = s->nodes[node];
  if (!n.split || n.children.len != count || n.sizes.len != count) return;
  // Equal sizes return without an event, so repeating the same layout causes no further change
  // notices.
  bool same = true;
  for (int i = 0; i < count; i++) same = same && n.sizes[i] == sizes[i];
  if (same) return;
  for (int i = 0; i < count; i++) n.sizes[i] = sizes[i];
  DockEmit(s, ctx);
}

void DockToggleZoom(DockState* s, Ctx* ctx, int panel) {
  if (!s || panel < 0 || panel >= s->panels.len) return;
  const DockPanelDef& p = s->panels[panel];
  // Tested before the zoomable flag, so a zoomed panel can leave zoom even if it no longer allows
  // entering it.
  if (panel == s->zoomedPanel) {
    s->zoomedPanel = -1;
    if (p.onZoom) p.onZoom(ctx, p.user, false);
  } else {
    if (!p.zoomable || p.zoomControls == 0) return;
    s->zoomedPanel = panel;
    if (p.onZoom) p.onZoom(ctx, p.user, true);
  }
  DockNotify(ctx);
}

void DockResizeSide(DockState* s, Ctx* ctx, DockPlacement side, f32 pointerX, f32 pointerY) {
  DockSide* d = DockSideOf(s, side);
  if (!d) return;
  const DockSide* opposite = side == DockLeft ? &s->right : (side == DockRight ? &s->left : nullptr);
  // A missing or closed opposite side takes no room; the bottom has no opposite.
  f32 oppositeSize = opposite && opposite->root >= 0 && opposite->open ? opposite->size : 0;
  DockSizing sizing = DockSizing::New(DockPhysicalPlacement(side, ctx ? ctx->app : nullptr))
                          .WithAreaBounds(s->areaBounds)
                          .WithOppositeDockSize(oppositeSize);
  f32 raw = sizing.SizeFromPointer(base::PointF{pointerX, pointerY});
  if (side == DockBottom && d->collapsible && raw < kDockMinSize) {
    // The collapse zone: the dock shows open while the drag is past its closed extent; the
    // stored size is kept for when it opens again.
    d->open = raw > s->bottomClosedExtent;
    d->dragSize = raw > s->bottomClosedExtent ? raw : s->bottomClosedExtent;
  } else {
    // Outside the collapse zone the size follows the pointer, and a drag size of -1 tells
    // DockEndSideResize that nothing is left to settle.
    d->open = true;
    d->dragSize = -1;
    d->size = sizing.Clamp(raw);
  }
  DockNotify(ctx);
}

void DockEndSideResize(DockState* s, Ctx* ctx, DockPlacement side) {
  DockSide* d = DockSideOf(s, side);
  if (!d || d->dragSize < 0) return;
  f32 was = d->dragSize;
  d->dragSize = -1;
  // The midpoint decides. If the closed extent were 40 and the minimum 100, releasing at 70 or
  // more would open the dock and releasing at 60 would close it.
  d->open = was >= (s->bottomClosedExtent + kDockMinSize) / 2;
  // Opening settles at the minimum size; closing leaves the stored size alone.
  if (d->open) d->size = kDockMinSize;
  DockNotify(ctx);
}

int DockFocusTargetInGroup(const DockState* s, int node) {
  if (!DockIsGroup(s, node)) return -1;
  // While a panel is zoomed, only its group can offer a target. A closed side, a group without
  // visible panels and a panel without a focus id are turned down below.
  if (s->zoomedPanel >= 0 && DockNodeOfPanel(s, s->zoomedPanel) != node) return -1;
  const DockSide* side = DockSideOf(s, DockPlacementOfNode(s, node));
  if (side && !side->open) return -1;
  int tab = DockActiveIx(s, node);
  if (tab < 0) return -1;
  int panel = s->nodes[node].panels[tab];
  return panel >= 0 && panel < s->panels.len && s->panels[panel].focusId != 0 ? panel : -1;
}

int DockFocusTargetInNode(const DockState* s, int node) { return DockFocusTargetAt(s, node, 0); }

}  // namespace vorn
